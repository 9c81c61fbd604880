/*
 * Parses a metafile into a frame, an object count and a list of records. load reads the optional
 * placeable header, checks the standard header and then walks the records up to the end marker or
 * the end of the data. A failure partway can leave earlier records in the list, so the return
 * value, not the list, tells whether the data was accepted.
 */
#include "KoWmfRead.h"

#include <QDataStream>
#include <QFile>

namespace {
constexpr quint32 PlaceableKey = 0x9AC6CDD7u;
constexpr quint16 SetWindowOrg = 0x020B;
constexpr quint16 SetWindowExt = 0x020C;
} // namespace

KoWmfRead::KoWmfRead() = default;
KoWmfRead::~KoWmfRead() = default;

bool KoWmfRead::load(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return load(f.readAll());
}

bool KoWmfRead::load(const QByteArray &data)
{
    m_records.clear();
    m_placeable = false;
    m_bbox = QRect();
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 key = 0;
    in >> key;
    if (key == PlaceableKey) {
        quint16 handle = 0;
        qint16 left = 0, top = 0, right = 0, bottom = 0;
        quint16 inch = 0, checksum = 0;
        quint32 reserved = 0;
        in >> handle >> left >> top >> right >> bottom >> inch >> reserved >> checksum;
        m_placeable = true;
        m_bbox = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    }
    // The placeable header takes 4 + 2 + 8 + 2 + 4 + 2 = 22 bytes. Without it, the four bytes read
    // as the key belong to the standard header, so reading starts again from the beginning.
    QDataStream body(data.mid(m_placeable ? 22 : 0));
    body.setByteOrder(QDataStream::LittleEndian);
    quint16 type = 0, headerSize = 0, version = 0, objects = 0, params = 0;
    quint32 size = 0, maxRecord = 0;
    body >> type >> headerSize >> version >> size >> objects >> maxRecord >> params;
    // The header size is counted in 16-bit words: 9 words are the 18 bytes just read.
    if (body.status() != QDataStream::Ok || (type != 1 && type != 2) || headerSize != 9)
        return false;
    m_objectCount = objects;
    QPoint org, ext;
    bool hasExt = false;
    while (!body.atEnd()) {
        // The size is in 16-bit words and includes the three of size and function: 5 words leave 4
        // bytes of parameters. Less than 3 would wrap around in the unsigned subtraction.
        quint32 words = 0;
        quint16 function = 0;
        body >> words >> function;
        // A record holds no more than the bytes left after its header.
        if (body.status() != QDataStream::Ok || words < 3
            || qint64(words - 3) * 2 > body.device()->bytesAvailable())
            return false;
        Record r;
        r.function = function;
        const int bytes = int((words - 3) * 2);
        r.params.resize(bytes);
        if (body.readRawData(r.params.data(), bytes) != bytes)
            return false;
        // Function 0 is the end marker; it is not stored, and bytes after it are ignored.
        if (function == 0)
            break;
        if ((function == SetWindowOrg || function == SetWindowExt) && bytes >= 4) {
            QDataStream p(r.params);
            p.setByteOrder(QDataStream::LittleEndian);
            qint16 y = 0, x = 0;
            p >> y >> x;
            if (function == SetWindowOrg)
                org = QPoint(x, y);
            else {
                ext = QPoint(x, y);
                hasExt = true;
            }
        }
        m_records << r;
    }
    // The last origin and extent in the file win. Extents may be negative for a flipped axis,
    // hence normalized().
    if (!m_placeable && hasExt)
        m_bbox = QRect(org, QSize(ext.x(), ext.y())).normalized();
    return !m_records.isEmpty();
}
