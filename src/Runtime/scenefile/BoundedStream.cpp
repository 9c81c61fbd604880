#include "BoundedStream.h"

#include <QBitArray>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QLineF>
#include <QPalette>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTimeZone>
#include <QTransform>
#include <QtEndian>

namespace {

// What the layouts below follow: the bytes of one value as Qt writes it
// in a stream of the given version, without making the value. Each step
// fails when the bytes end first or hold what Qt never writes.

bool damage(QDataStream &in)
{
    if (BoundedStream::ok(in))
        in.setStatus(QDataStream::ReadCorruptData);
    return false;
}

bool skip(QDataStream &in, qint64 n)
{
    if (!BoundedStream::ok(in))
        return false;
    if (n < 0 || n > BoundedStream::bytesLeft(in)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return in.skipRawData(int(n)) == n;
}

bool readRaw(QDataStream &in, char *to, int n)
{
    if (!BoundedStream::ok(in))
        return false;
    if (in.readRawData(to, n) != n) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

// Reals are doubles unless the stream is set to single precision (from Qt
// 4.6 streams on); floats are written as doubles in double precision.
bool precisionSet(const QDataStream &in, QDataStream::FloatingPointPrecision precision)
{
    return in.version() >= QDataStream::Qt_4_6 && in.floatingPointPrecision() == precision;
}

qint64 realSize(const QDataStream &in)
{
    return precisionSet(in, QDataStream::SinglePrecision) ? 4 : 8;
}

qint64 floatSize(const QDataStream &in)
{
    return precisionSet(in, QDataStream::DoublePrecision) ? 8 : 4;
}

// Qt 3 streams a colour as its RGB value; later ones its spec, alpha, three
// components and a pad, 16 bits each.
qint64 colorSize(const QDataStream &in)
{
    return in.version() < QDataStream::Qt_4_0 ? 4 : 1 + 5 * 2;
}

// A text or bytes: a 32-bit length, all ones for a null one, then that many
// bytes; a text's are UTF-16 code units.
bool skipLengthed(QDataStream &in, bool text)
{
    quint32 length = 0;
    in >> length;
    if (!BoundedStream::ok(in))
        return false;
    if (length == 0xFFFFFFFFu)
        return true;
    if (text && (length & 1))
        return damage(in);
    return skip(in, length);
}

bool skipText(QDataStream &in)
{
    return skipLengthed(in, true);
}

// A 32-bit count, then that many elements of `size` bytes.
bool skipCounted(QDataStream &in, qint64 size)
{
    quint32 count = 0;
    return BoundedStream::readCount(in, count, size) && skip(in, qint64(count) * size);
}

bool skipTexts(QDataStream &in)
{
    quint32 count = 0;
    if (!BoundedStream::readCount(in, count, 4))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        if (!skipText(in))
            return false;
    }
    return true;
}

bool skipTransform(QDataStream &in)
{
    return skip(in, 9 * realSize(in));
}

// A picture: a 32-bit marker, 0 for none, then the picture as a PNG file:
// its signature and its chunks (length, type, data, check sum) up to the
// end chunk. Its header's size must be one the compressed data can hold,
// as inflating makes at most 1032 bytes of one: Qt makes the picture that
// size before it reads the data.
bool skipImage(QDataStream &in)
{
    qint32 marker = 0;
    in >> marker;
    if (!BoundedStream::ok(in) || marker == 0)
        return BoundedStream::ok(in);
    char signature[8];
    if (!readRaw(in, signature, 8))
        return false;
    if (QByteArray(signature, 8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return damage(in);
    quint64 rows = 0, rowBytes = 0, compressed = 0;
    for (bool first = true;; first = false) {
        char head[8];
        if (!readRaw(in, head, 8))
            return false;
        const quint32 length = qFromBigEndian<quint32>(head);
        const QByteArray type(head + 4, 4);
        if (length > 0x7FFFFFFFu || first != (type == "IHDR"))
            return damage(in);
        if (first) {
            char header[13];
            if (length != 13 || !readRaw(in, header, 13) || !skip(in, 4))
                return damage(in);
            const quint32 width = qFromBigEndian<quint32>(header);
            const quint32 height = qFromBigEndian<quint32>(header + 4);
            const int depth = quint8(header[8]);
            // Grey, -, RGB, palette, grey and alpha, -, RGBA.
            static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
            const int colourType = quint8(header[9]);
            if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || depth > 16 || colourType > 6
                || !channels[colourType])
                return damage(in);
            // Each row has a filter byte before its pixels.
            rows = height;
            rowBytes = (quint64(width) * quint64(depth * channels[colourType]) + 7) / 8 + 1;
            continue;
        }
        if (!skip(in, qint64(length) + 4))
            return false;
        if (type == "IDAT")
            compressed += length;
        if (type == "IEND")
            break;
    }
    if (rows > 0 && rowBytes > compressed * 1032 / rows)
        return damage(in);
    return true;
}

// A brush: its style and colour, then a texture's picture or a gradient's
// type, its spread and coordinate modes (from Qt 4.3 streams), its
// interpolation mode (from 4.5), its stops and its points; from Qt 4.3
// streams on the brush's transform.
bool skipBrush(QDataStream &in)
{
    quint8 style = 0;
    in >> style;
    if (!BoundedStream::ok(in))
        return false;
    if (style > Qt::TexturePattern)
        return damage(in);
    if (!skip(in, colorSize(in)))
        return false;
    const int v = in.version();
    if (style == Qt::TexturePattern) {
        if (!skipImage(in))
            return false;
    } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
               || style == Qt::ConicalGradientPattern) {
        // Qt writes a gradient as no brush before Qt 4.0 streams.
        if (v < QDataStream::Qt_4_0)
            return damage(in);
        qint32 type = 0;
        in >> type;
        const int modes = v >= QDataStream::Qt_4_5 ? 3 : v >= QDataStream::Qt_4_3 ? 2 : 0;
        // Stops are a position and a colour; linear gradients have a start
        // and a final stop, radial ones a centre, a focal point and a
        // radius, conical ones a centre and an angle.
        static const int reals[] = {4, 5, 3};
        if (!skip(in, 4 * modes) || !skipCounted(in, realSize(in) + colorSize(in)))
            return false;
        if (type < QGradient::LinearGradient || type > QGradient::ConicalGradient)
            return damage(in);
        if (!skip(in, reals[type] * realSize(in)))
            return false;
    }
    return v < QDataStream::Qt_4_3 || skipTransform(in);
}

// A pen: style, cap and join (8 bits before Qt 4.3 streams, then 16 bits
// and the cosmetic flag); before Qt 4.0 an 8-bit width and a colour, from
// then the width, the brush, the miter limit, the dash pattern and from 4.3
// its offset; from Qt 5.0 streams whether the width is the default one.
bool skipPen(QDataStream &in)
{
    const int v = in.version();
    if (!skip(in, v < QDataStream::Qt_4_3 ? 1 : 2 + 1))
        return false;
    if (v < QDataStream::Qt_4_0) {
        if (!skip(in, 1 + colorSize(in)))
            return false;
    } else if (!skip(in, realSize(in)) || !skipBrush(in) || !skip(in, realSize(in)) || !skipCounted(in, realSize(in))
               || (v >= QDataStream::Qt_4_3 && !skip(in, realSize(in)))) {
        return false;
    }
    return v < QDataStream::Qt_5_0 || skip(in, 1);
}

// A palette: the brush of every role in its three colour groups, as many
// roles as Qt had when the stream's version was current.
bool skipPalette(QDataStream &in)
{
    const int v = in.version();
    const int roles = v <= QDataStream::Qt_2_1   ? QPalette::HighlightedText + 1
                      : v <= QDataStream::Qt_4_3  ? QPalette::AlternateBase + 1
                      : v <= QDataStream::Qt_5_11 ? QPalette::ToolTipText + 1
                                                  : QPalette::PlaceholderText + 1;
    for (int i = 0; i < QPalette::NColorGroups * roles; ++i) {
        if (!skipBrush(in))
            return false;
    }
    return true;
}

// A font: its family and from Qt 5.4 streams its style name; its size
// (before Qt 4.0 tenths of a point and pixels in 16 bits, then a real and
// 32 bits); style hint, strategy (16 bits from Qt 5.4), character set,
// weight and style bits; from Qt 4.3 the stretch, from 4.4 more style
// bits, from 4.5 letter and word spacing, from 5.4 the hinting, from 5.6
// the capitalization and from 5.13 the families.
bool skipFont(QDataStream &in)
{
    const int v = in.version();
    if (!skipText(in) || (v >= QDataStream::Qt_5_4 && !skipText(in)))
        return false;
    qint64 n = v >= QDataStream::Qt_4_0 ? realSize(in) + 4 : 2 + 2;
    n += 1 + (v >= QDataStream::Qt_5_4 ? 2 : 1) + 1 + 1 + 1;
    n += (v >= QDataStream::Qt_4_3 ? 2 : 0) + (v >= QDataStream::Qt_4_4 ? 1 : 0) + (v >= QDataStream::Qt_4_5 ? 8 : 0)
         + (v >= QDataStream::Qt_5_4 ? 1 : 0) + (v >= QDataStream::Qt_5_6 ? 1 : 0);
    return skip(in, n) && (v < QDataStream::Qt_5_13 || skipTexts(in));
}

// An icon: before Qt 4.3 streams one picture; from then the name of the
// engine that holds it, none for a null icon, and for the pixmap engine its
// entries: a picture, a file name, a size, a mode and a state each. Other
// engines (themes, plugins) read whatever they like.
bool skipIcon(QDataStream &in)
{
    const int v = in.version();
    if (v < QDataStream::Qt_4_3)
        return v != QDataStream::Qt_4_2 ? skipImage(in) : damage(in);
    QString engine;
    if (!BoundedStream::read(in, engine))
        return false;
    if (engine.isEmpty())
        return true;
    if (engine != QLatin1String("QPixmapIconEngine"))
        return damage(in);
    quint32 entries = 0;
    if (!BoundedStream::readCount(in, entries, 4 + 4 + 8 + 4 + 4))
        return false;
    for (quint32 i = 0; i < entries; ++i) {
        if (!skipImage(in) || !skipText(in) || !skip(in, 8 + 4 + 4))
            return false;
    }
    return true;
}

// A date and time from Qt 5.2 streams on: the day (64 bits), the
// milliseconds of the day and how the time counts (a Qt::TimeSpec), then
// an offset from UTC or a time zone: its IANA id, or "OffsetFromUtc" and
// the zone's id, offset, name, abbreviation, country and comment.
bool skipDateTime(QDataStream &in)
{
    if (in.version() < QDataStream::Qt_5_2)
        return damage(in);
    qint8 spec = 0;
    if (!skip(in, 8 + 4))
        return false;
    in >> spec;
    if (!BoundedStream::ok(in))
        return false;
    if (spec < Qt::LocalTime || spec > Qt::TimeZone)
        return damage(in);
    if (spec == Qt::OffsetFromUTC)
        return skip(in, 4);
    if (spec != Qt::TimeZone)
        return true;
    QString zone;
    if (!BoundedStream::read(in, zone))
        return false;
    return zone != QLatin1String("OffsetFromUtc")
           || (skipText(in) && skip(in, 4) && skipText(in) && skipText(in) && skip(in, 4) && skipText(in));
}

using Layout = bool (*)(QDataStream &);

// The kinds Qt reads itself once their bytes are known to be there.
const QHash<int, Layout> &layouts()
{
    static const QHash<int, Layout> table{
        {QMetaType::Bool, [](QDataStream &in) { return skip(in, 1); }},
        {QMetaType::Int, [](QDataStream &in) { return skip(in, 4); }},
        {QMetaType::UInt, [](QDataStream &in) { return skip(in, 4); }},
        {QMetaType::LongLong, [](QDataStream &in) { return skip(in, 8); }},
        {QMetaType::ULongLong, [](QDataStream &in) { return skip(in, 8); }},
        {QMetaType::Double, [](QDataStream &in) { return skip(in, realSize(in)); }},
        {QMetaType::Float, [](QDataStream &in) { return skip(in, floatSize(in)); }},
        {QMetaType::QString, [](QDataStream &in) { return skipLengthed(in, true); }},
        {QMetaType::QByteArray, [](QDataStream &in) { return skipLengthed(in, false); }},
        {QMetaType::QStringList, skipTexts},
        // A bit count, then the bits packed into bytes.
        {QMetaType::QBitArray,
         [](QDataStream &in) {
             quint32 bits = 0;
             in >> bits;
             return BoundedStream::ok(in) && skip(in, (qint64(bits) + 7) / 8);
         }},
        {QMetaType::QPoint, [](QDataStream &in) { return skip(in, 2 * 4); }},
        {QMetaType::QSize, [](QDataStream &in) { return skip(in, 2 * 4); }},
        {QMetaType::QRect, [](QDataStream &in) { return skip(in, 4 * 4); }},
        {QMetaType::QPointF, [](QDataStream &in) { return skip(in, 2 * realSize(in)); }},
        {QMetaType::QSizeF, [](QDataStream &in) { return skip(in, 2 * realSize(in)); }},
        {QMetaType::QRectF, [](QDataStream &in) { return skip(in, 4 * realSize(in)); }},
        {QMetaType::QLineF, [](QDataStream &in) { return skip(in, 4 * realSize(in)); }},
        {QMetaType::QPolygon, [](QDataStream &in) { return skipCounted(in, 2 * 4); }},
        {QMetaType::QPolygonF, [](QDataStream &in) { return skipCounted(in, 2 * realSize(in)); }},
        {QMetaType::QTransform, skipTransform},
        {QMetaType::QColor, [](QDataStream &in) { return skip(in, colorSize(in)); }},
        {QMetaType::QFont, skipFont},
        {QMetaType::QPen, skipPen},
        {QMetaType::QBrush, skipBrush},
        {QMetaType::QPalette, skipPalette},
        {QMetaType::QIcon, skipIcon},
        {QMetaType::QDateTime, skipDateTime},
    };
    return table;
}

// The kinds that are variants again, read here with the kinds around them.
const BoundedStream::Kinds &nestingKinds()
{
    static const BoundedStream::Kinds kinds{QMetaType::UnknownType, QMetaType::QVariantList, QMetaType::QVariantMap};
    return kinds;
}

// The type number of a variant header as Qt reads it: Qt 3 and Qt 4
// streams numbered types differently. For Qt 3 numbers, the kind itself,
// or -1 for one that names no kind described here.
qint64 typeOfNumber(quint32 number, int version)
{
    if (version < QDataStream::Qt_4_0) {
        switch (number) {
        case 0: return QMetaType::UnknownType;
        case 1: return QMetaType::QVariantMap;
        case 2: return QMetaType::QVariantList;
        case 3: return QMetaType::QString;
        case 4: return QMetaType::QStringList;
        case 5: return QMetaType::QFont;
        case 7: return QMetaType::QBrush;
        case 8: return QMetaType::QRect;
        case 9: return QMetaType::QSize;
        case 10: return QMetaType::QColor;
        case 11: return QMetaType::QPalette;
        case 13: return QMetaType::QIcon;
        case 14: return QMetaType::QPoint;
        case 16: return QMetaType::Int;
        case 17: return QMetaType::UInt;
        case 18: return QMetaType::Bool;
        case 19: return QMetaType::Double;
        case 21: return QMetaType::QPolygon;
        case 28: return QMetaType::QDateTime;
        case 29: return QMetaType::QByteArray;
        case 30: return QMetaType::QBitArray;
        case 32: return QMetaType::QPen;
        case 33: return QMetaType::LongLong;
        case 34: return QMetaType::ULongLong;
        default: return -1;
        }
    }
    if (version < QDataStream::Qt_5_0) {
        // Qt 4 numbered its core types after 127 and its GUI types from
        // the size policy on one higher.
        if (number == 127)
            number = QMetaType::User;
        else if (number >= 128 && number != QMetaType::User)
            number -= 97;
        else if (number == 75)
            number = QMetaType::QSizePolicy;
        else if (number > 75 && number <= 86)
            number -= 1;
    }
    return number;
}

struct Header
{
    int kind = -1;
    bool null = false;
};

// The type, the null flag from Qt 4.2 streams on, and for the user type's
// number the type's name.
bool readHeader(QDataStream &in, Header &header)
{
    quint32 number = 0;
    in >> number;
    qint8 null = 0;
    if (in.version() >= QDataStream::Qt_4_2)
        in >> null;
    if (!BoundedStream::ok(in))
        return false;
    header.null = null != 0;
    const qint64 type = typeOfNumber(number, in.version());
    if (in.version() >= QDataStream::Qt_4_0 && type == QMetaType::User) {
        QByteArray name;
        if (!BoundedStream::read(in, name))
            return false;
        header.kind = QMetaType::type(name.constData());
    } else {
        // Qt keeps the type in 30 bits.
        header.kind = type < 0 ? -1 : int(type & 0x3FFFFFFF);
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

const BoundedStream::Kinds &BoundedStream::describedKinds()
{
    static const Kinds kinds = layouts().keys().toVector() + nestingKinds();
    return kinds;
}

const QVector<int> &BoundedStream::describedVersions()
{
    static const QVector<int> versions{QDataStream::Qt_3_3, QDataStream::Qt_4_5, QDataStream::Qt_5_2,
                                       QDataStream::Qt_5_12};
    return versions;
}

bool BoundedStream::read(QDataStream &in, QVariant &value, const Kinds &kinds)
{
    return readVariant(in, value, kinds, 0);
}

bool BoundedStream::readVariant(QDataStream &in, QVariant &value, const Kinds &kinds, int depth)
{
    value = QVariant();
    if (!ok(in))
        return false;
    if (depth > MaxDepth || !in.device() || !describedVersions().contains(in.version()))
        return damage(in);
    Header header;
    if (!readHeader(in, header))
        return false;
    const int kind = header.kind;
    if (!kinds.contains(kind) || !describedKinds().contains(kind))
        return damage(in);
    switch (kind) {
    case QMetaType::UnknownType: {
        // Before Qt 5.0 streams an empty text stands for the value.
        QString none;
        return in.version() >= QDataStream::Qt_5_0 || read(in, none);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        quint32 count = 0;
        if (!readCount(in, count, 4))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QVariant element;
            if (!readVariant(in, element, kinds, depth + 1))
                return false;
            list.append(element);
        }
        value = list;
        break;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        quint32 count = 0;
        if (!readCount(in, count, 8))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant element;
            if (!read(in, key) || !readVariant(in, element, kinds, depth + 1))
                return false;
            map.insert(key, element);
        }
        value = map;
        break;
    }
    default: {
        const qint64 start = in.device()->pos();
        if (!layouts().value(kind)(in))
            return damage(in);
        const qint64 end = in.device()->pos();
        in.device()->seek(start);
        QVariant v(kind, nullptr);
        // Qt must read the value where its layout lies, no further.
        if (!QMetaType::load(in, kind, v.data()) || !ok(in) || in.device()->pos() != end)
            return damage(in);
        if (kind == QMetaType::QDateTime) {
            // Qt cannot write back a time of another kind, or in a zone it
            // does not know.
            const QDateTime t = v.toDateTime();
            in.device()->seek(start + 8 + 4);
            qint8 spec = 0;
            in >> spec;
            in.device()->seek(end);
            if (t.timeSpec() != Qt::TimeSpec(spec) || (spec == Qt::TimeZone && !t.timeZone().isValid()))
                return damage(in);
        }
        value = v;
        break;
    }
    }
    // Null as Qt keeps it: a null variant of the type.
    if (header.null)
        value = QVariant(QVariant::Type(kind));
    return true;
}
