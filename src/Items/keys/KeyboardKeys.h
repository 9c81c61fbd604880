#pragma once

#include <QStringList>

class PushButton;
class QWidget;

// Key texts of the on-screen keyboard pages.
struct KeyboardKeys
{
    static const QStringList &digitSymbolKeys();
    static const QStringList &lowerLetterKeys();
    static const QStringList &upperLetterKeys();
    // A key that shares the space of its layout with the others.
    static PushButton *makeKey(QWidget *page, const QString &text);
};
