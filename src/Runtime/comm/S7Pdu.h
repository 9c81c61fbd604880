#pragma once

#include "CommVariable.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// S7 communication PDUs as the S7-compatible lines and the gateway speak
// them: job requests (read and write variable) and their ack-data answers.
class S7Pdu
{
public:
    enum Line { Line200, Line300 };
    enum : quint8 { FunctionRead = 4, FunctionWrite = 5, ReturnOk = 0xFF };
    static constexpr int MaxPayload = 188;
    static constexpr int ItemOverhead = 12;
    static constexpr int HeaderSize = 12;

    // One variable address item (0x12 0x0A 0x10 ...).
    struct Item
    {
        quint8 transport = 0;
        quint16 count = 0;
        quint16 db = 0;
        quint8 area = 0;
        quint32 address = 0;
    };
    // One data item of a write request.
    struct DataItem
    {
        quint8 transport = 0;
        quint16 length = 0;
        QByteArray value;
    };
    // The parts of an ack-data header the services read; `valid` is false
    // when the received bytes cannot hold what the header claims.
    struct Ack
    {
        bool valid = false;
        quint16 paramLength = 0;
        quint8 errorClass = 0;
        quint8 errorCode = 0;
        quint8 function = 0;
        quint8 varNum = 0;
        int dataOffset = 0;
        bool s7Error() const { return errorClass != 0 || errorCode != 0; }
    };
    // One item of a read answer; `bytes` is what it delivered.
    struct ReadItem
    {
        quint8 returnCode = 0;
        quint8 transport = 0;
        QByteArray bytes;
        bool delivered() const { return returnCode == ReturnOk && (transport == 4 || transport == 9); }
    };

    static bool isTimer200(int area) { return area == 0x1F; }
    static bool isCounter200(int area) { return area == 0x1E; }
    static bool isCounter300(const CommVariable &v) { return v.area == 0x1C || v.dataType == 25; }
    static bool isTimer300(const CommVariable &v) { return v.area == 0x1D || v.dataType == 24; }
    static bool isBit(const CommVariable &v) { return v.dataType == 9; }
    // S7-300 timers the variable covers: its length counts 4 host bytes per
    // timer (a length of 2, one PLC word, is one timer too).
    static int timers300(const CommVariable &v) { return qMax(1, (v.length + 3) / 4); }
    static bool knownArea(Line line, int area);

    // Bytes the variable takes in a read answer.
    static int answerSize(Line line, const CommVariable &v);
    // Address units per element of the area and answer bytes per element
    // (200 timers 4/5, 200 counters 2/3, 300 counters and timers 2/2, else 1/1).
    static void elementSizes(Line line, int area, int *lengthPerElement, int *answerPerElement);

    // The read item of a variable or range; false when it cannot be encoded.
    static bool readItem(Line line, const CommVariable &v, Item *out);
    // Variable address item and data item of a write; `value` holds the
    // PLC-order bytes (for 200 timers five per timer, counters three).
    static bool writeItem(Line line, const CommVariable &v, const QByteArray &value, Item *spec, DataItem *data);

    static QByteArray encodeItem(const Item &item);
    static QByteArray readJob(const QList<Item> &items);
    static QByteArray writeJob(const QList<Item> &items, const QList<DataItem> &data);

    static Ack parseAck(const QByteArray &pdu);
    // Up to `count` read items from the data part; stops at the first item
    // that would run past the received bytes.
    static QList<ReadItem> readItems(const QByteArray &pdu, const Ack &ack, int count);
    // The return codes of a write acknowledgement, at most `count`.
    static QByteArray writeReturnCodes(const QByteArray &pdu, const Ack &ack, int count);
};
