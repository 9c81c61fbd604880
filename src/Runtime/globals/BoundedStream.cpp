#include "BoundedStream.h"

#include <QBitArray>
#include <QBrush>
#include <QBuffer>
#include <QByteArrayList>
#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QKeySequence>
#include <QPalette>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QRegion>
#include <QStringList>
#include <QTextFormat>
#include <QTextLength>
#include <QTransform>

#include <functional>
#include <vector>

namespace {

// The kinds of variant whose values QDataStream would size from the file.
enum class Kind {
    StringList,
    VariantList,
    ByteArrayList,
    VariantMap,
    VariantHash,
    Polygon,
    PolygonF,
    BitArray,
    // Checked for their counts, then read by Qt.
    Pen,
    Brush,
    Palette,
    // Values no screen property has, whose readers size lists from the
    // file: refused.
    Refused,
};

struct Header
{
    Kind kind;
    QByteArray bytes; // what a variant of this kind starts with
};

// How many bytes the value itself takes, written alone.
int valueSizeOf(const QVariant &v, const QDataStream &like)
{
    QByteArray bytes;
    QDataStream w(&bytes, QIODevice::WriteOnly);
    w.setVersion(like.version());
    w.setByteOrder(like.byteOrder());
    if (!QMetaType::save(w, v.userType(), v.constData()))
        return -1;
    return bytes.size();
}

// The header a variant of each kind starts with in a stream set up as `in`
// is: what the variant writes before its value. Kinds the stream's version
// cannot carry are left out.
std::vector<Header> headersFor(const QDataStream &in)
{
    const std::pair<Kind, QVariant> kinds[] = {
        {Kind::StringList, QVariant::fromValue(QStringList())},
        {Kind::VariantList, QVariant::fromValue(QVariantList())},
        {Kind::ByteArrayList, QVariant::fromValue(QByteArrayList())},
        {Kind::VariantMap, QVariant::fromValue(QVariantMap())},
        {Kind::VariantHash, QVariant::fromValue(QVariantHash())},
        {Kind::Polygon, QVariant::fromValue(QPolygon())},
        {Kind::PolygonF, QVariant::fromValue(QPolygonF())},
        {Kind::BitArray, QVariant::fromValue(QBitArray())},
        {Kind::Pen, QVariant::fromValue(QPen())},
        {Kind::Brush, QVariant::fromValue(QBrush())},
        {Kind::Palette, QVariant::fromValue(QPalette())},
        {Kind::Refused, QVariant::fromValue(QTextFormat())},
        {Kind::Refused, QVariant::fromValue(QTextLength())},
        {Kind::Refused, QVariant::fromValue(QKeySequence())},
        {Kind::Refused, QVariant::fromValue(QEasingCurve())},
        {Kind::Refused, QVariant::fromValue(QRegion())},
    };
    std::vector<Header> out;
    for (const auto &k : kinds) {
        QByteArray bytes;
        {
            QDataStream w(&bytes, QIODevice::WriteOnly);
            w.setVersion(in.version());
            w.setByteOrder(in.byteOrder());
            w << k.second;
        }
        QDataStream back(bytes);
        back.setVersion(in.version());
        back.setByteOrder(in.byteOrder());
        QVariant again;
        back >> again;
        if (back.status() != QDataStream::Ok || again.userType() != k.second.userType())
            continue;
        // The header is what a null variant of the type writes before its
        // value: the same bytes as for this value.
        const int valueSize = valueSizeOf(k.second, in);
        if (valueSize < 0 || valueSize >= bytes.size())
            continue;
        bytes.chop(valueSize);
        out.push_back({k.first, bytes});
    }
    return out;
}

const std::vector<Header> &headers(const QDataStream &in)
{
    // One table per version and byte order: screen files switch versions
    // between properties.
    thread_local QHash<quint64, std::vector<Header>> cache;
    const quint64 key = (quint64(in.version()) << 1) | quint64(in.byteOrder() == QDataStream::LittleEndian);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, headersFor(in));
    return it.value();
}

