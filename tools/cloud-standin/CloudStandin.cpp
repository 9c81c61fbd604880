#include "CloudStandin.h"

#include "CommandHandler.h"
#include "FrameCodec.h"
#include "PayloadWriter.h"
#include "StandinConnection.h"
#include "StandinRequest.h"
#include "StandinSession.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <limits>

namespace {
const quint16 CmdSessionId = 0x1208;
const quint16 CmdLoginSecondStep = 0x1204;
const quint16 CmdLogout = 0x1205;
const quint16 CmdPushAck = 0xFFFD;
const quint16 CmdPush = 0xFFFE;
const quint8 ResultFailed = 22;
const int SessionIdSize = 8;
const int PortAttempts = 50;
}

CloudStandin::CloudStandin(const Options &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &CloudStandin::onNewConnection);
    connect(&m_udp, &QUdpSocket::readyRead, this, &CloudStandin::onUdpReadyRead);
}

CloudStandin::~CloudStandin()
{
    for (const QPointer<StandinConnection> &c : qAsConst(m_connections))
        delete c.data();
}

bool CloudStandin::start(QString *error)
{
    if (!m_store.open(m_options.dataDir, error))
        return false;
    m_nextNotifyId = m_store.nextPushId();
    for (const AccountStore::Session &saved : m_store.sessions()) {
        auto session = std::make_unique<StandinSession>(saved.id);
        session->signIn(saved.accountId, saved.key);
        m_sessions.emplace(saved.id, std::move(session));
    }
    if (!m_sessions.empty())
        qInfo() << "sessions kept from the last run:" << m_sessions.size();
    // TCP and UDP share one port number; with port 0 try until both bind.
    const int attempts = m_options.port == 0 ? PortAttempts : 1;
    for (int i = 0; i < attempts; ++i) {
        if (!m_tcp.listen(m_options.address, m_options.port)) {
            *error = m_tcp.errorString();
            return false;
        }
        if (m_udp.bind(m_options.address, m_tcp.serverPort()))
            return true;
        *error = m_udp.errorString();
        m_tcp.close();
    }
    return false;
}

void CloudStandin::registerHandler(CommandHandler *handler)
{
    m_handlers.emplace_back(handler);
    for (quint16 command : handler->commands())
        m_dispatch.insert(command, handler);
}

StandinSession *CloudStandin::sessionForAccount(quint64 accountId) const
{
    StandinSession *best = nullptr;
    if (accountId == 0)
        return nullptr;
    for (const auto &entry : m_sessions) {
        StandinSession *s = entry.second.get();
        if (s->isSignedIn() && s->accountId() == accountId
            && (!best || s->signInSerial() > best->signInSerial()))
            best = s;
    }
    return best;
}

int CloudStandin::dropConnections()
{
    int n = 0;
    const QList<QPointer<StandinConnection>> connections = m_connections;
    for (const QPointer<StandinConnection> &c : connections) {
        if (c) {
            c->abort();
            ++n;
        }
    }
    return n;
}

int CloudStandin::push(quint64 accountId, quint16 type, const QByteArray &kindPayload, quint64 notifyId)
{
    PayloadWriter w;
    w.u8(1).u64(notifyId).u16(type).bytes(kindPayload);
    int sent = 0;
    for (const auto &entry : m_sessions) {
        StandinSession *s = entry.second.get();
        if (!s->isSignedIn() || s->accountId() != accountId || !s->connection())
            continue;
        s->connection()->write(FrameCodec::buildFrame(nextSeq(), CmdPush, 0, accountId, w.data(), s->sessionKey()));
        ++sent;
    }
    return sent;
}

// --- Notification pushes with chosen frame fields ---
int CloudStandin::pushFrame(quint64 accountId, quint16 type, const QByteArray &kindPayload, quint64 notifyId,
                            quint8 result, quint64 srcId, quint64 destId)
{
    PayloadWriter w;
    w.u8(result).u64(notifyId).u16(type).bytes(kindPayload);
    int sent = 0;
    for (const auto &entry : m_sessions) {
        StandinSession *s = entry.second.get();
        if (!s->isSignedIn() || s->accountId() != accountId || !s->connection())
            continue;
        s->connection()->write(FrameCodec::buildFrame(nextSeq(), CmdPush, srcId, destId, w.data(), s->sessionKey()));
        ++sent;
    }
    return sent;
}
// --- end of notification pushes ---

