#pragma once

#include <QByteArray>
#include <QtGlobal>

// The 270-byte request record that the Modbus-family services exchange
// with the remote box. Multi-byte fields are little-endian; the box sends
// the record back with the data and a status byte filled in.
class DriverMessage
{
public:
    static constexpr int Size = 270;
    static constexpr int OperationAt = 0;
    static constexpr int StationAt = 4;
    static constexpr int DirectionAt = 5;
    static constexpr int AreaAt = 6;
    static constexpr int StartAt = 8;
    static constexpr int CountAt = 10;
    static constexpr int DataAt = 12;
    static constexpr int DataSize = 256;
    static constexpr int StatusAt = 268;

    enum Direction : quint8 { Read = 0, Write = 1 };
    enum Status : quint8 { Good = 0, NoAnswer = 1, Error = 2, PortError = 4 };

    DriverMessage();
    explicit DriverMessage(const QByteArray &record);
    DriverMessage(const char *record, int size);

    static DriverMessage request(Direction dir, quint8 station, quint8 area, quint16 start, quint16 count);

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
