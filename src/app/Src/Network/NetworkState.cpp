#include "NetworkState.h"

#include <QDebug>
#include <QHash>
#include <QTime>

namespace {
quint64 g_sessionUserId = 0;
bool g_networkValid = false;
QHash<quint16, int> g_timeoutOverrides;
}

quint64 sessionUserId() { return g_sessionUserId; }
void setSessionUserId(quint64 id) { g_sessionUserId = id; }

QString sourceFileName(const char* path)
{
    // __FILE__ holds the build's path to the file; the name alone finds it.
    const QString whole = QString::fromUtf8(path ? path : "");
    return whole.mid(qMax(whole.lastIndexOf(QLatin1Char('/')), whole.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString netDebugPrefix(const char* source, int line)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), sourceFileName(source))
        .arg(line);
}

bool checkNetworkValid()
{
    g_networkValid = true;
    return true;
}

bool isNetworkValid() { return g_networkValid; }

int requestTimeoutFor(quint16 command)
{
    const auto it = g_timeoutOverrides.constFind(command);
    if (it != g_timeoutOverrides.constEnd())
        return it.value();
    switch (command) {
    case 0xFFFD:
    case 0xFFFE:
    case 0x1205:
        return 0;
    default:
        return 10000;
    }
}

void setRequestTimeoutFor(quint16 command, int ms)
{
    if (ms < 0)
        g_timeoutOverrides.remove(command);
    else
        g_timeoutOverrides.insert(command, ms);
}

void clearRequestTimeouts() { g_timeoutOverrides.clear(); }
