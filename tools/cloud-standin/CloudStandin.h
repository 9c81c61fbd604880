#pragma once

#include "AccountStore.h"
#include "StandinRequest.h"
#include "StandinRules.h"
#include "TrafficRecorder.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUdpSocket>

#include <map>
#include <memory>
#include <vector>

class CommandHandler;
class StandinConnection;
class StandinSession;

// The stand-in cloud service: TCP and UDP on one port, sessions, and a
// dispatch table from command to the handler of its family.
class CloudStandin : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QHostAddress address;
        quint16 port = 0;
        QString dataDir;
        QByteArray ackKey;
    };

    explicit CloudStandin(const Options &options, QObject *parent = nullptr);
    ~CloudStandin() override;

    bool start(QString *error);

    QString hostText() const { return m_options.address.toString(); }
    quint16 port() const { return m_tcp.serverPort(); }

    AccountStore &store() { return m_store; }
    StandinRules &rules() { return m_rules; }
    TrafficRecorder &recorder() { return m_recorder; }
    const QByteArray &ackKey() const { return m_options.ackKey; }

    // Takes ownership; the handler's commands replace earlier entries.
    void registerHandler(CommandHandler *handler);

    // The most recently signed-in session of an account, if any.
    StandinSession *sessionForAccount(quint64 accountId) const;

    int dropConnections();
    // Sends a push to every connected, signed-in session of the account.
    int push(quint64 accountId, quint16 type, const QByteArray &kindPayload, quint64 notifyId);

    // --- Notification pushes with chosen frame fields ---
    // Like push, but the frame carries the given result byte, source id and
    // destination id (answers to requests, pushes meant for someone else).
    int pushFrame(quint64 accountId, quint16 type, const QByteArray &kindPayload, quint64 notifyId,
                  quint8 result, quint64 srcId, quint64 destId);
    // --- end of notification pushes ---
    // Push ids go on from where the data folder's last service left them.
    quint64 nextNotifyId();
    // The first of `count` consecutive ids, kept once for all of them.
    quint64 reserveNotifyIds(quint64 count);
    quint64 peekNextNotifyId() const { return m_nextNotifyId; }
    // A push given an id of its own: later ids are handed out above it.
    void notifyIdUsed(quint64 id);

    // Ends the hold on a command and sends its kept replies, in order;
    // returns how many went.
    int releaseHeld(quint16 command);
    // The same for every command (reset).
    int releaseAllHeld();

private:
    void onNewConnection();
    void onUdpReadyRead();
    void onTcpFrame(StandinConnection *connection, const QByteArray &frame);
    void offerSession(StandinConnection *connection, StandinRequest &request);
    StandinSession *createSession();
    void process(StandinRequest &request);
    // Applies the scripted rules (silent, delay) and sends the reply.
    void finish(StandinRequest &request);
    QByteArray buildReply(const StandinRequest &request);
    void deliver(const StandinRequest &request, const QByteArray &frame);
    // What a reply sent later needs of its request.
    static StandinRequest lateCopy(const StandinRequest &request);
    quint16 nextSeq();

    struct HeldReply
    {
        quint16 command;
        StandinRequest request;
        QByteArray frame;
    };
    QList<HeldReply> m_heldReplies;

    Options m_options;
    QTcpServer m_tcp;
    QUdpSocket m_udp;
    AccountStore m_store;
    StandinRules m_rules;
    TrafficRecorder m_recorder;
    std::vector<std::unique_ptr<CommandHandler>> m_handlers;
    QHash<quint16, CommandHandler *> m_dispatch;
    std::map<QByteArray, std::unique_ptr<StandinSession>> m_sessions;
    QList<QPointer<StandinConnection>> m_connections;
    quint16 m_seq = 1;
    quint64 m_nextNotifyId = 1;
};
