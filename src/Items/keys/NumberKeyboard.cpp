#include "NumberKeyboard.h"

#include "Keyboard.h"
#include "KeyboardKeys.h"
#include "PushButton.h"

#include <QGridLayout>

NumberKeyboard::NumberKeyboard(Keyboard *keyboard)
    : QWidget(keyboard)
{
    auto *grid = new QGridLayout(this);
    auto *hex = new QGridLayout;
    const QString letters = QStringLiteral("ABCDEF");
    for (int i = 0; i < 6; ++i) {
        PushButton *b = KeyboardKeys::makeKey(this, letters.mid(i, 1));
        b->setEnabled(false);
        hex->addWidget(b, i % 3, i / 3);
        connect(b, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
        hexKeys << b;
    }
    grid->addLayout(hex, 0, 0, 4, 1);
    for (int i = 0; i < 9; ++i) {
        PushButton *b = KeyboardKeys::makeKey(this, QString::number(i + 1));
        grid->addWidget(b, i / 3, 1 + i % 3);
        connect(b, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
    }
    deleteKey = KeyboardKeys::makeKey(this, QString());
    PushButton *zero = KeyboardKeys::makeKey(this, QStringLiteral("0"));
    okKey = KeyboardKeys::makeKey(this, QString());
    grid->addWidget(deleteKey, 3, 1);
    grid->addWidget(zero, 3, 2);
    grid->addWidget(okKey, 3, 3);
    connect(zero, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
    connect(deleteKey, &QPushButton::clicked, keyboard, &Keyboard::slot_deletePushButtonClicked);
    connect(okKey, &QPushButton::clicked, keyboard, &Keyboard::slot_confirmPushButtonClicked);
    retranslate();
}

void NumberKeyboard::retranslate()
{
    deleteKey->setText(tr("Del"));
    okKey->setText(tr("OK"));
}

void NumberKeyboard::enableHexKeys()
{
    for (PushButton *b : hexKeys)
        b->setEnabled(true);
}
