/*
 * Holds the account, mode and server host settings of the running client in file-level variables
 * reached through free functions, so the whole process shares one session. Going online or local
 * changes the mode flag and the login state together. The stored host protocol and host text also
 * decide how mapIpv4ToIpv6 rewrites its input.
 */
#include "ClientSession.h"

#include <QObject>
#include <QStringList>

namespace {
bool g_localMode = true;
quint8 g_loginState = 0;
quint64 g_userId = 0;
QString g_userName = QStringLiteral("...");
QString g_password;
bool g_quitting = false;
bool g_autoLogin = false;
int g_hostProtocol = 0;
QString g_hostText;
quint16 g_hostPort = 8888;

void wipe(QString& s)
{
    // Overwrite the characters before letting the buffer go.
    if (!s.isEmpty() && !s.isDetached())
        s.detach();
    s.fill(QChar(0));
    s.clear();
}
}

bool isOnlineMode() { return !g_localMode; }
bool isLocalMode() { return g_localMode; }

void enterOnlineMode()
{
    g_localMode = false;
    g_loginState = 1;
}

void enterLocalMode()
{
    g_localMode = true;
    g_loginState = 0;
}

quint8 connectionStateByte() { return g_loginState; }

void setCurrentUserId(quint64 id) { g_userId = id; }
quint64 currentUserId() { return g_userId; }
void setCurrentUserName(const QString& name) { g_userName = name; }
QString& currentUserName() { return g_userName; }

// The old password is wiped before the new one is copied, so do not pass the reference from
// currentPassword(): it would be emptied first.
void setCurrentPassword(const QString& password)
{
    wipe(g_password);
    g_password = password;
}

QString& currentPassword() { return g_password; }

bool isQuitting() { return g_quitting; }
void setQuitting(bool quitting) { g_quitting = quitting; }
bool autoLoginAtStart() { return g_autoLogin; }
void setAutoLoginAtStart(bool pending) { g_autoLogin = pending; }

int serverHostProtocol() { return g_hostProtocol; }
void setServerHostProtocol(int protocol) { g_hostProtocol = protocol; }
const QString& serverHostText() { return g_hostText; }
void setServerHostText(const QString& host) { g_hostText = host; }
quint16 serverHostPort() { return g_hostPort; }
void setServerHostPort(quint16 port) { g_hostPort = port; }

// Fewer than four parts give an empty string; with a protocol other than 1 the text comes back
// unchanged.
QString mapIpv4ToIpv6(const QString& ipv4)
{
    const QStringList parts = ipv4.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return QString();
    if (g_hostProtocol != 1)
        return ipv4;
    // The prefix is what stands before the last "::", or the whole host text without one. Two
    // octets form one group, each padded to two hex digits: 192 and 0 give c000, 2 and 33 give
    // 0221.
    const int cut = g_hostText.lastIndexOf(QStringLiteral("::"));
    const QString prefix = cut >= 0 ? g_hostText.left(cut) : g_hostText;
    auto hex2 = [](const QString& p) {
        return QString::number(p.toUInt(), 16).rightJustified(2, QLatin1Char('0'));
    };
    return QStringLiteral("%1::%2%3:%4%5")
        .arg(prefix, hex2(parts[0]), hex2(parts[1]), hex2(parts[2]), hex2(parts[3]));
}

QMetaObject::Connection connectQueued(const QObject* sender, const char* signal,
                                      const QObject* receiver, const char* method)
{
    // The slot runs later, from the event loop of the receiver's thread, so the argument types
    // must be known to Qt's meta-type system.
    return QObject::connect(sender, signal, receiver, method, Qt::QueuedConnection);
}
