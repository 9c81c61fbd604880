// The running scene's "connect.ini" as the tag service reads it for the
// replacement addresses of the scene's connections.
#include "../InputFile.h"
#include "ConnectIni.h"
#include "RunningScene.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

class FuzzScene : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("fuzz"); }
    quint8 sceneKind() const override { return 0; }
    bool writeLocked() const override { return true; }
};

QString iniPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // A home of its own: the scene folder lives below it.
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = home.path() + QStringLiteral("/Documents/Projects/fuzz");
    QDir().mkpath(folder);
    iniPath = folder + QStringLiteral("/connect.ini");
    static FuzzScene scene;
    RunningScene::setCurrent(&scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    if (!writeInputFile(iniPath, data, size))
        return 0;
    QHash<int, QString> addresses;
    QHash<int, int> ports;
    readReplacementAddresses(addresses, ports);
    // Only dotted IPv4 texts (four decimal parts up to 255) are taken.
    for (const QString& a : addresses) {
        const QStringList parts = a.split(QLatin1Char('.'));
        if (parts.size() != 4)
            __builtin_trap();
        for (const QString& p : parts) {
            bool ok = false;
            if (p.isEmpty() || p.toUInt(&ok) > 255 || !ok)
                __builtin_trap();
        }
    }
    return 0;
}
