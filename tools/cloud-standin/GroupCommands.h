#pragma once

#include "CommandHandler.h"
#include "GroupStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

class CloudStandin;
class PayloadWriter;
class StandinRequest;

// Own devices (0x1810) and device groups (0x1A00-0x1A40): groups, members
// and roles, devices, authorisations and the requests that wait for an
// answer, with the pushes each action sends to the other accounts.
class GroupCommands : public CommandHandler
{
public:
    GroupCommands(CloudStandin *server, const QString &dataDir);
    ~GroupCommands() override;

    QList<quint16> commands() const override;
    void handle(StandinRequest &request) override;

    // Control lines of this family (adddevice, pagesize, pagefault, ...);
    // the answer, or an empty text for a verb that is not ours.
    static QString control(CloudStandin *server, const QStringList &args);
    static QString controlSummary();

    enum PageFault { FaultNone, FaultLose, FaultRepeat, FaultShort };

    // Replies one page of a paged list as pagesize and pagefault say; other
    // families' paged lists use it too.
    void replyPage(StandinRequest &r, const QByteArray &header, const QList<QByteArray> &records, quint16 start);

private:
    struct FaultRule {
        PageFault fault = FaultNone;
        int start = 0;
    };

    QString controlLine(const QStringList &args);
    bool resolveAccount(const QString &text, quint64 *id) const;
    QString accountName(quint64 id) const;
    void push(quint64 to, quint16 type, const QByteArray &payload, quint64 srcId, quint64 destId);
    void pushToMembers(quint64 groupId, quint64 except1, quint64 except2, quint16 type, const QByteArray &payload);
    // What the service tells when a device comes to an account or changes
    // its online state: its state (0x2000) to the owner and the group's
    // members, so their device lists are fetched again.
    void pushDeviceState(const GroupStore::Device &device);

    void myDevices(StandinRequest &r, quint64 me);
    void createGroup(StandinRequest &r, quint64 me);
    void deleteGroup(StandinRequest &r, quint64 me);
    void searchGroup(StandinRequest &r);
    void requestJoin(StandinRequest &r, quint64 me);
    void approveJoin(StandinRequest &r, quint64 me);
    void quitGroup(StandinRequest &r, quint64 me);
    void invite(StandinRequest &r, quint64 me);
    void approveInvite(StandinRequest &r, quint64 me);
    void removeUsers(StandinRequest &r, quint64 me);
    void groupInfo(StandinRequest &r, quint64 me);
    void groupList(StandinRequest &r, quint64 me);
    void groupDevices(StandinRequest &r, quint64 me);
    void usersOfDevice(StandinRequest &r, quint64 me);
    void groupUsers(StandinRequest &r, quint64 me);
    void devicesOfUser(StandinRequest &r, quint64 me);
    void requestTransferDevices(StandinRequest &r, quint64 me);
    void approveTransferDevices(StandinRequest &r, quint64 me);
    void requestTransferGroup(StandinRequest &r, quint64 me);
    void approveTransferGroup(StandinRequest &r, quint64 me);
    void setManager(StandinRequest &r, quint64 me);
    void modifyNote(StandinRequest &r, quint64 me);
    void modifyDescribe(StandinRequest &r, quint64 me);
    void authorise(StandinRequest &r, quint64 me);
    void removeMyDevices(StandinRequest &r, quint64 me);
    void removeDevicesFromGroup(StandinRequest &r, quint64 me);
    void claimDevice(StandinRequest &r, quint64 me);

    CloudStandin *m_server;
    GroupStore m_store;
    bool m_open = false;
    int m_pageSize = 20;
    QHash<quint16, FaultRule> m_faults;
    // How an accepted claim ends: at once (the reply tells), by a pushed
    // verdict after a delay, or never.
    enum ClaimMode { ClaimDirect, ClaimPush, ClaimWithhold };
    ClaimMode m_claimMode = ClaimDirect;
    int m_claimDelayMs = 0;
};
