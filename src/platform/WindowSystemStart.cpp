#include "WindowSystemStart.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {
QtMessageHandler g_previous = nullptr;
const char* g_name = "";
bool g_echo = true;

void duringStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_echo && type != QtDebugMsg && type != QtInfoMsg) {
        std::fprintf(stderr, "%s: %s\n", g_name, qPrintable(message));
        std::fflush(stderr);
    }
    if (type != QtFatalMsg) {
        if (g_previous)
            g_previous(type, context, message);
        return;
    }
    // Logged as the last word before the end; the handler before would
    // abort on a fatal message.
    if (g_previous)
        g_previous(QtCriticalMsg, context, message);
    std::fflush(stderr);
    std::_Exit(WindowSystemStart::kRefusedStatus);
}
} // namespace

WindowSystemStart::WindowSystemStart(const char* programName, bool echo)
{
    g_name = programName;
    g_echo = echo;
    g_previous = qInstallMessageHandler(duringStart);
}

WindowSystemStart::~WindowSystemStart()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}
