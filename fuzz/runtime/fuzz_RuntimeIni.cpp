// A scene's runtime.ini of any bytes, as the runtime takes it: read only
// when it is a usable file, its screen size, release, panel kind and
// language read, then the language written back as the runtime does when
// it changes. The write keeps every other key as it read, and the language
// reads back as written; a file Qt cannot read whole is not written and
// keeps every byte.
#include "../InputFile.h"
#include "SceneFileCheck.h"
#include "SettingsWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QString iniPath;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    iniPath = dir.path() + QStringLiteral("/runtime.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!writeInputFile(iniPath, data, size))
        return 0;
    if (!SceneFileCheck::isUsable(iniPath, SceneFileCheck::MaxSettingsBytes))
        return 0;
    QVariantMap before;
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.value(QStringLiteral("ScreenResolution")).toSize();
        ini.value(QStringLiteral("ReleaseVersion")).toString().trimmed().toInt();
        ini.value(QStringLiteral("HMIDeviceType")).toInt();
        ini.value(QStringLiteral("i18n")).toString();
        for (const QString &key : ini.allKeys())
            before.insert(key, ini.value(key));
        if (!SettingsWriter::change(ini, {{QStringLiteral("i18n"), QStringLiteral("English")}})) {
            QFile f(iniPath);
            if (!f.open(QIODevice::ReadOnly)
                || f.readAll() != QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)))
                std::abort();
            return 0;
        }
    }
    QSettings again(iniPath, QSettings::IniFormat);
    if (again.value(QStringLiteral("i18n")).toString() != QLatin1String("English"))
        std::abort();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // A key of slashes alone is one Qt lists and cannot be asked for
        // ("Empty key passed"): nothing reads it, before or after.
        if (!it.value().isValid())
            continue;
        if (it.key() != QLatin1String("i18n") && again.value(it.key()) != it.value())
            std::abort();
    }
    return 0;
}
