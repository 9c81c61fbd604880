#pragma once

#include <QString>

// Message cards and overlay panels are drawn in slightly see-through colours
// that a compositing manager blends with the desktop. Without one (a plain
// X11 window manager) the page behind shows through their text, so there
// they are drawn opaque.
class CardStyle
{
public:
    enum Fill {
        White,     // message, progress and update cards
        Grey,      // loading and reconnect boxes
        PaleWhite, // the button on the reconnect box
    };

    // "background-color:...;" in the fill: see-through where cards are
    // blended, otherwise opaque.
    static QString background(Fill fill);
    // The white card's top row, its message or title, with rounded top
    // corners.
    static QString dialogTitleStyle(int fontPx);
    // The bottom button of a card with one button, both corners rounded.
    static QString dialogButtonStyle(int fontPx);
    // The left one of two bottom buttons, its corner rounded.
    static QString dialogLeftButtonStyle(int fontPx);
    // A button of the white card's bottom row, under a thin line; `corners`
    // rounds the card's bottom corners it sits in, `leftLine` parts it from
    // a button on its left.
    static QString button(int fontPx, const char* corners, bool leftLine);
    // The grey box of a wait (loading, reconnecting), in bold blue text.
    static QString box(int fontPx);

    // True where the see-through colours are blended (CompositorState).
    static bool blended();
    // -1 takes the platform's answer (the default); 0 or 1 fix it.
    static void setBlendedOverride(int state);
};
