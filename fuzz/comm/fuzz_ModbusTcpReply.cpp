// A Modbus TCP reply as the driver's hub takes it: a real request goes out
// over loopback to a server in this process, which answers it with the
// fuzzer's bytes and closes; the hub's reassembly and matching rules then
// decide the request's result.
//   byte 0: bit 0 write, bits 1-2 area (coils, inputs, input registers,
//           holding registers), bit 3 copy the request's transaction id,
//           bit 4 copy its unit, bit 5 fix the MBAP length
//   byte 1: count - 1 (1..128), byte 2: unit, then the reply.
#include "TcpModbusRequest.h"
#include "tcpModbus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Harness
{
    QCoreApplication* app = nullptr;
    QTcpServer* server = nullptr;
    tcpModbus* hub = nullptr;
    QByteArray reply;
    quint8 flags = 0;
    bool served = false;
};

Harness& harness()
{
    static Harness h;
    if (!h.app) {
        static int argc = 1;
        static char name[] = "fuzz_ModbusTcpReply";
        static char* argv[] = {name, nullptr};
        h.app = new QCoreApplication(argc, argv);
        h.server = new QTcpServer;
        h.server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(h.server, &QTcpServer::newConnection, [] {
            Harness& s = harness();
            while (QTcpSocket* peer = s.server->nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                    Harness& t = harness();
                    const QByteArray request = peer->readAll();
                    if (request.size() < 8)
                        return;
                    QByteArray answer = t.reply;
                    if ((t.flags & 0x08) && answer.size() >= 2)
                        answer.replace(0, 2, request.left(2));
                    if ((t.flags & 0x10) && answer.size() >= 7)
                        answer[6] = request[6];
                    if ((t.flags & 0x20) && answer.size() >= 6) {
                        const int len = answer.size() - 6;
                        answer[4] = char((len >> 8) & 0xFF);
                        answer[5] = char(len & 0xFF);
                    }
                    peer->write(answer);
                    peer->flush();
                    peer->disconnectFromHost();
                    t.served = true;
                });
            }
        });
        h.hub = new tcpModbus;
    }
    return h;
}

const int kAreaBase[] = {1, 10001, 30001, 40001};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 600)
        return 0;
    Harness& h = harness();
    h.flags = data[0];
    h.reply = QByteArray(reinterpret_cast<const char*>(data + 3), int(size - 3));
    h.served = false;

    TcpModbusRequest request;
    quint8 buffer[512];
    std::memset(buffer, 0x5A, sizeof buffer);
    request.address = h.server->serverAddress();
    request.port = h.server->serverPort();
    request.write = data[0] & 1;
    request.number = kAreaBase[(data[0] >> 1) & 3];
    request.count = quint16(1 + (data[1] & 0x7F));
    request.unit = data[2];
    request.data = buffer;

    // A first request may only open the connection; ask again until the
    // server has answered one.
    for (int attempt = 0; attempt < 4 && !h.served; ++attempt) {
        QEventLoop loop;
        bool finished = false;
        const auto c = QObject::connect(h.hub, &tcpModbus::requestFinished, &loop,
                                        [&](TcpModbusRequest* r) {
                                            if (r == &request) {
                                                finished = true;
                                                loop.quit();
                                            }
                                        });
        QTimer::singleShot(8000, &loop, &QEventLoop::quit);
        h.hub->sendRequest(&request);
        if (!finished && !request.done)
            loop.exec();
        QObject::disconnect(c);
        if (!finished)
            break;
        if (request.status == TcpModbusRequest::BadRequest)
            break;
    }
    return 0;
}
