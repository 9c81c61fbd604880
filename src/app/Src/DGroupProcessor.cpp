#include "DGroupProcessor.h"

#include "AssemblyData.h"
#include "Data/DGroupAuthDevInfo.h"
#include "Data/DGroupAuthUserInfo.h"
#include "Data/DGroupDevInfo.h"
#include "Data/DGroupUserInfo.h"
#include "Data/MyDeviceInfo.h"
#include "InputPacket.h"
#include "RequestWait.h"
#include "TcpOperator.h"

#include <QtEndian>

namespace {

const int kSteps = 4800;
const quint8 kLoggedIn = 1;

QByteArray assembled(const AssemblyData& a)
{
    return QByteArray(a.data(), a.length());
}

QByteArray u64(quint64 v)
{
    AssemblyData a;
    a.appendUInt64(v);
    return assembled(a);
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p));
}

quint64 le64(const char* p)
{
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(p));
}

// Takes the records of one page into the hash. The first record of a page
// already held means the service sent that page again: it is dropped.
template <class T, class Parse, class Setup>
int takeRecords(QHash<quint64, T*>& hash, const QByteArray& body, int offset, int count, Parse parse, Setup setup,
                quint64 (*key)(const T*), bool* repeated)
{
    *repeated = false;
    int taken = 0;
    for (int i = 0; i < count && offset < body.size(); ++i) {
        T* record = new T;
        const int used = parse(record, body.constData() + offset, body.size() - offset);
        if (used <= 0) {
            delete record;
            break;
        }
        offset += used;
        setup(record);
        const quint64 k = key(record);
        if (i == 0 && hash.contains(k)) {
            delete record;
            *repeated = true;
            return 0;
        }
        delete hash.value(k, nullptr);
        hash.insert(k, record);
        ++taken;
    }
    return taken;
}

quint64 keyMyDevice(const MyDeviceInfo* r) { return r->deviceId; }
quint64 keyGroup(const DGroupInfo* r) { return r->groupId; }
quint64 keyGroupDev(const DGroupDevInfo* r) { return r->deviceId; }
quint64 keyGroupUser(const DGroupUserInfo* r) { return r->userId; }
quint64 keyAuthDev(const DGroupAuthDevInfo* r) { return r->deviceId; }
quint64 keyAuthUser(const DGroupAuthUserInfo* r) { return r->userId; }

} // namespace

DGroupProcessor::DGroupProcessor(QObject* parent)
    : QObject(parent), m_operator(new TcpOperator), m_paging(m_operator, this, &m_done)
{
}

DGroupProcessor::~DGroupProcessor()
{
    // Records were handed to the caller; only the containers go.
    delete m_operator;
    delete m_groupInfo;
}

// --- plumbing ------------------------------------------------------------

quint8 DGroupProcessor::request(quint16 command, const char* slot, const QByteArray& payload, int steps)
{
    m_done = 0;
    m_result = 255;
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_operator->send(command, payload.constData(), static_cast<quint16>(payload.size()));
    waitForReply(steps, &m_done, kLoggedIn);
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    return m_result;
}

void DGroupProcessor::takeResult(InputPacket& packet, const char* slot)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_result = packet.getResult();
    m_done = 1;
}

quint8 DGroupProcessor::requestBatches(quint16 command, const char* slot, const QByteArray& prefix,
                                       const QList<QByteArray>& entries)
{
    const int room = kMaxPayload - prefix.size() - 2;
    int index = 0;
    quint8 result = 1;
    do {
        QByteArray batch;
        quint16 n = 0;
        while (index < entries.size() && batch.size() + entries.at(index).size() <= room && n < 0xFFFF) {
            batch += entries.at(index++);
            ++n;
        }
        AssemblyData count;
        count.appendUInt16(n);
        const quint8 r = request(command, slot, prefix + assembled(count) + batch);
        if (r != 1) {
            result = r;
            break;
        }
    } while (index < entries.size());
    return result;
}

static QList<QByteArray> idEntries(const QList<quint64>& ids)
{
    QList<QByteArray> entries;
    entries.reserve(ids.size());
    for (quint64 id : ids)
        entries.append(u64(id));
    return entries;
}

