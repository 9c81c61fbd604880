#pragma once

#include <QList>
#include <QWidget>

class Keyboard;
class PushButton;

// Page 1: digits or symbols, space, delete and confirm.
class NumSymKeyboard : public QWidget
{
    Q_OBJECT
public:
    explicit NumSymKeyboard(Keyboard *keyboard);
    void retranslate();
    QList<PushButton *> keys;
    PushButton *switchKey = nullptr;
    PushButton *spaceKey = nullptr;
    PushButton *deleteKey = nullptr;
    PushButton *okKey = nullptr;

public slots:
    void slot_switchPushButtonClicked();
};
