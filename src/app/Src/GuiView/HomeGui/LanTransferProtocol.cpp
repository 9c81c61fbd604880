/*
 * Builds the datagrams of both ends of a LAN transfer and reads them back. A search request or
 * reply stands alone, while everything else is a prefix of fixed size followed by a body that
 * opens with its own code. The dialect, chosen from the version in a search reply, fixes the
 * prefix on the sender's side; the receiver's functions know the long one. Byte order differs from
 * field to field, so a builder and its reader must change together. Readers check lengths before
 * they touch a field, and report a datagram they can't read through their result.
 */
#include "LanTransferProtocol.h"

#include <QStringList>

namespace LanTransfer {

const char* const ReceiverVersion = "M1.01";
const char* const BusyVersion = "Busy...";
// Stands in for the version when a search reply carries none, which makes dialectForVersion choose
// the short dialect.
const char* const NoVersion = "1.01B";

namespace {

const QString DefaultProjectName = QStringLiteral("myProject");

// Codes go out low byte first, so 0xD2FF is sent as FF D2 and each code on the wire starts with
// FF.
void putCode(QByteArray& out, quint16 code)
{
    out.append(char(code & 0xFF));
    out.append(char(code >> 8));
}

void putLe16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

// High byte first, used for the port in requests and the file checksum: port 4636 (0x121C) goes
// out as 12 1C. The port in a search reply is low byte first instead.
void putBe16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void putLe32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void putIpv4(QByteArray& out, quint32 ip)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((ip >> shift) & 0xFF));
}

// The cast matters because char may be signed, and a byte such as 0xD2 would otherwise spread its
// sign bit over the shifts below. The index must lie inside the array; callers check the size
// first.
quint8 byteAt(const QByteArray& b, int i)
{
    return quint8(b.at(i));
}

quint16 le16(const QByteArray& b, int i)
{
    return quint16(byteAt(b, i) | (byteAt(b, i + 1) << 8));
}

quint16 be16(const QByteArray& b, int i)
{
    return quint16((byteAt(b, i) << 8) | byteAt(b, i + 1));
}

quint32 le32(const QByteArray& b, int i)
{
    // Each byte is widened to quint32 before its shift, since a top byte of 0x80 or more moved up
    // by 24 would overflow an int.
    return quint32(byteAt(b, i)) | (quint32(byteAt(b, i + 1)) << 8)
           | (quint32(byteAt(b, i + 2)) << 16) | (quint32(byteAt(b, i + 3)) << 24);
}

quint32 ipv4At(const QByteArray& b, int i)
{
    return (quint32(byteAt(b, i)) << 24) | (quint32(byteAt(b, i + 1)) << 16)
           | (quint32(byteAt(b, i + 2)) << 8) | quint32(byteAt(b, i + 3));
}

QByteArray cutAtZero(const QByteArray& b)
{
    const int zero = b.indexOf('\0');
    return zero < 0 ? b : b.left(zero);
}

// Both forms open with a code, which is why the zero fill is two bytes less than the prefix size.
// The long form opens with TransferEnd whatever the body holds, so that first code says nothing
// about the request.
QByteArray prefix(Dialect dialect)
{
    QByteArray out;
    if (dialect == Dialect::Short) {
        putCode(out, TransferRequest);
        out.append(ShortPrefixSize - 2, '\0');
    } else {
        putCode(out, TransferEnd);
        out.append(LongPrefixSize - 2, '\0');
    }
    return out;
}

// Adds seven bytes after the prefix: code at 0, sub-function at 2, packet number at 3. What a
// frame appends next therefore starts at body offset 7, where parseRequest looks for it.
QByteArray fileFrameHead(Dialect dialect, quint8 sub, quint32 packet)
{
    QByteArray out = prefix(dialect);
    putCode(out, FileFrame);
    out.append(char(sub));
    putLe32(out, packet);
    return out;
}

bool isControl(QChar c)
{
    // The category test adds the range 0x80 to 0x9F, which the two comparisons miss.
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

} // namespace

