/*
 * Parses one HTTP/1.x response from bytes that arrive in pieces of any size. feed() moves the
 * state from Head through Body to Done, and bytes left over in one state go on to the next within
 * the same call. parseHead() decides how the body is delimited, the head handler may then refuse
 * it, and body bytes go straight to the body handler without being stored. Call closed() when the
 * connection ends, since a body without a length or chunks is complete only then. Failed is final:
 * no method here leaves it.
 */
#include "HttpResponseReader.h"

#include <QList>

#include <cctype>
#include <cstring>

namespace {

// A chunk-size line or a trailer field longer than this is no such line.
const int kMaxLineBytes = 8192;

bool isTokenChar(char c)
{
    static const char extra[] = "!#$%&'*+-.^_`|~";
    // strchr also finds the terminating zero of the string, so '\0' has to be ruled out first.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || (c != '\0' && std::strchr(extra, c) != nullptr);
}

bool isToken(const QByteArray& text)
{
    // Without this the loop below would accept an empty name.
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// The comma-separated items of a field value, trimmed, in lower case.
QList<QByteArray> items(const QByteArray& value)
{
    // Empty items are kept: "5," gives "5" and "", and an empty value gives one empty item.
    QList<QByteArray> out;
    for (const QByteArray& item : value.split(','))
        out.append(item.trimmed().toLower());
    return out;
}

} // namespace

// Returns false so that a caller can fail and leave in one statement.
bool HttpResponseReader::fail(const QString& why)
{
    m_state = State::Failed;
    m_failure = why;
    return false;
}

// Joins repeated fields in order of arrival, so two lines with "a" and "b" read as "a, b". An
// absent field and an empty one both give an empty result.
QByteArray HttpResponseReader::field(const QByteArray& name) const
{
    const QByteArray wanted = name.toLower();
    QByteArray out;
    for (const auto& f : m_fields) {
        if (f.first != wanted)
            continue;
        if (!out.isEmpty())
            out += ", ";
        out += f.second;
    }
    return out;
}

// Returns false once the response has failed, even for an empty piece. Otherwise the whole piece
// has been consumed.
bool HttpResponseReader::feed(const char* data, qint64 size, const HeadHandler& head, const BodyHandler& body)
{
    while (size > 0) {
        switch (m_state) {
        case State::Failed:
            return false;
        case State::Done:
            // The message ended: whatever follows is not part of the file.
            return fail(QStringLiteral("bytes after the end of the response"));
        case State::Head: {
            const int before = m_head.size();
            // The 4 extra bytes leave space for the closing CR LF CR LF. An unfinished head above
            // kMaxHeadBytes fails below, so room is at least 4 here.
            const qint64 room = kMaxHeadBytes + 4 - before;
            const qint64 take = qMin(size, room);
            m_head.append(data, int(take));
            int end = -1;
            // The end mark may be split between pieces, so the scan steps back two bytes. With
            // "A\r\n\r" held and "\n" arriving, before is 4, the scan starts at the '\n' at index
            // 2 and end becomes 5.
            for (int i = qMax(0, before - 2); i < m_head.size() && end < 0; ++i) {
                if (m_head.at(i) != '\n')
                    continue;
                if (i + 1 < m_head.size() && m_head.at(i + 1) == '\n')
                    end = i + 2;
                else if (i + 2 < m_head.size() && m_head.at(i + 1) == '\r' && m_head.at(i + 2) == '\n')
                    end = i + 3;
            }
            if (end < 0) {
                if (m_head.size() > kMaxHeadBytes)
                    return fail(QStringLiteral("response head too large"));
                data += take;
                size -= take;
                break;
            }
            // Only the new bytes up to the end mark belong to the head; the rest stay in data for
            // the body.
            const qint64 used = end - before;
            data += used;
            size -= used;
            m_head.truncate(end);
            if (!readHead(head))
                return false;
            // The state may now be Head again after an interim answer, or Body or Done; the loop
            // handles what is left accordingly.
            break;
        }
        case State::Body:
            if (m_framing == Framing::Chunked) {
                if (!readChunks(data, size, body))
                    return false;
                break;
            }
            {
                // With a known length no more than m_left is taken, so surplus bytes meet the Done
                // case and fail. Without one, everything up to the close is body.
                const qint64 n = m_framing == Framing::Length ? qMin(size, m_left) : size;
                m_bodyBytes += n;
                if (!body(data, n))
                    return fail(QStringLiteral("stopped"));
                data += n;
                size -= n;
                if (m_framing == Framing::Length) {
                    m_left -= n;
                    if (m_left == 0)
                        m_state = State::Done;
                }
            }
            break;
        }
    }
    return m_state != State::Failed;
}

bool HttpResponseReader::readHead(const HeadHandler& head)
{
    if (!parseHead())
        return false;
    // Emptied so that the head after an interim answer starts from nothing.
    m_head.clear();
    // An interim answer; the response follows.
    if (m_status >= 100 && m_status < 200) {
        if (m_status == 101)
            return fail(QStringLiteral("protocol switch"));
        m_fields.clear();
        return true;
    }
    // Status, fields and framing are set by now, and no body byte has been delivered yet.
    if (!head())
        return fail(QStringLiteral("refused"));
    m_state = State::Body;
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_length == 0))
        m_state = State::Done;
    // This is -1 unless a length was given; for chunks, each size line sets it anew.
    m_left = m_length;
    return true;
}

