/*
 * Builds style sheet strings for cards and boxes, whose fill background() writes as rgba or rgb
 * depending on blended(). A string holds the answer of that moment, so a widget styled earlier
 * keeps its look until it is given a new one.
 */
#include "CardStyle.h"

#include "CompositorState.h"

namespace {
int g_override = -1;
}

QString CardStyle::background(Fill fill)
{
    struct Colour
    {
        int red, green, blue, alpha;
    };
    // Indexed by Fill, so the rows must keep the enum's order. Alpha 230 of 255 is about 90
    // percent opaque; unblended, Grey becomes rgb(96,96,96).
    static const Colour colours[] = {{255, 255, 255, 230}, {96, 96, 96, 230}, {255, 255, 255, 210}};
    const Colour& c = colours[fill];
    if (blended())
        return QStringLiteral("background-color:rgba(%1,%2,%3,%4);").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red).arg(c.green).arg(c.blue);
}

QString CardStyle::dialogTitleStyle(int fontPx)
{
    return QStringLiteral("border-style:solid; border-top-left-radius:5px; border-top-right-radius:5px; "
                          "border-width: 0px; color:black; %1 font: %2px \"Microsoft YaHei\";")
        .arg(background(White))
        .arg(fontPx);
}

QString CardStyle::button(int fontPx, const char* corners, bool leftLine)
{
    // The two-argument arg() fills %1 and %2 in one pass, which leaves %3 for the font size and %4
    // for the fill.
    return QStringLiteral("border-style:solid; %1 border-width: 0px; border-top-width: 1px; %2"
                          "border-color:#e4e4e4; color:#0090ff; font: %3px \"Microsoft YaHei\"; %4")
        .arg(QString::fromLatin1(corners), leftLine ? QStringLiteral("border-left-width:1px; ") : QString())
        .arg(fontPx)
        .arg(background(White));
}

QString CardStyle::dialogButtonStyle(int fontPx)
{
    return button(fontPx, "border-bottom-left-radius:5px; border-bottom-right-radius:5px;", false);
}

QString CardStyle::dialogLeftButtonStyle(int fontPx)
{
    return button(fontPx, "border-bottom-left-radius:5px;", false);
}

QString CardStyle::box(int fontPx)
{
    return QStringLiteral("border-radius:5px;color:#0090ff;font:bold %1px \"Microsoft YaHei\";%2")
        .arg(fontPx)
        .arg(background(Grey));
}

bool CardStyle::blended()
{
    if (g_override >= 0)
        return g_override == 1;
    return CompositorState::active();
}

void CardStyle::setBlendedOverride(int state)
{
    // Folds any number into the three states: -5 becomes -1 and 7 becomes 1.
    g_override = state < 0 ? -1 : (state ? 1 : 0);
}
