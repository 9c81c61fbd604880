#pragma once

#include <QByteArray>
#include <QtGlobal>

// The fixed 260-byte record the S7 lines exchange with the remote box:
// request, management (init, MPI link) and answer forms.
class BoxMessage
{
public:
    static constexpr int Size = 260;
    // Read and write requests go to the tunnel with this length.
    static constexpr int JobFlag = 1024;
    static constexpr int RequestPduOffset = 12;
    static constexpr int AnswerPduOffset = 16;
    static constexpr int MaxRequestPdu = Size - RequestPduOffset;
    static constexpr int MaxAnswerPdu = 257 - AnswerPduOffset;
    enum Kind : quint8 { KindRead = 1, KindWrite = 2 };
    enum : quint8 { ErrNone = 0, ErrFailed = 1, ErrLinkNotice = 4 };
    enum : quint8 { SaddrInitialised = 0xFF, SaddrNotInitialised = 0xFE };
    enum : quint32 { MsgTypeLinkAnswer = 4 };

    BoxMessage();
    explicit BoxMessage(const QByteArray &record);
    BoxMessage(const char *record, int size);

    static BoxMessage request(quint8 seq, quint8 station, Kind kind, const QByteArray &pdu);
    static BoxMessage initDriver(quint8 busParameter, quint32 baud, quint8 ppiFlag);
    static BoxMessage createMpiLink(quint8 station);

    const QByteArray &bytes() const { return m_bytes; }
    char *data() { return m_bytes.data(); }

    // Answer form.
    quint32 msgType() const;
    quint8 err() const { return byte(14); }
    quint8 saddr() const { return byte(257); }
    // The S7 ack-data PDU, never longer than the record holds.
    QByteArray answerPdu() const;
    // Request form.
    quint8 station() const { return byte(9); }
    quint8 kind() const { return byte(10); }
    QByteArray requestPdu() const;

    quint8 byte(int at) const { return quint8(m_bytes.at(at)); }

private:
    QByteArray m_bytes;
};
