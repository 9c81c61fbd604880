#pragma once

#include <QString>
#include <QtGlobal>

// A style sheet with the reference font size that goes with it; "%1" (in one
// record "%0") stands for the font size in pixels.
struct StyleRecord
{
    QString styleSheet;
    quint16 fontSize;

    // fontSize × screen height / 568, integer division.
    int pixelSize() const;
    // The sheet with every placeholder filled with pixelSize().
    QString sheet() const;
};

// A list-view sheet with its row height in reference units.
struct ListViewStyle
{
    QString styleSheet;
    quint16 rowHeight;

    int scaledRowHeight() const;
    QString sheet() const;
};