quint64 CloudStandin::nextNotifyId()
{
    const quint64 id = m_nextNotifyId;
    notifyIdUsed(id);
    return id;
}

quint64 CloudStandin::reserveNotifyIds(quint64 count)
{
    const quint64 first = m_nextNotifyId;
    if (count > 0)
        notifyIdUsed(first + count - 1);
    return first;
}

void CloudStandin::notifyIdUsed(quint64 id)
{
    if (id < m_nextNotifyId || id == std::numeric_limits<quint64>::max())
        return;
    m_nextNotifyId = id + 1;
    m_store.setNextPushId(m_nextNotifyId);
}

quint16 CloudStandin::nextSeq()
{
    const quint16 seq = m_seq++;
    return seq;
}

StandinSession *CloudStandin::createSession()
{
    QByteArray id;
    do {
        id.resize(SessionIdSize);
        for (int i = 0; i < SessionIdSize; ++i)
            id[i] = char(QRandomGenerator::global()->bounded(256));
    } while (m_sessions.count(id));
    auto session = std::make_unique<StandinSession>(id);
    StandinSession *raw = session.get();
    m_sessions.emplace(id, std::move(session));
    return raw;
}

void CloudStandin::onNewConnection()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        auto *connection = new StandinConnection(socket, this);
        m_connections.append(connection);
        qInfo().noquote() << "connection from" << connection->peerText();
        connect(connection, &StandinConnection::frameReceived, this,
                [this, connection](const QByteArray &frame) { onTcpFrame(connection, frame); });
        connect(connection, &StandinConnection::closed, this, [this, connection]() {
            qInfo().noquote() << "connection closed" << connection->peerText();
            m_connections.removeAll(connection);
            connection->deleteLater();
        });
    }
}

void CloudStandin::onTcpFrame(StandinConnection *connection, const QByteArray &frame)
{
    StandinRequest request;
    if (!request.parse(frame)) {
        qWarning() << "dropped a malformed frame on TCP";
        return;
    }
    request.transport = StandinRequest::Tcp;
    request.connection = connection;
    m_recorder.noteFrame(request.command, false);
    if (request.command == CmdSessionId) {
        offerSession(connection, request);
        return;
    }
    if (!connection->session()) {
        // A client that skipped the session offer still gets a session.
        StandinSession *session = createSession();
        session->setConnection(connection);
        connection->setSession(session);
    }
    request.session = connection->session();
    process(request);
}

void CloudStandin::offerSession(StandinConnection *connection, StandinRequest &request)
{
    StandinSession *session = nullptr;
    const QByteArray &p = request.raw;
    const int length = p.isEmpty() ? 0 : quint8(p.at(0));
    if (length > 0 && p.size() >= 1 + length) {
        auto it = m_sessions.find(p.mid(1, length));
        if (it != m_sessions.end())
            session = it->second.get();
    }
    // An unknown id (say, from another data folder) gets a fresh session, so the
    // client's queued frames are not held back for ever.
    if (!session)
        session = createSession();
    session->setConnection(connection);
    connection->setSession(session);
    request.session = session;

    PayloadWriter w;
    w.u8(quint8(session->id().size())).bytes(session->id());
    request.reply(1, w.data());
    request.replyKey = StandinRequest::KeyExplicit;
    finish(request);
}

void CloudStandin::onUdpReadyRead()
{
    while (m_udp.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp.receiveDatagram();
        StandinRequest request;
        if (!request.parse(datagram.data()))
            continue;
        request.transport = StandinRequest::Udp;
        request.peerAddress = datagram.senderAddress();
        request.peerPort = quint16(datagram.senderPort());
        m_recorder.noteFrame(request.command, true);
        request.session = sessionForAccount(request.srcId);
        process(request);
    }
}

