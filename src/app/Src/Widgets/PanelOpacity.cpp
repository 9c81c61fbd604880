/*
 * Rewrites style sheets and colours to opaque when blending is off, and returns them unchanged
 * when it is on. Both functions ask blended() on every call, so a result made earlier does not
 * follow a later change.
 */
#include "PanelOpacity.h"

#include "CompositorState.h"

#include <QRegularExpression>

namespace {
// -1 asks CompositorState, 0 and 1 are fixed answers.
int g_override = -1;
}

bool PanelOpacity::blended()
{
    if (g_override >= 0)
        return g_override == 1;
    return CompositorState::active();
}

void PanelOpacity::setBlendedOverride(int state)
{
    g_override = state < 0 ? -1 : (state ? 1 : 0);
}

QString PanelOpacity::sheet(const QString& sheet)
{
    if (blended())
        return sheet;
    // Matches whole-number components only; a colour with a percentage or a decimal alpha passes
    // through unchanged.
    static const QRegularExpression rgba(
        QStringLiteral("rgba\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"));
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = rgba.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += sheet.midRef(from, m.capturedStart() - from);
        // rgba(47, 47, 47, 200) becomes rgb(47,47,47). Alpha 0 is kept, or invisible areas would
        // turn into solid blocks.
        if (m.captured(4).toInt() == 0)
            out += m.captured(0);
        else
            out += QStringLiteral("rgb(%1,%2,%3)").arg(m.captured(1), m.captured(2), m.captured(3));
        from = m.capturedEnd();
    }
    out += sheet.midRef(from);
    return out;
}

QColor PanelOpacity::colour(const QColor& colour)
{
    if (blended() || colour.alpha() == 0)
        return colour;
    QColor opaque = colour;
    opaque.setAlpha(255);
    return opaque;
}
