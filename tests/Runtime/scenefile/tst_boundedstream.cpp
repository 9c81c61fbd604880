/*
 * Serialises values with QDataStream, feeds the bytes to BoundedStream::read and checks both what
 * is accepted and what is refused. Qt's own reader is the reference for good input, while damaged
 * input is made by overwriting counts in good bytes or by writing headers by hand. Most streams
 * end with the string "after", so a reader that consumes too few or too many bytes is caught by
 * the next read. The rows built by the _data slots carry the stream version, the kinds to allow or
 * the place to damage, and the slot of the same name turns each row into streams and checks.
 */
#include "BoundedStream.h"
#include "ProjectIndex.h"
#include "ScreenPropertyReader.h"

#include <QBitArray>
#include <QBrush>
#include <QDataStream>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLineF>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTimeZone>
#include <QTransform>
#include <QtTest>

// What the scene readers stream as variants reads back as Qt wrote it, in
// every stream version the scene files use, and only in the kinds a format
// names.
class TestBoundedStream : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one named after it plus _data, and runs the slot once for each
    // row that one adds. Renaming one of a pair without the other leaves the QFETCH calls without
    // their columns.
    void describedKindsReadBackAsQtWroteThem_data();
    void describedKindsReadBackAsQtWroteThem();
    void everyNamedKindIsDescribedAndInTheTable();
    void onlyTheKindsAFormatNamesAreRead_data();
    void onlyTheKindsAFormatNamesAreRead();
    void deepNestingIsRefused();
    void countsBeyondTheBytesLeftFail_data();
    void countsBeyondTheBytesLeftFail();
    void typesGivenByNameAreReadBounded_data();
    void typesGivenByNameAreReadBounded();
    void stringsAndBytes_data();
    void stringsAndBytes();
};

