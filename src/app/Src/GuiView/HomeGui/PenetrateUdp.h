#pragma once

#include "DeviceChannel.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The tunnel object of one connection device of the running scene: PLC
// links send their requests through it and get the device's data from its
// readyRead. It lives in the GUI thread; driver threads reach writeDatagram
// only through queued connections.
class PenetrateUdp : public QObject
{
    Q_OBJECT
public:
    explicit PenetrateUdp(QObject* parent = nullptr);

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    QSharedPointer<DeviceChannel> channel() const { return m_channel; }
    void setChannel(const QSharedPointer<DeviceChannel>& channel) { m_channel = channel; }

    // The process-wide frame counter; its low 16 bits number data frames.
    static quint32 frameSequence;

signals:
    void readyRead(QByteArray data);
    void socket_err();

public slots:
    // Sends data to the device as one channel frame; the number of data
    // bytes on success, 0 otherwise.
    int writeDatagram(const QByteArray& data);

private:
    QString m_deviceName;
    QSharedPointer<DeviceChannel> m_channel;
    QMutex m_mutex;
};
