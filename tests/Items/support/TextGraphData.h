#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QStringList>

// Writes ":/textgraph.dat" as the project editor compiles it: six hashes
// (text ranges, kinds, entries, then the same for graphic lists).
class TextGraphData
{
public:
    struct List
    {
        int id = 0;
        int kind = 2;
        QList<QPoint> ranges;
        QStringList entries;
    };
    QList<List> textLists;
    QList<List> graphicLists;

    QByteArray bytes() const;
};