Dialect dialectForVersion(const QString& version)
{
    // "M1.01" contains "1.01" as well, hence the second test: "1.01B" gives Short, while "M1.01"
    // and "Busy..." give Long.
    if (version.contains(QLatin1String("1.01")) && !version.contains(QLatin1String("M1.01")))
        return Dialect::Short;
    return Dialect::Long;
}

int prefixSize(Dialect dialect)
{
    return dialect == Dialect::Short ? ShortPrefixSize : LongPrefixSize;
}

QByteArray searchRequest(quint32 localIpv4, quint16 localPort)
{
    QByteArray out;
    putCode(out, SearchRequest);
    putIpv4(out, localIpv4);
    putBe16(out, localPort);
    return out;
}

QByteArray transferRequest(Dialect dialect, quint32 localIpv4, quint16 localPort,
                           const QByteArray& projectName)
{
    QByteArray out = prefix(dialect);
    putCode(out, TransferRequest);
    putIpv4(out, localIpv4);
    putBe16(out, localPort);
    // This byte exists only in the short dialect and moves the name length to body offset 9. In
    // the long one the length sits at offset 8, as parseRequest expects.
    if (dialect == Dialect::Short)
        out.append(char(6));
    // The length field is one byte, so the name is cut to what it can express.
    const QByteArray name = projectName.left(255);
    out.append(char(name.size()));
    out.append(name);
    return out;
}

// After the seven-byte head come the name length at 7, the name at 9, the size at 9 + n and the
// checksum at 13 + n, making 15 + n body bytes. The size is low byte first, the checksum high byte
// first.
QByteArray fileStartFrame(Dialect dialect, const QByteArray& fileName, quint32 size,
                          quint16 checksum)
{
    QByteArray out = fileFrameHead(dialect, FileStart, 0);
    const QByteArray name = fileName.left(0xFFFF);
    putLe16(out, quint16(name.size()));
    out.append(name);
    putLe32(out, size);
    putBe16(out, checksum);
    return out;
}

// Chunks must hold 1 to ChunkSize bytes: parseRequest leaves a frame with another length
// incomplete.
QByteArray fileDataFrame(Dialect dialect, quint32 packet, const QByteArray& chunk)
{
    QByteArray out = fileFrameHead(dialect, FileData, packet);
    putLe16(out, quint16(chunk.size()));
    out.append(chunk);
    return out;
}

QByteArray fileEndFrame(Dialect dialect)
{
    QByteArray out = fileFrameHead(dialect, FileEndSub, 0);
    putLe16(out, 0);
    return out;
}

QByteArray transferEndFrame(Dialect dialect)
{
    QByteArray out = prefix(dialect);
    putCode(out, TransferEnd);
    return out;
}