namespace {
// The trailing string is written in the same version as the value, so a test can go on reading
// from the same stream and find "after" only if the value ended at the right byte.
QByteArray written(const QVariant &v, int version)
{
    QByteArray b;
    QDataStream w(&b, QIODevice::WriteOnly);
    w.setVersion(version);
    w << v << QString("after");
    return b;
}

QImage picture(const QColor &colour, int width = 3, int height = 2)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

// One value to stream, with the row name it gets. A value is skipped for versions below since, as
// the dates are for versions below Qt_5_2.
struct Sample
{
    const char *name;
    QVariant value;
    int since; // the first stream version the layout is described for
};

// Values of every kind some format names, written in the ways Qt streams
// them differently: gradients and textures, dashes, null values.
QList<Sample> samples()
{
    QLinearGradient linear(QPointF(1, 2), QPointF(3, 4));
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(0.5, QColor(1, 2, 3, 4));
    linear.setColorAt(1, Qt::blue);
    QRadialGradient radial(QPointF(1, 2), 30, QPointF(4, 5));
    radial.setColorAt(0.25, Qt::green);
    QConicalGradient conical(QPointF(1, 2), 45);
    conical.setColorAt(0.75, Qt::yellow);
    QPen dashed(QBrush(linear), 2.5, Qt::DashDotLine, Qt::RoundCap, Qt::BevelJoin);
    // Setting a pattern turns the pen's style into Qt::CustomDashLine, so the DashDotLine given to
    // the constructor does not survive and the four lengths are what gets streamed.
    dashed.setDashPattern({1, 2, 3, 4});
    dashed.setDashOffset(1.5);
    QPen cosmetic(Qt::red, 0);
    cosmetic.setCosmetic(true);
    QBrush transformed(radial);
    transformed.setTransform(QTransform().rotate(30).scale(2, 3));
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(conical));
    // Only the Disabled group gets the texture, so the palette carries a gradient and a picture in
    // different groups and both nested brush layouts are passed through in one value.
    palette.setBrush(QPalette::Disabled, QPalette::Text, QBrush(picture(QColor(10, 20, 30))));
    QFont spaced("Sans");
    spaced.setPixelSize(13);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    spaced.setCapitalization(QFont::SmallCaps);
    QIcon icon(QPixmap::fromImage(picture(Qt::red)));
    // A second pixmap with another size, mode and state gives the icon two entries, so reading one
    // entry and stopping would leave the stream in the wrong place.
    icon.addPixmap(QPixmap::fromImage(picture(Qt::blue, 8, 8)), QIcon::Disabled, QIcon::On);
    const int any = QDataStream::Qt_3_3;
    const int dates = QDataStream::Qt_5_2;
    const QDateTime day(QDate(2024, 1, 2), QTime(3, 4, 5));
    // The values sit at the edges of their layouts: 1 << 63 needs the top bit of the unsigned
    // type, the explicit length 3 keeps the zero byte inside "b\0c", 13 bits do not fill two
    // bytes, and the null text list is a typed variant without a value.
    // everyNamedKindIsDescribedAndInTheTable() takes its coverage from this list, so removing the
    // last sample of a described kind makes that test fail.
    QList<Sample> list = {
        {"no value", QVariant(), any},
        {"bool", true, any},
        {"int", -7, any},
        {"unsigned int", 7u, any},
        {"long long", qlonglong(-1) << 40, any},
        {"unsigned long long", qulonglong(1) << 63, any},
        {"double", 2.5, any},
        {"float", 1.5f, any},
        {"text", QStringLiteral("x"), any},
        {"null text", QString(), any},
        {"bytes", QByteArray("b\0c", 3), any},
        {"null bytes", QByteArray(), any},
        {"text list", QStringList{"a", "", "ccc"}, any},
        {"null text list", QVariant(QVariant::StringList), any},
        {"variant list", QVariantList{1, QString("x"), QVariantList{2.5, QStringList{"y"}}}, any},
        {"variant map", QVariantMap{{"k", QVariantList{1, 2}}, {"l", QString("v")}}, any},
        {"bits", QBitArray(13, true), any},
        {"point", QPoint(1, -2), any},
        {"size", QSize(3, 4), any},
        {"rect", QRect(1, 2, 3, 4), any},
        {"point of reals", QPointF(1.5, -2), any},
        {"size of reals", QSizeF(3.25, 4), any},
        {"rect of reals", QRectF(1, 2.5, 3, 4), any},
        {"line of reals", QLineF(1, 2, 3.5, 4), any},
        {"polygon", QVariant::fromValue(QPolygon(QVector<QPoint>{QPoint(1, 2), QPoint(-3, 4)})), any},
        {"polygon of reals", QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(1.5, 2), QPointF(-3, 4.25)})), any},
        {"transform", QTransform().rotate(30).translate(5, 6), any},
        {"colour", QColor(1, 2, 3, 4), any},
        {"no colour", QColor(), any},
        {"font", QFont("Sans", 11, QFont::Bold), any},
        {"font in pixels, spaced", spaced, any},
        {"solid pen", QPen(Qt::red, 3), any},
        {"dashed gradient pen", dashed, any},
        {"cosmetic pen", cosmetic, any},
        {"linear gradient", QBrush(linear), any},
        {"radial gradient, transformed", transformed, any},
        {"conical gradient", QBrush(conical), any},
        {"texture", QBrush(picture(QColor(10, 20, 30))), any},
        {"pattern", QBrush(Qt::red, Qt::Dense4Pattern), any},
        {"palette", palette, any},
        {"icon", icon, any},
        {"null icon", QIcon(), any},
        {"local time", day, dates},
        {"UTC", QDateTime(day.date(), day.time(), Qt::UTC), dates},
        {"offset from UTC", QDateTime(day.date(), day.time(), Qt::OffsetFromUTC, 3600), dates},
        {"zone of an offset", QDateTime(day.date(), day.time(), QTimeZone("UTC+05:00")), dates},
    };
    // A zone by its IANA id, where the system has the zones.
    if (QTimeZone::isTimeZoneIdAvailable("Europe/Berlin"))
        list.append({"zone by its id", QDateTime(day.date(), day.time(), QTimeZone("Europe/Berlin")), dates});
    return list;
}
} // namespace

// Crosses the samples with the described versions. The version's number is part of the row name,
// which keeps the names of one sample apart.
void TestBoundedStream::describedKindsReadBackAsQtWroteThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("version");
    for (const int version : BoundedStream::describedVersions()) {
        for (const Sample &s : samples()) {
            if (version >= s.since)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(s.name).arg(version))) << s.value << version;
        }
    }
}

