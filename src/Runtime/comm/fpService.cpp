#include "fpService.h"

#include "CommRegistry.h"
#include "RWSocket.h"

#include <QMutexLocker>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

// Length of the GBK (GB18030) character that starts at byte i.
int characterBytes(const QByteArray &b, int i)
{
    const quint8 lead = quint8(b.at(i));
    if (lead < 0x81 || lead == 0xFF || i + 1 >= b.size())
        return 1;
    const quint8 second = quint8(b.at(i + 1));
    if (second >= 0x30 && second <= 0x39 && i + 3 < b.size())
        return 4;
    return 2;
}
} // namespace

fpService::fpService(const CommConnection &first) : SerialService(traits(), SerialLimits(), first) {}

SerialTraits fpService::traits()
{
    return SerialTraits::of(ProtoFp);
}

void fpService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new fpService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<fpService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoFp, f);
}

DriverConnection *fpService::newConnection(const CommConnection &rec)
{
    // The printer's record carries parity, data bits and stop bits first; no station.
    auto *c = new SerialConnection(rec);
    c->station = 0;
    c->parity = rec.serialBytes[0];
    c->dataBits = rec.serialBytes[1];
    c->stopBits = rec.serialBytes[2];
    return c;
}

QList<QByteArray> fpService::printPieces(const QString &text)
{
    // Through the local 8-bit form first, so that what it cannot hold is
    // replaced as it replaces it.
    const QByteArray local = text.toLocal8Bit();
    const QString roundTrip = QTextCodec::codecForLocale()->toUnicode(local);
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QByteArray bytes = gbk ? gbk->fromUnicode(roundTrip) : local;
    QList<QByteArray> pieces;
    int start = 0;
    int i = 0;
    while (i < bytes.size()) {
        const int n = characterBytes(bytes, i);
        if (i + n - start > MaxTextBytes) {
            pieces.append(bytes.mid(start, i - start));
            start = i;
        }
        i += n;
    }
    if (i > start)
        pieces.append(bytes.mid(start, i - start));
    return pieces;
}

int fpService::registerVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    if (var->chunks.isEmpty() && var->byte_offset < 0) {
        QMutexLocker lock(&valueMutex);
        var->quality = CommVariable::Refused;
        return 0;
    }
    return SerialService::registerVariable(var);
}

int fpService::readValue(CommVariable *, char *, int)
{
    return -1;
}

int fpService::writeValue(CommVariable *var, const char *data, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    // The text ends at its first zero byte, and never past the data given.
    int n = 0;
    if (data && length > 0) {
        const void *zero = std::memchr(data, 0, size_t(length));
        n = zero ? int(static_cast<const char *>(zero) - data) : length;
    }
    const QString text = QString::fromLocal8Bit(data, n);
    QMutexLocker lock(&valueMutex);
    printQueue.append(text);
    return 0;
}

int fpService::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    var->lastPollTick = -1;
    return 0;
}

int fpService::queuedTexts()
{
    QMutexLocker lock(&valueMutex);
    return printQueue.size();
}

void fpService::slot_run()
{
    SerialService::slot_run();
    for (SerialConnection *c : serialConnections())
        c->linkState = 2;
    stageUpdate(CommVariable::LinkEntryId, ValueUpdate::ReadResult, ValueUpdate::StatusGood);
}

bool fpService::writeStep(DriverConnection *)
{
    return false;
}

bool fpService::scheduleStep(DriverConnection *)
{
    return false;
}

bool fpService::readStep(DriverConnection *)
{
    return false;
}

bool fpService::completionStep(DriverConnection *conn)
{
    // One message per pass for the whole port.
    const QList<SerialConnection *> conns = serialConnections();
    if (conns.isEmpty() || conns.first() != conn)
        return false;
    return sendNextText();
}

bool fpService::sendNextText()
{
    if (m_pieces.isEmpty()) {
        QString text;
        {
            QMutexLocker lock(&valueMutex);
            if (printQueue.isEmpty())
                return false;
            text = printQueue.takeFirst();
        }
        // A text longer than one message goes out in several.
        m_pieces = printPieces(text);
        if (m_pieces.isEmpty())
            return false;
    }
    const QByteArray piece = m_pieces.takeFirst();
    QByteArray record = recordLayout().request(0, 0, 0, 0, piece.size());
    recordLayout().putData(record, piece.constData(), piece.size());
    return hand(record);
}