// --- paged lists -----------------------------------------------------------

void DGroupProcessor::startPaged(quint16 command, const char* slot, const QByteArray& prefix)
{
    m_paging.run(command, slot, prefix);
}

bool DGroupProcessor::beginPage(InputPacket& packet, int headerIds, QByteArray* body, int* offset, int* count)
{
    if (m_paging.command() == 0x1810)
        m_myDevicesResult = packet.getResult();
    return m_paging.begin(packet, headerIds, body, offset, count);
}

QPair<quint8, QHash<quint64, MyDeviceInfo*>> DGroupProcessor::sendGetMyDeviceList()
{
    m_myDevicesResult = 255;
    m_myDevices.clear();
    startPaged(0x1810, SLOT(recvGetMyDeviceList(InputPacket&)), QByteArray());
    // A list that ended short is not the account's list.
    if (m_myDevicesResult == 1 && m_paging.result() != 1)
        m_myDevicesResult = m_paging.result();
    return qMakePair(m_myDevicesResult, m_myDevices);
}

void DGroupProcessor::recvGetMyDeviceList(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 0, &body, &off, &n))
        return;
    bool repeated = false;
    const int taken = takeRecords<MyDeviceInfo>(
        m_myDevices, body, off, n, [](MyDeviceInfo* r, const char* d, int a) { return r->parse(d, a); },
        [](MyDeviceInfo*) {}, keyMyDevice, &repeated);
    endPage(taken, repeated);
}

QHash<quint64, DGroupInfo*> DGroupProcessor::sendGetGroupList()
{
    m_groups.clear();
    startPaged(0x1A11, SLOT(recvGetGroupList(InputPacket&)), QByteArray());
    return m_groups;
}

void DGroupProcessor::recvGetGroupList(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 0, &body, &off, &n))
        return;
    bool repeated = false;
    const int taken = takeRecords<DGroupInfo>(
        m_groups, body, off, n, [](DGroupInfo* r, const char* d, int a) { return r->parse(d, a, 0x1A11); },
        [](DGroupInfo*) {}, keyGroup, &repeated);
    endPage(taken, repeated);
}

QHash<quint64, DGroupDevInfo*> DGroupProcessor::sendGetGroupDeviceList(quint64 groupId)
{
    m_groupDevices.clear();
    m_pagedGroupId = groupId;
    startPaged(0x1A12, SLOT(recvGetGroupDeviceList(InputPacket&)), u64(groupId));
    return m_groupDevices;
}

void DGroupProcessor::recvGetGroupDeviceList(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 1, &body, &off, &n))
        return;
    const quint64 group = le64(body.constData());
    bool repeated = false;
    const int taken = takeRecords<DGroupDevInfo>(
        m_groupDevices, body, off, n, [](DGroupDevInfo* r, const char* d, int a) { return r->parse(d, a); },
        [group](DGroupDevInfo* r) { r->groupId = group; }, keyGroupDev, &repeated);
    endPage(taken, repeated);
}

QHash<quint64, DGroupUserInfo*> DGroupProcessor::sendGetGroupUserList(quint64 groupId)
{
    m_groupUsers.clear();
    m_pagedGroupId = groupId;
    startPaged(0x1A15, SLOT(recvGetGroupUserList(InputPacket&)), u64(groupId));
    return m_groupUsers;
}

void DGroupProcessor::recvGetGroupUserList(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 1, &body, &off, &n))
        return;
    const quint64 group = le64(body.constData());
    bool repeated = false;
    const int taken = takeRecords<DGroupUserInfo>(
        m_groupUsers, body, off, n, [](DGroupUserInfo* r, const char* d, int a) { return r->parse(d, a); },
        [group](DGroupUserInfo* r) { r->groupId = group; }, keyGroupUser, &repeated);
    endPage(taken, repeated);
}

