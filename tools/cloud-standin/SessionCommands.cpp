#include "SessionCommands.h"

#include "CloudStandin.h"
#include "FrameCodec.h"
#include "PayloadReader.h"
#include "StandinRequest.h"
#include "StandinSession.h"

namespace {
const quint16 CmdLogout = 0x1205;
const quint16 CmdPushAck = 0xFFFD;
const quint16 CmdHeartbeat = 0xFFFF;
const quint16 TypeSystemMessage = 0x2003;
}

SessionCommands::SessionCommands(CloudStandin *server) : m_server(server) {}

QList<quint16> SessionCommands::commands() const
{
    return {CmdLogout, CmdPushAck, CmdHeartbeat};
}

void SessionCommands::handle(StandinRequest &r)
{
    switch (r.command) {
    case CmdHeartbeat:
        r.reply(1);
        break;
    case CmdLogout:
        // The client does not wait for an answer.
        if (r.session)
            r.session->signOut();
        r.noReply();
        break;
    case CmdPushAck:
        acknowledge(r);
        r.noReply();
        break;
    default:
        r.reply(22);
        break;
    }
}

void SessionCommands::acknowledge(StandinRequest &r)
{
    // The type inside decides the key, so try the keys the client may use.
    QByteArray plain;
    QString key;
    const QByteArray sessionKey = r.session ? r.session->sessionKey() : QByteArray();
    if (!sessionKey.isEmpty() && FrameCodec::decipher(r.raw, sessionKey, &plain))
        key = QStringLiteral("session");
    else if (FrameCodec::decipher(r.raw, m_server->ackKey(), &plain))
        key = QStringLiteral("ack");
    else if (sessionKey.isEmpty() && (r.raw.size() == 10 || r.raw.size() == 18)) {
        plain = r.raw;
        key = QStringLiteral("plain");
    } else {
        qWarning("dropped an acknowledgement that does not open");
        return;
    }
    PayloadReader in(plain);
    TrafficRecorder::Ack ack;
    ack.accountId = r.session && r.session->accountId() ? r.session->accountId() : r.srcId;
    ack.notifyId = in.u64();
    ack.type = in.u16();
    ack.key = key;
    if (ack.type == TypeSystemMessage && in.remaining() >= 8) {
        ack.messageId = in.u64();
        ack.hasMessageId = true;
    }
    if (!in.ok()) {
        qWarning("dropped a short acknowledgement");
        return;
    }
    m_server->recorder().noteAck(ack);
}