// Qt writes each value; the layout known here must end where Qt's reader
// does, and the value read is the one Qt reads. Qt streams a kind it did
// not have in Qt 3 as no value.
void TestBoundedStream::describedKindsReadBackAsQtWroteThem()
{
    QFETCH(QVariant, value);
    QFETCH(int, version);
    const QByteArray bytes = written(value, version);
    // The reference and the reader under test get streams of their own over the same bytes, so
    // neither moves the other's position.
    QDataStream reference(bytes);
    reference.setVersion(version);
    QVariant expected;
    reference >> expected;
    QCOMPARE(reference.status(), QDataStream::Ok);

    QDataStream in(bytes);
    in.setVersion(version);
    QVariant got;
    QVERIFY(BoundedStream::read(in, got, BoundedStream::describedKinds()));
    // The comparison is with what Qt read, not with the value that was written. In a Qt 3 stream a
    // QPointF comes back from Qt as an invalid variant, and the bounded reader has to give the
    // same.
    QCOMPARE(got.userType(), expected.userType());
    QCOMPARE(got.isNull(), expected.isNull());
    // Textures and icons compare by their pixmaps' identity: compare what
    // each writes.
    QCOMPARE(written(got, version), written(expected, version));
    QString after;
    in >> after;
    QCOMPARE(after, QStringLiteral("after"));

    // A format that does not name the kind does not read it.
    BoundedStream::Kinds others = BoundedStream::describedKinds();
    // The type is the one read back, so for an invalid variant this removes the kind for "no
    // value". That too is a kind which a format has to name before it is read.
    others.removeAll(expected.userType());
    // The earlier stream already stands past the value, so the refusal needs a new one from the
    // first byte. The status must be ReadCorruptData, since the bytes are complete and only the
    // kind is unwanted.
    QDataStream refused(bytes);
    refused.setVersion(version);
    QVERIFY(!BoundedStream::read(refused, got, others));
    QCOMPARE(refused.status(), QDataStream::ReadCorruptData);
}

// Keeps three lists in step. Each described kind needs a sample, so a kind added to
// describedKinds() alone fails here, and the kinds of the screen reader and of the soft keys must
// be among the described ones.
void TestBoundedStream::everyNamedKindIsDescribedAndInTheTable()
{
    QSet<int> sampled;
    for (const Sample &s : samples())
        sampled.insert(s.value.userType());
    for (const int kind : BoundedStream::describedKinds())
        QVERIFY2(sampled.contains(kind), QMetaType::typeName(kind));
    for (const QVector<int> &kinds : {ScreenPropertyReader::kinds(), ProjectIndex::softKeyKinds()}) {
        for (const int kind : kinds)
            QVERIFY2(BoundedStream::describedKinds().contains(kind), QMetaType::typeName(kind));
    }
}

