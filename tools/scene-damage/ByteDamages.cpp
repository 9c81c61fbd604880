#include "ByteDamages.h"

#include "SceneFiles.h"

#include <QStringList>
#include <QtEndian>


QList<DamageCase> ByteDamages::cases(const Scene &scene, QRandomGenerator &random) const
{
    QList<DamageCase> out = of(scene, QStringLiteral("runtime.rcc"),
                               SceneFiles::read(scene.dir + QStringLiteral("/runtime.rcc")), random);
    for (const QString &f : SceneFiles::packed(scene.dir))
        out += of(scene, QStringLiteral("data/") + f, SceneFiles::read(scene.dir + QStringLiteral("/data/") + f), random);
    return out;
}

QList<DamageCase> ByteDamages::of(const Scene &scene, const QString &file, const QByteArray &bytes,
                                  QRandomGenerator &random) const
{
    QList<DamageCase> out;
    const int size = bytes.size();
    if (size == 0)
        return out;
    const int cuts = qMin(12, size);
    for (int i = 0; i < cuts; ++i) {
        const int at = int(qint64(size) * i / cuts);
        out << bytesCase(scene, file, QStringLiteral("cut at %1 of %2").arg(at).arg(size), bytes.left(at));
    }
    for (int i = 0; i < flips; ++i) {
        QByteArray b = bytes;
        const int n = 1 + int(random.bounded(4));
        QStringList where;
        for (int k = 0; k < n; ++k) {
            const int at = int(random.bounded(size));
            const char mask = char(1 + random.bounded(255));
            b[at] = char(b[at] ^ mask);
            where << QString::number(at);
        }
        out << bytesCase(scene, file, QStringLiteral("bytes %1 flipped").arg(where.join(QLatin1Char(','))), b);
    }
    // Big-endian 32-bit words that look like counts (1 to 4096).
    QList<int> counts;
    for (int at = 0; at + 4 <= size; ++at) {
        const quint32 v = qFromBigEndian<quint32>(bytes.constData() + at);
        if (v >= 1 && v <= 4096)
            counts << at;
    }
    const int picks = qMin(8, counts.size());
    for (int i = 0; i < picks; ++i) {
        const int at = counts.at(int(qint64(counts.size()) * i / picks));
        for (const quint32 huge : {0x7FFFFFF0u, 0xFFFFFFFEu}) {
            QByteArray b = bytes;
            qToBigEndian<quint32>(huge, b.data() + at);
            out << bytesCase(scene, file, QStringLiteral("count at %1 set to 0x%2").arg(at).arg(huge, 0, 16), b);
        }
    }
    return out;
}
