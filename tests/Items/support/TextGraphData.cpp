/*
 * Serialises text and graphic lists in the layout QDataStream uses for a QHash: the number of
 * entries, then each key followed by its value.
 */
#include "TextGraphData.h"

#include <QDataStream>

QByteArray TextGraphData::bytes() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // A list without ranges still writes its id and a zero count; an empty family writes three
    // zero counts, 12 bytes.
    for (const QList<List> *family : {&textLists, &graphicLists}) {
        s << quint32(family->size());
        for (const List &l : *family) {
            s << qint32(l.id) << quint32(l.ranges.size());
            for (const QPoint &p : l.ranges)
                s << qint32(p.x()) << qint32(p.y());
        }
        s << quint32(family->size());
        for (const List &l : *family)
            s << qint32(l.id) << qint32(l.kind);
        s << quint32(family->size());
        for (const List &l : *family) {
            s << qint32(l.id) << quint32(l.entries.size());
            for (const QString &e : l.entries)
                s << e;
        }
    }
    return out;
}
