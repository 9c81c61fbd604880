#include "FontMap.h"
#include "Gauge.h"
#include "ItemFonts.h"

#include <QDataStream>
#include <QtTest>

#include <limits>

// The per-language fonts items carry in their properties: read whole, or
// not at all where the bytes are cut or a font has no size to lay out.
class TestFontMap : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
};

namespace {
QFont sized(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

// The map as the editor streams it, with the second font's point size
// (a double, 4 + family bytes into the font) replaced where `points` is set.
QByteArray written(double points = 0, int cut = 0)
{
    QMap<QString, QFont> map{{"Arial", sized("Arial", 14)}, {"SimSun", sized("SimSun", 9)}};
    QByteArray bytes = FontMap::encode(map);
    if (points != 0) {
        QByteArray size;
        QDataStream s(&size, QIODevice::WriteOnly);
        s << 9.0;
        const int at = bytes.lastIndexOf(size);
        QByteArray replaced;
        QDataStream r(&replaced, QIODevice::WriteOnly);
        r << points;
        bytes.replace(at, 8, replaced);
    }
    return bytes.left(bytes.size() - cut);
}

// A stream that names SimSun twice, at 12 and then at 9 points.
QByteArray languageTwice()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << quint32(3) << QString("SimSun") << sized("SimSun", 12) << QString("SimSun") << sized("SimSun", 9)
        << QString("Arial") << sized("Arial", 14);
    return bytes;
}
} // namespace

void TestFontMap::readers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("languages");
    QTest::newRow("whole") << written() << QStringList{"Arial", "SimSun"};
    QTest::newRow("cut in the last font") << written(0, 5) << QStringList();
    QTest::newRow("size no number") << written(std::numeric_limits<double>::quiet_NaN()) << QStringList();
    QTest::newRow("size beyond any screen") << written(1e300) << QStringList();
    QTest::newRow("negative size") << written(-3) << QStringList();
    QTest::newRow("a language twice") << languageTwice() << QStringList{"Arial", "SimSun"};
}

void TestFontMap::readers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, languages);
    QCOMPARE(FontMap::decode(bytes).keys(), languages);
    // Written again, the map reads back the same.
    const QMap<QString, QFont> map = FontMap::decode(bytes);
    QCOMPARE(FontMap::decode(FontMap::encode(map)), map);
    QCOMPARE(Gauge::decodeFonts(bytes).keys(), languages);
    ItemFonts item;
    item.setI18nFonts(bytes);
    QCOMPARE(item.i18nFontMap.keys(), languages);
    if (!languages.isEmpty())
        QCOMPARE(item.i18nFontMap.value("SimSun").pointSizeF(), 9.0);
}

QTEST_MAIN(TestFontMap)
#include "tst_fontmap.moc"