QHash<quint64, DGroupAuthDevInfo*> DGroupProcessor::sendGetDeviceListOfUser(quint64 groupId, quint64 userId)
{
    m_authDevices.clear();
    m_pagedGroupId = groupId;
    m_pagedUserId = userId;
    startPaged(0x1A16, SLOT(recvGetDeviceListOfUser(InputPacket&)), u64(groupId) + u64(userId));
    return m_authDevices;
}

void DGroupProcessor::recvGetDeviceListOfUser(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 2, &body, &off, &n))
        return;
    const quint64 group = le64(body.constData());
    const quint64 user = le64(body.constData() + 8);
    bool repeated = false;
    const int taken = takeRecords<DGroupAuthDevInfo>(
        m_authDevices, body, off, n, [](DGroupAuthDevInfo* r, const char* d, int a) { return r->parse(d, a); },
        [group, user](DGroupAuthDevInfo* r) {
            r->groupId = group;
            r->userId = user;
        },
        keyAuthDev, &repeated);
    endPage(taken, repeated);
}

QHash<quint64, DGroupAuthUserInfo*> DGroupProcessor::sendGetUserListOfDevice(quint64 groupId, quint64 deviceId)
{
    m_authUsers.clear();
    m_pagedGroupId = groupId;
    m_pagedDeviceId = deviceId;
    startPaged(0x1A14, SLOT(recvGetUserListOfDevice(InputPacket&)), u64(groupId) + u64(deviceId));
    return m_authUsers;
}

void DGroupProcessor::recvGetUserListOfDevice(InputPacket& p)
{
    QByteArray body;
    int off = 0, n = 0;
    if (!beginPage(p, 2, &body, &off, &n))
        return;
    const quint64 group = le64(body.constData());
    const quint64 device = le64(body.constData() + 8);
    bool repeated = false;
    const int taken = takeRecords<DGroupAuthUserInfo>(
        m_authUsers, body, off, n, [](DGroupAuthUserInfo* r, const char* d, int a) { return r->parse(d, a); },
        [group, device](DGroupAuthUserInfo* r) {
            r->groupId = group;
            r->deviceId = device;
        },
        keyAuthUser, &repeated);
    endPage(taken, repeated);
}

// --- single replies ----------------------------------------------------------

QPair<quint8, DGroupInfo*> DGroupProcessor::sendGetGroupInfo(quint64 groupId)
{
    m_groupInfoResult = 255;
    delete m_groupInfo;
    m_groupInfo = new DGroupInfo;
    request(0x1A10, SLOT(recvGetGroupInfo(InputPacket&)), u64(groupId));
    return qMakePair(m_groupInfoResult, m_groupInfo);
}

void DGroupProcessor::recvGetGroupInfo(InputPacket& p)
{
    takeResult(p, SLOT(recvGetGroupInfo(InputPacket&)));
    m_groupInfoResult = m_result;
    if (m_result == 1 && !p.body().isEmpty()) {
        DGroupInfo fresh;
        if (fresh.parse(p.body().constData(), p.body().size(), 0x1A10) > 0)
            m_groupInfo->copyFrom(&fresh);
    }
}

QPair<quint8, quint64> DGroupProcessor::sendCreateGroup(const QString& name, const QString& describe)
{
    m_createResult = 255;
    m_newGroupId = 0;
    AssemblyData a;
    a.appendString(name);
    a.appendString(describe);
    request(0x1A00, SLOT(recvCreateGroup(InputPacket&)), assembled(a));
    return qMakePair(m_createResult, m_newGroupId);
}

void DGroupProcessor::recvCreateGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvCreateGroup(InputPacket&)));
    m_createResult = m_result;
    m_newGroupId = (m_result == 1 && p.body().size() >= 8) ? le64(p.body().constData()) : 0;
}

quint8 DGroupProcessor::sendDeleteGroup(quint64 groupId)
{
    return request(0x1A01, SLOT(recvDeleteGroup(InputPacket&)), u64(groupId));
}

void DGroupProcessor::recvDeleteGroup(InputPacket& p) { takeResult(p, SLOT(recvDeleteGroup(InputPacket&))); }

