#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The running scene's connection files, "connect.ini" and
// "connectForMonitor.ini". Nothing happens while no scene runs.

// The address part of the keys of serial connections ("%1:%2", the port
// being 3636 plus the connection's port number).
constexpr char defaultDeviceAddress[] = "192.168.125.1";

QString clientDriverName(const QString &driverName);
void registerConnectIniEntry(const QString &address, quint16 port, int connectionNumber,
                             const QString &driverName, bool replaced);
void registerSerialConnectIniEntry(quint16 port, int connectionNumber, const QString &driverName);
void registerMonitorIniEntry(const QString &address, quint16 port, int connectionNumber,
                             const QString &driverName, int position);
// The user's replacement addresses of the scene's connections.
void readReplacementAddresses(QHash<int, QString> &addresses, QHash<int, int> &ports);
