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
    static const Colour colours[] = {{255, 255, 255, 230}, {96, 96, 96, 230}, {255, 255, 255, 210}};
    const Colour& c = colours[fill];
    if (blended())
        return QStringLiteral("background-color:rgba(%1,%2,%3,%4);").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red).arg(c.green).arg(c.blue);
}

bool CardStyle::blended()
{
    if (g_override >= 0)
        return g_override == 1;
    return CompositorState::active();
}

void CardStyle::setBlendedOverride(int state)
{
    g_override = state < 0 ? -1 : (state ? 1 : 0);
}