void TestBoundedStream::onlyTheKindsAFormatNamesAreRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("version");
    QTest::addColumn<BoundedStream::Kinds>("kinds");
    // An invalid variant doubles as the mark for refusal, so this table cannot expect a successful
    // read of "no value".
    QTest::addColumn<QVariant>("expected"); // invalid: refused
    const int v = QDataStream::Qt_5_12;
    const auto w = [v](const QVariant &value) { return written(value, v); };
    // A wire-bending program's cells.
    const BoundedStream::Kinds cells{QMetaType::Int, QMetaType::Double, QMetaType::LongLong, QMetaType::Bool,
                                     QMetaType::QString, QMetaType::QDateTime};
    QTest::newRow("int") << w(7) << v << cells << QVariant(7);
    QTest::newRow("double") << w(2.5) << v << cells << QVariant(2.5);
    QTest::newRow("long long") << w(qlonglong(1) << 40) << v << cells << QVariant(qlonglong(1) << 40);
    QTest::newRow("bool") << w(true) << v << cells << QVariant(true);
    QTest::newRow("text") << w(QStringLiteral("x")) << v << cells << QVariant(QStringLiteral("x"));
    QTest::newRow("null text") << w(QString()) << v << cells << QVariant(QString());
    const QDateTime local(QDate(2024, 1, 2), QTime(3, 4, 5));
    QTest::newRow("local date") << w(local) << v << cells << QVariant(local);
    const QDateTime zoned(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone("UTC+05:00"));
    QTest::newRow("date in a known zone") << w(zoned) << v << cells << QVariant(zoned);
    // Builds a date by hand, because a QDateTime would not write an unknown zone or a spec of -1.
    // The fields are the type number, the null flag, the Julian day, the milliseconds since
    // midnight and the spec, 4 + 1 + 8 + 4 + 1 = 18 bytes, followed by the zone id if one is
    // given.
    const auto date = [v](qint8 spec, const QString &zone) {
        QByteArray b;
        QDataStream o(&b, QIODevice::WriteOnly);
        o.setVersion(v);
        o << quint32(QMetaType::QDateTime) << qint8(0) << qint64(QDate(2024, 1, 2).toJulianDay()) << quint32(0)
          << spec;
        if (!zone.isNull())
            o << zone;
        o << QString("after");
        return b;
    };
    QTest::newRow("date in no known zone") << date(Qt::TimeZone, QStringLiteral("No/Such_Zone")) << v << cells
                                           << QVariant();
    QTest::newRow("date of no known kind of time") << date(-1, QString()) << v << cells << QVariant();
    // The cells do name QDateTime and Qt itself wrote these bytes. The refusal comes from the
    // version, as dates are described only from Qt_5_2 on.
    QTest::newRow("date in a Qt 4.5 stream") << written(local, QDataStream::Qt_4_5) << int(QDataStream::Qt_4_5)
                                             << cells << QVariant();
    QTest::newRow("text list in cells") << w(QStringList{"a"}) << v << cells << QVariant();
    QTest::newRow("colour in cells") << w(QColor(Qt::red)) << v << cells << QVariant();
    QTest::newRow("font in cells") << w(QFont("Sans", 9)) << v << cells << QVariant();
    QTest::newRow("bytes in cells") << w(QByteArray("b")) << v << cells << QVariant();
    // An int takes 4 bytes for its type, 1 for the null flag and 4 for the number. Keeping 7 of
    // them leaves half of the number, so the kind is accepted and the value then runs out.
    QTest::newRow("cut int") << w(7).left(7) << v << cells << QVariant();
    // A screen file's values.
    const BoundedStream::Kinds screen = ScreenPropertyReader::kinds();
    QTest::newRow("pen on a screen") << written(QPen(Qt::red, 2), QDataStream::Qt_4_5) << int(QDataStream::Qt_4_5)
                                     << screen << QVariant(QPen(Qt::red, 2));
    // The second element is an int, so this row also shows that a screen accepts ints, and that
    // elements of different kinds may share a list.
    QTest::newRow("list of reals on a screen") << w(QVariantList{1.5, 2}) << v << screen
                                               << QVariant(QVariantList{1.5, 2});
    QTest::newRow("no value on a screen") << w(QVariant()) << v << screen << QVariant();
    QTest::newRow("key sequence on a screen") << w(QKeySequence("Ctrl+A")) << v << screen << QVariant();
    QTest::newRow("region on a screen") << w(QRegion(0, 0, 3, 3)) << v << screen << QVariant();
    QTest::newRow("hash on a screen") << w(QVariantHash{{"k", 1}}) << v << screen << QVariant();
    QTest::newRow("picture on a screen") << w(picture(Qt::red)) << v << screen << QVariant();
    // The list and its first element are acceptable, and only the second element is not. The whole
    // read has to fail and leave an invalid variant, not a list holding just the 1.
    QTest::newRow("date in a list on a screen") << w(QVariantList{1, local}) << v << screen << QVariant();
    QTest::newRow("hash in a map on a screen") << w(QVariantMap{{"k", QVariantHash{{"l", 1}}}}) << v << screen
                                               << QVariant();
    // Ints are accepted on a screen in the other rows, so the stream version alone is what gets
    // this one refused.
    QTest::newRow("int in a stream of Qt 5.6") << written(7, QDataStream::Qt_5_6) << int(QDataStream::Qt_5_6)
                                               << screen << QVariant();
    {
        QByteArray b;
        QDataStream o(&b, QIODevice::WriteOnly);
        o.setVersion(v);
        // The icon is written by hand as an engine name and an icon name, which makes the bytes
        // independent of the themes installed. The engine differs from the QPixmapIconEngine that
        // icons built from pixmaps name.
        o << quint32(QMetaType::QIcon) << qint8(0) << QStringLiteral("QIconLoaderEngine") << QStringLiteral("edit-copy")
          << QString("after");
        QTest::newRow("theme icon on a screen") << b << v << screen << QVariant();
    }
    {
        // Qt 3 numbered no more types than these.
        QByteArray b;
        QDataStream o(&b, QIODevice::WriteOnly);
        o.setVersion(QDataStream::Qt_3_3);
        // No null flag follows the number, because streams this old do not have one. The valid
        // numbers run from 0 to 35, so 36 is the first beyond them.
        o << quint32(36) << QString("after");
        QTest::newRow("number past Qt 3's types") << b << int(QDataStream::Qt_3_3) << screen << QVariant();
    }
    // The soft-key block's values; a project index's blocks.
    QTest::newRow("soft key's flag") << w(true) << v << ProjectIndex::softKeyKinds() << QVariant(true);
    QTest::newRow("colour of a soft key") << w(QColor(Qt::red)) << v << ProjectIndex::softKeyKinds() << QVariant();
    QTest::newRow("block") << w(QByteArray("ab")) << v << BoundedStream::Kinds{QMetaType::QByteArray}
                           << QVariant(QByteArray("ab"));
    // Text and bytes stay different kinds even when they hold the same letters; the reader must
    // not convert one into the other.
    QTest::newRow("text for a block") << w(QString("ab")) << v << BoundedStream::Kinds{QMetaType::QByteArray}
                                      << QVariant();
}