bool HttpResponseReader::parseHead()
{
    QList<QByteArray> lines = m_head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The head ends with an empty line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return fail(QStringLiteral("empty head"));

    const QByteArray& statusLine = lines.first();
    // "HTTP/1.x NNN reason"
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine.at(8) != ' '
        || (statusLine.size() > 12 && statusLine.at(12) != ' '))
        return fail(QStringLiteral("no status line"));
    // In "HTTP/1.1 200" the minor version is at index 7 and the status at 9 to 11.
    const char minor = statusLine.at(7);
    if (minor != '0' && minor != '1')
        return fail(QStringLiteral("HTTP version"));
    m_status = 0;
    for (int i = 9; i < 12; ++i) {
        const char c = statusLine.at(i);
        if (c < '0' || c > '9')
            return fail(QStringLiteral("status"));
        m_status = m_status * 10 + (c - '0');
    }
    if (m_status < 100)
        return fail(QStringLiteral("status"));

    m_fields.clear();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        // A line that continues the previous field is refused, not joined to it.
        if (line.isEmpty() || line.at(0) == ' ' || line.at(0) == '\t')
            return fail(QStringLiteral("folded or empty field line"));
        const int colon = line.indexOf(':');
        // Covers a missing colon (-1) and an empty name (0). The name is not trimmed first, so
        // "Name :" fails on its space.
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(QStringLiteral("field name"));
        if (m_fields.size() >= kMaxFields)
            return fail(QStringLiteral("too many fields"));
        m_fields.append({line.left(colon).toLower(), line.mid(colon + 1).trimmed()});
    }

    const QList<QByteArray> connection = items(field("connection"));
    // HTTP/1.1 keeps the connection unless told to close it; 1.0 closes it unless told to keep it.
    m_closes = connection.contains("close") || (minor == '0' && !connection.contains("keep-alive"));

    m_length = -1;
    // These statuses have no body whatever their fields say, so this test comes before the length
    // fields are read.
    if (m_status < 200 || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        return true;
    }
    const QByteArray transfer = field("transfer-encoding");
    if (!transfer.isEmpty()) {
        // Only chunks are asked for (and 1.0 has none).
        if (minor == '0' || items(transfer) != QList<QByteArray>{"chunked"})
            return fail(QStringLiteral("transfer coding"));
        // Returning here means Content-Length is ignored when chunks are used.
        m_framing = Framing::Chunked;
        m_chunk = Chunk::Size;
        return true;
    }
    const QByteArray length = field("content-length");
    if (!length.isEmpty()) {
        // Repeated or listed lengths must agree.
        for (const QByteArray& item : items(length)) {
            // 18 digits always fit in a qint64, so the conversion below cannot overflow.
            if (item.isEmpty() || item.size() > 18)
                return fail(QStringLiteral("content length"));
            for (const char c : item) {
                if (c < '0' || c > '9')
                    return fail(QStringLiteral("content length"));
            }
            const qint64 v = item.toLongLong();
            // m_length is still -1 at the first item. "42, 42" passes, while "42, 43" fails at the
            // second.
            if (m_length >= 0 && v != m_length)
                return fail(QStringLiteral("content lengths differ"));
            m_length = v;
        }
        m_framing = Framing::Length;
        return true;
    }
    m_framing = Framing::Close;
    // Only the close marks the end of this body, so the connection cannot be kept even if
    // keep-alive was sent.
    m_closes = true;
    return true;
}

