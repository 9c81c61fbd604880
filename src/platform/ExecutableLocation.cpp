#include "ExecutableLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <vector>
#else
#include <QFile>
#endif

QString ExecutableLocation::directory()
{
    QString file;
#ifdef Q_OS_WIN
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return QString();
        if (n < buffer.size()) {
            file = QString::fromWCharArray(buffer.data(), int(n));
            break;
        }
        if (buffer.size() >= 32768)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
#else
    file = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
#endif
    if (file.isEmpty())
        return QString();
    return QFileInfo(QDir::fromNativeSeparators(file)).absolutePath();
}
