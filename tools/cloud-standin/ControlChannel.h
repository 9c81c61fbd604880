#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CloudStandin;
class QSocketNotifier;

// Line commands from stdin, one answer line each on stdout ("ok ..." or
// "err <why>"). Tests script the server through it. <cmd> and <type> are
// hexadecimal (with or without 0x); <account> is a name or a decimal id.
//   delay <cmd> <ms>              ok          answer that command late (0 = on time)
//   silent <cmd> [on|off]         ok          never answer it (off: answer again)
//   hold <cmd> [on|off]           ok [<n>]    keep its replies (off: send the n
//                                             kept ones, in order)
//   drop                          ok <n>      close every TCP connection
//   push <account> <type> <hex|-> [id]
//                                 ok <id> <n> push to the n signed-in sessions
//                                             (ids without one go on from the highest
//                                             yet, across restarts of the data folder)
//   push-bulk <account> <type> <hex|-> <count>
//                                 ok <first-id> <n> count pushes with the same
//                                 payload and consecutive ids, to each of the
//                                 n signed-in sessions
//   push-frame <account> <type> <hex|-> <id> <result> <src-id> [dest-id]
//                                 ok <id> <n> push with those frame fields
//                                             (dest-id defaults to the account)
//   count <cmd>                   ok <tcp> <udp>
//   times <cmd>                   ok <n> <ms> ...   receive times since start
//   acks                          ok <n> <id>:<type>:<session|ack|plain>:<msg-id|->...
//   code <account>                ok <code>   last verification code "mailed"
//   expire <account>              ok          age the account's codes past their lifetime
//   answer <cmd> <result|off>     ok          reply to cmd with that result byte only
//   servers <h:p,...|self|none>   ok <n>      discovery list
//   discovery-result <n>          ok          discovery answers with result n
//   adduser <account> <pw> <mail> ok <id>
//   reset                         ok          clear delay, silent, hold (sending the
//                                             kept replies), answer, servers, discovery result
//   fresh <dir>                   ok <host>:<port>   end this service and start one as
//                                             at launch, over the empty folder dir
//                                             (the rest of the line), on --port (0: a new one)
//                                             Push ids go on above the last service's,
//                                             as a client may hold those.
// Device groups and devices (GroupCommands::controlSummary):
//   adddevice <account|-> <mac> <name> [online] [group-id] [password]   ok <device-id>
//   adddevices <account> <count> <online> <name-prefix> [first-number]   ok <first-id> <last-id>
//   deviceonline <device-id> <0|1>, groupof <account> <name>, members <group-id>,
//   groupinfo <group-id> [account], addmember <group-id> <account> <role>,
//   addgroup <account> <name> [describe],
//   authorised <group-id> <user-id>, pagesize <n>,
//   pagefault <cmd> none|repeat|short|lose <start>, groupreset
// Cloud scenes and their HTTP file server (SceneCommands::controlSummary):
//   addscene, share, scenefiles, sceneurls, downloadpairs, scenemonitor,
//   scenedevice,
//   scenespace, http-fault, http-log, httpport, scenerequest, scenereply,
//   upload-urls, download-urls, scenegot
//   scene, monitor, monitor-result, monitor-alarm (alarm monitoring jobs)
// Device channels and their relay (ChannelRelay::controlSummary):
//   relaylog, relaysend, refusekey, relayecho, relayport, relaykey
// End of stdin stops the server.
class ControlChannel : public QObject
{
    Q_OBJECT
public:
    explicit ControlChannel(CloudStandin *server, QObject *parent = nullptr);

    // Starts reading stdin.
    void listen();
    QString execute(const QString &line);

    // Ends the service and starts a new one over the folder; null (and
    // *error) when that failed.
    using Renewer = std::function<CloudStandin *(const QString &dataDir, QString *error)>;
    void setRenewer(Renewer renewer) { m_renewer = std::move(renewer); }
    void setServer(CloudStandin *server) { m_server = server; }

signals:
    // stdin reached its end: whoever drove the server is gone.
    void closed();

private:
    void onReadable();
    bool resolveAccount(const QString &text, quint64 *id) const;
    // The account, type and payload of a push line (its words 1 to 3): an
    // empty text, or what is wrong with them.
    QString readPush(const QStringList &a, quint64 *account, quint16 *type, QByteArray *payload) const;
    QString pushFrame(const QStringList &args);

    CloudStandin *m_server;
    Renewer m_renewer;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
};
