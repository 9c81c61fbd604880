#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QtGlobal>

// A PLC's memory that answers S7 read-variable and write-variable jobs with
// ack-data PDUs, for the stand-ins of the gateway and of the bus behind the
// remote box. Byte areas are addressed in bits (byte x 8 + bit); the
// counter and timer areas by element: 200-family timers (0x1F) five bytes
// each, 200-family counters (0x1E) three, S7 counters and timers (0x1C,
// 0x1D) one word.
class S7PlcSimulator
{
public:
    // Bytes of an area (and block); grows as it is written.
    QByteArray memory(int area, int db = 0) const;
    void setMemory(int area, int db, int offset, const QByteArray &bytes);

    // Answer PDU for a job PDU; an empty array for something that is no job.
    QByteArray answer(const QByteArray &job);

    // Answers carry this error class and code in their header (0, 0 = none).
    void setHeaderError(quint8 errorClass, quint8 errorCode)
    {
        m_errorClass = errorClass;
        m_errorCode = errorCode;
    }
    // Items of this area are refused with return code 0x0A.
    void setRefusedArea(int area) { m_refusedArea = area; }
    int jobs() const { return m_jobs; }

    static int elementSize(int area);

private:
    QByteArray &block(int area, int db);
    QByteArray readItem(quint8 transport, quint16 count, quint16 db, quint8 area, quint32 address);
    quint8 writeItem(quint8 transport, quint16 count, quint16 db, quint8 area, quint32 address,
                     const QByteArray &value);

    QHash<QPair<int, int>, QByteArray> m_blocks;
    quint8 m_errorClass = 0;
    quint8 m_errorCode = 0;
    int m_refusedArea = -1;
    int m_jobs = 0;
};
