#pragma once

#include "Data/DeviceChannelInfo.h"
#include "HeldDatagrams.h"
#include "PayloadCipher.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <functional>

class MyDeviceInfo;
class NativeUdpSocket;
class SceneProcessor;

// One remote programming session of one device: joins a local UDP port (or
// a serial port) on this PC to the device through the relay endpoint the
// service names when the channel opens.
class RemoteProgramPrcss : public QObject
{
    Q_OBJECT
public:
    enum Mode { UdpRelay = 0, SerialBridge = 1, FirmwareUpdate = 2 };

    // Intervals in ms; tests shorten them.
    struct Timing {
        int openChannel = 3000;
        int heartbeat = 30000;
        int keyDelay = 100;
        int refusedKeySpread = 1000;
        int stopPause = 100;
    };
    static void setTiming(const Timing& timing);
    static Timing timing();
    // Address the local sockets bind to (any address unless set).
    static void setBindAddress(const QHostAddress& address);
    static QHostAddress bindAddress();

    static constexpr int MaxSerialData = 258;
    static constexpr int SerialHeaderSize = 20;
    static constexpr int SerialDataMessageSize = 284;
    static constexpr int SerialControlMessageSize = 28;
    static constexpr int ProbeAnswerSize = 150;
    static constexpr quint16 FirmwarePort = 3636;
    // Datagrams to the programming software kept while its socket's send
    // buffer is full; more are dropped.
    static constexpr int MaxPendingToSoftware = HeldDatagrams::MaxHeld;

    explicit RemoteProgramPrcss(MyDeviceInfo* device);
    ~RemoteProgramPrcss() override;

    quint16 startOnPort(quint16 port);
    bool openSerialPort(const QString& name, quint32 settings, int baud);
    void stopRemoteProgram();
    quint16 restart();
    void processRelayDatagram(const QByteArray& data, const QHostAddress& sender, quint16 senderPort);
    void closeChannel();
    qint64 sendToRelay(const QByteArray& payload);
    void sendSerialControl(quint16 code);
    void sendStopNotice();
    // deleteLater once the stop messages have gone with their pauses.
    void deleteWhenStopped();

    MyDeviceInfo* device() const { return m_device; }
    quint64 deviceId() const { return m_deviceId; }
    quint16 localPort() const { return m_localPort; }
    quint16 relayPort() const { return m_relayPort; }
    QHostAddress relayAddress() const { return m_relayAddress; }
    QByteArray sessionKey() const { return m_sessionKey; }
    QString serialPortName() const { return m_serialPort->portName(); }
    bool isSerialOpen() const { return m_serialPort->isOpen(); }
    // True while the local socket is bound.
    bool isListening() const;
    int openAttempts() const { return m_openAttempts; }
    int heartbeatMisses() const { return m_heartbeatMisses; }
    bool isOpening() const { return m_openTimer->isActive(); }
    bool isHeartbeatRunning() const { return m_heartbeatTimer->isActive(); }
    int pendingToSoftware() const { return m_toSoftware.held(); }
    // Datagrams to the software dropped because the kept ones were too many.
    int droppedToSoftware() const { return m_toSoftware.dropped(); }
    // True while stop messages still wait for their pauses.
    bool isStopping() const { return !m_queue.isEmpty() || m_queueTimer->isActive(); }

    // Set by the start page (1 before a serial start, 2 before a firmware
    // update start, 0 after a failed start).
    int mode = UdpRelay;

    // Message builders (little-endian layouts the remote box reads).
    static QByteArray serialDataMessage(const QByteArray& data);
    static QByteArray serialControlMessage(quint16 code, quint32 settings, quint32 baud);
    static QByteArray probeAnswer(const QString& mac, const QString& name, const QString& groupName);
    static bool isProbe(const QByteArray& datagram);

signals:
    // A renewal ran; true when a key was taken.
    void keyRenewed(bool taken);

public slots:
    void rcvDataFromPrg();
    void sendHeartBeat();
    void sendOpenChannel();
    void openChannel();
    void prcssRsltOpenChannel(quint8 result, QList<DeviceChannelInfo>& channels);
    void on_fetchNewKey();
    void on_delayFetchNewKey();
    void on_readyReadSerialPort();

private slots:
    void on_heartbeatTimer();

private:
    void createLocalSocket();
    void startHeartbeat();
    void closeLocalSocket();
    void reopenSeries(const char* why);
    void toSerial(const QByteArray& message);
    void writeToSoftware(const QByteArray& data);
    // Runs the action now, or after what is queued (stop messages and
    // their pauses) when something is.
    void enqueue(const std::function<void()>& action, int pauseAfter);
    void runQueue();
    // Time, source line, text and local port.
    void logAt(int line, const QString& text) const;

    MyDeviceInfo* m_device;
    SceneProcessor* m_processor;
    QTimer* m_heartbeatTimer;
    QTimer* m_openTimer;
    QTimer* m_keyDelayTimer;
    QTimer* m_refusedTimer;
    QTimer* m_queueTimer;
    quint64 m_deviceId;
    NativeUdpSocket* m_socket = nullptr;
    int m_openAttempts = 0;
    QHostAddress m_softwareAddress;
    quint16 m_softwarePort = 0;
    quint16 m_localPort = 0;
    QHostAddress m_relayAddress;
    quint16 m_relayPort = 0;
    QByteArray m_sessionKey;
    // The cipher key derived from m_sessionKey, once per key rather than
    // once per frame.
    KeyObject m_key;
    int m_heartbeatMisses = 0;
    // When the current heartbeat interval began, on m_clock: at the open,
    // at a heartbeat and at each frame that counts.
    QElapsedTimer m_clock;
    qint64 m_heartbeatFrom = 0;
    bool m_keyFetchIdle = true;
    QSerialPort* m_serialPort;
    quint32 m_serialSettings = 0;
    int m_baudRate = 0;
    bool m_wasSerial = false;
    bool m_deleteWhenStopped = false;
    QList<QPair<std::function<void()>, int>> m_queue;
    // What the local socket's full send buffer refused for the moment.
    HeldDatagrams m_toSoftware;
};