// A format that carries only some kinds takes those and refuses every
// other kind as damage, nested or not.
void TestBoundedStream::onlyTheKindsAFormatNamesAreRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, version);
    QFETCH(BoundedStream::Kinds, kinds);
    QFETCH(QVariant, expected);
    QDataStream in(bytes);
    in.setVersion(version);
    // Starts with a valid value, so the check for an invalid variant after a refusal proves that
    // the reader reset it.
    QVariant v = QStringLiteral("old");
    const bool read = BoundedStream::read(in, v, kinds);
    QCOMPARE(read, expected.isValid());
    // The result and the stream status must agree in both directions: a refusal that left the
    // status Ok would let a caller who checks only the stream carry on.
    QCOMPARE(in.status() == QDataStream::Ok, read);
    if (!read) {
        QVERIFY(!v.isValid());
        return;
    }
    QCOMPARE(v, expected);
    QCOMPARE(v.userType(), expected.userType());
    // A null string equals an empty one in the comparison above, so the "null text" row needs
    // nullness checked by itself.
    QCOMPARE(v.isNull(), expected.isNull());
    QString after;
    in >> after;
    QCOMPARE(after, QStringLiteral("after"));
}

void TestBoundedStream::deepNestingIsRefused()
{
    // The innermost list plus MaxDepth + 2 wrappings make MaxDepth + 3 lists. Both kinds in them
    // are allowed below, which leaves the depth as the reason for the refusal.
    QVariant v = QVariantList{1};
    for (int i = 0; i < BoundedStream::MaxDepth + 2; ++i)
        v = QVariantList{v};
    QDataStream in(written(v, QDataStream::Qt_5_2));
    in.setVersion(QDataStream::Qt_5_2);
    QVariant got;
    QVERIFY(!BoundedStream::read(in, got, {QMetaType::Int, QMetaType::QVariantList}));
    QVERIFY(!got.isValid());
}