QString macToString(const QByteArray& sixBytes)
{
    QStringList parts;
    // Each byte is padded to two digits, so 0x0A becomes "0A" and six bytes give 17 characters.
    for (int i = 0; i < sixBytes.size(); ++i)
        parts << QStringLiteral("%1").arg(byteAt(sixBytes, i), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

bool parseSearchReply(const QByteArray& d, SearchReplyInfo* info)
{
    // Fifteen bytes reach up to and including the name length at offset 14. The address at offsets
    // 2 to 5 is not read.
    if (d.size() < 15 || le16(d, 0) != SearchReply)
        return false;
    const int n = byteAt(d, 14);
    if (n > MaxTextLength || 15 + n > d.size())
        return false;
    QString version;
    // The version is optional. With a name of 5 bytes its length is at offset 20 and its text at
    // 21, so a version of 5 bytes needs a datagram of 26.
    if (d.size() > 15 + n) {
        const int v = byteAt(d, 15 + n);
        if (v > MaxTextLength || 16 + n + v > d.size())
            return false;
        version = QString::fromUtf8(d.mid(16 + n, v));
    }
    // The result is written only after every check has passed, so a refused reply leaves the
    // caller's struct as it was.
    info->port = le16(d, 6);
    info->mac = macToString(d.mid(8, 6));
    info->name = QString::fromUtf8(d.mid(15, n));
    info->version = version.isEmpty() ? QString::fromLatin1(NoVersion) : version;
    return true;
}

ReplyInfo parseReply(const QByteArray& d, Dialect dialect)
{
    ReplyInfo r;
    if (d.size() < 2)
        return r;
    const quint16 prefixCode = le16(d, 0);
    // Either code may open the prefix; the kind of reply is decided by the code after it.
    if (prefixCode != TransferReply && prefixCode != TransferEndReply) {
        r.kind = ReplyInfo::BadPrefix;
        r.code = prefixCode;
        return r;
    }
    const int at = prefixSize(dialect);
    if (d.size() < at + 2)
        return r;
    r.code = le16(d, at);
    const int body = d.size() - at;
    switch (r.code) {
    case TransferReply:
        r.kind = ReplyInfo::TransferReplied;
        // A reply that ends before its status byte keeps the default 0, which equals StatusDone.
        if (body >= 4)
            r.status = byteAt(d, at + 3);
        break;
    case TransferEndReply:
        r.kind = ReplyInfo::TransferEndReplied;
        break;
    case FileReply:
        if (body < 4)
            return r; // Malformed
        r.kind = ReplyInfo::FileReplied;
        r.subFunction = byteAt(d, at + 2);
        r.status = byteAt(d, at + 3);
        // The packet number is optional on the wire. fileReplyBody writes the field for each
        // status, and it holds an expected packet only with StatusOutOfOrder, so look at the
        // status before using it.
        if (body >= 8) {
            r.hasPacket = true;
            r.packet = le32(d, at + 4);
        }
        break;
    default:
        r.kind = ReplyInfo::Other;
        break;
    }
    return r;
}

QByteArray searchReply(quint32 ipv4, quint16 port, const QByteArray& mac, const QByteArray& name,
                       const QByteArray& version)
{
    QByteArray out;
    putCode(out, SearchReply);
    putIpv4(out, ipv4);
    putLe16(out, port);
    out.append(mac.left(6));
    // A short address is filled with zeros to six bytes, since the name length must stay at offset
    // 14.
    out.append(6 - qMin(6, mac.size()), '\0');
    const QByteArray n = name.left(MaxTextLength);
    out.append(char(n.size()));
    out.append(n);
    const QByteArray v = version.left(MaxTextLength);
    out.append(char(v.size()));
    out.append(v);
    return out;
}

QByteArray replyFrame(const QByteArray& request, const QByteArray& body)
{
    QByteArray out = request.left(LongPrefixSize);
    // A request shorter than the prefix is filled up, so the two code bytes can be written and the
    // body starts at offset 66.
    out.append(LongPrefixSize - out.size(), '\0');
    out[0] = char(TransferEndReply & 0xFF);
    out[1] = char(TransferEndReply >> 8);
    out.append(body);
    return out;
}

// Eight bytes, with the status at offset 3, where parseReply reads it for transfer and file
// replies alike.
QByteArray transferReplyBody(quint8 status)
{
    QByteArray out;
    putCode(out, TransferReply);
    out.append('\0');
    out.append(char(status));
    putLe32(out, 0);
    return out;
}

QByteArray fileReplyBody(quint8 subFunction, quint8 status, quint32 expectedPacket)
{
    QByteArray out;
    putCode(out, FileReply);
    out.append(char(subFunction));
    out.append(char(status));
    putLe32(out, status == StatusOutOfOrder ? expectedPacket : 0);
    return out;
}

QByteArray transferEndReplyBody()
{
    QByteArray out;
    putCode(out, TransferEndReply);
    out.append(6, '\0');
    return out;
}

RequestInfo parseRequest(const QByteArray& d)
{
    RequestInfo r;
    if (d.size() < 2)
        return r;
    const quint16 first = le16(d, 0);
    // Search requests come without a prefix, so they are handled before the long prefix is
    // demanded.
    if (first == SearchRequest) {
        if (d.size() >= 8) {
            r.kind = RequestInfo::Search;
            r.ipv4 = ipv4At(d, 2);
            r.port = be16(d, 6);
        }
        return r;
    }
    // A short-dialect prefix opens with TransferRequest and is ignored here. The two extra bytes
    // hold the body's code.
    if (first != TransferEnd || d.size() < LongPrefixSize + 2)
        return r;
    const QByteArray body = d.mid(LongPrefixSize);
    const int size = body.size();
    switch (le16(body, 0)) {
    case TransferRequest:
        if (size < 8)
            return r;
        r.kind = RequestInfo::Transfer;
        r.ipv4 = ipv4At(body, 2);
        r.port = be16(body, 6);
        // The name counts only if it fills the rest of the body exactly: 9 name bytes need a body
        // of 18. Otherwise the request is still a transfer, with hasName false.
        if (size >= 9 && size == 9 + byteAt(body, 8)) {
            r.hasName = true;
            r.name = cutAtZero(body.mid(9));
        }
        return r;
    case FileFrame: {
        if (size < 7)
            return r;
        r.subFunction = byteAt(body, 2);
        r.packet = le32(body, 3);
        switch (r.subFunction) {
        case FileStart: {
            // The kind is set before the length checks, so a truncated frame can still be told
            // from an ignored one by complete being false.
            r.kind = RequestInfo::FileStartRequest;
            if (size < 9)
                return r;
            const int n = le16(body, 7);
            // n is an int of at most 65535, so 15 + n can't overflow. Bytes beyond the checksum
            // are tolerated.
            if (size < 15 + n)
                return r;
            r.name = cutAtZero(body.mid(9, n));
            r.size = le32(body, 9 + n);
            r.checksum = be16(body, 13 + n);
            r.complete = true;
            return r;
        }
        case FileData: {
            r.kind = RequestInfo::FileDataRequest;
            if (size < 9)
                return r;
            const int length = le16(body, 7);
            // Empty and oversized chunks leave the frame incomplete with no chunk set.
            if (length < 1 || length > ChunkSize || size < 9 + length)
                return r;
            r.chunk = body.mid(9, length);
            r.complete = true;
            return r;
        }
        case FileEndSub:
            r.kind = RequestInfo::FileEndRequest;
            return r;
        default:
            r.kind = RequestInfo::FileOther;
            return r;
        }
    }
    case TransferEnd:
        r.kind = RequestInfo::TransferEndRequest;
        return r;
    default:
        return r;
    }
}

// Anything doubtful gives the default name; a name is never repaired, so the result is either the
// sender's exact text or "myProject".
QString receivedProjectName(const QByteArray& rawName, bool hasName)
{
    if (!hasName || rawName.isEmpty() || rawName.size() > 200)
        return DefaultProjectName;
    const QString name = QString::fromUtf8(rawName);
    // Invalid bytes decode to a replacement character, which encodes to different bytes, so the
    // round trip exposes them.
    if (name.toUtf8() != rawName) // not valid UTF-8
        return DefaultProjectName;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return DefaultProjectName;
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    for (QChar c : name) {
        if (isControl(c) || forbidden.contains(c))
            return DefaultProjectName;
    }
    // Windows drops trailing dots and spaces, so such a name would not match the folder it
    // creates.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return DefaultProjectName;
    // Device names stay reserved with any extension on Windows ("con.txt").
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                         QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (reserved.contains(stem))
        return DefaultProjectName;
    // Only digits 1 to 9 count: "com1.scene" has the stem "COM1" and is refused, while "COM0" and
    // "COM10" pass this test.
    if (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9'))
        return DefaultProjectName;
    return name;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.toUtf8().size() > 255)
        return false;
    for (QChar c : name) {
        if (isControl(c) || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

} // namespace LanTransfer
