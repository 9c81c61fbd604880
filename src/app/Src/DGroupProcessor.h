#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include "Data/DGroupInfo.h"
#include "PagedListRequest.h"

class DGroupAuthDevInfo;
class DGroupAuthUserInfo;
class DGroupDevInfo;
class DGroupUserInfo;
class InputPacket;
class MyDeviceInfo;
class TcpOperator;

// Every cloud request about the account's own devices and its device
// groups. Each operation is run by a synchronous free function below that
// builds a processor on its stack. Records in returned hashes belong to the
// caller.
class DGroupProcessor : public QObject
{
    Q_OBJECT
public:
    explicit DGroupProcessor(QObject* parent = nullptr);
    ~DGroupProcessor() override;

    // Result of a paged list: 1 when every announced record arrived; the
    // service's code or 255 (no reply); kIncompleteList when the paging
    // ended short (a page with nothing new, fewer records than announced).
    static constexpr quint8 kIncompleteList = PagedListRequest::kIncompleteList;
    // Largest payload one request carries; longer id lists go in batches.
    static constexpr int kMaxPayload = 65000;

    QPair<quint8, QHash<quint64, MyDeviceInfo*>> sendGetMyDeviceList();
    QHash<quint64, DGroupInfo*> sendGetGroupList();
    QPair<quint8, DGroupInfo*> sendGetGroupInfo(quint64 groupId);
    QHash<quint64, DGroupDevInfo*> sendGetGroupDeviceList(quint64 groupId);
    QHash<quint64, DGroupUserInfo*> sendGetGroupUserList(quint64 groupId);
    QHash<quint64, DGroupAuthDevInfo*> sendGetDeviceListOfUser(quint64 groupId, quint64 userId);
    QHash<quint64, DGroupAuthUserInfo*> sendGetUserListOfDevice(quint64 groupId, quint64 deviceId);
    QPair<quint8, quint64> sendCreateGroup(const QString& name, const QString& describe);
    quint8 sendDeleteGroup(quint64 groupId);
    quint8 sendModifyGroupNote(quint64 groupId, const QString& remark);
    quint8 sendModifyGroupDescribe(quint64 groupId, const QString& describe);
    QHash<quint64, DGroupInfo*> sendSearchGroup(const QString& text);
    quint8 sendRequestJoinToGroup(quint64 groupId);
    quint8 sendApprovalJoinToGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId,
                                   quint64 userId);
    quint8 sendInviteUserToGroup(quint64 groupId, quint64 userId);
    quint8 sendApprovalInviteUserToGroup(quint64 senderId, quint64 addresseeId, quint8 decision,
                                         quint64 groupId, quint64 userId);
    QPair<quint8, QList<quint64>> sendQuitFromGroup(quint64 groupId);
    quint8 sendRemoveUserFromGroup(quint64 groupId, const QList<quint64>& userIds);
    quint8 sendSetGroupManager(quint64 groupId, quint8 role, quint64 userId);
    quint8 sendClaimDevice(quint64 deviceId, const QString& password);
    quint8 sendRequestTransferDevice(quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds);
    quint8 sendApprovalTransferDevice(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 requestUserId,
                                      quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds);
    quint8 sendRequestTransferGroup(quint64 groupId, quint64 userId);
    quint8 sendApprovalTransferGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId,
                                     quint64 userId);
    quint8 sendAuthorizeDevice(quint16 command, quint64 groupId, quint64 subjectId, const QList<quint64>& ids,
                               const QList<quint8>& flags);
    QPair<quint8, QList<quint64>> sendRemoveMyDevice(const QList<quint64>& deviceIds);
    quint8 sendRemoveDeviceFromGroup(quint64 groupId, const QList<quint64>& deviceIds);

    quint8 pagedResult() const { return m_paging.result(); }
    // Start indexes of the pages asked for by the last paged list.
    const QList<quint16>& pageStarts() const { return m_paging.starts(); }

public slots:
    void recvGetMyDeviceList(InputPacket& packet);
    void recvGetGroupList(InputPacket& packet);
    void recvGetGroupInfo(InputPacket& packet);
    void recvGetGroupDeviceList(InputPacket& packet);
    void recvGetGroupUserList(InputPacket& packet);
    void recvGetDeviceListOfUser(InputPacket& packet);
    void recvGetUserListOfDevice(InputPacket& packet);
    void recvCreateGroup(InputPacket& packet);
    void recvDeleteGroup(InputPacket& packet);
    void recvModifyGroupNote(InputPacket& packet);
    void recvModifyGroupDescribe(InputPacket& packet);
    void recvSearchGroup(InputPacket& packet);
    void recvRequestJoinToGroup(InputPacket& packet);
    void recvApprovalJoinToGroup(InputPacket& packet);
    void recvInviteUserToGroup(InputPacket& packet);
    void recvApprovalInviteUserToGroup(InputPacket& packet);
    void recvQuitFromGroup(InputPacket& packet);
    void recvRemoveUserFromGroup(InputPacket& packet);
    void recvSetGroupManager(InputPacket& packet);
    void recvClaimDevice(InputPacket& packet);
    void recvRequestTransferDevice(InputPacket& packet);
    void recvApprovalTransferDevice(InputPacket& packet);
    void recvRequestTransferGroup(InputPacket& packet);
    void recvApprovalTransferGroup(InputPacket& packet);
    void recvAuthorizeDevice(InputPacket& packet);
    void recvRemoveMyDevice(InputPacket& packet);
    void recvRemoveDeviceFromGroup(InputPacket& packet);