quint8 DGroupProcessor::sendModifyGroupNote(quint64 groupId, const QString& remark)
{
    AssemblyData a;
    a.appendUInt64(groupId);
    a.appendString(remark);
    return request(0x1A31, SLOT(recvModifyGroupNote(InputPacket&)), assembled(a));
}

void DGroupProcessor::recvModifyGroupNote(InputPacket& p) { takeResult(p, SLOT(recvModifyGroupNote(InputPacket&))); }

quint8 DGroupProcessor::sendModifyGroupDescribe(quint64 groupId, const QString& describe)
{
    AssemblyData a;
    a.appendUInt64(groupId);
    a.appendString(describe);
    return request(0x1A32, SLOT(recvModifyGroupDescribe(InputPacket&)), assembled(a));
}

void DGroupProcessor::recvModifyGroupDescribe(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyGroupDescribe(InputPacket&)));
}

QHash<quint64, DGroupInfo*> DGroupProcessor::sendSearchGroup(const QString& text)
{
    m_groups.clear();
    AssemblyData a;
    a.appendString(text);
    request(0x1A03, SLOT(recvSearchGroup(InputPacket&)), assembled(a));
    if (m_groups.isEmpty())
        m_groups.insert(quint64(m_result), nullptr);
    return m_groups;
}

void DGroupProcessor::recvSearchGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvSearchGroup(InputPacket&)));
    const QByteArray body = p.body();
    if (m_result != 1 || body.size() < 2)
        return;
    const int n = le16(body.constData());
    int off = 2;
    for (int i = 0; i < n && off < body.size(); ++i) {
        auto* g = new DGroupInfo;
        const int used = g->parse(body.constData() + off, body.size() - off, 0x1A03);
        if (used <= 0) {
            delete g;
            break;
        }
        off += used;
        if (m_groups.contains(g->groupId))
            delete g; // the first one stays
        else
            m_groups.insert(g->groupId, g);
    }
}

quint8 DGroupProcessor::sendRequestJoinToGroup(quint64 groupId)
{
    return request(0x1A04, SLOT(recvRequestJoinToGroup(InputPacket&)), u64(groupId));
}

void DGroupProcessor::recvRequestJoinToGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvRequestJoinToGroup(InputPacket&)));
}

static QByteArray approval(quint64 senderId, quint64 addresseeId, quint8 decision)
{
    // The session moves the first two ids into the frame's destination and
    // source fields.
    AssemblyData a;
    a.appendUInt64(senderId);
    a.appendUInt64(addresseeId);
    a.appendUInt8(decision);
    return assembled(a);
}

quint8 DGroupProcessor::sendApprovalJoinToGroup(quint64 senderId, quint64 addresseeId, quint8 decision,
                                                quint64 groupId, quint64 userId)
{
    return request(0x1A05, SLOT(recvApprovalJoinToGroup(InputPacket&)),
                   approval(senderId, addresseeId, decision) + u64(groupId) + u64(userId));
}

void DGroupProcessor::recvApprovalJoinToGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvApprovalJoinToGroup(InputPacket&)));
}

quint8 DGroupProcessor::sendInviteUserToGroup(quint64 groupId, quint64 userId)
{
    return request(0x1A07, SLOT(recvInviteUserToGroup(InputPacket&)), u64(groupId) + u64(userId));
}

void DGroupProcessor::recvInviteUserToGroup(InputPacket& p) { takeResult(p, SLOT(recvInviteUserToGroup(InputPacket&))); }

quint8 DGroupProcessor::sendApprovalInviteUserToGroup(quint64 senderId, quint64 addresseeId, quint8 decision,
                                                      quint64 groupId, quint64 userId)
{
    return request(0x1A08, SLOT(recvApprovalInviteUserToGroup(InputPacket&)),
                   approval(senderId, addresseeId, decision) + u64(groupId) + u64(userId));
}

void DGroupProcessor::recvApprovalInviteUserToGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvApprovalInviteUserToGroup(InputPacket&)));
}

