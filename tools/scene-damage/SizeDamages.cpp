/*
 * Turns the numbers of one scene into damage cases: big-endian words of variable.dat overwritten
 * in place, and numbers of the two settings files rewritten as text. cases() walks the fields the
 * record layout finds, then hands each settings file that exists to settings(). Apart from the
 * emptied files, a case changes one number of an otherwise equal copy, so a fault points at that
 * number. Nothing here draws on the random generator.
 */
#include "SizeDamages.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// In a 32-bit word -1 is 0xFFFFFFFF.
const quint32 HugeWords[] = {0x7FFFFFF0u, 0xFFFFFFFFu};
// The words above in decimal, 0x7FFFFFF0 being 2147483632, with 0xFFFFFFFF given both unsigned and
// as the signed -1.
const char *const HugeTexts[] = {"2147483632", "4294967295", "-1"};

} // namespace

QList<DamageCase> SizeDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const QString variables = QStringLiteral("data/variable.dat");
    const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + variables);
    for (const RecordLayout::Field &field : RecordLayout::ofVariables(bytes).fields) {
        for (const quint32 huge : HugeWords) {
            QByteArray b = bytes;
            // A field the layout found at the very end grows the file, as a
            // byte-wise write would.
            if (b.size() < field.at + 4)
                b.resize(field.at + 4);
            qToBigEndian<quint32>(huge, b.data() + field.at);
            out << bytesCase(scene, variables,
                             QStringLiteral("%1 (at %2) set to 0x%3").arg(field.what).arg(field.at).arg(huge, 0, 16), b);
        }
    }
    for (const QString &f : {QStringLiteral("runtime.ini"), QStringLiteral("connect.ini")}) {
        if (QFileInfo::exists(scene.dir + QLatin1Char('/') + f))
            out += settings(scene, f, SceneFiles::read(scene.dir + QLatin1Char('/') + f));
    }
    return out;
}

// Works on raw lines, so section headings, order and line ends stay as they were. Lines without
// '=' give no case, and the first '=' ends the key.
QList<DamageCase> SizeDamages::settings(const Scene &scene, const QString &file, const QByteArray &bytes) const
{
    QList<DamageCase> out;
    const QList<QByteArray> lines = bytes.split('\n');
    const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (int l = 0; l < lines.size(); ++l) {
        const int eq = lines.at(l).indexOf('=');
        if (eq < 0)
            continue;
        const QString value = QString::fromUtf8(lines.at(l).mid(eq + 1));
        if (value.contains(QLatin1Char('.')) || value.contains(QLatin1Char(':')))
            continue;
        for (auto it = number.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (const char *huge : HugeTexts) {
                // A fresh copy for each text: the match's offsets fit the original value, and a
                // replacement can change its length.
                QString v = value;
                v.replace(m.capturedStart(), m.capturedLength(), QLatin1String(huge));
                QList<QByteArray> changed = lines;
                changed[l] = lines.at(l).left(eq + 1) + v.toUtf8();
                out << bytesCase(scene, file,
                                 QStringLiteral("%1 set to %2").arg(QString::fromUtf8(lines.at(l).left(eq)), QLatin1String(huge)),
                                 changed.join('\n'));
            }
        }
    }
    out << bytesCase(scene, file, QStringLiteral("emptied"), QByteArray());
    return out;
}