void TestBoundedStream::countsBeyondTheBytesLeftFail_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("marker");
    // Offset in bytes from the start of the marker to the four bytes to overwrite. It is negative
    // where the count stands before the marker.
    QTest::addColumn<int>("countAt"); // from the marker
    // Gives the bytes of the numbers as they appear in the stream. Unusual values such as 12345.5
    // are used so that the search does not stop at an earlier field.
    const auto doubles = [](std::initializer_list<double> list) {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        for (double d : list)
            s << d;
        return b;
    };
    // Writes the high byte first, as a big endian stream does: "M" becomes 00 4D. The length that
    // QDataStream puts in front is left out, so only the characters are matched.
    const auto utf16 = [](const QString &text) {
        QByteArray b;
        for (const QChar c : text)
            b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return b;
    };
    QPen dashed(Qt::red);
    dashed.setDashPattern({12345.5, 2});
    QLinearGradient g(0, 0, 1, 1);
    g.setColorAt(0.123456, Qt::red);
    QPalette palette;
    palette.setBrush(QPalette::Base, QBrush(g));
    const QIcon icon(QPixmap::fromImage(picture(Qt::red)));
    QTest::newRow("pen dashes") << QVariant(dashed) << doubles({12345.5}) << -4;
    QTest::newRow("gradient stops") << QVariant(QBrush(g)) << doubles({0.123456}) << -4;
    QTest::newRow("gradient of a pen") << QVariant(QPen(QBrush(g), 1)) << doubles({0.123456}) << -4;
    QTest::newRow("gradient in a palette") << QVariant(palette) << doubles({0.123456}) << -4;
    // The count of the list stands before its first element's header, not directly before the
    // number. The marker therefore starts with that header, type 6 for a double and a null flag of
    // 0, and -4 then reaches the count.
    QTest::newRow("list in a map") << QVariant(QVariantMap{{"k", QVariantList{12345.5}}})
                                   << QByteArray::fromHex("0000000600") + doubles({12345.5}) << -4;
    QTest::newRow("polygon") << QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(12345.5, 1)})) << doubles({12345.5, 1}) << -4;
    // Nine set bits are stored as the count 9 and the bytes ff and 01. The marker begins with the
    // count itself, hence the offset 0.
    QTest::newRow("bits") << QVariant(QBitArray(9, true)) << QByteArray::fromHex("00000009ff01") << 0;
    // The 4 bytes before the characters are the string's own length, and the 4 before those are
    // the number of strings, so -8 damages the list's count.
    QTest::newRow("text list") << QVariant(QStringList{"MARKER"}) << utf16("MARKER") << -8;
    // The engine name has 17 characters of 2 bytes each. The number of entries follows it, 34
    // bytes after the start of the marker.
    QTest::newRow("icon entries") << QVariant(icon) << utf16("QPixmapIconEngine") << 34;
    // Pictures are streamed as PNG, where each chunk has its length in the 4 bytes before its
    // name. In IHDR the width follows the name at 4 and the height at 8, which gives the offsets
    // of the next two rows.
    QTest::newRow("texture's chunk") << QVariant(QBrush(picture(Qt::red))) << QByteArray("IDAT") << -4;
    // A picture larger than its compressed data can hold.
    QTest::newRow("texture's width") << QVariant(QBrush(picture(Qt::red))) << QByteArray("IHDR") << 4;
    QTest::newRow("icon's height") << QVariant(icon) << QByteArray("IHDR") << 8;
}

void TestBoundedStream::countsBeyondTheBytesLeftFail()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, marker);
    QFETCH(int, countAt);
    for (const int version : {int(QDataStream::Qt_4_5), int(QDataStream::Qt_5_2)}) {
        QByteArray bytes = written(value, version);
        const int at = bytes.indexOf(marker);
        // Fails when the marker is missing, for which indexOf returns -1. Without this check the
        // bytes below would be written to a meaningless place.
        QVERIFY(at >= 4);
        const int count = at + countAt;
        // Makes the big endian number 0x7FFFFFF0, which is 2147483632. It stays positive as a
        // signed 32-bit number, so the reader has to compare it with the bytes left and cannot
        // rely on a sign check.
        bytes[count] = char(0x7f);
        bytes[count + 1] = char(0xff);
        bytes[count + 2] = char(0xff);
        bytes[count + 3] = char(0xf0);
        QDataStream in(bytes);
        in.setVersion(version);
        QVariant got;
        QVERIFY(!BoundedStream::read(in, got, BoundedStream::describedKinds()));
        QVERIFY(in.status() != QDataStream::Ok);
    }
}

void TestBoundedStream::typesGivenByNameAreReadBounded_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QByteArray>("name");
    // The type number which announces that a type name follows in the stream. Rows with an empty
    // name write no such field.
    const quint32 user = QMetaType::User;
    // Qt reads any type by its name as well as by its number.
    QTest::newRow("polygon, 5.2") << int(QDataStream::Qt_5_2) << user << QByteArray("QPolygonF");
    QTest::newRow("string list, 5.2") << int(QDataStream::Qt_5_2) << user << QByteArray("QStringList");
    QTest::newRow("polygon, 4.5") << int(QDataStream::Qt_4_5) << 127u << QByteArray("QPolygonF");
    QTest::newRow("pen, 4.5") << int(QDataStream::Qt_4_5) << 127u << QByteArray("QPen");
    // Qt 4 streams name a type after Qt 5's number too.
    QTest::newRow("string list after Qt 5's number, 4.5") << int(QDataStream::Qt_4_5) << user
                                                          << QByteArray("QStringList");
    // Numbers Qt maps onto a list type are resolved as Qt resolves them.
    QTest::newRow("list under a flagged number") << int(QDataStream::Qt_5_12)
                                                 << quint32(0x40000000u | QMetaType::QStringList) << QByteArray();
    // Qt would read the inner variant itself.
    QTest::newRow("variant in a variant") << int(QDataStream::Qt_5_12) << user << QByteArray("QVariant");
}

