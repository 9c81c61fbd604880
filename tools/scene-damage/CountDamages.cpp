#include "CountDamages.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

#include <QtEndian>

namespace {

// As 32-bit words; 2^32-1 is also -1 and a string's "null" length.
const quint32 Values[] = {0u, 1u, 0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u};

QString shown(quint32 v)
{
    return qint32(v) < 0 && v != 0xFFFFFFFFu ? QString::number(qint32(v)) : QString::number(v);
}

} // namespace

QList<DamageCase> CountDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        const bool variables = f == QLatin1String("variable.dat");
        const bool index = f == QLatin1String("0.sr");
        if (!variables && !index && !f.endsWith(QLatin1String(".sr")))
            continue;
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        const RecordLayout layout = RecordLayout::of(f, bytes);
        // A screen's fields: the first and last of each kind.
        QStringList whats;
        for (const RecordLayout::Field &field : layout.fields)
            whats << field.what;
        const QList<int> picked = variables || index ? QList<int>() : RecordLayout::firstAndLastOfEach(whats);
        for (int i = 0; i < layout.fields.size(); ++i) {
            if (!variables && !index && !picked.contains(i))
                continue;
            const RecordLayout::Field &field = layout.fields.at(i);
            for (const quint32 v : Values) {
                QByteArray b = bytes;
                // A field the layout found at the very end grows the file, as a
                // byte-wise write would.
                if (b.size() < field.at + 4)
                    b.resize(field.at + 4);
                qToBigEndian<quint32>(v, b.data() + field.at);
                if (b == bytes)
                    continue;
                out << bytesCase(scene, file, QStringLiteral("%1 (at %2) set to %3").arg(field.what).arg(field.at).arg(shown(v)), b);
            }
        }
    }
    return out;
}
