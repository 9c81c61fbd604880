#include "BoundedStream.h"

#include <QBitArray>
#include <QBrush>
#include <QBuffer>
#include <QByteArrayList>
#include <QColor>
#include <QDateTime>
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
#include <QTimeZone>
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

// The kind of the value whose variant header is `type`.
Kind kindOf(int type, bool &special)
{
    special = true;
    switch (type) {
    case QMetaType::QStringList: return Kind::StringList;
    case QMetaType::QVariantList: return Kind::VariantList;
    case QMetaType::QByteArrayList: return Kind::ByteArrayList;
    case QMetaType::QVariantMap: return Kind::VariantMap;
    case QMetaType::QVariantHash: return Kind::VariantHash;
    case QMetaType::QPolygon: return Kind::Polygon;
    case QMetaType::QPolygonF: return Kind::PolygonF;
    case QMetaType::QBitArray: return Kind::BitArray;
    case QMetaType::QPen: return Kind::Pen;
    case QMetaType::QBrush: return Kind::Brush;
    case QMetaType::QPalette: return Kind::Palette;
    // A variant in a variant would be read by Qt's own reader.
    case QMetaType::QVariant:
    case QMetaType::QTextFormat:
    case QMetaType::QTextLength:
    case QMetaType::QKeySequence:
    case QMetaType::QEasingCurve:
    case QMetaType::QRegion:
        return Kind::Refused;
    default:
        special = false;
        return Kind::Refused;
    }
}

// The length of the variant header at the start of `peeked`: the type, the
// null flag from Qt 4.2 streams on, and for a type given by name the name.
// -1 when the bytes end first.
int headerLength(const QByteArray &peeked, const QDataStream &like)
{
    QDataStream p(peeked);
    p.setVersion(like.version());
    p.setByteOrder(like.byteOrder());
    quint32 type = 0;
    p >> type;
    int length = 4;
    if (like.version() >= QDataStream::Qt_4_2) {
        qint8 null = 0;
        p >> null;
        length += 1;
    }
    // Qt 4 streams name the type after 127, Qt 5 streams after the first
    // user type's number; Qt resolves every other number itself.
    const bool byName = like.version() >= QDataStream::Qt_5_0 ? type == quint32(QMetaType::User)
                                                              : like.version() >= QDataStream::Qt_4_0 && type == 127u;
    if (byName) {
        quint32 size = 0;
        p >> size;
        if (size == 0xFFFFFFFFu || size > 1024)
            return -1;
        length += 4 + int(size);
    }
    return p.status() == QDataStream::Ok && length <= peeked.size() ? length : -1;
}

// The type a variant header names, as Qt resolves it: Qt reads the header
// alone and keeps the type when the value then runs out.
int typeOfHeader(const QByteArray &header, const QDataStream &like)
{
    QDataStream p(header);
    p.setVersion(like.version());
    p.setByteOrder(like.byteOrder());
    QVariant probe;
    p >> probe;
    return probe.userType();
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

bool BoundedStream::lengthFits(QDataStream &in)
{
    if (!ok(in) || !in.device())
        return ok(in);
    const QByteArray head = in.device()->peek(4);
    // Qt itself reports the end of the bytes.
    if (head.size() < 4)
        return true;
    QDataStream p(head);
    p.setByteOrder(in.byteOrder());
    quint32 length = 0;
    p >> length;
    return length == 0xFFFFFFFFu || fits(in, quint64(length) + 4, 1);
}

bool BoundedStream::read(QDataStream &in, QString &value)
{
    value.clear();
    if (!lengthFits(in))
        return false;
    in >> value;
    return ok(in);
}

bool BoundedStream::read(QDataStream &in, QByteArray &value)
{
    value.clear();
    if (!lengthFits(in))
        return false;
    in >> value;
    return ok(in);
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
    // A header holds a type, a flag and at most a type name.
    const QByteArray peeked = in.device()->peek(4 + 1 + 4 + 1024);
    const int length = headerLength(peeked, in);
    bool special = false;
    const Kind kind = length > 0 ? kindOf(typeOfHeader(peeked.left(length), in), special) : Kind::Refused;
    if (!special) {
        in >> value;
        return ok(in);
    }
    const int nullFlagAt = in.version() >= QDataStream::Qt_4_2 ? 4 : -1;
    const bool null = nullFlagAt >= 0 && peeked.at(nullFlagAt) != 0;
    in.skipRawData(length);
    if (!readKind(in, int(kind), start, value, depth))
        return false;
    // Null as Qt keeps it: a null variant of the type.
    if (null)
        value = QVariant(QVariant::Type(value.userType()));
    return true;
}

bool BoundedStream::readPlain(QDataStream &in, QVariant &value, const QVector<int> &kinds)
{
    value = QVariant();
    if (!ok(in))
        return false;
    if (!in.device()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    const QByteArray peeked = in.device()->peek(4 + 1 + 4 + 1024);
    const int length = headerLength(peeked, in);
    const int type = length > 0 ? typeOfHeader(peeked.left(length), in) : int(QMetaType::UnknownType);
    if (!kinds.contains(type)) {
        in.setStatus(length > 0 ? QDataStream::ReadCorruptData : QDataStream::ReadPastEnd);
        return false;
    }
    const bool null = in.version() >= QDataStream::Qt_4_2 && peeked.at(4) != 0;
    in.skipRawData(length);
    switch (type) {
    case QMetaType::QString: {
        QString v;
        if (!read(in, v))
            return false;
        value = v;
        break;
    }
    case QMetaType::QByteArray: {
        QByteArray v;
        if (!read(in, v))
            return false;
        value = v;
        break;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar: {
        // Fixed sizes: Qt's own reader takes no count from the file.
        QVariant v(type, nullptr);
        if (!QMetaType::load(in, type, v.data()) || !ok(in)) {
            if (ok(in))
                in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        value = v;
        break;
    }
    case QMetaType::QDateTime: {
        // A date, a time and how the time counts (a Qt::TimeSpec); a time
        // zone is named after them. Qt cannot write back a date of another
        // kind of time or in a zone it does not know: both are damage.
        if (in.version() < QDataStream::Qt_5_2) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        const qint64 at = in.device()->pos();
        qint64 day = 0;
        quint32 time = 0;
        qint8 spec = 0;
        in >> day >> time >> spec;
        if (!ok(in))
            return false;
        if (spec < Qt::LocalTime || spec > Qt::TimeZone) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        if (spec == Qt::TimeZone && !lengthFits(in))
            return false;
        in.device()->seek(at);
        QDateTime v;
        in >> v;
        if (!ok(in))
            return false;
        if (v.timeSpec() != Qt::TimeSpec(spec) || (spec == Qt::TimeZone && !v.timeZone().isValid())) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        value = v;
        break;
    }
    default:
        // A kind with no bounded reader here.
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (null)
        value = QVariant(QVariant::Type(type));
    return true;
}

bool BoundedStream::readKind(QDataStream &in, int which, qint64 start, QVariant &value, int depth)
{
    const Kind kind = Kind(which);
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
    switch (kind) {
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
            const bool sound = kind == Kind::Pen     ? checkPen(in)
                               : kind == Kind::Brush ? checkBrush(in)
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
