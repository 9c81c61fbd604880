#pragma once

#include "SerialRecordLayout.h"

#include <QByteArray>
#include <QtGlobal>

// The 270-byte request record that the Modbus-family services exchange
// with the remote box. Multi-byte fields are little-endian; the box sends
// the record back with the data and a status byte filled in.
class DriverMessage
{
public:
    static constexpr SerialRecordLayout Layout = SerialRecordLayout::of(SerialRecordLayout::Modbus);
    static constexpr int Size = Layout.size;
    static constexpr int OperationAt = Layout.operationAt;
    static constexpr int StationAt = Layout.stationAt;
    static constexpr int DirectionAt = Layout.directionAt;
    static constexpr int AreaAt = Layout.areaAt;
    static constexpr int StartAt = Layout.startAt;
    static constexpr int CountAt = Layout.countAt;
    static constexpr int DataAt = Layout.dataAt;
    static constexpr int DataSize = Layout.dataSize;
    static constexpr int StatusAt = Layout.statusAt;

    enum Direction : quint8 { Read = 0, Write = 1 };
    enum Status : quint8 { Good = 0, NoAnswer = 1, Error = 2, PortError = 4 };

    DriverMessage();
    explicit DriverMessage(const QByteArray &record);
    DriverMessage(const char *record, int size);

    quint8 operation() const { return byte(OperationAt); }
    quint8 station() const { return byte(StationAt); }
    quint8 direction() const { return byte(DirectionAt); }
    quint8 area() const { return byte(AreaAt); }
    quint16 start() const { return word(StartAt); }
    quint16 count() const { return word(CountAt); }
    quint8 status() const { return byte(StatusAt); }
    const char *data() const { return m_bytes.constData() + DataAt; }

    void setStatus(quint8 s) { m_bytes[StatusAt] = char(s); }
    void setDirection(quint8 d) { m_bytes[DirectionAt] = char(d); }
    // Copies at most the data area's size; returns the bytes copied.
    int setData(const char *src, int n, int at = 0);
    char *data() { return m_bytes.data() + DataAt; }

    const QByteArray &bytes() const { return m_bytes; }
    char *record() { return m_bytes.data(); }

private:
    quint8 byte(int at) const { return quint8(m_bytes.at(at)); }
    quint16 word(int at) const { return quint16(byte(at) | (quint16(byte(at + 1)) << 8)); }

    QByteArray m_bytes;
};
