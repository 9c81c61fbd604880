#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Wire format of the LAN scene transfer: frame builders for both ends and
// the frame readers the sender and the receiver use. Pure functions, no I/O.
namespace LanTransfer {

enum Code : quint16 {
    SearchRequest = 0xD0FF,
    SearchReply = 0xD1FF,
    TransferRequest = 0xD2FF,
    TransferReply = 0xD3FF,
    TransferEnd = 0xD4FF,
    TransferEndReply = 0xD5FF,
    FileFrame = 0xD6FF,
    FileReply = 0xD7FF,
};

enum SubFunction : quint8 { FileStart = 1, FileData = 2, FileEndSub = 3 };

enum Status : quint8 {
    StatusDone = 0,
    StatusFailed = 1, // transfer reply: busy; file reply: the sender stops
    StatusRepeated = 2,
    StatusOutOfOrder = 3,
};

constexpr quint16 ReceiverPort = 4636;
constexpr quint16 SenderPort = 4637;
constexpr int ShortPrefixSize = 8;
constexpr int LongPrefixSize = 66;
constexpr int ChunkSize = 1024;
constexpr int MaxTextLength = 63;

extern const char* const ReceiverVersion; // "M1.01"
extern const char* const BusyVersion;     // "Busy..."
extern const char* const NoVersion;       // "1.01B"

enum class Dialect { Short, Long };

// Short prefix only for "1.01" receivers; everything else speaks the long one.
Dialect dialectForVersion(const QString& version);
int prefixSize(Dialect dialect);

// The standard CRC-16/MODBUS value from what crc16Modbus returns (its bytes
// come swapped for Modbus RTU framing).
inline quint16 fileChecksum(quint16 crc16ModbusResult)
{
    return quint16((crc16ModbusResult >> 8) | (crc16ModbusResult << 8));
}

// --- sender side -------------------------------------------------------

QByteArray searchRequest(quint32 localIpv4, quint16 localPort);
QByteArray transferRequest(Dialect dialect, quint32 localIpv4, quint16 localPort,
                           const QByteArray& projectName);
QByteArray fileStartFrame(Dialect dialect, const QByteArray& fileName, quint32 size,
                          quint16 checksum);
QByteArray fileDataFrame(Dialect dialect, quint32 packet, const QByteArray& chunk);
QByteArray fileEndFrame(Dialect dialect);
QByteArray transferEndFrame(Dialect dialect);

struct SearchReplyInfo
{
    quint16 port = 0;
    QString mac; // "AA-BB-CC-DD-EE-FF"
    QString name;
    QString version; // "1.01B" when the reply carries none
};

// False for replies that are too short, carry a length above 63 or run past
// the datagram.
bool parseSearchReply(const QByteArray& datagram, SearchReplyInfo* info);
QString macToString(const QByteArray& sixBytes);

struct ReplyInfo
{
    enum Kind { Malformed, BadPrefix, TransferReplied, TransferEndReplied, FileReplied, Other };
    Kind kind = Malformed;
    quint16 code = 0;
    quint8 subFunction = 0;
    quint8 status = 0;
    bool hasPacket = false;
    quint32 packet = 0;
};

// Reads a prefixed reply as the sender sees it.
ReplyInfo parseReply(const QByteArray& datagram, Dialect dialect);

// --- receiver side -----------------------------------------------------

QByteArray searchReply(quint32 ipv4, quint16 port, const QByteArray& mac, const QByteArray& name,
                       const QByteArray& version);
// The request's 66-byte prefix with its code set to 0xD5FF, then the body.
QByteArray replyFrame(const QByteArray& request, const QByteArray& body);
QByteArray transferReplyBody(quint8 status);
QByteArray fileReplyBody(quint8 subFunction, quint8 status, quint32 expectedPacket = 0);
QByteArray transferEndReplyBody();

struct RequestInfo
{
    enum Kind {
        Ignored,
        Search,
        Transfer,
        FileStartRequest,
        FileDataRequest,
        FileEndRequest,
        FileOther,
        TransferEndRequest,
    };
    Kind kind = Ignored;
    quint32 ipv4 = 0;    // search and transfer request fields
    quint16 port = 0;
    bool hasName = false; // transfer request: the name length matches the body
    QByteArray name;      // project or file name, cut at a zero byte
    quint8 subFunction = 0;
    quint32 packet = 0;
    quint32 size = 0;
    quint16 checksum = 0;
    bool complete = false; // file start and data: the body holds every field
    QByteArray chunk;
};

// Reads a datagram as the receiver sees it (long dialect only).
RequestInfo parseRequest(const QByteArray& datagram);

// Name of the scene folder a received project gets: "myProject" unless
// the name is a plain, portable folder name.
QString receivedProjectName(const QByteArray& rawName, bool hasName);
// True for a file name that names a file in the receiving folder itself.
bool isPlainFileName(const QString& name);

} // namespace LanTransfer
