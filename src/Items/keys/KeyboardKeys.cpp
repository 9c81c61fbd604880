#include "KeyboardKeys.h"

#include "PushButton.h"

const QStringList &KeyboardKeys::digitSymbolKeys()
{
    static const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "!", "@", "#",
                                  "$", "%", "^", "&&", "*", "~", "+", "-", "(", ")", ":", "'", "?"};
    return keys;
}

const QStringList &KeyboardKeys::lowerLetterKeys()
{
    static const QStringList keys = QStringLiteral("q w e r t y u i o p a s d f g h j k l z x c v b n m")
                                        .split(QLatin1Char(' '));
    return keys;
}

const QStringList &KeyboardKeys::upperLetterKeys()
{
    static const QStringList keys = QStringLiteral("Q W E R T Y U I O P A S D F G H J K L Z X C V B N M")
                                        .split(QLatin1Char(' '));
    return keys;
}

PushButton *KeyboardKeys::makeKey(QWidget *page, const QString &text)
{
    auto *b = new PushButton(text, page);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    return b;
}
