/*
 * Serves generated or scripted HTTP replies from one background thread over plain sockets. start()
 * binds and launches serve(), which takes connections in turn and hands each to answer(); that
 * reads the request's head, then either plays the script or sends headers and a body made piece by
 * piece. Writing goes through sendAll() and idle waits through pause(), and both look at
 * m_stopping so that the destructor can join the thread. The mutex guards the script, its flag and
 * the last request, while the counters are atomic.
 */
#include "GeneratedBodyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <vector>

namespace {
// The body is made, packed and sent in steps of at most this size, so an unpacked body of any
// length needs one such buffer.
constexpr qint64 kPiece = 64 * 1024;

void fill(char* out, qint64 offset, qint64 size, GeneratedBodyServer::Content content)
{
    // The offset counts from the body's start, not the piece's, so pieces join without a seam and
    // match what expected() builds in one go.
    for (qint64 i = 0; i < size; ++i)
        out[i] = content == GeneratedBodyServer::Content::Zeros ? '\0' : GeneratedBodyServer::patternByte(offset + i);
}
}

char GeneratedBodyServer::patternByte(qint64 offset)
{
    // The product alone would repeat every 256 bytes. The shifted term adds 1 for each 4096-byte
    // block, so offset 0 gives 0 but offset 4096 gives 1, and a block that is lost or swapped with
    // its neighbour shows up. The whole pattern repeats after 1 MiB.
    return char((offset * 31 + (offset >> 12)) & 0xFF);
}

QByteArray GeneratedBodyServer::expected(const Body& body)
{
    QByteArray out(int(body.size), '\0');
    fill(out.data(), 0, body.size, body.content);
    return out;
}

GeneratedBodyServer::GeneratedBodyServer() = default;

GeneratedBodyServer::~GeneratedBodyServer()
{
    // The order matters: the flag is set before shutdown() wakes the blocked accept4(), so serve()
    // sees it and returns. The descriptor is closed only after the join, when the thread can no
    // longer use it.
    m_stopping = true;
    if (m_listen >= 0)
        shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        close(m_listen);
}

bool GeneratedBodyServer::start(const QString& address)
{
    m_address = address;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    // Takes a numeric IPv4 address only; a host name makes start() fail. The port was left 0, so
    // the system picks a free one, which getsockname() reads back.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr) != 1
        || bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listen, 4) != 0)
        return false;
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { serve(); });
    return true;
}

QString GeneratedBodyServer::url(const QString& path) const
{
    return QStringLiteral("http://%1:%2/%3").arg(m_address).arg(m_port).arg(path);
}

void GeneratedBodyServer::setBody(const Body& body)
{
    {
        // Leaves script mode, so whichever of setBody() and setScript() was called last decides
        // the reply.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scripted = false;
    }
    m_body = body;
    m_packed.clear();
    if (body.encoding.isEmpty())
        return;
    z_stream z = {};
    // 16: a gzip wrapper; plain windowBits: zlib's, as "deflate" asks.
    deflateInit2(&z, 9, Z_DEFLATED, body.encoding == "gzip" ? MAX_WBITS + 16 : MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<char> in(kPiece), out(kPiece);
    for (qint64 offset = 0;;) {
        const qint64 n = qMin(kPiece, body.size - offset);
        fill(in.data(), offset, n, body.content);
        offset += n;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = uInt(n);
        // The last piece carries Z_FINISH: 150000 bytes go in as 65536, 65536 and 18928. A size of
        // 0 finishes on the first round, which still yields a valid empty stream.
        const int flush = offset >= body.size ? Z_FINISH : Z_NO_FLUSH;
        int r = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            r = deflate(&z, flush);
            // A completely filled output buffer may mean that more is waiting, so deflate() runs
            // again until it leaves room.
            m_packed.append(out.data(), int(out.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && r == Z_STREAM_END)
            break;
    }
    deflateEnd(&z);
}

void GeneratedBodyServer::setScript(const QVector<Piece>& script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = script;
    m_scripted = true;
}

QByteArray GeneratedBodyServer::lastRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_request;
}

bool GeneratedBodyServer::pause(int c, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return true;
        pollfd p = {c, POLLIN, 0};
        // Waits at most 50 ms at a time, to notice a stopping server. False means that the peer
        // closed, the connection failed or the server is stopping; true means that the full time
        // passed.
        if (poll(&p, 1, int(qMin<qint64>(50, left))) > 0) {
            char b;
            // The peer went (or sent what nobody reads).
            if (recv(c, &b, 1, MSG_DONTWAIT) <= 0)
                return false;
        }
    }
    return false;
}

