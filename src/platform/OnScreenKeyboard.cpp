/*
 * Starts a keyboard program detached from the client: the one given to setProgram(), else osk.exe
 * on Windows and nothing elsewhere.
 */
#include "OnScreenKeyboard.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace {
// Built on first use, so it does not depend on the initialisation order of other globals.
QString &programSetting()
{
    static QString p;
    return p;
}
QStringList &argumentSetting()
{
    static QStringList a;
    return a;
}
} // namespace

void OnScreenKeyboard::setProgram(const QString &program, const QStringList &arguments)
{
    programSetting() = program;
    argumentSetting() = arguments;
}

QString OnScreenKeyboard::program()
{
    return programSetting();
}

bool OnScreenKeyboard::show()
{
#ifdef Q_OS_WIN
    if (programSetting().isEmpty()) {
        const HINSTANCE h = ShellExecuteW(nullptr, L"open", L"osk.exe", nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW returns a status disguised as a handle; values above 32 mean success.
        return reinterpret_cast<INT_PTR>(h) > 32;
    }
#endif
    if (programSetting().isEmpty())
        return false;
    // Started directly, never through a shell.
    return QProcess::startDetached(programSetting(), argumentSetting());
}
