#include "BoundedStream.h"

#include <QBitArray>
#include <QBrush>
#include <QDateTime>
#include <QByteArrayList>
#include <QDataStream>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QPalette>
#include <QPen>
#include <QPolygonF>
#include <QTimeZone>
#include <QTransform>
#include <QtTest>

// What the scene readers stream as variants reads back as Qt wrote it, in
// every stream version the scene files use.
class TestBoundedStream : public QObject
{
    Q_OBJECT
private slots:
    void intactValuesReadBack_data();
    void intactValuesReadBack();
    void valueTypesNoSceneHasAreRefused();
    void deepNestingIsRefused();
    void countsBeyondTheBytesLeftFail_data();
    void countsBeyondTheBytesLeftFail();
    void typesGivenByNameAreReadBounded_data();
    void typesGivenByNameAreReadBounded();
    void stringsAndBytes_data();
    void stringsAndBytes();
    void plainKinds_data();
    void plainKinds();
};

namespace {
QByteArray written(const QVariant &v, int version)
{
    QByteArray b;
    QDataStream w(&b, QIODevice::WriteOnly);
    w.setVersion(version);
    w << v << QString("after");
    return b;
}

QImage texture()
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30));
    return img;
}
} // namespace

void TestBoundedStream::intactValuesReadBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("version");
    QLinearGradient linear(QPointF(1, 2), QPointF(3, 4));
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(0.5, QColor(1, 2, 3, 4));
    linear.setColorAt(1, Qt::blue);
    QRadialGradient radial(QPointF(1, 2), 30, QPointF(4, 5));
    radial.setColorAt(0.25, Qt::green);
    QConicalGradient conical(QPointF(1, 2), 45);
    conical.setColorAt(0.75, Qt::yellow);
    QPen dashed(QBrush(linear), 2.5, Qt::DashDotLine, Qt::RoundCap, Qt::BevelJoin);
    dashed.setDashPattern({1, 2, 3, 4});
    dashed.setDashOffset(1.5);
    QPen cosmetic(Qt::red, 0);
    cosmetic.setCosmetic(true);
    QBrush transformed(radial);
    transformed.setTransform(QTransform().rotate(30).scale(2, 3));
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(conical));
    palette.setBrush(QPalette::Disabled, QPalette::Text, QBrush(texture()));
    const QList<QPair<const char *, QVariant>> values = {
        {"string list", QStringList{"a", "", "ccc"}},
        {"variant list", QVariantList{1, QString("x"), QVariantList{2.5, QStringList{"y"}}}},
        {"byte array list", QVariant::fromValue(QByteArrayList{"a", "bc"})},
        {"variant map", QVariantMap{{"k", QVariantList{1, 2}}, {"l", QString("v")}}},
        {"variant hash", QVariantHash{{"k", 1}}},
        {"polygon", QVariant::fromValue(QPolygon(QVector<QPoint>{QPoint(1, 2), QPoint(-3, 4)}))},
        {"polygon of reals", QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(1.5, 2), QPointF(-3, 4.25)}))},
        {"bits", QBitArray(13, true)},
        {"solid pen", QPen(Qt::red, 3)},
        {"dashed gradient pen", dashed},
        {"cosmetic pen", cosmetic},
        {"linear gradient", QBrush(linear)},
        {"radial gradient, transformed", transformed},
        {"conical gradient", QBrush(conical)},
        {"texture", QBrush(texture())},
        {"pattern", QBrush(Qt::red, Qt::Dense4Pattern)},
        {"palette", palette},
        {"font", QFont("Sans", 11, QFont::Bold)},
        {"null string list", QVariant(QVariant::StringList)},
        {"number", 42},
        {"invalid", QVariant()},
    };
    // Screen files switch to 3.3 and 4.5 streams for pens and fonts.
    for (const int version : {int(QDataStream::Qt_3_3), int(QDataStream::Qt_4_5), int(QDataStream::Qt_5_2),
                              int(QDataStream::Qt_5_12)}) {
        for (const auto &v : values)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(v.first).arg(version))) << v.second << version;
    }
}

void TestBoundedStream::intactValuesReadBack()
{
    QFETCH(QVariant, value);
    QFETCH(int, version);
    const QByteArray bytes = written(value, version);
    QDataStream reference(bytes);
    reference.setVersion(version);
    QVariant expected;
    reference >> expected;

    QDataStream in(bytes);
    in.setVersion(version);
    QVariant got;
    QVERIFY(BoundedStream::read(in, got));
    QCOMPARE(got.userType(), expected.userType());
    // Textures compare by their pixmaps' identity: compare what each writes.
    QCOMPARE(written(got, version), written(expected, version));
    // The stream stands right behind the value.
    QString after;
    in >> after;
    QCOMPARE(after, QStringLiteral("after"));
}