int cachedSize(const QDataStream &in, int which)
{
    thread_local QHash<quint64, int> sizes;
    const quint64 key = (quint64(in.version()) << 8) | (quint64(in.byteOrder()) << 4) | quint64(which);
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        int size = -1;
        switch (which) {
        case 0: size = valueSizeOf(QColor(1, 2, 3), in); break;
        case 1: size = valueSizeOf(QTransform(), in); break;
        case 2: {
            // A palette is its brushes one after another.
            const int palette = valueSizeOf(QPalette(), in);
            const int brush = valueSizeOf(QBrush(Qt::red), in);
            size = brush > 0 && palette > 0 && palette % brush == 0 ? palette / brush : -1;
            break;
        }
        }
        it = sizes.insert(key, size);
    }
    return it.value();
}

bool skipBytes(QDataStream &in, qint64 n)
{
    if (n < 0 || n > BoundedStream::bytesLeft(in)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    in.skipRawData(int(n));
    return in.status() == QDataStream::Ok;
}

// The brush and pen layouts of Qt 4.5 streams and later: only gradient
// stops and dash patterns carry a count, which Qt's readers would trust.
bool checkBrush(QDataStream &in)
{
    const int color = cachedSize(in, 0);
    const int transform = cachedSize(in, 1);
    if (color <= 0 || transform <= 0)
        return false;
    quint8 style = 0;
    in >> style;
    if (!skipBytes(in, color))
        return false;
    if (style == Qt::TexturePattern) {
        QImage texture;
        in >> texture;
        if (in.status() != QDataStream::Ok)
            return false;
    } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
               || style == Qt::ConicalGradientPattern) {
        quint32 type = 0;
        in >> type;
        // Spread, coordinate and interpolation modes, then the stops.
        if (!skipBytes(in, 12))
            return false;
        quint32 stops = 0;
        if (!BoundedStream::readCount(in, stops, 8 + color) || !skipBytes(in, qint64(stops) * (8 + color)))
            return false;
        const int points[] = {4, 5, 3};
        if (type > 2 || !skipBytes(in, points[type] * 8))
            return false;
    }
    return skipBytes(in, transform);
}

bool checkPen(QDataStream &in)
{
    // Style flags, a byte and the width, the brush, the miter limit, the
    // dash pattern and its offset, and from Qt 5 streams the cosmetic flag.
    if (!skipBytes(in, 2 + 1 + 8) || !checkBrush(in) || !skipBytes(in, 8))
        return false;
    quint32 dashes = 0;
    if (!BoundedStream::readCount(in, dashes, 8) || !skipBytes(in, qint64(dashes) * 8 + 8))
        return false;
    return in.version() < QDataStream::Qt_5_0 || skipBytes(in, 1);
}

bool checkPalette(QDataStream &in)
{
    const int brushes = cachedSize(in, 2);
    if (brushes <= 0)
        return false;
    for (int i = 0; i < brushes; ++i) {
        if (!checkBrush(in))
            return false;
    }
    return true;
}

bool sameHeader(const QByteArray &peeked, const QByteArray &header, int nullFlagAt)
{
    if (peeked.size() < header.size())
        return false;
    for (int i = 0; i < header.size(); ++i) {
        if (i != nullFlagAt && peeked.at(i) != header.at(i))
            return false;
    }
    return true;
}

} // namespace

qint64 BoundedStream::bytesLeft(const QDataStream &in)
{
    return in.device() ? in.device()->bytesAvailable() : 0;
}

