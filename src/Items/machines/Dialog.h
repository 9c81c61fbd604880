#pragma once

#include <QDialog>

// Base of the winding editor's dialogs: centred on the screen each time it
// is shown.
class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
