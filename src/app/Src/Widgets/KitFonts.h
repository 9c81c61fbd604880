#pragma once

#include <QStringList>

// The client asks for "Microsoft YaHei" everywhere; where that family is not
// installed it is served by an installed CJK sans.
class KitFonts
{
public:
    static QStringList substitutes();
    // Call once after the application object exists.
    static void installAlias();
};
