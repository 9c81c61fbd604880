#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// Reads one HTTP/1.1 response from the bytes of its connection as they
// arrive, however they are cut: the status line and header fields, then
// the body as its framing says (a length, chunks, or the connection's
// close), handing the body's bytes (still in their content coding) on.
// It knows when the message is whole, and refuses a message that is not
// what its head announced: fewer bytes before the close, or any byte after
// its end. No sockets or timers, so every cut of a stream can be tried.
class HttpResponseReader
{
public:
    enum class State { Head, Body, Done, Failed };
    enum class Framing { None, Length, Chunked, Close };

    // The head is complete; false refuses the response before any byte of
    // its body is handed on.
    using HeadHandler = std::function<bool()>;
    // Body bytes; false stops the reading.
    using BodyHandler = std::function<bool(const char* data, qint64 size)>;

    // A head larger than this is refused.
    static constexpr int kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxFields = 200;

    // False once the response is refused or a handler stopped it.
    bool feed(const char* data, qint64 size, const HeadHandler& head, const BodyHandler& body);
    // The peer ended the connection: ends a body framed by the close, and
    // refuses a message cut short. False when the message is not whole.
    bool closed();

    bool isComplete() const { return m_state == State::Done; }
    // Why the response was refused, for the log.
    QString failure() const { return m_failure; }

    int status() const { return m_status; }
    // The field's values joined by ", " (names compared without case);
    // empty when absent.
    QByteArray field(const QByteArray& name) const;
    // The announced length of the body on the wire, -1 without one.
    qint64 contentLength() const { return m_framing == Framing::Length ? m_length : -1; }
    // Body bytes handed on so far.
    qint64 bodyBytes() const { return m_bodyBytes; }
    // The server ends the connection after this response.
    bool closesConnection() const { return m_closes; }

private:
    bool fail(const QString& why);
    bool readHead(const HeadHandler& head);
    bool parseHead();
    bool readChunks(const char*& data, qint64& size, const BodyHandler& body);
    // A line of the chunked framing, without its CR LF; false while it is
    // not complete.
    bool takeLine(const char*& data, qint64& size, QByteArray* line);

    enum class Chunk { Size, Data, DataEnd, Trailer };

    State m_state = State::Head;
    QByteArray m_head;
    QString m_failure;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    Framing m_framing = Framing::None;
    qint64 m_length = -1;
    qint64 m_left = 0;
    qint64 m_bodyBytes = 0;
    bool m_closes = false;
    Chunk m_chunk = Chunk::Size;
    QByteArray m_line;
    int m_trailerBytes = 0;
};