void TestBoundedStream::valueTypesNoSceneHasAreRefused()
{
    // Their readers size lists from the file; no screen property has them.
    for (const QVariant &v : {QVariant(QKeySequence("Ctrl+A")), QVariant(QRegion(0, 0, 3, 3))}) {
        QDataStream in(written(v, QDataStream::Qt_5_2));
        in.setVersion(QDataStream::Qt_5_2);
        QVariant got;
        QVERIFY(!BoundedStream::read(in, got));
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    }
}

void TestBoundedStream::deepNestingIsRefused()
{
    QVariant v = QVariantList{1};
    for (int i = 0; i < BoundedStream::MaxDepth + 2; ++i)
        v = QVariantList{v};
    QDataStream in(written(v, QDataStream::Qt_5_2));
    in.setVersion(QDataStream::Qt_5_2);
    QVariant got;
    QVERIFY(!BoundedStream::read(in, got));
    QVERIFY(!got.isValid());
}

void TestBoundedStream::countsBeyondTheBytesLeftFail_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<int>("countAt"); // from the marker
    const auto doubles = [](std::initializer_list<double> list) {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        for (double d : list)
            s << d;
        return b;
    };
    QPen dashed(Qt::red);
    dashed.setDashPattern({12345.5, 2});
    QLinearGradient g(0, 0, 1, 1);
    g.setColorAt(0.123456, Qt::red);
    QPalette palette;
    palette.setBrush(QPalette::Base, QBrush(g));
    QTest::newRow("pen dashes") << QVariant(dashed) << doubles({12345.5}) << -4;
    QTest::newRow("gradient stops") << QVariant(QBrush(g)) << doubles({0.123456}) << -4;
    QTest::newRow("gradient of a pen") << QVariant(QPen(QBrush(g), 1)) << doubles({0.123456}) << -4;
    QTest::newRow("gradient in a palette") << QVariant(palette) << doubles({0.123456}) << -4;
    QTest::newRow("list in a map") << QVariant(QVariantMap{{"k", QVariantList{12345.5}}})
                                   << QByteArray::fromHex("0000000600") + doubles({12345.5}) << -4;
    QTest::newRow("polygon") << QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(12345.5, 1)})) << doubles({12345.5, 1}) << -4;
    QTest::newRow("bits") << QVariant(QBitArray(9, true)) << QByteArray::fromHex("00000009ff01") << 0;
}

void TestBoundedStream::countsBeyondTheBytesLeftFail()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, marker);
    QFETCH(int, countAt);
    for (const int version : {int(QDataStream::Qt_4_5), int(QDataStream::Qt_5_2)}) {
        QByteArray bytes = written(value, version);
        const int at = bytes.indexOf(marker);
        QVERIFY(at >= 4);
        const int count = at + countAt;
        bytes[count] = char(0x7f);
        bytes[count + 1] = char(0xff);
        bytes[count + 2] = char(0xff);
        bytes[count + 3] = char(0xf0);
        QDataStream in(bytes);
        in.setVersion(version);
        QVariant got;
        QVERIFY(!BoundedStream::read(in, got));
        QVERIFY(in.status() != QDataStream::Ok);
    }
}

void TestBoundedStream::typesGivenByNameAreReadBounded_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("name");
    // Qt reads any type by its name as well as by its number.
    QTest::newRow("polygon, 5.2") << int(QDataStream::Qt_5_2) << QByteArray("QPolygonF");
    QTest::newRow("string list, 5.2") << int(QDataStream::Qt_5_2) << QByteArray("QStringList");
    QTest::newRow("polygon, 4.5") << int(QDataStream::Qt_4_5) << QByteArray("QPolygonF");
    QTest::newRow("pen, 4.5") << int(QDataStream::Qt_4_5) << QByteArray("QPen");
    // Numbers Qt maps onto a list type are resolved as Qt resolves them.
    QTest::newRow("list under a flagged number") << int(QDataStream::Qt_5_12) << QByteArray();
    // Qt would read the inner variant itself.
    QTest::newRow("variant in a variant") << int(QDataStream::Qt_5_12) << QByteArray("QVariant");
}

