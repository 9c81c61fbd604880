#include "ControlChannel.h"

#include "AccountCommands.h"
#include "AccountStore.h"
#include "CloudStandin.h"
#include "FrameCodec.h"
#include "GroupCommands.h"
#include "SceneCommands.h"

#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {
bool parseCommand(const QString &text, quint16 *command)
{
    QString t = text;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok || v > 0xFFFF)
        return false;
    *command = quint16(v);
    return true;
}

QString err(const QString &why)
{
    return QStringLiteral("err ") + why;
}
}

ControlChannel::ControlChannel(CloudStandin *server, QObject *parent)
    : QObject(parent), m_server(server)
{
}

void ControlChannel::listen()
{
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ControlChannel::onReadable);
}

void ControlChannel::onReadable()
{
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        m_notifier->setEnabled(false);
        emit closed();
        return;
    }
    m_buffer.append(chunk, int(n));
    int eol;
    while ((eol = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(eol)).trimmed();
        m_buffer.remove(0, eol + 1);
        if (line.isEmpty())
            continue;
        const QByteArray answer = execute(line).toUtf8() + '\n';
        fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        fflush(stdout);
    }
}

bool ControlChannel::resolveAccount(const QString &text, quint64 *id) const
{
    AccountStore::Account account;
    if (m_server->store().findByName(text, &account)) {
        *id = account.id;
        return true;
    }
    bool ok = false;
    const quint64 v = text.toULongLong(&ok);
    if (ok && m_server->store().findById(v, &account)) {
        *id = v;
        return true;
    }
    return false;
}

QString ControlChannel::readPush(const QStringList &a, quint64 *account, quint16 *type, QByteArray *payload) const
{
    if (!resolveAccount(a.at(1), account))
        return QStringLiteral("unknown account");
    if (!parseCommand(a.at(2), type))
        return QStringLiteral("bad type");
    payload->clear();
    if (a.at(3) != QLatin1String("-")) {
        const QByteArray hex = a.at(3).toLatin1();
        *payload = QByteArray::fromHex(hex);
        if (hex.size() % 2 != 0 || payload->toHex() != hex.toLower())
            return QStringLiteral("bad payload hex");
    }
    return QString();
}