private:
    quint8 request(quint16 command, const char* slot, const QByteArray& payload, int steps = 4800);
    void takeResult(InputPacket& packet, const char* slot);
    // Sends prefix + u16 count + entries, splitting the entries into as many
    // requests as the payload limit needs; the first failing result wins.
    quint8 requestBatches(quint16 command, const char* slot, const QByteArray& prefix,
                          const QList<QByteArray>& entries);
    void startPaged(quint16 command, const char* slot, const QByteArray& prefix);
    // Common part of the paged reply slots; returns the record bytes of an
    // acceptable page (header skipped) and sets count, or false when the
    // paging ended.
    bool beginPage(InputPacket& packet, int headerIds, QByteArray* body, int* offset, int* count);
    void endPage(int taken, bool repeated) { m_paging.end(taken, repeated); }
    void readIdList(InputPacket& packet);

    quint8 m_done = 0;
    quint8 m_result = 255;
    quint8 m_myDevicesResult = 255;
    QHash<quint64, MyDeviceInfo*> m_myDevices;
    QHash<quint64, DGroupDevInfo*> m_groupDevices;
    QHash<quint64, DGroupUserInfo*> m_groupUsers;
    QHash<quint64, DGroupInfo*> m_groups;
    quint8 m_groupInfoResult = 255;
    DGroupInfo* m_groupInfo = nullptr;
    QHash<quint64, DGroupAuthDevInfo*> m_authDevices;
    QHash<quint64, DGroupAuthUserInfo*> m_authUsers;
    TcpOperator* m_operator;
    quint64 m_pagedGroupId = 0;
    quint64 m_pagedUserId = 0;
    quint64 m_pagedDeviceId = 0;
    quint8 m_createResult = 255;
    quint64 m_newGroupId = 0;
    QList<quint64> m_idList;
    PagedListRequest m_paging;
};

// Result bytes: 1 success, 255 no reply, others are service codes. The
// paged lists also give their result through the optional out-parameter.
QPair<quint8, QHash<quint64, MyDeviceInfo*>> getMyDeviceList();
QHash<quint64, DGroupInfo*> getGroupList(quint8* result = nullptr);
QPair<quint8, DGroupInfo> getGroupInfo(quint64 groupId);
QHash<quint64, DGroupDevInfo*> getGroupDeviceList(quint64 groupId, quint8* result = nullptr);
QHash<quint64, DGroupUserInfo*> getGroupUserList(quint64 groupId, quint8* result = nullptr);
QHash<quint64, DGroupAuthDevInfo*> getDeviceListOfUser(quint64 groupId, quint64 userId, quint8* result = nullptr);
QHash<quint64, DGroupAuthUserInfo*> getUserListOfDevice(quint64 groupId, quint64 deviceId, quint8* result = nullptr);
QPair<quint8, quint64> createGroup(const QString& name, const QString& describe);
quint8 deleteGroup(quint64 groupId);
quint8 modifyGroupNote(quint64 groupId, const QString& remark);
quint8 modifyGroupDescribe(quint64 groupId, const QString& describe);
// A search that found nothing gives one entry: key the result byte, value null.
QHash<quint64, DGroupInfo*> searchGroup(const QString& text);
quint8 requestJoinToGroup(quint64 groupId);
quint8 approvalJoinToGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId, quint64 userId);
quint8 inviteUserToGroup(quint64 groupId, quint64 userId);
quint8 approvalInviteUserToGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId,
                                 quint64 userId);
QPair<quint8, QList<quint64>> quitFromGroup(quint64 groupId);
quint8 removeUserFromGroup(quint64 groupId, const QList<quint64>& userIds);
quint8 setGroupManager(quint64 groupId, quint8 role, quint64 userId);
quint8 claimDevice(quint64 deviceId, const QString& password);
quint8 requestTransferDevice(quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds);
quint8 approvalTransferDevice(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 requestUserId,
                              quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds);
quint8 requestTransferGroup(quint64 groupId, quint64 userId);
quint8 approvalTransferGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId, quint64 userId);
quint8 authorizeDevice(quint16 command, quint64 groupId, quint64 subjectId, const QList<quint64>& ids,
                       const QList<quint8>& flags);
QPair<quint8, QList<quint64>> removeMyDevice(const QList<quint64>& deviceIds);
quint8 removeDeviceFromGroup(quint64 groupId, const QList<quint64>& deviceIds);
