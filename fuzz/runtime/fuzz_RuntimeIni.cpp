// A scene's runtime.ini of any bytes, as the runtime takes it: read from
// the one open of the scene's folder that was checked, its screen size,
// release, panel kind and language read, then the language written back as
// the runtime does when it changes. The write keeps every other key as a
// fresh reader of the old bytes read it, and the language reads back as
// written; a file that cannot be changed so is not written and keeps every
// byte.
#include "../InputFile.h"
#include "ConfinedSettings.h"
#include "SceneFileCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QString folder;
QString iniPath;

QVariantMap valuesOf(ConfinedSettings &ini)
{
    QVariantMap out;
    for (const QString &key : ini.settings().allKeys())
        out.insert(key, ini.settings().value(key));
    return out;
}

bool same(const QVariant &a, const QVariant &b)
{
    return a == b || a.toString() == b.toString();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    folder = dir.path();
    iniPath = folder + QStringLiteral("/runtime.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!writeInputFile(iniPath, data, size))
        return 0;
    QVariantMap before;
    bool changed = false;
    {
        ConfinedSettings ini(folder, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes);
        if (!ini.exists())
            std::abort();
        ini.value(QStringLiteral("ScreenResolution")).toSize();
        ini.value(QStringLiteral("ReleaseVersion")).toString().trimmed().toInt();
        ini.value(QStringLiteral("HMIDeviceType")).toInt();
        ini.value(QStringLiteral("i18n")).toString();
        before = valuesOf(ini);
        changed = ini.change({{QStringLiteral("i18n"), QStringLiteral("English")}});
    }
    if (!changed) {
        QFile f(iniPath);
        if (!f.open(QIODevice::ReadOnly)
            || f.readAll() != QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)))
            std::abort();
        return 0;
    }
    ConfinedSettings again(folder, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes);
    if (again.value(QStringLiteral("i18n")).toString() != QLatin1String("English"))
        std::abort();
    before.insert(QStringLiteral("i18n"), QStringLiteral("English"));
    const QVariantMap after = valuesOf(again);
    if (after.keys() != before.keys())
        std::abort();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!same(after.value(it.key()), it.value()))
            std::abort();
    }
    return 0;
}
