#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class SceneDamage;

// The runtime's tag service: loads the project's connections, tags and
// alarms, creates the driver services and carries values both ways. Its
// state is process-wide (one running project), so the tag API works
// without the object.
class HMIService : public QObject
{
    Q_OBJECT
public:
    // What the scene's files lost goes to `damage`, the scene's report,
    // also from the data log's thread after the load.
    HMIService(const QString &projectDir, QObject *runtimeWindow, QObject *alarmAdmin, SceneDamage &damage);
    ~HMIService() override;

    // The job mailbox under `key`, examined whenever its value arrives;
    // `connectId` selects the date-and-time area of jobs 40 and 41.
    void watchJobMailbox(int key, int connectId);

    // The clock that stamps each log cycle; the system clock when unset.
    using Clock = std::function<QDateTime()>;
    static void setLogClock(const Clock &clock);
    // That clock's time now.
    static QDateTime logClockTime();

    // Registration mode: loads the mounted project's connections (with
    // withTables also its tags and alarms) so that they are recorded in the
    // scene's connection files, without starting communication, logging,
    // scripts or screens. whileLoaded runs before the tables are released.
    // False while a project runs.
    static bool registerProject(const QString &projectDir, bool withTables,
                                const std::function<void()> &whileLoaded = std::function<void()>());
    static bool isRegistering();

signals:
    void screenChanged(int screen);
    void logOn(int group);
    void logOff();
    void readRecipeFromPLC(int recipe, int dataRecord, bool overwrite);
    void writeRecipeToPLC(int recipe, int dataRecord);
    void signal_showConnectStatus(const QString &text, const QString &connectionName, int station);

public slots:
    void slot_popupAboutToShow(int screen, bool isPopup);
    void slot_popupAboutToHide(int screen, bool isPopup);
    void slot_activateScreen(int screen, bool isPopup);
    void slot_ComMsgDistribute();
    void slot_processWorkMailAreaPointer(int workMailPointerId, int connectId);
    void slot_readPLCDateTimeAreaPointer();
    void slot_writeCorrespondAreaPointer(int correspondPointerId);
    void slot_writePageAreaPointer();
    void slot_logCycle();
    void slot_setOffLine();

private:
    struct RegistrationOnly {};
    HMIService(const QString &projectDir, RegistrationOnly, bool withTables);
    void loadConnections(SceneDamage &damage);
    void createConnection(int position);
    void registerAreaRecords(const QByteArray &list, bool optional);
    void startDataLogging(SceneDamage &damage);
    void reportConnection(int position, bool online);

    QHash<int, QString> newAddresses;
    QHash<int, int> newPorts;
    // Mailbox variable id -> key and connection argument.
    QHash<int, QPair<int, int>> jobMailboxes;
};
