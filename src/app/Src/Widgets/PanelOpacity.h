#pragma once

#include <QColor>
#include <QString>

// Message cards and overlay panels are drawn in slightly see-through colours
// that a compositing manager blends with the desktop. Without one (a plain
// X11 window manager) the page behind shows through their text, so there
// they are drawn opaque.
class PanelOpacity
{
public:
    // True where the see-through colours are blended (CompositorState).
    static bool blended();
    // -1 asks the platform again (the default); 0 or 1 fix the answer.
    static void setBlendedOverride(int state);

    // `sheet` as given where panels are blended; otherwise every partly
    // transparent rgba() colour in it made opaque (fully transparent ones
    // stay transparent).
    static QString sheet(const QString& sheet);
    // `colour` as given where panels are blended, else opaque.
    static QColor colour(const QColor& colour);
};
