#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

// Reader of Windows metafiles (".wmf"), with or without the placeable
// header: checks the headers and keeps the records for a player.
class KoWmfRead
{
public:
    struct Record
    {
        quint16 function = 0;
        QByteArray params;
    };

    KoWmfRead();
    virtual ~KoWmfRead();

    // True when the file holds a metafile this reader understands.
    bool load(const QString &fileName);
    bool load(const QByteArray &data);

    bool isPlaceable() const { return m_placeable; }
    // The picture frame: the placeable header's box, else the window the
    // records set, else the extent of what they draw.
    QRect boundingRect() const { return m_bbox; }
    int objectCount() const { return m_objectCount; }
    const QList<Record> &records() const { return m_records; }

private:
    bool m_placeable = false;
    QRect m_bbox;
    int m_objectCount = 0;
    QList<Record> m_records;
};
