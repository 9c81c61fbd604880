#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>

// A shape's appearance list as the scene streams it (the animation's
// appData): value ranges, each with its colours and whether it flashes.
class ShapeAppearance
{
public:
    struct Entry
    {
        qint32 lower = 0;
        qint32 upper = 0;
        QColor foreground;
        QColor background;
        bool flash = false;
    };
    // The whole entries up to the first that does not read or holds a
    // colour of a spec no scene writes.
    static QList<Entry> read(const QByteArray &data);
};
