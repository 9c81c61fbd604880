#include "HttpBodyInflater.h"

#include <zlib.h>

struct HttpBodyInflater::Stream {
    z_stream z = {};
    bool open = false;
};

namespace {
QByteArray normalised(const QByteArray& encoding)
{
    return encoding.trimmed().toLower();
}
}

bool HttpBodyInflater::unpacks(const QByteArray& contentEncoding)
{
    const QByteArray e = normalised(contentEncoding);
    return e == "gzip" || e == "x-gzip" || e == "deflate";
}

HttpBodyInflater::HttpBodyInflater(const QByteArray& contentEncoding)
    : d(std::make_unique<Stream>()), m_piece(kPieceSize, Qt::Uninitialized), m_deflate(normalised(contentEncoding) == "deflate")
{
    // gzip, or zlib for "deflate": 32 lets zlib tell them by their header.
    m_broken = !start(MAX_WBITS + 32);
}

HttpBodyInflater::~HttpBodyInflater()
{
    if (d->open)
        inflateEnd(&d->z);
}

bool HttpBodyInflater::start(int windowBits)
{
    if (d->open)
        inflateEnd(&d->z);
    d->z = z_stream();
    d->open = inflateInit2(&d->z, windowBits) == Z_OK;
    return d->open;
}

bool HttpBodyInflater::feed(const QByteArray& packed, const std::function<bool(const char*, int)>& sink)
{
    if (m_broken)
        return false;
    const Bytef* in = reinterpret_cast<const Bytef*>(packed.constData());
    uInt left = uInt(packed.size());
    // A full piece may leave more unpacked bytes inside zlib.
    bool pieceFull = false;
    while (left > 0 || pieceFull) {
        if (m_ended) {
            // Another gzip member may follow; anything else after the end
            // is not part of the body.
            if (left == 0 || m_deflate || in[0] != 0x1f || !start(MAX_WBITS + 16))
                return true;
            m_ended = false;
        }
        d->z.next_in = const_cast<Bytef*>(in);
        d->z.avail_in = left;
        d->z.next_out = reinterpret_cast<Bytef*>(m_piece.data());
        d->z.avail_out = uInt(m_piece.size());
        const int r = inflate(&d->z, Z_NO_FLUSH);
        if (r == Z_DATA_ERROR && m_deflate && !m_started) {
            // Some servers send "deflate" without the zlib header.
            m_started = true;
            if (!start(-MAX_WBITS)) {
                m_broken = true;
                return false;
            }
            continue;
        }
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
            m_broken = true;
            return false;
        }
        const int produced = m_piece.size() - int(d->z.avail_out);
        const uInt used = left - d->z.avail_in;
        if (used > 0 || produced > 0)
            m_started = true;
        in += used;
        left = d->z.avail_in;
        pieceFull = d->z.avail_out == 0 && r != Z_STREAM_END;
        if (r == Z_STREAM_END)
            m_ended = true;
        if (produced > 0) {
            if (!sink(m_piece.constData(), produced))
                return false;
        } else if (used == 0 && r != Z_STREAM_END) {
            // Nothing taken and nothing given: zlib needs more than is here.
            if (left == 0)
                break;
            m_broken = true;
            return false;
        }
    }
    return true;
}
