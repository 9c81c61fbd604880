#include "NumSymKeyboard.h"

#include "Keyboard.h"
#include "KeyboardKeys.h"
#include "PushButton.h"

#include <QGridLayout>

NumSymKeyboard::NumSymKeyboard(Keyboard *keyboard)
    : QWidget(keyboard)
{
    auto *grid = new QGridLayout(this);
    switchKey = KeyboardKeys::makeKey(this, QStringLiteral("!@#"));
    grid->addWidget(switchKey, 0, 0, 2, 1);
    spaceKey = KeyboardKeys::makeKey(this, QString());
    grid->addWidget(spaceKey, 2, 0, 2, 1);
    for (int i = 0; i < 10; ++i) {
        PushButton *b = KeyboardKeys::makeKey(this, KeyboardKeys::digitSymbolKeys().at(i));
        if (i < 9)
            grid->addWidget(b, i / 3, 1 + i % 3);
        else
            grid->addWidget(b, 3, 2);
        connect(b, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
        keys << b;
    }
    deleteKey = KeyboardKeys::makeKey(this, QString());
    okKey = KeyboardKeys::makeKey(this, QString());
    grid->addWidget(deleteKey, 3, 1);
    grid->addWidget(okKey, 3, 3);
    connect(switchKey, &QPushButton::clicked, this, &NumSymKeyboard::slot_switchPushButtonClicked);
    connect(spaceKey, &QPushButton::clicked, keyboard, &Keyboard::slot_spacePushButtonClicked);
    connect(deleteKey, &QPushButton::clicked, keyboard, &Keyboard::slot_deletePushButtonClicked);
    connect(okKey, &QPushButton::clicked, keyboard, &Keyboard::slot_confirmPushButtonClicked);
    retranslate();
}

void NumSymKeyboard::retranslate()
{
    spaceKey->setText(tr("Space"));
    deleteKey->setText(tr("Del"));
    okKey->setText(tr("OK"));
}

void NumSymKeyboard::slot_switchPushButtonClicked()
{
    const bool toSymbols = switchKey->text() == QLatin1String("!@#");
    for (int i = 0; i < keys.size(); ++i)
        keys.at(i)->setText(KeyboardKeys::digitSymbolKeys().at(toSymbols ? 10 + i : i));
    switchKey->setText(toSymbols ? QStringLiteral("123") : QStringLiteral("!@#"));
}
