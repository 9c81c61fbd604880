#include "ExtremeDamages.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

#include <QDataStream>
#include <QFont>
#include <QLineF>
#include <QMap>
#include <QPen>
#include <QRectF>

#include <limits>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
const QString MillionChars = QString(1000000, QLatin1Char('W'));
constexpr double PenMark = 4321.125;

QByteArray doubleBytes(double d)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    s << d;
    return b;
}

// The streamed pen with its marked width made NaN or infinite.
QByteArray unmarked(QByteArray streamed, const QString &how)
{
    const int at = streamed.indexOf(doubleBytes(PenMark));
    if (at >= 0)
        streamed.replace(at, 8, doubleBytes(how.startsWith(QLatin1String("NaN")) ? Nan
                                            : how.startsWith(QLatin1String("a million")) ? 1e6 : Inf));
    return streamed;
}

// The extreme forms of one value, named.
QList<QPair<QString, QVariant>> extremesOf(const QVariant &v)
{
    QList<QPair<QString, QVariant>> out;
    switch (v.userType()) {
    case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        out << qMakePair(QStringLiteral("23000 x 23000"), QVariant(QRectF(0, 0, 23000, 23000)))
            << qMakePair(QStringLiteral("23000 x 23000 far off"), QVariant(QRectF(-1e9, 1e9, 23000, 23000)))
            << qMakePair(QStringLiteral("NaN wide"), QVariant(QRectF(r.x(), r.y(), Nan, r.height())))
            << qMakePair(QStringLiteral("at NaN"), QVariant(QRectF(Nan, Nan, r.width(), r.height())))
            << qMakePair(QStringLiteral("infinitely high"), QVariant(QRectF(r.x(), r.y(), r.width(), Inf)))
            << qMakePair(QStringLiteral("at minus infinity"), QVariant(QRectF(-Inf, -Inf, r.width(), r.height())))
            << qMakePair(QStringLiteral("the largest double wide"),
                         QVariant(QRectF(0, 0, std::numeric_limits<double>::max(), 1)));
        break;
    }
    case QMetaType::QRect:
        out << qMakePair(QStringLiteral("23000 x 23000"), QVariant(QRect(0, 0, 23000, 23000)))
            << qMakePair(QStringLiteral("the largest ints"),
                         QVariant(QRect(QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
                                        QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()))));
        break;
    case QMetaType::QLineF:
        out << qMakePair(QStringLiteral("to NaN"), QVariant(QLineF(0, 0, Nan, Nan)))
            << qMakePair(QStringLiteral("to infinity"), QVariant(QLineF(-Inf, 0, Inf, 0)))
            << qMakePair(QStringLiteral("23000 long"), QVariant(QLineF(0, 0, 23000, 23000)));
        break;
    case QMetaType::Double:
        for (const double d : {Nan, Inf, -Inf, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min()})
            out << qMakePair(QString::number(d), QVariant(d));
        break;
    case QMetaType::Int:
        out << qMakePair(QStringLiteral("the largest int"), QVariant(std::numeric_limits<int>::max()))
            << qMakePair(QStringLiteral("the smallest int"), QVariant(std::numeric_limits<int>::min()));
        break;
    case QMetaType::QFont: {
        QFont points = v.value<QFont>();
        points.setPointSizeF(1e6);
        QFont pixels = v.value<QFont>();
        pixels.setPixelSize(1000000);
        QFont family = v.value<QFont>();
        family.setFamily(MillionChars);
        out << qMakePair(QStringLiteral("a million points"), QVariant(points))
            << qMakePair(QStringLiteral("a million pixels"), QVariant(pixels))
            << qMakePair(QStringLiteral("of a family a million characters long"), QVariant(family));
        break;
    }
    case QMetaType::QPen: {
        // QPen takes no such widths: they go in as bytes.
        QPen marked = v.value<QPen>();
        marked.setWidthF(PenMark);
        out << qMakePair(QStringLiteral("a million wide"), QVariant(marked))
            << qMakePair(QStringLiteral("NaN wide"), QVariant(marked)) << qMakePair(QStringLiteral("infinitely wide"), QVariant(marked));
        break;
    }
    case QMetaType::QString:
        out << qMakePair(QStringLiteral("a million characters"), QVariant(MillionChars));
        break;
    default:
        break;
    }
    return out;
}

} // namespace

