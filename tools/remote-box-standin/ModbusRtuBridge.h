#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QSerialPort;
class QTimer;
class RemoteBoxServer;

// The box's serial side for the Modbus-speaking drivers: each 270-byte
// request record becomes a Modbus RTU request on a serial line (a real
// port or a pseudo-terminal), and the slave's answer becomes the reply
// record with its data and status (0 good, 1 no answer, 2 refused or bad
// answer). One request on the line at a time, in arrival order.
class ModbusRtuBridge : public QObject
{
    Q_OBJECT
public:
    enum Flavour { Modbus, DeltaDvp };
    using Answer = std::function<void(const QByteArray &)>;

    explicit ModbusRtuBridge(Flavour flavour, QObject *parent = nullptr);
    ~ModbusRtuBridge() override;

    bool open(const QString &device, qint32 baud = 9600);
    void setAnswerTimeout(int ms) { m_timeoutMs = ms; }
    // Routes the box's records of that port bit here.
    void attachTo(RemoteBoxServer &box, int portBit);
    void submit(const QByteArray &record, Answer answer);

    // The RTU request for a record (empty when it has none) and the length
    // of a complete normal answer.
    QByteArray requestFrame(const QByteArray &record, int *answerLength = nullptr) const;
    static quint16 crc16(const char *data, int size);

private:
    struct Job
    {
        QByteArray record;
        Answer answer;
    };
    void startNext();
    void onReadyRead();
    void finish(quint8 status);

    Flavour m_flavour;
    QSerialPort *m_port = nullptr;
    QTimer *m_timer = nullptr;
    int m_timeoutMs = 150;
    QList<Job> m_jobs;
    bool m_busy = false;
    int m_expected = 0;
    QByteArray m_frame;
    QByteArray m_answer;
};
