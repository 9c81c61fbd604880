// Fonts as a screen file streams them, with their point and pixel sizes
// set to generated values (edges and random ones): a font is taken when its
// sizes are unset or ones a glyph no taller than the largest panel screen
// (16384 pixels, 12288 points at 96 dpi) has, and refused otherwise.
#include "PropertyValueCheck.h"

#include <QDataStream>
#include <QFont>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

QByteArray doubleBytes(double d)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << d;
    return b;
}

QByteArray intBytes(qint32 v)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << v;
    return b;
}

// The model, apart from the check: -1 leaves a size unset.
bool takes(double points, qint32 pixels)
{
    const bool pixelsOk = pixels == -1 || (pixels >= 1 && pixels <= 16384);
    const bool pointsOk = points == -1 || (!std::isnan(points) && points > 0 && points <= 12288);
    return pixelsOk && pointsOk;
}

} // namespace

class TestPropertyValueCheck : public QObject
{
    Q_OBJECT

private slots:
    void fontSizes();
};

void TestPropertyValueCheck::fontSizes()
{
    // A font streamed as the editor writes it, its point size a marker so
    // that both sizes can be found in the bytes.
    QFont marked(QStringLiteral("DejaVu Sans"));
    marked.setPointSizeF(1234.5);
    QByteArray streamed;
    {
        QDataStream s(&streamed, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_4_5);
        s << marked;
    }
    const int at = streamed.indexOf(doubleBytes(1234.5));
    QVERIFY(at > 0);
    const double inf = std::numeric_limits<double>::infinity();
    const QList<double> pointEdges = {-1, 0, -0.5, 1e-300, 1, 11.5, 12288, 12288.001, 1e6, inf, -inf,
                                      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max()};
    const QList<qint32> pixelEdges = {-1, 0, 1, 26, 16384, 16385, 1000000, -2, -1124073446,
                                      std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
    QRandomGenerator random(70);
    int taken = 0, refused = 0;
    for (int i = 0; i < 2000; ++i) {
        const double points = i % 3 ? pointEdges.at(int(random.bounded(pointEdges.size())))
                                    : (random.generateDouble() - 0.1) * 30000;
        const qint32 pixels = i % 5 ? pixelEdges.at(int(random.bounded(pixelEdges.size())))
                                    : qint32(random.bounded(-40000, 40000));
        QByteArray bytes = streamed;
        bytes.replace(at, 8, doubleBytes(points));
        bytes.replace(at + 8, 4, intBytes(pixels));
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        QFont font;
        in >> font;
        QCOMPARE(in.status(), QDataStream::Ok);
        const bool expected = takes(points, pixels);
        const QString problem = PropertyValueCheck::problem(nullptr, "font", QVariant(font));
        QVERIFY2(problem.isEmpty() == expected,
                 qPrintable(QStringLiteral("points %1 pixels %2: %3").arg(points).arg(pixels).arg(problem)));
        (expected ? taken : refused) += 1;
    }
    QVERIFY(taken > 100 && refused > 100);
}

QTEST_MAIN(TestPropertyValueCheck)
#include "tst_propertyvaluecheck.moc"
