/*
 * Makes cases that add a Dependencies block to each packed .qm file, one case for each list of
 * names. The translation is read once while the cases are made, but the block is built in
 * prepare(), because some names contain folders that exist only for the running case. prepare()
 * also puts an unchanged copy of the translation outside the scene folder, and the case asks for
 * that outside folder to be watched.
 */
#include "TranslationDamages.h"

#include "SceneFiles.h"

#include <QDataStream>
#include <QFileInfo>

// Appends one block and leaves the bytes of `qm` before it untouched. The names are streamed into
// their own array first, because the block's length has to be written ahead of them.
QByteArray TranslationDamages::withDependencies(const QByteArray &qm, const QStringList &files)
{
    QByteArray names;
    QDataStream n(&names, QIODevice::WriteOnly);
    for (const QString &f : files)
        n << f;
    QByteArray out = qm;
    // QDataStream stores a string as a 32-bit byte length and UTF-16 text: "missing" takes 4 + 14
    // = 18 bytes, so its whole block is 1 + 4 + 18 = 23 bytes.
    QDataStream s(&out, QIODevice::Append);
    // The block's tag, then its big-endian length.
    s << quint8(0x96) << quint32(names.size());
    out += names;
    return out;
}

QList<DamageCase> TranslationDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        if (!f.endsWith(QLatin1String(".qm")))
            continue;
        const QString file = QStringLiteral("data/") + f;
        const QByteArray qm = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        // The name without its last suffix only: "a.b.qm" gives "a.b". The copy outside is written
        // as this name plus ".qm".
        const QString base = QFileInfo(f).completeBaseName();
        // The names, some only known once the case has its folders.
        const QList<QPair<QString, std::function<QStringList(const DamageCase::Place &)>>> lists = {
            {QStringLiteral("itself by its resource path"), [f](const DamageCase::Place &) { return QStringList{QStringLiteral(":/") + f}; }},
            {QStringLiteral("itself by its name"), [base](const DamageCase::Place &) { return QStringList{base}; }},
            {QStringLiteral("itself by its path in the scene folder"),
             [f](const DamageCase::Place &p) { return QStringList{p.scene + QStringLiteral("/data/") + f}; }},
            {QStringLiteral("/dev/zero"), [](const DamageCase::Place &) { return QStringList{QStringLiteral("/dev/zero")}; }},
            {QStringLiteral("a file outside"), [base](const DamageCase::Place &p) { return QStringList{p.outside + QLatin1Char('/') + base}; }},
            {QStringLiteral("a missing file outside"),
             [](const DamageCase::Place &p) { return QStringList{p.outside + QStringLiteral("/missing")}; }},
            {QStringLiteral("a missing file"), [](const DamageCase::Place &) { return QStringList{QStringLiteral("missing")}; }},
            {QStringLiteral("itself, /dev/zero and a file outside"),
             [f, base](const DamageCase::Place &p) {
                 return QStringList{QStringLiteral(":/") + f, QStringLiteral("/dev/zero"), p.outside + QLatin1Char('/') + base};
             }},
        };
        for (const auto &l : lists) {
            DamageCase c = DamageCase::named(scene.name, name(), file, QStringLiteral("a Dependencies block naming ") + l.first);
            c.watchOutside = true;
            const auto names = l.second;
            // The captures are copies, as the loop variables are gone when this runs. The && keeps
            // the order: if the outside copy cannot be written, the scene's file stays as it is
            // and `why` tells the reason.
            c.prepare = [file, qm, base, names](const DamageCase::Place &p, QString *why) {
                // What a followed name would load: the same translations.
                return SceneFiles::write(p.outside + QLatin1Char('/') + base + QStringLiteral(".qm"), qm, why)
                       && SceneFiles::replace(p.scene, file, withDependencies(qm, names(p)), why);
            };
            out << c;
        }
    }
    return out;
}