QList<DamageCase> ExtremeDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::screens(scene.dir)) {
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        const RecordLayout layout = RecordLayout::ofScreen(bytes);
        if (layout.objectsStart < 0)
            continue;
        QStringList names;
        for (const RecordLayout::Value &v : layout.values)
            names << v.name;
        for (const int i : RecordLayout::firstAndLastOfEach(names)) {
            const RecordLayout::Value &v = layout.values.at(i);
            for (const auto &e : extremesOf(v.value)) {
                QByteArray value = RecordLayout::streamed(v.name, e.second);
                if (v.value.userType() == QMetaType::QPen)
                    value = unmarked(value, e.first);
                out << bytesCase(scene, file, QStringLiteral("%1 (at %2) %3").arg(v.name).arg(v.typeAt).arg(e.first),
                                 RecordLayout::spliced(bytes, layout, v.typeAt, v.end, value));
            }
        }
        // A text property on the last object.
        out << bytesCase(scene, file, QStringLiteral("a text of a million characters added"),
                         RecordLayout::spliced(bytes, layout, layout.objectsEnd, layout.objectsEnd,
                                               RecordLayout::property(QStringLiteral("text"), MillionChars)));
    }
    // The project index's font of the scene's language, which the window
    // gives every screen.
    const QString index = QStringLiteral("data/0.sr");
    const QByteArray indexBytes = SceneFiles::read(scene.dir + QLatin1Char('/') + index);
    const RecordLayout indexLayout = RecordLayout::ofProjectIndex(indexBytes);
    for (int i = 0; i < indexLayout.fields.size(); ++i) {
        if (indexLayout.fields.at(i).what != QLatin1String("language font count") || i >= indexLayout.boundaries.size())
            continue;
        const int from = indexLayout.fields.at(i).at;
        const int to = indexLayout.boundaries.at(i);
        const QString language = QString::fromUtf8(SceneFiles::read(scene.dir + QStringLiteral("/runtime.ini")))
                                     .section(QStringLiteral("i18n="), 1)
                                     .section(QLatin1Char('\n'), 0, 0)
                                     .trimmed();
        QFont base(QStringLiteral("DejaVu Sans"));
        base.setPixelSize(20);
        for (const auto &e : extremesOf(QVariant(base))) {
            QByteArray fonts;
            QDataStream s(&fonts, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_4_5);
            QMap<QString, QFont> map;
            map.insert(language.isEmpty() ? QStringLiteral("English") : language, e.second.value<QFont>());
            s << map;
            QByteArray b = indexBytes;
            b.replace(from, to - from, fonts);
            out << bytesCase(scene, index, QStringLiteral("the language's font %1").arg(e.first), b);
        }
        // A pixel size the stream gives as it stands: negative.
        QByteArray fonts;
        QDataStream s(&fonts, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_4_5);
        QMap<QString, QFont> map;
        map.insert(language.isEmpty() ? QStringLiteral("English") : language, base);
        s << map;
        const int pixels = fonts.indexOf(QByteArray::fromHex("00000014"), fonts.indexOf(doubleBytes(-1)));
        if (pixels > 0) {
            fonts.replace(pixels, 4, QByteArray::fromHex("bd00001a"));
            QByteArray b = indexBytes;
            b.replace(from, to - from, fonts);
            out << bytesCase(scene, index, QStringLiteral("the language's font of a negative pixel size"), b);
        }
    }
    // The tags' start values, kept as texts.
    const QString variables = QStringLiteral("data/variable.dat");
    const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + variables);
    for (const RecordLayout::Field &field : RecordLayout::ofVariables(bytes).fields) {
        if (!field.what.endsWith(QLatin1String("start value")))
            continue;
        for (const QString &start : {MillionChars, QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"),
                                     QStringLiteral("1e309"), QStringLiteral("-99999999999999999999")}) {
            QByteArray text;
            QDataStream s(&text, QIODevice::WriteOnly);
            s << start;
            out << bytesCase(scene, variables,
                             QStringLiteral("%1 (at %2) %3").arg(field.what).arg(field.at).arg(start.size() > 100 ? QStringLiteral("a million characters") : start),
                             RecordLayout::withText(bytes, field.at, text));
        }
    }
    return out;
}