QString ControlChannel::execute(const QString &line)
{
    const QStringList a = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (a.isEmpty())
        return err(QStringLiteral("empty command"));
    const QString &verb = a.first();
    quint16 command = 0;

    if (verb == QLatin1String("fresh")) {
        // The folder may hold spaces: it is the rest of the line.
        const QString dir = line.mid(line.indexOf(verb) + verb.size()).trimmed();
        if (dir.isEmpty() || !m_renewer)
            return err(QStringLiteral("usage: fresh <dir>"));
        QString why;
        CloudStandin *server = m_renewer(dir, &why);
        if (!server)
            return err(why);
        return QStringLiteral("ok %1:%2").arg(server->hostText()).arg(server->port());
    }
    if (!m_server)
        return err(QStringLiteral("no service"));

    if (verb == QLatin1String("delay")) {
        bool ok = false;
        const int ms = a.value(2).toInt(&ok);
        if (a.size() != 3 || !parseCommand(a.at(1), &command) || !ok || ms < 0)
            return err(QStringLiteral("usage: delay <cmd-hex> <ms>"));
        m_server->rules().setDelay(command, ms);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("silent")) {
        const QString mode = a.value(2, QStringLiteral("on"));
        if (a.size() < 2 || a.size() > 3 || !parseCommand(a.at(1), &command)
            || (mode != QLatin1String("on") && mode != QLatin1String("off")))
            return err(QStringLiteral("usage: silent <cmd-hex> [on|off]"));
        m_server->rules().setSilent(command, mode == QLatin1String("on"));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("hold")) {
        const QString mode = a.value(2, QStringLiteral("on"));
        if (a.size() < 2 || a.size() > 3 || !parseCommand(a.at(1), &command)
            || (mode != QLatin1String("on") && mode != QLatin1String("off")))
            return err(QStringLiteral("usage: hold <cmd-hex> [on|off]"));
        if (mode == QLatin1String("off"))
            return QStringLiteral("ok %1").arg(m_server->releaseHeld(command));
        m_server->rules().setHeld(command, true);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("drop")) {
        if (a.size() != 1)
            return err(QStringLiteral("usage: drop"));
        return QStringLiteral("ok %1").arg(m_server->dropConnections());
    }
    if (verb == QLatin1String("push-bulk")) {
        quint64 account = 0;
        quint16 type = 0;
        bool ok = false;
        const int count = a.value(4).toInt(&ok);
        // Bounded so that one line cannot fill the stand-in's memory.
        if (a.size() != 5 || !ok || count < 1 || count > 1000000)
            return err(QStringLiteral("usage: push-bulk <account> <type-hex> <payload-hex|-> <count 1..1000000>"));
        QByteArray payload;
        const QString wrong = readPush(a, &account, &type, &payload);
        if (!wrong.isEmpty())
            return err(wrong);
        // One write of the counter for the lot, not one per push.
        const quint64 first = m_server->reserveNotifyIds(quint64(count));
        int sent = m_server->push(account, type, payload, first);
        for (int i = 1; i < count; ++i)
            m_server->push(account, type, payload, first + quint64(i));
        return QStringLiteral("ok %1 %2").arg(first).arg(sent);
    }
    if (verb == QLatin1String("push")) {
        quint64 account = 0;
        quint16 type = 0;
        if (a.size() < 4 || a.size() > 5)
            return err(QStringLiteral("usage: push <account> <type-hex> <payload-hex|-> [notify-id]"));
        QByteArray payload;
        const QString wrong = readPush(a, &account, &type, &payload);
        if (!wrong.isEmpty())
            return err(wrong);
        quint64 notifyId = 0;
        if (a.size() == 5) {
            bool ok = false;
            notifyId = a.at(4).toULongLong(&ok);
            if (!ok)
                return err(QStringLiteral("bad notify id"));
            m_server->notifyIdUsed(notifyId);
        } else {
            notifyId = m_server->nextNotifyId();
        }
        const int sent = m_server->push(account, type, payload, notifyId);
        return QStringLiteral("ok %1 %2").arg(notifyId).arg(sent);
    }
    if (verb == QLatin1String("push-frame"))
        return pushFrame(a);
    if (verb == QLatin1String("count")) {
        if (a.size() != 2 || !parseCommand(a.at(1), &command))
            return err(QStringLiteral("usage: count <cmd-hex>"));
        const TrafficRecorder &r = m_server->recorder();
        return QStringLiteral("ok %1 %2").arg(r.tcpCount(command)).arg(r.udpCount(command));
    }
    if (verb == QLatin1String("times")) {
        if (a.size() != 2 || !parseCommand(a.at(1), &command))
            return err(QStringLiteral("usage: times <cmd-hex>"));
        const QList<qint64> times = m_server->recorder().times(command);
        QString out = QStringLiteral("ok %1").arg(times.size());
        for (qint64 t : times)
            out += QStringLiteral(" %1").arg(t);
        return out;
    }
    if (verb == QLatin1String("payloads")) {
        if (a.size() != 2 || !parseCommand(a.at(1), &command))
            return err(QStringLiteral("usage: payloads <cmd-hex>"));
        const QList<QByteArray> kept = m_server->recorder().payloads(command);
        QString out = QStringLiteral("ok %1").arg(kept.size());
        for (const QByteArray &p : kept)
            out += QLatin1Char(' ') + QString::fromLatin1(p.isEmpty() ? QByteArray("-") : p.toHex());
        return out;
    }
    if (verb == QLatin1String("acks")) {
        if (a.size() != 1)
            return err(QStringLiteral("usage: acks"));
        const QList<TrafficRecorder::Ack> &acks = m_server->recorder().acks();
        QString out = QStringLiteral("ok %1").arg(acks.size());
        for (const TrafficRecorder::Ack &k : acks) {
            out += QStringLiteral(" %1:%2:%3:%4")
                       .arg(k.notifyId)
                       .arg(k.type, 4, 16, QLatin1Char('0'))
                       .arg(k.key)
                       .arg(k.hasMessageId ? QString::number(k.messageId) : QStringLiteral("-"));
        }
        return out;
    }
    if (verb == QLatin1String("code")) {
        quint64 account = 0;
        if (a.size() != 2)
            return err(QStringLiteral("usage: code <account>"));
        if (!resolveAccount(a.at(1), &account))
            return err(QStringLiteral("unknown account"));
        const QString code = m_server->store().lastCode(account);
        return code.isEmpty() ? err(QStringLiteral("no code")) : QStringLiteral("ok ") + code;
    }
    if (verb == QLatin1String("expire")) {
        quint64 account = 0;
        if (a.size() != 2)
            return err(QStringLiteral("usage: expire <account>"));
        if (!resolveAccount(a.at(1), &account))
            return err(QStringLiteral("unknown account"));
        if (!m_server->store().ageCodes(account, AccountCommands::CodeLifetimeSeconds + 1))
            return err(QStringLiteral("store failed"));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("refuse")) {
        bool nOk = false, rOk = false;
        const int nth = a.value(2).toInt(&nOk);
        const uint result = a.value(3).toUInt(&rOk);
        if (a.size() != 4 || !parseCommand(a.at(1), &command) || !nOk || nth < 1 || !rOk || result > 0xFF)
            return err(QStringLiteral("usage: refuse <cmd-hex> <n> <result>"));
        m_server->rules().setRefusal(command, nth, quint8(result));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("answer")) {
        bool ok = false;
        const uint result = a.value(2).toUInt(&ok);
        const bool off = a.value(2) == QLatin1String("off");
        if (a.size() != 3 || !parseCommand(a.at(1), &command) || (!off && (!ok || result > 0xFF)))
            return err(QStringLiteral("usage: answer <cmd-hex> <result|off>"));
        if (off)
            m_server->rules().clearAnswer(command);
        else
            m_server->rules().setAnswer(command, quint8(result));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("servers")) {
        if (a.size() != 2)
            return err(QStringLiteral("usage: servers <host:port,...|self|none>"));
        if (a.at(1) == QLatin1String("self")) {
            m_server->rules().clearServers();
            return QStringLiteral("ok 1");
        }
        QList<StandinRules::Server> servers;
        if (a.at(1) != QLatin1String("none")) {
            for (const QString &entry : a.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const int colon = entry.lastIndexOf(QLatin1Char(':'));
                bool ok = false;
                const uint port = entry.mid(colon + 1).toUInt(&ok);
                if (colon <= 0 || !ok || port > 0xFFFF)
                    return err(QStringLiteral("bad server entry ") + entry);
                servers.append({entry.left(colon), quint16(port)});
            }
        }
        m_server->rules().setServers(servers);
        return QStringLiteral("ok %1").arg(servers.size());
    }
    if (verb == QLatin1String("discovery-result")) {
        bool ok = false;
        const uint result = a.value(1).toUInt(&ok);
        if (a.size() != 2 || !ok || result > 0xFF)
            return err(QStringLiteral("usage: discovery-result <n>"));
        m_server->rules().setDiscoveryResult(quint8(result));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("adduser")) {
        if (a.size() != 4)
            return err(QStringLiteral("usage: adduser <account> <password> <email>"));
        quint64 id = 0;
        const QByteArray digest = FrameCodec::md5(a.at(2).toLatin1());
        switch (m_server->store().create(a.at(1), a.at(3), digest, &id)) {
        case AccountStore::Created:
            return QStringLiteral("ok %1").arg(id);
        case AccountStore::NameTaken:
            return err(QStringLiteral("account used"));
        case AccountStore::EmailTaken:
            return err(QStringLiteral("e-mail used"));
        case AccountStore::Failed:
            break;
        }
        return err(QStringLiteral("store failed"));
    }
    if (verb == QLatin1String("reset")) {
        if (a.size() != 1)
            return err(QStringLiteral("usage: reset"));
        m_server->rules().reset();
        m_server->releaseAllHeld();
        return QStringLiteral("ok");
    }
    // --- Device groups and devices ---
    const QString groupAnswer = GroupCommands::control(m_server, a);
    if (!groupAnswer.isEmpty())
        return groupAnswer;
    // --- end of device groups and devices ---
    const QString sceneAnswer = SceneCommands::control(a);
    if (!sceneAnswer.isEmpty())
        return sceneAnswer;
    return err(QStringLiteral("unknown command ") + verb);
}