void DGroupProcessor::readIdList(InputPacket& p)
{
    const QByteArray body = p.body();
    if (m_result != 1 || body.size() < 2)
        return;
    const int n = le16(body.constData());
    for (int i = 0, off = 2; i < n && off + 8 <= body.size(); ++i, off += 8)
        m_idList.append(le64(body.constData() + off));
}

QPair<quint8, QList<quint64>> DGroupProcessor::sendQuitFromGroup(quint64 groupId)
{
    m_idList.clear();
    const quint8 r = request(0x1A06, SLOT(recvQuitFromGroup(InputPacket&)), u64(groupId));
    return qMakePair(r, m_idList);
}

void DGroupProcessor::recvQuitFromGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvQuitFromGroup(InputPacket&)));
    m_idList.clear();
    readIdList(p);
}

quint8 DGroupProcessor::sendRemoveUserFromGroup(quint64 groupId, const QList<quint64>& userIds)
{
    return requestBatches(0x1A09, SLOT(recvRemoveUserFromGroup(InputPacket&)), u64(groupId), idEntries(userIds));
}

void DGroupProcessor::recvRemoveUserFromGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvRemoveUserFromGroup(InputPacket&)));
}

quint8 DGroupProcessor::sendSetGroupManager(quint64 groupId, quint8 role, quint64 userId)
{
    AssemblyData a;
    a.appendUInt64(groupId);
    a.appendUInt8(role);
    a.appendUInt64(userId);
    return request(0x1A30, SLOT(recvSetGroupManager(InputPacket&)), assembled(a));
}

void DGroupProcessor::recvSetGroupManager(InputPacket& p) { takeResult(p, SLOT(recvSetGroupManager(InputPacket&))); }

quint8 DGroupProcessor::sendClaimDevice(quint64 deviceId, const QString& password)
{
    AssemblyData a;
    a.appendUInt64(deviceId);
    a.appendString(password);
    return request(0x1A40, SLOT(recvClaimDevice(InputPacket&)), assembled(a));
}

void DGroupProcessor::recvClaimDevice(InputPacket& p) { takeResult(p, SLOT(recvClaimDevice(InputPacket&))); }

quint8 DGroupProcessor::sendRequestTransferDevice(quint64 sourceGroupId, quint64 targetGroupId,
                                                  const QList<quint64>& deviceIds)
{
    return requestBatches(0x1A21, SLOT(recvRequestTransferDevice(InputPacket&)),
                          u64(sourceGroupId) + u64(targetGroupId), idEntries(deviceIds));
}

void DGroupProcessor::recvRequestTransferDevice(InputPacket& p)
{
    takeResult(p, SLOT(recvRequestTransferDevice(InputPacket&)));
}

quint8 DGroupProcessor::sendApprovalTransferDevice(quint64 senderId, quint64 addresseeId, quint8 decision,
                                                   quint64 requestUserId, quint64 sourceGroupId,
                                                   quint64 targetGroupId, const QList<quint64>& deviceIds)
{
    return requestBatches(0x1A22, SLOT(recvApprovalTransferDevice(InputPacket&)),
                          approval(senderId, addresseeId, decision) + u64(requestUserId) + u64(sourceGroupId)
                              + u64(targetGroupId),
                          idEntries(deviceIds));
}

void DGroupProcessor::recvApprovalTransferDevice(InputPacket& p)
{
    takeResult(p, SLOT(recvApprovalTransferDevice(InputPacket&)));
}

quint8 DGroupProcessor::sendRequestTransferGroup(quint64 groupId, quint64 userId)
{
    return request(0x1A23, SLOT(recvRequestTransferGroup(InputPacket&)), u64(groupId) + u64(userId));
}

void DGroupProcessor::recvRequestTransferGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvRequestTransferGroup(InputPacket&)));
}

quint8 DGroupProcessor::sendApprovalTransferGroup(quint64 senderId, quint64 addresseeId, quint8 decision,
                                                  quint64 groupId, quint64 userId)
{
    return request(0x1A24, SLOT(recvApprovalTransferGroup(InputPacket&)),
                   approval(senderId, addresseeId, decision) + u64(groupId) + u64(userId));
}

