#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The runtime's tag service: loads the project's connections, tags and
// alarms, creates the driver services and carries values both ways. Its
// state is process-wide (one running project), so the tag API works
// without the object.
class HMIService : public QObject
{
    Q_OBJECT
public:
    HMIService(const QString &projectDir, QObject *runtimeWindow, QObject *alarmAdmin);
    ~HMIService() override;

    // The job mailbox under `key`, examined whenever its value arrives;
    // `connectId` selects the date-and-time area of jobs 40 and 41.
    void watchJobMailbox(int key, int connectId);

    // The clock that stamps each log cycle; the system clock when unset.
    using Clock = std::function<QDateTime()>;
    static void setLogClock(const Clock &clock);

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
    void loadConnections();
    void createConnection(int position);
    void registerAreaRecords(const QByteArray &list, bool optional);
    void startDataLogging();
    void reportConnection(int position, bool online);

    QHash<int, QString> newAddresses;
    QHash<int, int> newPorts;
    // Mailbox variable id -> key and connection argument.
    QHash<int, QPair<int, int>> jobMailboxes;
};
