#include "KindDamages.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

#include <QMetaType>
#include <QtEndian>

namespace {

// The kinds screen items are drawn from, and some no item has: pictures,
// regions, cursors, dates, an unknown user kind and none at all.
const QList<quint32> &kinds()
{
    static const QList<quint32> list{
        QMetaType::Bool,       QMetaType::Int,         QMetaType::Double,      QMetaType::QString,
        QMetaType::QByteArray, QMetaType::QStringList, QMetaType::QVariantList, QMetaType::QVariantMap,
        QMetaType::QBitArray,  QMetaType::QPoint,      QMetaType::QPointF,     QMetaType::QSize,
        QMetaType::QSizeF,     QMetaType::QRect,       QMetaType::QRectF,      QMetaType::QLineF,
        QMetaType::QPolygon,   QMetaType::QPolygonF,   QMetaType::QTransform,  QMetaType::QColor,
        QMetaType::QFont,      QMetaType::QPen,        QMetaType::QBrush,      QMetaType::QPalette,
        QMetaType::QIcon,      QMetaType::QImage,      QMetaType::QPixmap,     QMetaType::QRegion,
        QMetaType::QCursor,    QMetaType::QDateTime,   QMetaType::QUrl,        QMetaType::QVariantHash,
        QMetaType::UnknownType, 1024u,                 0xFFFFFFFFu};
    return list;
}

QByteArray withKind(const QByteArray &bytes, int at, quint32 kind)
{
    QByteArray b = bytes;
    qToBigEndian<quint32>(kind, b.data() + at);
    return b;
}

QString kindName(quint32 kind)
{
    const char *n = kind < 0x7FFFFFFFu ? QMetaType::typeName(int(kind)) : nullptr;
    return n ? QString::fromLatin1(n) : QStringLiteral("kind %1").arg(kind);
}

} // namespace

QList<DamageCase> KindDamages::cases(const Scene &scene, QRandomGenerator &random) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        if (!f.endsWith(QLatin1String(".sr")))
            continue;
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        // The blocks: type ids five bytes before their lengths.
        QList<QPair<int, QString>> blocks;
        QList<QPair<int, QString>> values;
        if (f == QLatin1String("0.sr")) {
            for (const RecordLayout::Field &field : RecordLayout::ofProjectIndex(bytes).fields) {
                if (field.what.endsWith(QLatin1String("s length")) && !field.what.startsWith(QLatin1String("header")))
                    blocks << qMakePair(field.at - 5, field.what.chopped(7));
            }
        } else {
            const RecordLayout layout = RecordLayout::ofScreen(bytes);
            for (const RecordLayout::Field &field : layout.fields) {
                if (field.what == QLatin1String("objects length") || field.what == QLatin1String("connections length"))
                    blocks << qMakePair(field.at - 5, field.what.chopped(7));
            }
            for (const RecordLayout::Value &v : layout.values)
                values << qMakePair(v.typeAt, v.name);
        }
        // A block is refused as any kind but bytes: a few kinds each.
        for (const auto &b : blocks) {
            for (int i = 0; i < 2 * perValue; ++i) {
                const quint32 kind = kinds().at(int(random.bounded(kinds().size())));
                if (kind != qFromBigEndian<quint32>(bytes.constData() + b.first))
                    out << bytesCase(scene, file, QStringLiteral("%1 block (at %2) made a %3").arg(b.second).arg(b.first).arg(kindName(kind)),
                                     withKind(bytes, b.first, kind));
            }
        }
        QStringList names;
        for (const auto &v : values)
            names << v.second;
        for (const int i : RecordLayout::firstAndLastOfEach(names)) {
            const auto &v = values.at(i);
            const quint32 own = qFromBigEndian<quint32>(bytes.constData() + v.first);
            for (int i = 0; i < perValue; ++i) {
                quint32 kind = kinds().at(int(random.bounded(kinds().size())));
                if (kind == own)
                    kind = kinds().at((kinds().indexOf(kind) + 1) % kinds().size());
                out << bytesCase(scene, file, QStringLiteral("%1 (at %2) made a %3 from a %4").arg(v.second).arg(v.first).arg(kindName(kind), kindName(own)),
                                 withKind(bytes, v.first, kind));
            }
        }
    }
    return out;
}