void GeneratedBodyServer::play(int c, const QVector<Piece>& script)
{
    for (const Piece& piece : script) {
        if (piece.pauseMs > 0 && !pause(c, piece.pauseMs))
            return;
        // Every script byte counts as body in bytesSent(), including any status line and headers
        // the test wrote.
        if (!sendAll(c, piece.bytes.constData(), piece.bytes.size(), true))
            return;
    }
    shutdown(c, SHUT_WR);
    pause(c, 2000);
}

void GeneratedBodyServer::serve()
{
    while (!m_stopping) {
        const int c = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            if (m_stopping)
                return;
            continue;
        }
        answer(c);
        close(c);
        // Counted after the close, and also for connections that ended early.
        ++m_done;
    }
}

bool GeneratedBodyServer::sendAll(int connection, const char* data, qint64 size, bool countAsBody)
{
    while (size > 0) {
        pollfd p = {connection, POLLOUT, 0};
        // Waits in steps, so that a stopping server does not hang on a
        // peer that stopped reading.
        if (poll(&p, 1, 200) == 0) {
            if (m_stopping)
                return false;
            continue;
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. The call may take only part of the data; the rest goes out
        // in later rounds.
        const ssize_t n = send(connection, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        if (countAsBody)
            m_sent += n;
    }
    return true;
}

void GeneratedBodyServer::answer(int c)
{
    m_sent = 0;
    // The request's head, bounded; its contents do not matter.
    QByteArray head;
    char buffer[4096];
    // The limit is checked before each read of up to 4096 bytes, so the head can end slightly
    // above 65536.
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
        pollfd p = {c, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            return;
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, int(n));
    }
    QVector<Piece> script;
    bool scripted = false;
    {
        // The script is copied under the lock and played after its release, so lastRequest() and
        // setScript() need not wait for a slow connection.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_request = head;
        script = m_script;
        scripted = m_scripted;
    }
    if (scripted) {
        play(c, script);
        return;
    }
    const Body body = m_body;
    const bool packed = !body.encoding.isEmpty();
    const qint64 wireSize = packed ? m_packed.size() : body.size;
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (packed)
        reply += "Content-Encoding: " + body.encoding + "\r\n";
    // A stated length changes only the header: the loop below still sends wireSize bytes, so a
    // test can announce more or less than arrives. It is written with any framing, even beside the
    // chunked header.
    if (body.announcedLength >= 0)
        reply += "Content-Length: " + QByteArray::number(body.announcedLength) + "\r\n";
    else if (body.framing == Framing::Length)
        reply += "Content-Length: " + QByteArray::number(wireSize) + "\r\n";
    if (body.framing == Framing::Chunked)
        reply += "Transfer-Encoding: chunked\r\n";
    reply += "\r\n";
    if (!sendAll(c, reply.constData(), reply.size(), false))
        return;
    std::vector<char> piece(kPiece);
    for (qint64 offset = 0; offset < wireSize;) {
        const qint64 n = qMin(kPiece, wireSize - offset);
        const char* data = piece.data();
        if (packed)
            data = m_packed.constData() + offset;
        else
            fill(piece.data(), offset, n, body.content);
        if (body.framing == Framing::Chunked) {
            // Chunk sizes are hexadecimal: a full piece of 65536 bytes is announced as "10000".
            // These lines are left out of bytesSent().
            const QByteArray size = QByteArray::number(n, 16) + "\r\n";
            if (!sendAll(c, size.constData(), size.size(), false))
                return;
        }
        if (!sendAll(c, data, n, true))
            return;
        if (body.framing == Framing::Chunked && !sendAll(c, "\r\n", 2, false))
            return;
        offset += n;
    }
    // The zero-sized chunk ends the body. An early return above skips it, leaving the reply
    // visibly cut short.
    if (body.framing == Framing::Chunked)
        sendAll(c, "0\r\n\r\n", 5, false);
    // Closing the sending side is what marks the end of the body under Framing::Close, where no
    // header gives a length.
    shutdown(c, SHUT_WR);
    // Lets the peer read to the end before the connection goes.
    pause(c, 2000);
}
