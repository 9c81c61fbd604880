#pragma once

#include <QLineEdit>

// Password line: no context menu, no clipboard or undo shortcuts.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
