#pragma once

#include <QList>
#include <QWidget>

class Keyboard;
class PushButton;

// Page 0: digits, hexadecimal digits, delete and confirm.
class NumberKeyboard : public QWidget
{
    Q_OBJECT
public:
    explicit NumberKeyboard(Keyboard *keyboard);
    void retranslate();
    void enableHexKeys();
    QList<PushButton *> hexKeys;
    PushButton *deleteKey = nullptr;
    PushButton *okKey = nullptr;
};