void DGroupProcessor::recvApprovalTransferGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvApprovalTransferGroup(InputPacket&)));
}

quint8 DGroupProcessor::sendAuthorizeDevice(quint16 command, quint64 groupId, quint64 subjectId,
                                            const QList<quint64>& ids, const QList<quint8>& flags)
{
    if (command < 0x1A33 || command > 0x1A36)
        return m_result = 127;
    QList<QByteArray> entries;
    entries.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        AssemblyData a;
        a.appendUInt64(ids.at(i));
        a.appendUInt8(quint8(i < flags.size() ? flags.at(i) : 2));
        entries.append(assembled(a));
    }
    return requestBatches(command, SLOT(recvAuthorizeDevice(InputPacket&)), u64(groupId) + u64(subjectId), entries);
}

void DGroupProcessor::recvAuthorizeDevice(InputPacket& p) { takeResult(p, SLOT(recvAuthorizeDevice(InputPacket&))); }

QPair<quint8, QList<quint64>> DGroupProcessor::sendRemoveMyDevice(const QList<quint64>& deviceIds)
{
    m_idList.clear();
    const quint8 r = requestBatches(0x1A37, SLOT(recvRemoveMyDevice(InputPacket&)), QByteArray(), idEntries(deviceIds));
    return qMakePair(r, m_idList);
}

void DGroupProcessor::recvRemoveMyDevice(InputPacket& p)
{
    takeResult(p, SLOT(recvRemoveMyDevice(InputPacket&)));
    // Batches add to the list started by the request.
    readIdList(p);
}

quint8 DGroupProcessor::sendRemoveDeviceFromGroup(quint64 groupId, const QList<quint64>& deviceIds)
{
    return requestBatches(0x1A38, SLOT(recvRemoveDeviceFromGroup(InputPacket&)), u64(groupId), idEntries(deviceIds));
}

void DGroupProcessor::recvRemoveDeviceFromGroup(InputPacket& p)
{
    takeResult(p, SLOT(recvRemoveDeviceFromGroup(InputPacket&)));
}

// --- request functions -------------------------------------------------------

QPair<quint8, QHash<quint64, MyDeviceInfo*>> getMyDeviceList()
{
    DGroupProcessor p;
    return p.sendGetMyDeviceList();
}

QHash<quint64, DGroupInfo*> getGroupList(quint8* result)
{
    DGroupProcessor p;
    const QHash<quint64, DGroupInfo*> h = p.sendGetGroupList();
    if (result)
        *result = p.pagedResult();
    return h;
}

QPair<quint8, DGroupInfo> getGroupInfo(quint64 groupId)
{
    DGroupProcessor p;
    const QPair<quint8, DGroupInfo*> r = p.sendGetGroupInfo(groupId);
    return qMakePair(r.first, DGroupInfo(*r.second));
}

QHash<quint64, DGroupDevInfo*> getGroupDeviceList(quint64 groupId, quint8* result)
{
    DGroupProcessor p;
    const QHash<quint64, DGroupDevInfo*> h = p.sendGetGroupDeviceList(groupId);
    if (result)
        *result = p.pagedResult();
    return h;
}

QHash<quint64, DGroupUserInfo*> getGroupUserList(quint64 groupId, quint8* result)
{
    DGroupProcessor p;
    const QHash<quint64, DGroupUserInfo*> h = p.sendGetGroupUserList(groupId);
    if (result)
        *result = p.pagedResult();
    return h;
}

QHash<quint64, DGroupAuthDevInfo*> getDeviceListOfUser(quint64 groupId, quint64 userId, quint8* result)
{
    DGroupProcessor p;
    const QHash<quint64, DGroupAuthDevInfo*> h = p.sendGetDeviceListOfUser(groupId, userId);
    if (result)
        *result = p.pagedResult();
    return h;
}

QHash<quint64, DGroupAuthUserInfo*> getUserListOfDevice(quint64 groupId, quint64 deviceId, quint8* result)
{
    DGroupProcessor p;
    const QHash<quint64, DGroupAuthUserInfo*> h = p.sendGetUserListOfDevice(groupId, deviceId);
    if (result)
        *result = p.pagedResult();
    return h;
}

