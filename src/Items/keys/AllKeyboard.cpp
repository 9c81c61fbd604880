#include "AllKeyboard.h"

#include "Keyboard.h"
#include "KeyboardKeys.h"
#include "PushButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AllKeyboard::AllKeyboard(Keyboard *keyboard)
    : QWidget(keyboard)
{
    auto *rows = new QVBoxLayout(this);
    rows->setSpacing(5);
    rows->setContentsMargins(5, 5, 5, 5);
    QHBoxLayout *row[4];
    for (auto &r : row) {
        r = new QHBoxLayout;
        r->setSpacing(5);
        rows->addLayout(r);
    }
    for (int i = 0; i < 26; ++i) {
        PushButton *b = KeyboardKeys::makeKey(this, KeyboardKeys::lowerLetterKeys().at(i));
        connect(b, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
        keys << b;
    }
    for (int i = 0; i < 10; ++i)
        row[0]->addWidget(keys.at(i), 1);
    row[1]->addStretch(1);
    for (int i = 10; i < 19; ++i)
        row[1]->addWidget(keys.at(i), 2);
    row[1]->addStretch(1);
    switchKey = KeyboardKeys::makeKey(this, QStringLiteral("123!@#"));
    row[2]->addWidget(switchKey, 3);
    for (int i = 19; i < 26; ++i)
        row[2]->addWidget(keys.at(i), 2);
    capsKey = KeyboardKeys::makeKey(this, QString());
    capsKey->setCheckable(true);
    row[2]->addWidget(capsKey, 3);
    row[2]->addStretch(0);
    okKey = KeyboardKeys::makeKey(this, QString());
    spaceKey = KeyboardKeys::makeKey(this, QString());
    deleteKey = KeyboardKeys::makeKey(this, QString());
    pointKey = KeyboardKeys::makeKey(this, QString());
    clearKey = KeyboardKeys::makeKey(this, QString());
    for (PushButton *b : {okKey, spaceKey, deleteKey, pointKey, clearKey})
        row[3]->addWidget(b, 1);
    connect(switchKey, &QPushButton::clicked, this, &AllKeyboard::slot_switchPushButtonClicked);
    connect(capsKey, &QPushButton::toggled, this, &AllKeyboard::slot_capitalPushButtonClicked);
    connect(okKey, &QPushButton::clicked, keyboard, &Keyboard::slot_confirmPushButtonClicked);
    connect(spaceKey, &QPushButton::clicked, keyboard, &Keyboard::slot_spacePushButtonClicked);
    connect(deleteKey, &QPushButton::clicked, keyboard, &Keyboard::slot_deletePushButtonClicked);
    connect(pointKey, &QPushButton::clicked, keyboard, &Keyboard::slot_stringPushButtonClicked);
    connect(clearKey, &QPushButton::clicked, keyboard, &Keyboard::slot_clearPushButtonClicked);
    retranslate();
}

void AllKeyboard::retranslate()
{
    capsKey->setText(tr("Caps"));
    okKey->setText(tr("OK"));
    spaceKey->setText(tr("Space"));
    deleteKey->setText(tr("Del"));
    pointKey->setText(tr("."));
    clearKey->setText(tr("Clear"));
}

void AllKeyboard::showLetters()
{
    const QStringList &set = capsKey->isChecked() ? KeyboardKeys::upperLetterKeys() : KeyboardKeys::lowerLetterKeys();
    for (int i = 0; i < keys.size(); ++i)
        keys.at(i)->setText(set.at(i));
}

void AllKeyboard::slot_switchPushButtonClicked()
{
    if (switchKey->text() != QLatin1String("123!@#")) {
        showLetters();
        switchKey->setText(QStringLiteral("123!@#"));
        capsKey->setEnabled(true);
    } else {
        for (int i = 0; i < keys.size(); ++i)
            keys.at(i)->setText(KeyboardKeys::digitSymbolKeys().at(i));
        switchKey->setText(QStringLiteral("abc"));
        capsKey->setEnabled(false);
    }
}

void AllKeyboard::slot_capitalPushButtonClicked(bool)
{
    showLetters();
}