void TestBoundedStream::typesGivenByNameAreReadBounded()
{
    QFETCH(int, version);
    QFETCH(quint32, number);
    QFETCH(QByteArray, name);
    QByteArray bytes;
    {
        QDataStream w(&bytes, QIODevice::WriteOnly);
        w.setVersion(version);
        // Header of a variant: the number, then the null flag. The name is written as a C string,
        // whose streamed length includes the terminating zero, in the way Qt writes type names.
        w << number << qint8(0);
        if (!name.isEmpty())
            w << name.constData();
        if (name == "QVariant")
            w << quint32(QMetaType::QStringList) << qint8(0);
        if (name == "QPen")
            w << quint16(0x51) << quint8(0) << 1.0 << QBrush(Qt::red) << 2.0;
        // Lands where the type expects its count: the points of a polygon, the strings of a list,
        // or the dashes of the pen, whose earlier fields are written above. Only the 16 bytes of
        // the two doubles follow, against a count of 2147483632.
        w << quint32(0x7FFFFFF0) << 1.0 << 2.0;
    }
    QDataStream in(bytes);
    in.setVersion(version);
    QVariant got;
    QVERIFY(!BoundedStream::read(in, got, BoundedStream::describedKinds()));
    QVERIFY(in.status() != QDataStream::Ok);
}

void TestBoundedStream::stringsAndBytes_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut"); // the length made larger than the bytes left
    // Both byte orders are run because the length in front of the data is read differently in
    // each. The order is carried as an int and cast back in the test.
    for (const int order : {int(QDataStream::BigEndian), int(QDataStream::LittleEndian)}) {
        const QString o = order == QDataStream::BigEndian ? "big endian" : "little endian";
        QTest::newRow(qPrintable(o + ", text")) << order << QStringLiteral("rows") << false;
        QTest::newRow(qPrintable(o + ", empty")) << order << QStringLiteral("") << false;
        QTest::newRow(qPrintable(o + ", null")) << order << QString() << false;
        QTest::newRow(qPrintable(o + ", length beyond")) << order << QStringLiteral("rows") << true;
    }
}

void TestBoundedStream::stringsAndBytes()
{
    QFETCH(int, order);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    // Runs each row through both overloads of read, first as a QString and then as a QByteArray of
    // the same text.
    for (const bool bytes : {false, true}) {
        QByteArray data;
        {
            QDataStream w(&data, QIODevice::WriteOnly);
            w.setByteOrder(QDataStream::ByteOrder(order));
            if (bytes)
                w << (text.isNull() ? QByteArray() : text.toUtf8());
            else
                w << text;
            w << QString("after");
        }
        if (cut) {
            // One byte more than the rest of the stream holds.
            const quint32 length = quint32(data.size() - 4 + 1);
            // Stores the lowest byte first and picks its place by the byte order: index 3 for big
            // endian, index 0 for little endian.
            for (int i = 0; i < 4; ++i)
                data[order == QDataStream::BigEndian ? 3 - i : i] = char(length >> (8 * i));
        }
        QDataStream in(data);
        in.setByteOrder(QDataStream::ByteOrder(order));
        QString gotText = QStringLiteral("old");
        QByteArray gotBytes("old");
        const bool read = bytes ? BoundedStream::read(in, gotBytes) : BoundedStream::read(in, gotText);
        QCOMPARE(read, !cut);
        if (cut) {
            // A failed read must clear the "old" contents. The loop then goes on, so the second
            // overload is checked for cut rows as well.
            QVERIFY(bytes ? gotBytes.isEmpty() : gotText.isEmpty());
            continue;
        }
        if (bytes)
            QCOMPARE(gotBytes, text.isNull() ? QByteArray() : text.toUtf8());
        else
            QCOMPARE(gotText, text);
        // Null and empty compare equal but are streamed with different lengths, so the "empty" and
        // "null" rows can only be told apart here.
        QCOMPARE(bytes ? gotBytes.isNull() : gotText.isNull(), text.isNull());
        QString after;
        in >> after;
        QCOMPARE(after, QStringLiteral("after"));
    }
}

// The samples contain pixmaps, which need a running GUI application, so the main function has to
// create one before the data slots run. The moc include below is needed because the Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(TestBoundedStream)
#include "tst_boundedstream.moc"