QPair<quint8, quint64> createGroup(const QString& name, const QString& describe)
{
    DGroupProcessor p;
    return p.sendCreateGroup(name, describe);
}

quint8 deleteGroup(quint64 groupId)
{
    DGroupProcessor p;
    return p.sendDeleteGroup(groupId);
}

quint8 modifyGroupNote(quint64 groupId, const QString& remark)
{
    DGroupProcessor p;
    return p.sendModifyGroupNote(groupId, remark);
}

quint8 modifyGroupDescribe(quint64 groupId, const QString& describe)
{
    DGroupProcessor p;
    return p.sendModifyGroupDescribe(groupId, describe);
}

QHash<quint64, DGroupInfo*> searchGroup(const QString& text)
{
    DGroupProcessor p;
    return p.sendSearchGroup(text);
}

quint8 requestJoinToGroup(quint64 groupId)
{
    DGroupProcessor p;
    return p.sendRequestJoinToGroup(groupId);
}

quint8 approvalJoinToGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId, quint64 userId)
{
    DGroupProcessor p;
    return p.sendApprovalJoinToGroup(senderId, addresseeId, decision, groupId, userId);
}

quint8 inviteUserToGroup(quint64 groupId, quint64 userId)
{
    DGroupProcessor p;
    return p.sendInviteUserToGroup(groupId, userId);
}

quint8 approvalInviteUserToGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId,
                                 quint64 userId)
{
    DGroupProcessor p;
    return p.sendApprovalInviteUserToGroup(senderId, addresseeId, decision, groupId, userId);
}

QPair<quint8, QList<quint64>> quitFromGroup(quint64 groupId)
{
    DGroupProcessor p;
    return p.sendQuitFromGroup(groupId);
}

quint8 removeUserFromGroup(quint64 groupId, const QList<quint64>& userIds)
{
    DGroupProcessor p;
    return p.sendRemoveUserFromGroup(groupId, userIds);
}

quint8 setGroupManager(quint64 groupId, quint8 role, quint64 userId)
{
    DGroupProcessor p;
    return p.sendSetGroupManager(groupId, role, userId);
}

quint8 claimDevice(quint64 deviceId, const QString& password)
{
    DGroupProcessor p;
    return p.sendClaimDevice(deviceId, password);
}

quint8 requestTransferDevice(quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds)
{
    DGroupProcessor p;
    return p.sendRequestTransferDevice(sourceGroupId, targetGroupId, deviceIds);
}

quint8 approvalTransferDevice(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 requestUserId,
                              quint64 sourceGroupId, quint64 targetGroupId, const QList<quint64>& deviceIds)
{
    DGroupProcessor p;
    return p.sendApprovalTransferDevice(senderId, addresseeId, decision, requestUserId, sourceGroupId, targetGroupId,
                                        deviceIds);
}

quint8 requestTransferGroup(quint64 groupId, quint64 userId)
{
    DGroupProcessor p;
    return p.sendRequestTransferGroup(groupId, userId);
}

quint8 approvalTransferGroup(quint64 senderId, quint64 addresseeId, quint8 decision, quint64 groupId, quint64 userId)
{
    DGroupProcessor p;
    return p.sendApprovalTransferGroup(senderId, addresseeId, decision, groupId, userId);
}

quint8 authorizeDevice(quint16 command, quint64 groupId, quint64 subjectId, const QList<quint64>& ids,
                       const QList<quint8>& flags)
{
    DGroupProcessor p;
    return p.sendAuthorizeDevice(command, groupId, subjectId, ids, flags);
}

QPair<quint8, QList<quint64>> removeMyDevice(const QList<quint64>& deviceIds)
{
    DGroupProcessor p;
    return p.sendRemoveMyDevice(deviceIds);
}

quint8 removeDeviceFromGroup(quint64 groupId, const QList<quint64>& deviceIds)
{
    DGroupProcessor p;
    return p.sendRemoveDeviceFromGroup(groupId, deviceIds);
}
