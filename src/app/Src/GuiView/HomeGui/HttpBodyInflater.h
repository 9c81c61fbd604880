#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Unpacks an HTTP body sent with "Content-Encoding: gzip" or "deflate" as
// it arrives: each packed piece is unpacked into pieces of at most
// pieceSize bytes handed to a sink, so that however far a body unpacks,
// no more than one piece of it is held at a time.
class HttpBodyInflater
{
public:
    static constexpr int kPieceSize = 256 * 1024;

    // True for the encodings this class unpacks; any other is stored as sent.
    static bool unpacks(const QByteArray& contentEncoding);

    explicit HttpBodyInflater(const QByteArray& contentEncoding);
    ~HttpBodyInflater();
    HttpBodyInflater(const HttpBodyInflater&) = delete;
    HttpBodyInflater& operator=(const HttpBodyInflater&) = delete;

    // The sink returns false to stop. False when the packed bytes are
    // broken or the sink stopped.
    bool feed(const QByteArray& packed, const std::function<bool(const char*, int)>& sink);
    // The packed stream came to its end (a cut body never does).
    bool complete() const { return m_ended; }

private:
    bool start(int windowBits);

    struct Stream;
    std::unique_ptr<Stream> d;
    QByteArray m_piece;
    bool m_deflate = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_broken = false;
};
