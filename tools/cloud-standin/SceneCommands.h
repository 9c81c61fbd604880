#pragma once

#include "ChannelRelay.h"
#include "CommandHandler.h"
#include "SceneHttpServer.h"
#include "SceneStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class CloudStandin;
class GroupCommands;
class StandinRequest;

// Cloud scenes (0x1C07-0x1C30): lists, members and sharing, deletion and
// ownership, texts, bound devices, alarm monitoring, the upload and download
// of scene files over its HTTP server, and the device channels with their
// relay endpoint.
class SceneCommands : public CommandHandler
{
public:
    // Paged lists follow the group family's page size and page faults.
    SceneCommands(CloudStandin *server, const QString &dataDir, GroupCommands *paging);
    ~SceneCommands() override;

    // Starts the HTTP file server on the server's address (port 0 picks one).
    bool startHttp(quint16 port, QString *error);
    ChannelRelay &relay() { return m_relay; }

    QList<quint16> commands() const override;
    void handle(StandinRequest &request) override;

    static QString control(const QStringList &args);
    static QString controlSummary();

private:
    QString controlLine(const QStringList &args);
    bool resolveAccount(const QString &text, quint64 *id) const;
    QString accountName(quint64 id) const;
    bool canRead(const SceneStore::Scene &s, quint64 me) const;
    bool canWrite(const SceneStore::Scene &s, quint64 me) const;
    void notify(quint64 to, quint16 type, quint64 me, const SceneStore::Scene &s, int access);
    QString downloadToken(quint64 sceneId);
    QString fileUrl(const QString &kind, quint64 id, const QString &name, const QString &token) const;
    QString getFile(const QString &path, const QString &token);
    QString postFile(const QString &path, const QString &token);

    void alarmInfo(StandinRequest &r, quint64 me);
    void alarmSwitch(StandinRequest &r, quint64 me, bool on);
    void uploadRequest(StandinRequest &r, quint64 me);
    void uploadEnd(StandinRequest &r, quint64 me);
    void downloadRequest(StandinRequest &r, quint64 me);
    void share(StandinRequest &r, quint64 me);
    void deleteScene(StandinRequest &r, quint64 me);
    void transfer(StandinRequest &r, quint64 me);
    void sceneList(StandinRequest &r, quint64 me, bool shared);
    void userList(StandinRequest &r, quint64 me);
    void modifyInfo(StandinRequest &r, quint64 me);
    void modifyRemark(StandinRequest &r, quint64 me);
    void sceneInfo(StandinRequest &r, quint64 me);
    void modifyDevices(StandinRequest &r, quint64 me);
    void devices(StandinRequest &r, quint64 me);
    static QString readRequest(quint16 cmd, const QByteArray &payload);

    struct ScriptedReply {
        quint8 result = 1;
        QByteArray body;
    };

    CloudStandin *m_server;
    GroupCommands *m_paging;
    SceneStore m_store;
    SceneHttpServer m_http;
    ChannelRelay m_relay;
    bool m_open = false;
    QHash<quint64, QString> m_downloadTokens;
    // Download lists set by control line in place of the scene's files.
    QHash<quint64, QList<QPair<QString, QString>>> m_downloadPairs;
    QSet<quint64> m_spaceFull;
    QHash<quint16, QByteArray> m_lastPayload;
    QHash<quint16, ScriptedReply> m_scripted;

    // A scene's monitoring job as last started: who asked, the alarm
    // entries as sent (number, text, raw bytes) and the whole payload.
    struct MonitorAlarm {
        quint16 number = 0;
        QString text;
        QByteArray raw;
    };
    struct MonitorJob {
        quint64 account = 0;
        QList<MonitorAlarm> alarms;
        QByteArray lastStart;
    };
    QString monitorLine(const QStringList &args);
    QHash<quint64, MonitorJob> m_jobs;
    // Commands answered with a fixed result ("monitor-result").
    QHash<quint16, quint8> m_monitorResults;
};