void TestBoundedStream::typesGivenByNameAreReadBounded()
{
    QFETCH(int, version);
    QFETCH(QByteArray, name);
    QByteArray bytes;
    {
        QDataStream w(&bytes, QIODevice::WriteOnly);
        w.setVersion(version);
        if (name.isEmpty())
            w << quint32(0x40000000u | QMetaType::QStringList) << qint8(0);
        else
            w << quint32(version < QDataStream::Qt_5_0 ? 127 : QMetaType::User) << qint8(0) << name.constData();
        if (name == "QVariant")
            w << quint32(QMetaType::QStringList) << qint8(0);
        if (name == "QPen")
            w << quint16(0x51) << quint8(0) << 1.0 << QBrush(Qt::red) << 2.0;
        w << quint32(0x7FFFFFF0) << 1.0 << 2.0;
    }
    QDataStream in(bytes);
    in.setVersion(version);
    QVariant got;
    QVERIFY(!BoundedStream::read(in, got));
    QVERIFY(in.status() != QDataStream::Ok);
}

void TestBoundedStream::stringsAndBytes_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut"); // the length made larger than the bytes left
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
            QVERIFY(bytes ? gotBytes.isEmpty() : gotText.isEmpty());
            continue;
        }
        if (bytes)
            QCOMPARE(gotBytes, text.isNull() ? QByteArray() : text.toUtf8());
        else
            QCOMPARE(gotText, text);
        QCOMPARE(bytes ? gotBytes.isNull() : gotText.isNull(), text.isNull());
        QString after;
        in >> after;
        QCOMPARE(after, QStringLiteral("after"));
    }
}

void TestBoundedStream::plainKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("expected"); // invalid: refused
    const auto w = [](const QVariant &v) { return written(v, QDataStream::Qt_5_12); };
    QTest::newRow("int") << w(7) << QVariant(7);
    QTest::newRow("double") << w(2.5) << QVariant(2.5);
    QTest::newRow("long long") << w(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
    QTest::newRow("bool") << w(true) << QVariant(true);
    QTest::newRow("text") << w(QStringLiteral("x")) << QVariant(QStringLiteral("x"));
    QTest::newRow("null text") << w(QString()) << QVariant(QString());
    const QDateTime local(QDate(2024, 1, 2), QTime(3, 4, 5));
    QTest::newRow("local date") << w(local) << QVariant(local);
    const QDateTime zoned(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone("UTC+05:00"));
    QTest::newRow("date in a known zone") << w(zoned) << QVariant(zoned);
    // The zone named by an id no zone has.
    QByteArray unknown;
    {
        QByteArray b;
        QDataStream o(&b, QIODevice::WriteOnly);
        o.setVersion(QDataStream::Qt_5_12);
        o << quint32(QMetaType::QDateTime) << qint8(0) << qint64(QDate(2024, 1, 2).toJulianDay()) << quint32(0)
          << qint8(Qt::TimeZone) << QStringLiteral("No/Such_Zone") << QString("after");
        unknown = b;
    }
    QTest::newRow("date in no known zone") << unknown << QVariant();
    {
        QByteArray b;
        QDataStream o(&b, QIODevice::WriteOnly);
        o.setVersion(QDataStream::Qt_5_12);
        o << quint32(QMetaType::QDateTime) << qint8(0) << qint64(QDate(2024, 1, 2).toJulianDay()) << quint32(0)
          << qint8(-1) << QString("after");
        QTest::newRow("date of no known kind of time") << b << QVariant();
    }
    QTest::newRow("string list") << w(QStringList{"a"}) << QVariant();
    QTest::newRow("colour") << w(QColor(Qt::red)) << QVariant();
    QTest::newRow("font") << w(QFont("Sans", 9)) << QVariant();
    QTest::newRow("byte array, not named") << w(QByteArray("b")) << QVariant();
    QTest::newRow("cut int") << w(7).left(7) << QVariant();
}

// A format that carries only plain values takes those and refuses every
// other kind as damage.
void TestBoundedStream::plainKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, expected);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_12);
    QVariant v = QStringLiteral("old");
    const bool read = BoundedStream::readPlain(
        in, v,
        {QMetaType::Int, QMetaType::Double, QMetaType::LongLong, QMetaType::Bool, QMetaType::QString,
         QMetaType::QDateTime});
    QCOMPARE(read, expected.isValid());
    QCOMPARE(in.status() == QDataStream::Ok, read);
    if (!read) {
        QVERIFY(!v.isValid());
        return;
    }
    QCOMPARE(v, expected);
    QCOMPARE(v.userType(), expected.userType());
    QCOMPARE(v.isNull(), expected.isNull());
    QString after;
    in >> after;
    QCOMPARE(after, QStringLiteral("after"));
}

QTEST_MAIN(TestBoundedStream)
#include "tst_boundedstream.moc"
