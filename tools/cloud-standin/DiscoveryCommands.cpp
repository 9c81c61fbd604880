#include "DiscoveryCommands.h"

#include "CloudStandin.h"
#include "FrameCodec.h"
#include "PayloadReader.h"
#include "PayloadWriter.h"
#include "StandinRequest.h"

namespace {
const quint8 ResultFailed = 22;
}

DiscoveryCommands::DiscoveryCommands(CloudStandin *server) : m_server(server) {}

QList<quint16> DiscoveryCommands::commands() const
{
    return {0x1206};
}

void DiscoveryCommands::handle(StandinRequest &r)
{
    if (r.payload.size() < FrameCodec::KeySize) {
        r.reply(ResultFailed);
        return;
    }
    const QByteArray key = r.payload.left(FrameCodec::KeySize);
    QByteArray inner;
    PayloadWriter reply;
    bool readable = FrameCodec::decipher(r.payload.mid(FrameCodec::KeySize), key, &inner);
    if (readable) {
        PayloadReader in(inner);
        in.text();  // account name
        in.u16();   // client version code
        readable = in.ok();
    }
    const StandinRules &rules = m_server->rules();
    if (!readable) {
        reply.u8(ResultFailed);
    } else if (rules.discoveryResult() != 1) {
        reply.u8(rules.discoveryResult());
    } else {
        QList<StandinRules::Server> servers = rules.servers();
        if (!rules.hasServers())
            servers = {{m_server->hostText(), m_server->port()}};
        reply.u8(1).u16(quint16(servers.size()));
        for (const StandinRules::Server &s : servers)
            reply.text(s.first).u16(s.second);
    }
    r.reply(0, FrameCodec::encipher(reply.data(), key));
    r.replyWithoutResult = true;
    r.replyKey = StandinRequest::KeyNone;
}
