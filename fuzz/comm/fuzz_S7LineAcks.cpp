// The S7 lines' reading of their acknowledgements: the S7-200 line (PPI
// and MPI) and the S7-300 line behind the remote box, and the S7-200 behind
// the LAN gateway. Each step sends one read or write request down the real
// link over loopback and answers it with any bytes; the line settles the
// request once (when the answer names its station), takes values only from
// the answer's bytes and never makes a value longer than its variable.
//
// Input: one byte picks the line; then steps of one byte (bits 0-1: read
// of neighbouring values, read of scattered values, write of one value,
// write of two; bit 2: the answer is sent as given rather than as an
// answer for the station with the bytes as its PDU), a 16-bit length and
// the bytes.
#include "BoxMessage.h"
#include "GateWayService.h"
#include "L2Socket.h"
#include "Mpi300Service.h"
#include "PpiMpiService.h"
#include "RWSocket.h"
#include "S7Pdu.h"
#include "SceneRelayDirectory.h"
#include "TunnelPacket.h"
#include "UDPL1L2.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Addresses of their own, away from the other comm targets'.
const char* const kBox = "127.0.57.3";
const char* const kGateway = "127.0.57.4";
const quint8 kStation = 2;

// The protected steps and the connection, for driving one request at a time.
template <class Base>
struct Line : Base
{
    using Base::Base;
    using Base::connectionSnapshot;
    using Base::readStep;
    using Base::storeWrite;
    using Base::writeStep;
    DriverConnection* conn() const { return connectionSnapshot().first(); }
    void stopCycle()
    {
        if (this->cycleTimer)
            this->cycleTimer->stop();
    }
};

struct BoxLine : Line<PpiMpiService>
{
    using Line::Line;
    using S7LineService::openTunnel;
};
struct Box300 : Line<Mpi300Service>
{
    using Line::Line;
    using S7LineService::openTunnel;
};
using Gateway = Line<GateWayService>;

QUdpSocket* g_box = nullptr;
QUdpSocket* g_gateway = nullptr;
BoxLine* g_ppi = nullptr;
BoxLine* g_mpi200 = nullptr;
Box300* g_mpi300 = nullptr;
Gateway* g_gw = nullptr;
CommVariable g_vars[4];

CommConnection serial(int id, bool mpi)
{
    CommConnection c;
    c.id = id;
    c.port = 1;
    c.baud = 187501;
    c.serialBytes[1] = 0x21;
    c.serialBytes[2] = kStation;
    c.serialBytes[3] = 1;
    c.serialBytes[4] = mpi ? 1 : 0;
    return c;
}

// The last datagram of the given function the peer received.
QByteArray takeSent(QUdpSocket* peer, int function = -1)
{
    QByteArray last;
    while (peer->hasPendingDatagrams()) {
        QByteArray d(int(peer->pendingDatagramSize()), '\0');
        peer->readDatagram(d.data(), d.size());
        TunnelPacket h;
        if (function < 0 || (TunnelPacket::readHeader(d.constData(), d.size(), &h) && h.function == function))
            last = d;
    }
    return last;
}

void setVar(CommVariable& v, int id, int area, int offset, int length, int type, int bit = -1)
{
    v.id = id;
    v.connectId = 0;
    v.cycle = 100;
    v.area = area;
    v.byte_offset = offset;
    v.bit_offset = bit;
    v.length = length;
    v.dataType = quint8(type);
}

void resetConnection(DriverConnection* c, bool linked)
{
    c->readQueue.clear();
    c->plannedVarsList.clear();
    c->requestVarsList.clear();
    c->writeQueue.clear();
    c->deferredWrites.clear();
    c->writeInFlight = 0;
    c->linkState = linked ? 3 : 0;
    if (auto* s = dynamic_cast<S7Connection*>(c)) {
        s->isLinking = 0;
    }
    for (CommVariable& v : g_vars) {
        v.value.clear();
        v.pendingWrites.clear();
        v.pendingWriteCount = 0;
        v.quality = CommVariable::NoValueYet;
        v.writeStatus = 0;
        v.isolated = 0;
    }
}

