#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>
#include <thread>

// An HTTP server on a loopback address that makes up the body it serves as
// it sends it, so that a test can serve hundreds of megabytes, or a small
// packed body that unpacks to them, without storing any of it. One
// connection at a time; every request gets the body last set, or the
// script last set: bytes written out by the test, sent as they are.
class GeneratedBodyServer
{
public:
    // Bytes sent after a pause (which ends early when the peer goes).
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0;
    };
    enum class Content { Zeros, Pattern };
    enum class Framing { Length, Close, Chunked };

    struct Body {
        QByteArray encoding;            // "" (none), "gzip" or "deflate"
        qint64 size = 0;                // unpacked bytes
        Content content = Content::Zeros;
        Framing framing = Framing::Length;
        qint64 announcedLength = -1;    // a Content-Length to state instead of the true one
    };

    // The byte at `offset` of a Pattern body.
    static char patternByte(qint64 offset);
    static QByteArray expected(const Body& body);

    GeneratedBodyServer();
    ~GeneratedBodyServer();
    GeneratedBodyServer(const GeneratedBodyServer&) = delete;
    GeneratedBodyServer& operator=(const GeneratedBodyServer&) = delete;

    bool start(const QString& address = QStringLiteral("127.0.0.1"));
    QString url(const QString& path) const;
    // Packs the body at once when it is packed (a megabyte or so for
    // hundreds of zeros' megabytes).
    void setBody(const Body& body);
    // Every later connection is answered with these pieces, then closed.
    void setScript(const QVector<Piece>& script);
    quint16 port() const { return m_port; }
    // The head of the last request.
    QByteArray lastRequest() const;
    // Body bytes handed to the system on the last connection.
    qint64 bytesSent() const { return m_sent.load(); }
    // Connections served to their end or to the peer's close.
    int connectionsDone() const { return m_done.load(); }

private:
    void serve();
    void answer(int connection);
    void play(int connection, const QVector<Piece>& script);
    bool pause(int connection, int ms);
    bool sendAll(int connection, const char* data, qint64 size, bool countAsBody);

    int m_listen = -1;
    quint16 m_port = 0;
    QString m_address;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_done{0};
    // Read by the serving thread only between connections' starts; set
    // before the request it answers is made.
    Body m_body;
    QByteArray m_packed;
    mutable std::mutex m_mutex;
    QVector<Piece> m_script;
    bool m_scripted = false;
    QByteArray m_request;
};
