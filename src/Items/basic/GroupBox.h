#pragma once

#include <QGroupBox>

// Group box whose check is toggled by Return and Enter as by Space.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);
    GroupBox(const QString &title, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};