// --- Notification pushes with chosen frame fields ---
QString ControlChannel::pushFrame(const QStringList &a)
{
    const QString usage =
        QStringLiteral("usage: push-frame <account> <type-hex> <payload-hex|-> <notify-id> <result> <src-id> [dest-id]");
    if (a.size() < 7 || a.size() > 8)
        return err(usage);
    quint64 account = 0;
    quint16 type = 0;
    if (!resolveAccount(a.at(1), &account))
        return err(QStringLiteral("unknown account"));
    if (!parseCommand(a.at(2), &type))
        return err(QStringLiteral("bad type"));
    QByteArray payload;
    if (a.at(3) != QLatin1String("-")) {
        const QByteArray hex = a.at(3).toLatin1();
        payload = QByteArray::fromHex(hex);
        if (hex.size() % 2 != 0 || payload.toHex() != hex.toLower())
            return err(QStringLiteral("bad payload hex"));
    }
    bool idOk = false, resultOk = false, srcOk = false, destOk = true;
    const quint64 notifyId = a.at(4).toULongLong(&idOk);
    const uint result = a.at(5).toUInt(&resultOk);
    const quint64 srcId = a.at(6).toULongLong(&srcOk);
    const quint64 destId = a.size() == 8 ? a.at(7).toULongLong(&destOk) : account;
    if (!idOk || !resultOk || result > 0xFF || !srcOk || !destOk)
        return err(usage);
    m_server->notifyIdUsed(notifyId);
    const int sent = m_server->pushFrame(account, type, payload, notifyId, quint8(result), srcId, destId);
    return QStringLiteral("ok %1 %2").arg(notifyId).arg(sent);
}
// --- end of notification pushes ---
