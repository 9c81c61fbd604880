#include "RecordCuts.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

QList<DamageCase> RecordCuts::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        const bool variables = f == QLatin1String("variable.dat");
        const bool index = f == QLatin1String("0.sr");
        const bool screen = !index && f.endsWith(QLatin1String(".sr"));
        if (!variables && !index && !screen)
            continue;
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        const RecordLayout layout = RecordLayout::of(f, bytes);
        for (const int at : layout.boundaries) {
            if (at < bytes.size())
                out << bytesCase(scene, file, QStringLiteral("cut after the record ending at %1 of %2").arg(at).arg(bytes.size()),
                                 bytes.left(at));
        }
        if (!screen || layout.objectsStart < 0)
            continue;
        const QByteArray objects = bytes.mid(layout.objectsStart, layout.objectsEnd - layout.objectsStart);
        for (int k = 0; k + 1 < layout.objectRecordEnds.size(); ++k) {
            out << bytesCase(scene, file, QStringLiteral("objects end after property %1 of %2").arg(k + 1).arg(layout.objectRecordEnds.size()),
                             RecordLayout::withObjects(bytes, layout, objects.left(layout.objectRecordEnds.at(k))));
        }
    }
    return out;
}
