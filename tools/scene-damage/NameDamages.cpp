#include "NameDamages.h"

#include "RecordLayout.h"
#include "ResourcePacker.h"
#include "SceneFiles.h"
#include "SceneLog.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes no UTF-8 decoder takes: a lone continuation byte, an overlong
// form, a surrogate's encoding and bytes that never occur.
const QByteArray Odd("\x80\xc0\xaf\xed\xa0\x80\xfe\xff", 8);

// A text with lone surrogates, as QDataStream writes it (UTF-16).
QByteArray oddText()
{
    QByteArray b;
    const ushort units[] = {0xD800, 'a', 0xDC00, 0xDFFF, 0xD800};
    QDataStream s(&b, QIODevice::WriteOnly);
    s << quint32(sizeof units);
    for (ushort u : units)
        s << u;
    return b;
}

bool makeOddFile(const QString &folder, bool isFolder, QString *why)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + Odd;
    if (isFolder ? ::mkdir(path.constData(), 0700) == 0 : [&] {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            const bool ok = fd >= 0 && ::write(fd, "odd\n", 4) == 4;
            if (fd >= 0)
                ::close(fd);
            return ok;
        }())
        return true;
    *why = QStringLiteral("cannot make a file of an odd name in ") + folder;
    return false;
}

} // namespace

QList<DamageCase> NameDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const auto add = [&](const QString &file, const QString &damage, DamageCase::Prepare prepare) {
        DamageCase c = DamageCase::named(scene.name, name(), file, damage);
        c.prepare = std::move(prepare);
        out << c;
        return &out.last();
    };
    DamageCase *folder = add(QStringLiteral("."), QStringLiteral("the scene folder's name is no UTF-8"),
                             [](const DamageCase::Place &, QString *) { return true; });
    folder->folderName = "-" + Odd;
    add(QStringLiteral("."), QStringLiteral("a file of a name that is no UTF-8"),
        [](const DamageCase::Place &p, QString *why) { return makeOddFile(p.scene, false, why); });
    add(QStringLiteral("."), QStringLiteral("a folder of a name that is no UTF-8"),
        [](const DamageCase::Place &p, QString *why) { return makeOddFile(p.scene, true, why); });
    add(QStringLiteral("Logs"), QStringLiteral("a file of a name that is no UTF-8 beside the log"),
        [](const DamageCase::Place &p, QString *why) {
            return SceneLog::add(p.scene, why) && QDir().mkpath(p.scene + QStringLiteral("/Logs"))
                   && makeOddFile(p.scene + QStringLiteral("/Logs"), false, why);
        });
    const QByteArray ini = SceneFiles::read(scene.dir + QStringLiteral("/runtime.ini"));
    QByteArray language = ini;
    const int at = language.indexOf("i18n=");
    if (at >= 0) {
        const int end = language.indexOf('\n', at);
        language.replace(at + 5, (end < 0 ? language.size() : end) - at - 5, Odd);
        out << bytesCase(scene, QStringLiteral("runtime.ini"), QStringLiteral("the language is no UTF-8"), language);
    }
    out << bytesCase(scene, QStringLiteral("runtime.ini"), QStringLiteral("a key that is no UTF-8"),
                     ini + '\n' + Odd + "=" + Odd + '\n');
    const QByteArray variables = SceneFiles::read(scene.dir + QStringLiteral("/data/variable.dat"));
    for (const RecordLayout::Field &field : RecordLayout::ofVariables(variables).fields) {
        if (field.what.endsWith(QLatin1String(" name")) || field.what.endsWith(QLatin1String(" address")))
            out << bytesCase(scene, QStringLiteral("data/variable.dat"), field.what + QStringLiteral(" with lone surrogates"),
                             RecordLayout::withText(variables, field.at, oddText()));
    }
    for (const QString &f : SceneFiles::screens(scene.dir)) {
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        const RecordLayout layout = RecordLayout::ofScreen(bytes);
        // A string of the objects block replaced, the block's length mended.
        const auto replaced = [&](int at) {
            const QByteArray changed = RecordLayout::withText(bytes, at, oddText());
            const int grown = changed.size() - bytes.size();
            return RecordLayout::withObjects(bytes, layout,
                                             changed.mid(layout.objectsStart, layout.objectsEnd - layout.objectsStart + grown));
        };
        for (const RecordLayout::Value &v : layout.values) {
            // The class name's string starts after its type id and null flag.
            if (v.name == QLatin1String("className") && v.value.userType() == QMetaType::QString) {
                out << bytesCase(scene, file, QStringLiteral("a class name (at %1) with lone surrogates").arg(v.typeAt),
                                 replaced(v.typeAt + 5));
                break;
            }
        }
        for (const RecordLayout::Field &field : layout.fields) {
            if (field.what == QLatin1String("property name length")) {
                out << bytesCase(scene, file, QStringLiteral("a property name (at %1) with lone surrogates").arg(field.at),
                                 replaced(field.at));
                break;
            }
        }
    }
    const QString dir = scene.dir;
    add(QStringLiteral("runtime.rcc"), QStringLiteral("a packed file of a name with lone surrogates"),
        [dir](const DamageCase::Place &p, QString *why) {
            ResourcePacker packer;
            for (const QString &f : SceneFiles::packed(dir)) {
                if (!packer.addFile(f, SceneFiles::read(dir + QStringLiteral("/data/") + f), why))
                    return false;
            }
            const QChar odd[] = {QChar(0xD800), QChar('a'), QChar(0xDC00)};
            return packer.addFile(QStringLiteral("images/") + QString(odd, 3) + QStringLiteral(".png"), "odd", why)
                   && packer.write(p.scene + QStringLiteral("/runtime.rcc"), why);
        });
    return out;
}
