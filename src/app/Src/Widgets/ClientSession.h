#pragma once

#include <QMetaObject>
#include <QString>
#include <QtGlobal>

class QObject;

// Process-wide sign-in state of the client (GUI thread only).

bool isOnlineMode();
bool isLocalMode();
void enterOnlineMode();
void enterLocalMode();

// 1 while signed in, 0 otherwise; the request wait compares it.
quint8 connectionStateByte();

void setCurrentUserId(quint64 id);
quint64 currentUserId();
void setCurrentUserName(const QString& name);
QString& currentUserName();
// Kept in memory only, for the automatic new login after a lost link.
void setCurrentPassword(const QString& password);
QString& currentPassword();

// Ends every waiting cloud request while set.
bool isQuitting();
void setQuitting(bool quitting);

bool autoLoginAtStart();
void setAutoLoginAtStart(bool pending);

// The cloud link records what it resolved the service host to; the IPv4 to
// IPv6 mapping uses it on IPv6-only networks.
int serverHostProtocol();
void setServerHostProtocol(int protocol);
const QString& serverHostText();
void setServerHostText(const QString& host);
quint16 serverHostPort();
void setServerHostPort(quint16 port);

// "%1::%2%3:%4%5" NAT64-style synthesis; see ClientSession.cpp.
QString mapIpv4ToIpv6(const QString& ipv4);

QMetaObject::Connection connectQueued(const QObject* sender, const char* signal,
                                      const QObject* receiver, const char* method);
