#include "EntryUtils.h"

#include "FileLocations.h"
#include "ProgramEntry.h"
#include "ScreenPara.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>

#include <array>

bool copyDirectoryFiles(const QDir& fromDir, const QDir& toDir, bool replaceExisting)
{
    QDir target(toDir);
    if (!target.exists() && !target.mkdir(target.absolutePath()))
        return false;

    const QFileInfoList entries = fromDir.entryInfoList();
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString destination = target.filePath(name);
        if (entry.isDir()) {
            if (!copyDirectoryFiles(QDir(entry.filePath()), QDir(destination), true))
                return false;
        } else {
            if (replaceExisting && target.exists(name))
                target.remove(name);
            if (!QFile::copy(entry.filePath(), destination))
                return false;
        }
    }
    return true;
}

void writeSystemInfo()
{
    static bool firstCall = true;
    QFile file(FileLocations::current().systemInfoReport());
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text
                                     | (firstCall ? QIODevice::Truncate : QIODevice::Append);
    if (file.open(mode)) {
        QTextStream out(&file);
        ScreenPara* screen = ScreenPara::instance();
        out << "App font:" << QGuiApplication::font().toString() << "\n";
        out << "Screen Height:" << screen->screenHeight() << "\n";
        out << "Screen Width:" << screen->screenWidth() << "\n";
        out << "Screen Factor:" << screenFactor() << "\n";
        if (firstCall) {
            out << "Font families:";
            const QStringList families = QFontDatabase().families();
            for (const QString& family : families)
                out << "." << family;
            out << "\n";
        }
    }
    firstCall = false;
}

namespace {

// The Modbus reference's two 256-entry tables, generated from 0xA001.
struct CrcTables
{
    std::array<quint8, 256> hi{};
    std::array<quint8, 256> lo{};
    CrcTables()
    {
        for (int i = 0; i < 256; ++i) {
            quint16 crc = quint16(i);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
            // Indexed by (low register byte ^ data byte).
            lo[std::size_t(i)] = quint8(crc & 0xFF);
            hi[std::size_t(i)] = quint8(crc >> 8);
        }
    }
};

} // namespace

quint16 crc16Modbus(const QByteArray& data)
{
    static const CrcTables tables;
    quint8 regLo = 0xFF, regHi = 0xFF;
    for (char c : data) {
        const quint8 index = quint8(regLo ^ quint8(c));
        regLo = quint8(regHi ^ tables.lo[index]);
        regHi = tables.hi[index];
    }
    const quint16 crc = quint16((quint16(regHi) << 8) | regLo);
    return quint16((crc >> 8) | ((crc & 0xFF) << 8));
}