void CloudStandin::process(StandinRequest &request)
{
    const QByteArray key = request.session ? request.session->sessionKey() : QByteArray();
    if (FrameCodec::isPlainCommand(request.command) || key.isEmpty()) {
        request.payload = request.raw;
        request.deciphered = true;
    } else {
        request.deciphered = FrameCodec::decipher(request.raw, key, &request.payload);
    }

    if (request.deciphered)
        m_recorder.notePayload(request.command, request.payload);
    CommandHandler *handler = m_dispatch.value(request.command, nullptr);
    const bool opensItself = request.command == CmdLoginSecondStep || request.command == CmdPushAck;
    quint8 refused = 0;
    if (m_rules.takeRefusal(request.command, &refused)) {
        request.reply(refused);
    } else if (m_rules.hasAnswer(request.command)) {
        request.reply(m_rules.answerFor(request.command));
    } else if (!handler) {
        request.reply(ResultFailed);
    } else if (!request.deciphered && !opensItself) {
        request.reply(ResultFailed);
    } else {
        handler->handle(request);
    }
    if (request.session && (request.command == CmdLoginSecondStep || request.command == CmdLogout)) {
        // A saved session comes back signed in, so only a signed-in one is kept.
        if (request.session->isSignedIn()) {
            AccountStore::Session saved;
            saved.id = request.session->id();
            saved.accountId = request.session->accountId();
            saved.key = request.session->sessionKey();
            m_store.saveSession(saved);
        } else {
            m_store.forgetSession(request.session->id());
        }
    }
    finish(request);
}

void CloudStandin::finish(StandinRequest &request)
{
    if (!request.replyWanted || m_rules.isSilent(request.command))
        return;
    const QByteArray frame = buildReply(request);
    if (m_rules.isHeld(request.command)) {
        m_heldReplies.append(HeldReply{request.command, lateCopy(request), frame});
        return;
    }
    const int delay = m_rules.delayFor(request.command);
    if (delay <= 0) {
        deliver(request, frame);
        return;
    }
    const StandinRequest late = lateCopy(request);
    QTimer::singleShot(delay, this, [this, late, frame]() { deliver(late, frame); });
}

StandinRequest CloudStandin::lateCopy(const StandinRequest &request)
{
    // The request itself lives on the stack.
    StandinRequest late;
    late.transport = request.transport;
    late.connection = request.connection;
    late.session = request.session;
    late.peerAddress = request.peerAddress;
    late.peerPort = request.peerPort;
    return late;
}

int CloudStandin::releaseHeld(quint16 command)
{
    m_rules.setHeld(command, false);
    int sent = 0;
    for (int i = 0; i < m_heldReplies.size();) {
        if (m_heldReplies.at(i).command != command) {
            ++i;
            continue;
        }
        const HeldReply held = m_heldReplies.takeAt(i);
        deliver(held.request, held.frame);
        ++sent;
    }
    return sent;
}

int CloudStandin::releaseAllHeld()
{
    const QList<HeldReply> all = m_heldReplies;
    m_heldReplies.clear();
    for (const HeldReply &held : all)
        deliver(held.request, held.frame);
    return all.size();
}

QByteArray CloudStandin::buildReply(const StandinRequest &request)
{
    QByteArray payload;
    if (!request.replyWithoutResult)
        payload.append(char(request.replyResult));
    payload.append(request.replyBody);

    QByteArray key;
    switch (request.replyKey) {
    case StandinRequest::KeyByCommand:
        if (!FrameCodec::isPlainCommand(request.command) && request.session)
            key = request.session->sessionKey();
        break;
    case StandinRequest::KeyExplicit:
        key = request.replyKeyBytes;
        break;
    case StandinRequest::KeyNone:
        break;
    }
    return FrameCodec::buildFrame(request.seq, request.command, request.replySrcId, request.srcId, payload, key);
}

void CloudStandin::deliver(const StandinRequest &request, const QByteArray &frame)
{
    if (request.transport == StandinRequest::Udp) {
        m_udp.writeDatagram(frame, request.peerAddress, request.peerPort);
        return;
    }
    // A session that reconnected meanwhile gets its reply on the new link.
    StandinConnection *target = request.session ? request.session->connection() : nullptr;
    if (!target)
        target = request.connection.data();
    if (target)
        target->write(frame);
}