// False means either that the line is unfinished, with its start kept in m_line for the next
// piece, or that it is too long. Callers tell the two apart by m_state.
bool HttpResponseReader::takeLine(const char*& data, qint64& size, QByteArray* line)
{
    const void* found = memchr(data, '\n', size_t(size));
    const qint64 n = found ? static_cast<const char*>(found) - data + 1 : size;
    if (m_line.size() + n > kMaxLineBytes + 2)
        return fail(QStringLiteral("line too long"));
    m_line.append(data, int(n));
    data += n;
    size -= n;
    if (!found)
        return false;
    m_line.chop(1);
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    *line = m_line;
    m_line.clear();
    return true;
}

// For "4\r\nWiki\r\n0\r\n\r\n" the steps are Size (m_left 4), Data, DataEnd, Size (0), Trailer,
// and the empty line gives Done. Bytes after that stay in data, and feed() rejects them.
bool HttpResponseReader::readChunks(const char*& data, qint64& size, const BodyHandler& body)
{
    while (size > 0 && m_state == State::Body) {
        QByteArray line;
        switch (m_chunk) {
        case Chunk::Size: {
            if (!takeLine(data, size, &line))
                return m_state != State::Failed;
            int i = 0;
            while (i < line.size() && isxdigit(uchar(line.at(i))))
                ++i;
            // 15 hex digits are 60 bits and fit in a qint64; a 16th could overflow it. "1A;x"
            // gives i = 2 and a size of 26.
            if (i == 0 || i > 15)
                return fail(QStringLiteral("chunk size"));
            const qint64 n = line.left(i).toLongLong(nullptr, 16);
            // Only an extension may follow the size.
            const QByteArray rest = line.mid(i).trimmed();
            if (!rest.isEmpty() && !rest.startsWith(';'))
                return fail(QStringLiteral("chunk size"));
            m_left = n;
            m_chunk = n == 0 ? Chunk::Trailer : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            // A chunk may span several pieces; m_left carries the remainder from call to call.
            const qint64 n = qMin(size, m_left);
            m_bodyBytes += n;
            if (!body(data, n))
                return fail(QStringLiteral("stopped"));
            data += n;
            size -= n;
            m_left -= n;
            if (m_left == 0)
                m_chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd:
            if (!takeLine(data, size, &line))
                return m_state != State::Failed;
            // Anything between the data and its line end means the chunk was longer than its
            // stated size.
            if (!line.isEmpty())
                return fail(QStringLiteral("chunk end"));
            m_chunk = Chunk::Size;
            break;
        case Chunk::Trailer:
            if (!takeLine(data, size, &line))
                return m_state != State::Failed;
            if (line.isEmpty()) {
                m_state = State::Done;
                break;
            }
            // Trailer fields are dropped, but their total is limited too, as the line limit alone
            // would allow an endless run of them.
            m_trailerBytes += line.size();
            if (m_trailerBytes > kMaxHeadBytes)
                return fail(QStringLiteral("trailer too large"));
            break;
        }
    }
    return m_state != State::Failed;
}

bool HttpResponseReader::closed()
{
    switch (m_state) {
    case State::Done:
        return true;
    case State::Failed:
        return false;
    case State::Head:
        return fail(QStringLiteral("closed before the head ended"));
    case State::Body:
        // With a length or chunks, reaching this point means that the body was cut short.
        if (m_framing == Framing::Close) {
            m_state = State::Done;
            return true;
        }
        return fail(QStringLiteral("closed before the body ended"));
    }
    return false;
}
