#include "FrameScanner.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace {
const quint8 kStart = BasePacket::StartByte;
const quint8 kEnd = BasePacket::EndByte;
// A run of junk this long is logged before a frame ends it, so an endless
// one still shows.
const qint64 kLongRun = 1 << 20;

bool headerHolds(const char* header)
{
    // The protocol version is 0x200 plus a small per-command step. A start
    // with a command the link refuses can hold no frame: taken as one, it
    // would swallow the frames inside its span.
    return qFromLittleEndian<quint16>(header + BasePacket::VersionOffset) >> 8 == 0x02
        && qFromLittleEndian<quint16>(header + BasePacket::CommandOffset) > 0x0FFF;
}
} // namespace

void FrameScanner::append(const char* data, int size)
{
    compact();
    if (size > 0)
        m_buffer.append(data, size);
}

bool FrameScanner::next(Frame* frame)
{
    compact();
    const qint64 end = m_base + m_buffer.size();
    while (m_step < end) {
        const char* here = m_buffer.constData() + (m_step - m_base);
        if (quint8(*here) != kStart) {
            const void* hit = std::memchr(here, kStart, size_t(end - m_step));
            skip(hit ? m_step + (static_cast<const char*>(hit) - here) : end, false);
            continue;
        }
        if (end - m_step < HeaderSize)
            return false;
        if (!headerHolds(here)) {
            skip(m_step + 1, true);
            continue;
        }
        const qint64 frameEnd = m_step + HeaderSize + qFromLittleEndian<quint16>(here + BasePacket::PayloadLengthOffset) + 1;
        // The start in step holds the scan until its end byte is in.
        if (frameEnd > end)
            return false;
        if (at(frameEnd - 1) != kEnd) {
            skip(m_step + 1, true);
            continue;
        }
        endRun();
        frame->data = here;
        frame->size = int(frameEnd - m_step);
        frame->offset = m_step;
        m_step = frameEnd;
        return true;
    }
    return false;
}

void FrameScanner::skip(qint64 to, bool falseStart)
{
    if (m_runFrom < 0) {
        m_runFrom = m_step;
        m_runFalseStarts = 0;
        m_runLogged = false;
    }
    m_runFalseStarts += falseStart ? 1 : 0;
    m_step = to;
    if (m_step - m_runFrom >= kLongRun)
        logRun("still no frame");
}

void FrameScanner::endRun()
{
    if (m_runFrom < 0)
        return;
    logRun("frame follows");
    m_runFrom = -1;
}

void FrameScanner::logRun(const char* why)
{
    // Bytes before a start byte alone are dropped without a word.
    if (m_runFalseStarts == 0 || m_runLogged)
        return;
    qDebug().noquote() << QString::asprintf("L2 resync: %lld false frame starts in %lld bytes from byte %lld, %s",
                                            m_runFalseStarts, m_step - m_runFrom, m_runFrom, why);
    m_runLogged = true;
}

void FrameScanner::compact()
{
    const qint64 dead = m_step - m_base;
    if (dead <= 0)
        return;
    // Moving the kept bytes costs their length: only once half the buffer
    // is dead, so each byte is moved a bounded number of times.
    if (dead == m_buffer.size())
        m_buffer.clear();
    else if (dead >= m_buffer.size() / 2)
        m_buffer.remove(0, int(dead));
    else
        return;
    m_base = m_step;
}
