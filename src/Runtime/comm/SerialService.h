#pragma once

#include "DriverService.h"
#include "SerialConnection.h"
#include "SerialReply.h"
#include "SerialTraits.h"

#include <QByteArray>

class QTimer;
class RWSocket;

// Request and merge limits of one protocol.
struct SerialLimits
{
    int maxUnits16 = 120;     // 16-bit registers per request
    int maxUnits32 = 60;      // double words per request
    int maxBits = 960;        // bits per request
    int mergeBytes = 226;     // span of a merged register read
    int mergeGap16 = 5;       // registers between members
    int mergeGap32 = 3;       // double words between members
    int mergeBits = 960;      // span of a merged bit read
    int mergeGapBits = 64;
    int chunkRegisterBits = 1808; // bit types in register areas
    int chunkRegisterBytes = 226; // other types in register areas
    int chunkBits = 960;          // bit areas
    int dataBytes = 256;          // largest data offset + size taken from a reply
};

// The polling engine every serial PLC driver shares: variables are merged
// into read groups, writes queued, fixed-size records sent through the
// remote-box tunnel and the answers applied. The defaults are the Modbus
// register/bit model with the 270-byte record; protocols override the
// hooks where their areas, orders or records differ.
class SerialService : public DriverService
{
    Q_OBJECT
public:
    SerialService(const SerialTraits &traits, const SerialLimits &limits, const CommConnection &first);
    ~SerialService() override;

    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;
    int addVariable(CommVariable *var) override;

    const SerialTraits &serialTraits() const { return m_serial; }
    // Time between timer passes; before slot_run (tests slow the passes down
    // to see that replies, not the timer, drive a busy line).
    void setPassInterval(int ms) { m_serial.passMs = ms; }
    // Time between link probes of a station that is not online; tests
    // shorten it instead of waiting seconds for each probe.
    void setProbeInterval(int ms) { m_serial.probeMs = ms > 0 ? ms : SerialTraits().probeMs; }
    const SerialLimits &limits() const { return m_limits; }
    const SerialRecordLayout &recordLayout() const { return m_serial.record; }
    int outstandingCount() const { return m_outstanding; }
    RWSocket *socket() const { return m_socket; }

public slots:
    void slot_run();
    void slot_runTimerTimeout();
    void slot_readData();

protected:
    // Area and type model.
    virtual bool isBitType(int dataType) const;
    virtual bool isWordArea(int area) const;      // register-like: start and count in words
    virtual int unitBytes(int area) const;         // 2 or 4 for word areas
    virtual bool hasBitForm(int area) const;       // bit area that has a request form
    virtual bool isChunkedArea(int area) const;
    virtual bool readsBeforeWrite(const CommVariable *v) const;
    // Position of bit p of a word-area value: byte index and mask.
    virtual void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const;
    // Which value byte caller byte i of a word-area value comes from.
    virtual int valueByteOf(const CommVariable *v, int i) const;

    // Variables and values.
    virtual void splitVariable(CommVariable *var);
    // Splits var into chunks of at most `limit` of its length's units. A
    // chunk s units in starts (s + bit offset) / bitsPerUnit units later
    // with the rest as its bit offset, or, with bitsPerUnit 0, s /
    // bytesPerUnit units later.
    void splitEvery(CommVariable *var, int limit, int bitsPerUnit, int bytesPerUnit);
    virtual int copyOutValue(CommVariable *var, char *dst, int len);
    virtual int storeWriteValue(CommVariable *var, const char *src, int len);
    int chunkBytesOf(const CommVariable *v) const;
    int copyOut(CommVariable *var, char *buf, int length) override { return copyOutValue(var, buf, length); }
    int storeWrite(CommVariable *var, const char *data, int length) override
    {
        return storeWriteValue(var, data, length);
    }

    // Requests.
    int unitsOf(const CommVariable &v) const;   // extent in words (word areas) or bits
    virtual int requestCount(const CommVariable &head) const;
    virtual void makeGroupHead(CommVariable &head) const;
    virtual bool tryMerge(CommVariable &head, const CommVariable &s) const;
    // How far from a group's first member another member can start.
    virtual int mergeReach(const CommVariable &head) const;
    virtual bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record);
    virtual bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record);
    virtual bool parseReply(const char *record, int size, SerialReply &reply) const;
    // Copies v's part of a read reply into its value bytes; false when
    // nothing was taken (no update is posted then).
    virtual bool takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply);
    // Word-area data of a write: the value bytes with the write bytes merged.
    void mergeWriteIntoValue(CommVariable *v, int bytes);
    // The first `bytes` value bytes made ready to send: word areas with the
    // write bytes merged in, bit areas taking the write bytes as they are.
    void fillWordWrite(CommVariable *v, int bytes);
    void fillBitWrite(CommVariable *v, int bytes);

    // Engine steps.
    bool sendReadRequest(DriverConnection *conn, CommVariable &head) override;
    bool sendWriteRequest(SerialConnection *conn, CommVariable *v);
    bool writeStep(DriverConnection *conn) override;
    bool sendNextWrite(SerialConnection *conn);
    bool scheduleStep(DriverConnection *conn) override;   // schedulePolls with the link probe
    bool readStep(DriverConnection *conn) override;       // buildNextGroup + sendNextGroup
    int passInterval(bool foundWork) override;
    DriverConnection *newConnection(const CommConnection &rec) override;
    void startLink();
    bool buildNextGroup(SerialConnection *conn);
    bool sendNextGroup(SerialConnection *conn);
    void handleReply(const SerialReply &reply);
    // A station idle after its reply sends its next request at once.
    void sendNextAfterReply(SerialConnection *conn);
    void portLost();
    bool hand(const QByteArray &record);

    SerialConnection *stationConnection(int station) const;
    QList<SerialConnection *> serialConnections() const;

    // The engine's steps, tables and mutexes by the serial drivers' names.
    bool acceptWrites(DriverConnection *conn) { return mergeDeferredWrites(conn); }
    bool isQueued(DriverConnection *conn, CommVariable *var) const { return isPending(conn, var); }
    QHash<qint64, ValueUpdate> &takenUpdates = publishedUpdates;
    QHash<qint64, ValueUpdate> &pendingUpdates = stagedUpdates;
    qint32 &passTick = cycleTick;
    QMutex &onceMutex = immediateMutex; // the one-shot read list's
    QMutex &passMutex = spareMutex;     // a whole pass and a whole drain

private:
    void applyReadReply(SerialConnection *conn, quint8 status, const SerialReply &reply);
    void failGroup(SerialConnection *conn);
    // Caller holds writeMutex.
    void dropQueuedWrites(SerialConnection *conn, quint8 updateStatus);
    void dropWrite(SerialConnection *conn, CommVariable *v, quint8 writeStatus, quint8 updateStatus);
    void markLinkLost(SerialConnection *conn);

    SerialTraits m_serial;
    SerialLimits m_limits;
    QTimer *runTimer = nullptr;
    RWSocket *m_socket = nullptr;
    qint32 m_outstanding = 0;
};