bool outstanding(const DriverConnection* c) { return !c->requestVarsList.isEmpty() || c->writeInFlight > 0; }

// Every value the answer delivered comes from its bytes and fits its
// variable.
void checkValues(S7Pdu::Line line, const QByteArray* before, const QByteArray& answer)
{
    for (int i = 0; i < 4; ++i) {
        const CommVariable& v = g_vars[i];
        const int size = S7Pdu::answerSize(line, v);
        if (v.value.size() > qMax(before[i].size(), size))
            std::abort();
        if (v.value != before[i] && (v.quality != 0 || !answer.contains(v.value.left(size))))
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qRegisterMetaType<UdpL7Msg>();
    SceneRelayDirectory::instance().clearScene();
    g_box = new QUdpSocket;
    g_gateway = new QUdpSocket;
    if (!g_box->bind(QHostAddress(QString::fromLatin1(kBox)), RWSocket::BoxPort)
        || !g_gateway->bind(QHostAddress(QString::fromLatin1(kGateway)), 0))
        std::abort();
    RWSocket::setDefaultRemoteAddress(QHostAddress(QString::fromLatin1(kBox)));
    // No resend, heartbeat or pause outlasts a step unless asked for.
    RWSocket::setCheckUnit(1000000);
    RWSocket::setHeartbeatPeriod(1000000);
    L2Socket::setTimeoutScale(1000);
    S7LineService::setDeviceResetPause(1);
    g_ppi = new BoxLine(serial(0, false));
    g_mpi200 = new BoxLine(serial(0, true));
    g_mpi300 = new Box300(serial(0, true));
    for (S7LineService* s : {static_cast<S7LineService*>(g_ppi), static_cast<S7LineService*>(g_mpi200),
                             static_cast<S7LineService*>(g_mpi300)}) {
        if (s == g_mpi300)
            g_mpi300->openTunnel();
        else
            static_cast<BoxLine*>(s)->openTunnel();
        if (!s->tunnel())
            std::abort();
    }
    CommConnection gw;
    gw.id = 0;
    gw.ipText = QString::fromLatin1(kGateway);
    gw.ipPort = g_gateway->localPort();
    gw.station = kStation;
    g_gw = new Gateway(gw);
    g_gw->slot_run();
    g_gw->stopCycle();
    QCoreApplication::processEvents();
    takeSent(g_box);
    takeSent(g_gateway);
    // Two neighbouring V words, a byte of M, a DB double word.
    setVar(g_vars[0], 1, 0x84, 0, 2, 3);
    setVar(g_vars[1], 2, 0x84, 2, 2, 3);
    setVar(g_vars[2], 3, 0x83, 5, 1, 2);
    setVar(g_vars[3], 4, 0x84, 40, 4, 5);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const int which = data[0] & 3;
    const bool isGateway = which == 3;
    S7LineService* box = nullptr;
    DriverConnection* c = nullptr;
    S7Pdu::Line line = S7Pdu::Line200;
    if (which == 0) {
        box = g_ppi;
        c = g_ppi->conn();
    } else if (which == 1) {
        box = g_mpi200;
        c = g_mpi200->conn();
    } else if (which == 2) {
        box = g_mpi300;
        c = g_mpi300->conn();
        line = S7Pdu::Line300;
    } else {
        c = g_gw->conn();
    }
    resetConnection(c, which == 1 || which == 2);

    size_t at = 1;
    int steps = 0;
    while (at + 3 <= size && steps < 16) {
        const quint8 op = data[at];
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++steps;
        const bool asGiven = op & 4;
        const bool write = op & 2;
        resetConnection(c, which == 1 || which == 2);

        // One request goes out.
        if (!write) {
            if (op & 1) {
                c->readQueue.append(&g_vars[0]);
                c->readQueue.append(&g_vars[2]);
                c->readQueue.append(&g_vars[3]);
            } else {
                c->readQueue.append(&g_vars[0]);
                c->readQueue.append(&g_vars[1]);
            }
        } else {
            const int count = (op & 1) ? 2 : 1;
            for (int i = 0; i < count; ++i) {
                const char value[4] = {char(0x11 * (i + 1)), 0x22, 0x33, 0x44};
                CommVariable* v = &g_vars[i == 0 ? 0 : 3];
                if (which == 2)
                    g_mpi300->storeWrite(v, value, 4);
                else if (box)
                    static_cast<BoxLine*>(box)->storeWrite(v, value, 4);
                else
                    g_gw->storeWrite(v, value, 4);
                c->writeQueue.append(v);
            }
        }
        bool sentOne = false;
        if (which == 2)
            sentOne = write ? g_mpi300->writeStep(c) : g_mpi300->readStep(c);
        else if (box)
            sentOne = write ? static_cast<BoxLine*>(box)->writeStep(c) : static_cast<BoxLine*>(box)->readStep(c);
        else
            sentOne = write ? g_gw->writeStep(c) : g_gw->readStep(c);
        if (!sentOne || !outstanding(c))
            std::abort();

        QByteArray before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = g_vars[i].value;
        QByteArray answer;
        bool pauses = false;
        if (box) {
            const QByteArray request = takeSent(g_box, TunnelPacket::Data);
            TunnelPacket h;
            if (!TunnelPacket::readHeader(request.constData(), request.size(), &h))
                std::abort();
            QByteArray record(BoxMessage::Size, '\0');
            if (asGiven) {
                record.replace(0, qMin(bytes.size(), BoxMessage::Size), bytes.left(BoxMessage::Size));
            } else {
                const int pduSize = qMin(bytes.size(), BoxMessage::MaxAnswerPdu);
                record[4] = 1;
                record[15] = char(pduSize);
                record.replace(BoxMessage::AnswerPduOffset, pduSize, bytes.left(pduSize));
                record[257] = char(kStation);
            }
            answer = BoxMessage(record).answerPdu();
            pauses = BoxMessage(record).err() == BoxMessage::ErrLinkNotice;
            h.status = TunnelPacket::Ok;
            h.length = quint32(record.size());
            const QByteArray reply = h.encode(record);
            if (g_box->writeDatagram(reply, QHostAddress(QHostAddress::LocalHost), box->tunnel()->localPort())
                != reply.size())
                std::abort();
            box->tunnel()->slot_readData();
            box->slot_readCOMData();
        } else {
            const QByteArray request = takeSent(g_gateway);
            if (request.size() < 4)
                std::abort();
            QByteArray reply = request.left(3) + QByteArray(1, '\0') + bytes;
            if (!asGiven)
                reply.append(char(kStation));
            answer = reply.mid(4);
            if (g_gateway->writeDatagram(reply, QHostAddress(QHostAddress::LocalHost),
                                         g_gw->link()->slotAt(g_gw->link()->slotOf(QString::fromLatin1(kGateway),
                                                                                   g_gateway->localPort()))
                                             ->localPort())
                != reply.size())
                std::abort();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            g_gw->slot_readCOMData();
        }
        checkValues(line, before, answer);
        // A box answer for the station settles its request.
        if (box && !asGiven && outstanding(c))
            std::abort();
        // A link notice from the box starts the line over after a pause,
        // which ends what was in flight.
        if (pauses) {
            QElapsedTimer t;
            t.start();
            while (outstanding(c) && t.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (outstanding(c))
                std::abort();
        }
        // Gateway answers that are no answer: the resends run out and the
        // request fails. Either way the request ends, once.
        for (int i = 0; isGateway && i < 16 && outstanding(c); ++i) {
            L2Socket* s = g_gw->link()->slotAt(g_gw->link()->slotOf(QString::fromLatin1(kGateway),
                                                                     g_gateway->localPort()));
            s->slot_timeOut();
            takeSent(g_gateway);
            g_gw->slot_readCOMData();
        }
        if (isGateway && outstanding(c))
            std::abort();
        for (const CommVariable& v : g_vars) {
            const quint8 q = v.quality;
            if (q != 0 && q != CommVariable::Failed && q != CommVariable::Refused && q != CommVariable::NoValueYet)
                std::abort();
        }
    }
    takeSent(g_box);
    takeSent(g_gateway);
    return 0;
}