bool BoundedStream::fits(QDataStream &in, quint64 count, qint64 minSize)
{
    if (!ok(in))
        return false;
    if (minSize < 1)
        minSize = 1;
    if (count > quint64(bytesLeft(in) / minSize)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

bool BoundedStream::readCount(QDataStream &in, quint32 &count, qint64 minSize)
{
    count = 0;
    in >> count;
    return fits(in, count, minSize);
}

bool BoundedStream::readVariants(QDataStream &in, QVariantList &value, int depth)
{
    value.clear();
    quint32 count = 0;
    if (!readCount(in, count, 4))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QVariant element;
        if (!readVariant(in, element, depth + 1)) {
            value.clear();
            return false;
        }
        value.append(element);
    }
    return true;
}

bool BoundedStream::readVariant(QDataStream &in, QVariant &value, int depth)
{
    value = QVariant();
    if (!ok(in))
        return false;
    if (depth > MaxDepth || !in.device()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    const qint64 start = in.device()->pos();
    const std::vector<Header> &known = headers(in);
    int longest = 0;
    for (const Header &h : known)
        longest = qMax(longest, h.bytes.size());
    const QByteArray peeked = in.device()->peek(longest);
    // The null flag follows the 32-bit type from Qt 4.2 streams on.
    const int nullFlagAt = in.version() >= QDataStream::Qt_4_2 ? 4 : -1;
    const Header *match = nullptr;
    for (const Header &h : known) {
        if (sameHeader(peeked, h.bytes, nullFlagAt)) {
            match = &h;
            break;
        }
    }
    if (!match) {
        in >> value;
        return ok(in);
    }
    const bool null = nullFlagAt >= 0 && peeked.at(nullFlagAt) != 0;
    in.skipRawData(match->bytes.size());
    if (!readKind(in, match, start, value, depth))
        return false;
    // Null as Qt keeps it: a null variant of the type.
    if (null)
        value = QVariant(QVariant::Type(value.userType()));
    return true;
}

bool BoundedStream::readKind(QDataStream &in, const void *header, qint64 start, QVariant &value, int depth)
{
    const Header *match = static_cast<const Header *>(header);
    const auto mapOf = [&](auto &map) {
        map.clear();
        quint32 count = 0;
        if (!readCount(in, count, 8))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant element;
            if (!read(in, key) || !readVariant(in, element, depth + 1)) {
                map.clear();
                return false;
            }
            map.insert(key, element);
        }
        return true;
    };
    switch (match->kind) {
    case Kind::StringList: {
        QStringList v;
        if (!read(in, static_cast<QList<QString> &>(v)))
            return false;
        value = v;
        return true;
    }
    case Kind::VariantList: {
        QVariantList v;
        if (!readVariants(in, v, depth))
            return false;
        value = v;
        return true;
    }
    case Kind::ByteArrayList: {
        QList<QByteArray> v;
        if (!read(in, v))
            return false;
        value = QVariant::fromValue(QByteArrayList(v));
        return true;
    }
    case Kind::VariantMap: {
        QVariantMap v;
        if (!mapOf(v))
            return false;
        value = v;
        return true;
    }
    case Kind::VariantHash: {
        QVariantHash v;
        if (!mapOf(v))
            return false;
        value = v;
        return true;
    }
    case Kind::Polygon: {
        QVector<QPoint> v;
        if (!read(in, v))
            return false;
        value = QVariant::fromValue(QPolygon(v));
        return true;
    }
    case Kind::PolygonF: {
        QVector<QPointF> v;
        if (!read(in, v))
            return false;
        value = QVariant::fromValue(QPolygonF(v));
        return true;
    }
    case Kind::Pen:
    case Kind::Brush:
    case Kind::Palette: {
        // Qt 3 streams carry no counts in these; Qt 4.0 to 4.4 layouts are
        // written by nothing that makes scenes.
        if (in.version() >= QDataStream::Qt_4_0 && in.version() < QDataStream::Qt_4_5) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        if (in.version() >= QDataStream::Qt_4_5) {
            if (in.floatingPointPrecision() != QDataStream::DoublePrecision) {
                in.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
            const bool sound = match->kind == Kind::Pen     ? checkPen(in)
                               : match->kind == Kind::Brush ? checkBrush(in)
                                                            : checkPalette(in);
            if (!sound) {
                if (ok(in))
                    in.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
        }
        in.resetStatus();
        in.device()->seek(start);
        in >> value;
        return ok(in);
    }
    case Kind::Refused:
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    case Kind::BitArray: {
        // A bit count, then the bits packed into bytes.
        const qint64 at = in.device()->pos();
        quint32 bits = 0;
        in >> bits;
        if (!fits(in, (quint64(bits) + 7) / 8, 1))
            return false;
        in.device()->seek(at);
        QBitArray v;
        in >> v;
        if (!ok(in))
            return false;
        value = v;
        return true;
    }
    }
    return false;
}
