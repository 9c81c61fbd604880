#pragma once

#include <QList>
#include <QWidget>

class Keyboard;
class PushButton;

// Page 2: letters, digits and symbols, caps, space, delete, clear, confirm.
class AllKeyboard : public QWidget
{
    Q_OBJECT
public:
    explicit AllKeyboard(Keyboard *keyboard);
    void retranslate();
    QList<PushButton *> keys;
    PushButton *switchKey = nullptr;
    PushButton *capsKey = nullptr;
    PushButton *okKey = nullptr;
    PushButton *spaceKey = nullptr;
    PushButton *deleteKey = nullptr;
    PushButton *pointKey = nullptr;
    PushButton *clearKey = nullptr;

public slots:
    void slot_switchPushButtonClicked();
    void slot_capitalPushButtonClicked(bool checked);

private:
    void showLetters();
};
