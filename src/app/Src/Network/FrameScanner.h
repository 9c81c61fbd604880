#pragma once

#include "BasePacket.h"

#include <QByteArray>
#include <QtGlobal>

// Cuts the service's TCP byte stream into cloud frames; bytes in, frames
// out, nothing else (no socket, no timers).
//
// A start is a frame when its header holds (start byte 0xF0, protocol
// version 0x2xx, a command above 0x0FFF: the link takes no other) and the
// end byte 0xF1 lies where its length says.
//
// Invariant: the frames given out are exactly those a parse of the whole
// stream in one piece finds when it looks at its first byte and, after
// each frame, at the byte behind it, and one byte on wherever a start is
// no frame. So every frame the peer sent whole comes out once, in order,
// whatever bytes lie around and inside it and however the stream is cut.
// Only the start in step waits for its end; starts inside its span are
// looked at once it has proven false. Each byte is looked at a bounded
// number of times, and a run of junk with false starts in it is logged in
// one line.
class FrameScanner
{
public:
    static constexpr int HeaderSize = BasePacket::HeaderSize;
    // Header, the largest payload and the end byte.
    static constexpr int MaxFrameSize = HeaderSize + 0xFFFF + 1;

    struct Frame {
        const char* data = nullptr;
        int size = 0;
        qint64 offset = 0; // in the whole stream
    };

    void append(const char* data, int size);
    // The next whole frame; false when the bytes so far decide no more.
    // Its bytes stay valid until the next append() or next().
    bool next(Frame* frame);
    // Received bytes that may still become part of a frame.
    int bufferedBytes() const { return int(m_base + m_buffer.size() - m_step); }

private:
    quint8 at(qint64 offset) const { return quint8(m_buffer.at(int(offset - m_base))); }
    void skip(qint64 to, bool falseStart);
    void endRun();
    void logRun(const char* why);
    void compact();

    QByteArray m_buffer;
    qint64 m_base = 0; // stream offset of the buffer's first byte
    qint64 m_step = 0; // everything before it is given out or junk
    // The run of junk before m_step, if any.
    qint64 m_runFrom = -1;
    qint64 m_runFalseStarts = 0;
    bool m_runLogged = false;
};
