#include "SceneProcessor.h"

#include "AssemblyData.h"
#include "ClientSession.h"
#include "Data/NotifyPayloadReader.h"
#include "InputPacket.h"
#include "RequestWait.h"
#include "TcpOperator.h"
#include "UdpL1Processor.h"
#include "UdpOperator.h"

#include <QFileInfo>
#include <QSettings>

#include <cstring>

namespace {

const int kSteps = 4800;
const quint8 kLoggedIn = 1;
const quint8 kFailed = 22;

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

QByteArray sceneAndUser(quint64 sceneId, quint64 userId)
{
    AssemblyData a;
    a.appendUInt64(sceneId);
    a.appendUInt8(quint8(0));
    a.appendUInt64(userId);
    return assembled(a);
}

} // namespace

int SceneProcessor::replySteps = kSteps;

SceneProcessor::SceneProcessor(QObject* parent)
    : QObject(parent), m_operator(new TcpOperator), m_paging(m_operator, this, &m_done)
{
}

SceneProcessor::~SceneProcessor()
{
    delete m_operator;
    delete m_closeOperator;
    delete m_udpOperator;
}

// --- plumbing ------------------------------------------------------------

void SceneProcessor::request(quint16 command, const char* slot, const QByteArray& payload)
{
    m_done = 0;
    m_result = 255;
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_operator->send(command, payload.constData(), static_cast<quint16>(payload.size()));
    waitForReply(replySteps, &m_done, kLoggedIn);
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
}

void SceneProcessor::takeResult(InputPacket& packet, const char* slot)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_result = packet.getResult();
    m_done = 1;
}

// --- paged lists -----------------------------------------------------------

QHash<quint64, QString> SceneProcessor::sendGetSceneRemoteList()
{
    m_remoteScenes.clear();
    m_paging.run(0x1C20, SLOT(recvGetSceneRemoteList(InputPacket&)), QByteArray());
    if (isLocalMode())
        m_remoteScenes.clear();
    return m_remoteScenes;
}

QHash<quint64, QString> SceneProcessor::sendGetSceneSharedList()
{
    m_sharedScenes.clear();
    m_paging.run(0x1C30, SLOT(recvGetSceneSharedList(InputPacket&)), QByteArray());
    if (isLocalMode())
        m_sharedScenes.clear();
    return m_sharedScenes;
}

void SceneProcessor::recvGetSceneRemoteList(InputPacket& p)
{
    takeSceneListPage(p, m_remoteScenes);
}

void SceneProcessor::recvGetSceneSharedList(InputPacket& p)
{
    takeSceneListPage(p, m_sharedScenes);
}

void SceneProcessor::takeSceneListPage(InputPacket& p, QHash<quint64, QString>& scenes)
{
    QByteArray body;
    int offset = 0, count = 0;
    if (isLocalMode()) {
        m_paging.begin(p, 0, &body, &offset, &count);
        m_paging.stop(255);
        return;
    }
    if (!m_paging.begin(p, 0, &body, &offset, &count))
        return;
    NotifyPayloadReader in(body.constData() + offset, body.size() - offset);
    int taken = 0;
    bool repeated = false;
    for (int i = 0; i < count; ++i) {
        quint64 id = 0;
        QString name;
        in.u64(id);
        in.text(name);
        if (!in.ok())
            break;
        if (i == 0 && scenes.contains(id)) {
            repeated = true;
            break;
        }
        scenes.insert(id, name);
        ++taken;
    }
    m_paging.end(repeated ? 0 : taken, repeated);
}

QPair<quint8, QMap<quint64, SceneUserInfo>> SceneProcessor::sendGetSceneUserList(quint64 sceneId)
{
    m_userListResult = 255;
    m_sceneUsers.clear();
    m_requestedSceneId = sceneId;
    m_paging.run(0x1C21, SLOT(recvGetSceneUserList(InputPacket&)), u64(sceneId));
    // A list that ended short is not the scene's list.
    if (m_userListResult == 1 && m_paging.result() != 1)
        m_userListResult = m_paging.result();
    return qMakePair(m_userListResult, m_sceneUsers);
}

void SceneProcessor::recvGetSceneUserList(InputPacket& p)
{
    m_userListResult = p.getResult();
    QByteArray body;
    int offset = 0, count = 0;
    if (!m_paging.begin(p, 0, &body, &offset, &count))
        return;
    NotifyPayloadReader in(body.constData() + offset, body.size() - offset);
    int taken = 0;
    bool repeated = false;
    for (int i = 0; i < count; ++i) {
        quint64 userId = 0;
        SceneUserInfo user;
        in.u64(userId);
        in.text(user.accountName);
        in.text(user.text2);
        in.u8(user.headImageId);
        in.u8(user.extra);
        in.u8(user.permission);
        if (!in.ok())
            break;
        if (i == 0 && m_sceneUsers.contains(userId)) {
            repeated = true;
            break;
        }
        // The id is the map's key; the record's own id field stays 0, as
        // this reply does not fill it.
        user.valid = 1;
        m_sceneUsers.insert(userId, user);
        ++taken;
    }
    m_paging.end(repeated ? 0 : taken, repeated);
}

// --- upload and download -----------------------------------------------------

QPair<quint8, QStringList> SceneProcessor::sendUploadRequest(quint64 sceneId, const QString& sceneName,
                                                             const QDir& folder, const QStringList& fileNames)
{
    m_uploadResult = 255;
    m_uploadList.clear();
    m_requestedSceneId = sceneId;
    m_uploadFileNames = fileNames;
    AssemblyData a;
    a.appendString(sceneName);
    a.appendUInt64(sceneId);
    a.appendUInt16(quint16(fileNames.size()));
    for (const QString& name : fileNames) {
        a.appendUInt32(quint32(QFileInfo(folder.path() + QLatin1Char('/') + name).size()));
        a.appendString(name);
    }
    request(0x1C10, SLOT(recvUploadRequest(InputPacket&)), assembled(a));
    return qMakePair(m_uploadResult, m_uploadList);
}

void SceneProcessor::recvUploadRequest(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvUploadRequest(InputPacket&)));
    const quint8 result = p.getResult();
    const QByteArray& body = p.body();
    if (result == 1 && body.isEmpty()) {
        m_done = 1;
        return;
    }
    QStringList list;
    if (result == 1) {
        NotifyPayloadReader in(body.constData(), body.size());
        quint64 sceneId = 0;
        quint16 n = 0;
        in.u64(sceneId);
        in.u16(n);
        for (int i = 0; i < n && in.ok(); ++i) {
            QString address;
            if (!in.text(address))
                break;
            list.append(address + QLatin1Char('=') + m_uploadFileNames.value(i));
        }
        list.prepend(QString::number(sceneId));
    }
    m_uploadResult = result;
    m_uploadList = list;
    m_done = 1;
}

quint8 SceneProcessor::sendUploadEnd(quint64 sceneId, quint8 reupload, quint8 outcome)
{
    m_requestedSceneId = sceneId;
    AssemblyData a;
    a.appendUInt64(sceneId);
    a.appendUInt8(reupload);
    a.appendUInt8(outcome);
    request(0x1C19, SLOT(recvUploadEnd(InputPacket&)), assembled(a));
    return m_result;
}

void SceneProcessor::recvUploadEnd(InputPacket& p)
{
    takeResult(p, SLOT(recvUploadEnd(InputPacket&)));
}

QPair<quint8, QStringList> SceneProcessor::sendDownloadRequest(quint64 sceneId)
{
    m_downloadResult = 255;
    m_downloadList.clear();
    m_requestedSceneId = sceneId;
    request(0x1C11, SLOT(recvDownloadRequest(InputPacket&)), u64(sceneId));
    return qMakePair(m_downloadResult, m_downloadList);
}

void SceneProcessor::recvDownloadRequest(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvDownloadRequest(InputPacket&)));
    quint8 result = p.getResult();
    const QByteArray& body = p.body();
    if (result == 1 && body.isEmpty()) {
        m_done = 1;
        return;
    }
    QStringList list;
    if (result == 1) {
        NotifyPayloadReader in(body.constData(), body.size());
        quint64 sceneId = 0;
        quint16 n = 0;
        in.u64(sceneId);
        if (sceneId != m_requestedSceneId)
            result = kFailed;
        in.u16(n);
        for (int i = 0; i < n && in.ok(); ++i) {
            QString first, second;
            in.text(first);
            in.text(second);
            if (!in.ok())
                break;
            list.append(first + QLatin1Char('=') + second);
        }
    }
    m_downloadResult = result;
    m_downloadList = list;
    m_done = 1;
}

// --- sharing, deletion, ownership ----------------------------------------------

quint8 SceneProcessor::sendShareScene(quint64 sceneId, quint64 userId, quint8 access)
{
    m_requestedSceneId = sceneId;
    QByteArray payload = sceneAndUser(sceneId, userId);
    payload.append(char(access));
    request(0x1C12, SLOT(recvShareScene(InputPacket&)), payload);
    return m_result;
}

void SceneProcessor::recvShareScene(InputPacket& p) { takeResult(p, SLOT(recvShareScene(InputPacket&))); }

quint8 SceneProcessor::sendCancelShareScene(quint64 sceneId, quint64 userId)
{
    m_requestedSceneId = sceneId;
    request(0x1C13, SLOT(recvCancelShareScene(InputPacket&)), sceneAndUser(sceneId, userId));
    return m_result;
}

void SceneProcessor::recvCancelShareScene(InputPacket& p)
{
    takeResult(p, SLOT(recvCancelShareScene(InputPacket&)));
}

quint8 SceneProcessor::sendChangeSceneShareAccess(quint64 sceneId, quint64 userId, quint8 access)
{
    m_requestedSceneId = sceneId;
    QByteArray payload = sceneAndUser(sceneId, userId);
    payload.append(char(access));
    request(0x1C16, SLOT(recvChangeSceneShareAccess(InputPacket&)), payload);
    return m_result;
}

void SceneProcessor::recvChangeSceneShareAccess(InputPacket& p)
{
    takeResult(p, SLOT(recvChangeSceneShareAccess(InputPacket&)));
}

quint8 SceneProcessor::sendDeleteScene(quint64 sceneId)
{
    m_requestedSceneId = sceneId;
    request(0x1C14, SLOT(recvDeleteScene(InputPacket&)), u64(sceneId));
    return m_result;
}

void SceneProcessor::recvDeleteScene(InputPacket& p) { takeResult(p, SLOT(recvDeleteScene(InputPacket&))); }

quint8 SceneProcessor::sendTransferSceneOwner(quint64 sceneId, quint64 userId)
{
    m_requestedSceneId = sceneId;
    request(0x1C15, SLOT(recvTransferSceneOwner(InputPacket&)), u64(sceneId) + u64(userId));
    return m_result;
}

void SceneProcessor::recvTransferSceneOwner(InputPacket& p)
{
    takeResult(p, SLOT(recvTransferSceneOwner(InputPacket&)));
}

// --- remarks, version, information ---------------------------------------------

quint8 SceneProcessor::sendModifySceneInfo(quint64 sceneId, const QString& version, const QString& description)
{
    m_requestedSceneId = sceneId;
    AssemblyData a;
    a.appendUInt64(sceneId);
    a.appendString(version);
    a.appendString(description);
    request(0x1C23, SLOT(recvModifySceneInfo(InputPacket&)), assembled(a));
    return m_result;
}

void SceneProcessor::recvModifySceneInfo(InputPacket& p) { takeResult(p, SLOT(recvModifySceneInfo(InputPacket&))); }

quint8 SceneProcessor::sendModifySceneNoteName(quint64 sceneId, const QString& remark)
{
    m_requestedSceneId = sceneId;
    AssemblyData a;
    a.appendUInt64(sceneId);
    a.appendString(remark);
    request(0x1C24, SLOT(recvModifySceneNoteName(InputPacket&)), assembled(a));
    return m_result;
}

void SceneProcessor::recvModifySceneNoteName(InputPacket& p)
{
    takeResult(p, SLOT(recvModifySceneNoteName(InputPacket&)));
}

QPair<quint8, SceneInfo> SceneProcessor::sendGetSceneInfo(quint64 sceneId)
{
    m_sceneInfoResult = 255;
    m_sceneInfo = SceneInfo();
    m_requestedSceneId = sceneId;
    request(0x1C25, SLOT(recvGetSceneInfo(InputPacket&)), u64(sceneId));
    return qMakePair(m_sceneInfoResult, m_sceneInfo);
}

void SceneProcessor::recvGetSceneInfo(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvGetSceneInfo(InputPacket&)));
    quint8 result = p.getResult();
    const QByteArray& body = p.body();
    if (result == 1 && body.isEmpty()) {
        m_done = 1;
        return;
    }
    SceneInfo info;
    if (result == 1) {
        NotifyPayloadReader in(body.constData(), body.size());
        quint64 sceneId = 0;
        in.u64(sceneId);
        in.u8(info.access);
        in.text(info.remark);
        in.text(info.name);
        in.text(info.version);
        in.text(info.description);
        in.u64(info.ownerId);
        in.text(info.ownerName);
        if (sceneId != m_requestedSceneId) {
            result = kFailed;
            info = SceneInfo();
        } else {
            info.sceneId = m_requestedSceneId;
        }
    }
    m_sceneInfoResult = result;
    m_sceneInfo = info;
    m_done = 1;
}

// --- bound devices -----------------------------------------------------------

quint8 SceneProcessor::sendModifySceneDeviceList(quint64 sceneId, const QHash<quint16, quint64>& devices)
{
    m_requestedSceneId = sceneId;
    AssemblyData a;
    a.appendUInt64(sceneId);
    a.appendUInt16(quint16(devices.size()));
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it) {
        a.appendUInt16(it.key());
        a.appendUInt64(it.value());
    }
    request(0x1C27, SLOT(recvModifySceneDeviceList(InputPacket&)), assembled(a));
    return m_result;
}

void SceneProcessor::recvModifySceneDeviceList(InputPacket& p)
{
    takeResult(p, SLOT(recvModifySceneDeviceList(InputPacket&)));
}

QPair<quint8, QHash<quint16, quint64>> SceneProcessor::sendGetSceneDeviceList(quint64 sceneId)
{
    m_deviceListResult = 255;
    m_sceneDevices.clear();
    m_requestedSceneId = sceneId;
    request(0x1C28, SLOT(recvGetSceneDeviceList(InputPacket&)), u64(sceneId));
    return qMakePair(m_deviceListResult, m_sceneDevices);
}

void SceneProcessor::recvGetSceneDeviceList(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvGetSceneDeviceList(InputPacket&)));
    quint8 result = p.getResult();
    const QByteArray& body = p.body();
    if (result == 1 && body.isEmpty()) {
        m_done = 1;
        return;
    }
    QHash<quint16, quint64> devices;
    if (result == 1) {
        NotifyPayloadReader in(body.constData(), body.size());
        quint64 unread = 0, sceneId = 0;
        quint16 n = 0;
        in.u64(unread);
        in.u64(sceneId);
        if (sceneId != m_requestedSceneId)
            result = kFailed;
        in.u16(n);
        for (int i = 0; i < n; ++i) {
            quint16 connection = 0;
            quint64 device = 0;
            in.u16(connection);
            in.u64(device);
            if (!in.ok())
                break;
            devices.insert(connection, device);
        }
    }
    m_deviceListResult = result;
    m_sceneDevices = devices;
    m_done = 1;
}

// --- alarm monitoring ----------------------------------------------------------

QPair<quint8, SceneAlarmMonitorInfo> SceneProcessor::sendSceneAlarmMonitorInfo(quint64 sceneId)
{
    m_alarmMonitorResult = 255;
    m_alarmMonitor = SceneAlarmMonitorInfo();
    m_requestedSceneId = sceneId;
    request(0x1C07, SLOT(recvSceneAlarmMonitorInfo(InputPacket&)), u64(sceneId));
    return qMakePair(m_alarmMonitorResult, m_alarmMonitor);
}

void SceneProcessor::recvSceneAlarmMonitorInfo(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvSceneAlarmMonitorInfo(InputPacket&)));
    m_alarmMonitorResult = p.getResult();
    const QByteArray& body = p.body();
    if (m_alarmMonitorResult == 1 && body.isEmpty()) {
        m_alarmMonitorResult = kFailed;
    } else if (m_alarmMonitorResult == 1) {
        // A body cut short anywhere counts as a failed reply, not a partial state.
        if (!SceneAlarmMonitorInfo::parse(body.constData(), body.size(), &m_alarmMonitor))
            m_alarmMonitorResult = kFailed;
    }
    m_done = 1;
}

quint8 SceneProcessor::sendSceneAlarmMonitor(const char* payload, quint16 length, quint8 start)
{
    QByteArray bytes(AssemblyData::Capacity, '\0');
    if (payload && length > 0)
        memcpy(bytes.data(), payload, length);
    bytes.truncate(length);
    request(start ? 0x1C08 : 0x1C09, SLOT(recvSceneAlarmMonitor(InputPacket&)), bytes);
    return m_result;
}

void SceneProcessor::recvSceneAlarmMonitor(InputPacket& p)
{
    takeResult(p, SLOT(recvSceneAlarmMonitor(InputPacket&)));
}

// --- request functions -------------------------------------------------------

QHash<quint64, QString> getSceneRemoteList(quint8* result)
{
    SceneProcessor p;
    const QHash<quint64, QString> h = p.sendGetSceneRemoteList();
    if (result)
        *result = p.pagedResult();
    return h;
}

QHash<quint64, QString> getSceneSharedList(quint8* result)
{
    SceneProcessor p;
    const QHash<quint64, QString> h = p.sendGetSceneSharedList();
    if (result)
        *result = p.pagedResult();
    return h;
}

QPair<quint8, QMap<quint64, SceneUserInfo>> getSceneUserList(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendGetSceneUserList(sceneId);
}

QPair<quint8, QStringList> uploadRequest(quint64 sceneId, const QString& sceneName, const QDir& folder,
                                         const QStringList& fileNames)
{
    SceneProcessor p;
    return p.sendUploadRequest(sceneId, sceneName, folder, fileNames);
}

quint8 uploadEnd(quint64 sceneId, quint8 reupload, quint8 outcome)
{
    SceneProcessor p;
    return p.sendUploadEnd(sceneId, reupload, outcome);
}

QPair<quint8, QStringList> downloadRequest(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendDownloadRequest(sceneId);
}

quint8 shareScene(quint64 sceneId, quint64 userId, quint8 access)
{
    SceneProcessor p;
    return p.sendShareScene(sceneId, userId, access);
}

quint8 cancelShareScene(quint64 sceneId, quint64 userId)
{
    SceneProcessor p;
    return p.sendCancelShareScene(sceneId, userId);
}

quint8 changeSceneShareAccess(quint64 sceneId, quint64 userId, quint8 access)
{
    SceneProcessor p;
    return p.sendChangeSceneShareAccess(sceneId, userId, access);
}

quint8 deleteScene(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendDeleteScene(sceneId);
}

quint8 transferSceneOwner(quint64 sceneId, quint64 userId)
{
    SceneProcessor p;
    return p.sendTransferSceneOwner(sceneId, userId);
}

quint8 modifySceneInfo(quint64 sceneId, const QString& version, const QString& description)
{
    SceneProcessor p;
    return p.sendModifySceneInfo(sceneId, version, description);
}

quint8 modifySceneNoteName(quint64 sceneId, const QString& remark)
{
    SceneProcessor p;
    return p.sendModifySceneNoteName(sceneId, remark);
}

QPair<quint8, SceneInfo> getSceneInfo(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendGetSceneInfo(sceneId);
}

QPair<quint8, QHash<quint16, quint64>> getSceneDeviceList(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendGetSceneDeviceList(sceneId);
}

quint8 modifySceneDeviceList(quint64 sceneId, const QHash<quint16, quint64>& devices)
{
    SceneProcessor p;
    return p.sendModifySceneDeviceList(sceneId, devices);
}

QPair<quint8, SceneAlarmMonitorInfo> sceneAlarmMonitorInfo(quint64 sceneId)
{
    SceneProcessor p;
    return p.sendSceneAlarmMonitorInfo(sceneId);
}

quint8 sceneAlarmMonitor(const char* payload, quint16 length, quint8 start)
{
    SceneProcessor p;
    return p.sendSceneAlarmMonitor(payload, length, start);
}

// --- device channels -----------------------------------------------------------

namespace {

const char kDefaultPunchMask[] = "5a3c96e1a50f7b2d";
const int kMinChannelBody = 18;

QByteArray idListPayload(const QList<quint64>& ids)
{
    AssemblyData a;
    a.appendUInt16(static_cast<quint16>(ids.size()));
    for (quint64 id : ids)
        a.appendUInt64(id);
    return assembled(a);
}

bool isOpenCommand(quint16 command)
{
    return command == 0x1C01 || command == 0x1C03;
}

} // namespace

QByteArray SceneProcessor::punchMask()
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QByteArray text =
        settings.value(QStringLiteral("punch mask"), QString::fromLatin1(kDefaultPunchMask)).toString().toLatin1();
    QByteArray mask = QByteArray::fromHex(text);
    if (mask.size() != DeviceChannelInfo::TokenSize || text.size() != 2 * DeviceChannelInfo::TokenSize)
        mask = QByteArray::fromHex(kDefaultPunchMask);
    return mask;
}

UdpOperator* SceneProcessor::udpOperator()
{
    if (!m_udpOperator)
        m_udpOperator = new UdpOperator;
    return m_udpOperator;
}

void SceneProcessor::sendOpen(quint8 overTcp, const QList<quint64>& deviceIds, quint64 contextId,
                              const char* slot)
{
    AssemblyData a;
    a.appendUInt16(static_cast<quint16>(deviceIds.size()));
    for (quint64 id : deviceIds)
        a.appendUInt64(id);
    a.appendUInt64(contextId);
    const QByteArray payload = assembled(a);
    if (overTcp) {
        connect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
        m_operator->send(0x1C03, payload.constData(), static_cast<quint16>(payload.size()));
    } else {
        UdpOperator* udp = udpOperator();
        connect(udp, SIGNAL(readyRead(InputPacket&)), this, slot);
        udp->send(0x1C01, payload.constData(), static_cast<quint16>(payload.size()));
    }
}

void SceneProcessor::dropOpenSlot(const char* slot)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    if (m_udpOperator)
        disconnect(m_udpOperator, SIGNAL(readyRead(InputPacket&)), this, slot);
}

QPair<quint8, QList<DeviceChannelInfo>> SceneProcessor::sendOpenChannel(quint8 overTcp,
                                                                        const QList<quint64>& deviceIds,
                                                                        quint64 contextId)
{
    m_done = 0;
    m_openResult = 255;
    m_channels.clear();
    const char* slot = SLOT(recvOpenChannel(InputPacket&));
    sendOpen(overTcp, deviceIds, contextId, slot);
    waitForReply(kSteps, &m_done, kLoggedIn);
    dropOpenSlot(slot);
    return qMakePair(m_openResult, m_channels);
}

void SceneProcessor::sendOpenChannelAsync(quint8 overTcp, const QList<quint64>& deviceIds, quint64 contextId)
{
    sendOpen(overTcp, deviceIds, contextId, SLOT(recvOpenChannelAsync(InputPacket&)));
}

bool SceneProcessor::takeChannels(InputPacket& p, QList<DeviceChannelInfo>& channels)
{
    const QByteArray& body = p.body();
    if (body.size() < 2)
        return false;
    const int n = quint8(body.at(0)) | (quint8(body.at(1)) << 8);
    if (n == 0)
        return false;
    int stride = 0;
    if (body.size() == 2 + DeviceChannelInfo::EntrySize * n)
        stride = DeviceChannelInfo::EntrySize;
    else if (body.size() == 2 + DeviceChannelInfo::EntrySizeWithoutToken * n)
        stride = DeviceChannelInfo::EntrySizeWithoutToken;
    else
        return false;
    const QByteArray mask = stride == DeviceChannelInfo::EntrySize ? punchMask() : QByteArray();
    UdpL1Processor* link = UdpL1Processor::instance();
    for (int i = 0, at = 2; i < n && at + stride <= body.size(); ++i, at += stride) {
        QByteArray token;
        const DeviceChannelInfo info = DeviceChannelInfo::fromEntry(body.constData() + at, stride, &token);
        channels.append(info);
        if (stride != DeviceChannelInfo::EntrySize || !link)
            continue;
        QByteArray punch("\xFF\xC0", 2);
        for (int k = 0; k < DeviceChannelInfo::TokenSize; ++k)
            punch.append(char(token.at(k) ^ mask.at(k)));
        link->writeDatagram(punch, info.relayAddress, info.relayPort);
    }
    return true;
}

void SceneProcessor::recvOpenChannel(InputPacket& p)
{
    dropOpenSlot(SLOT(recvOpenChannel(InputPacket&)));
    m_openResult = p.getResult();
    m_channels.clear();
    if (isOpenCommand(p.getCmd()) && m_openResult == 1 && p.body().size() >= kMinChannelBody)
        takeChannels(p, m_channels);
    m_done = 1;
}

void SceneProcessor::recvOpenChannelAsync(InputPacket& p)
{
    dropOpenSlot(SLOT(recvOpenChannelAsync(InputPacket&)));
    QList<DeviceChannelInfo> channels;
    quint8 status = 127;
    if (isOpenCommand(p.getCmd())) {
        if (p.getResult() != 1)
            status = p.getResult();
        else if (p.body().size() >= kMinChannelBody && takeChannels(p, channels))
            status = 1;
    }
    emit readyRsltOpenChannel(status, channels);
}

quint8 SceneProcessor::sendCloseChannel(const QList<quint64>& deviceIds)
{
    request(0x1C04, SLOT(recvCloseChannel(InputPacket&)), idListPayload(deviceIds));
    return m_result;
}

void SceneProcessor::sendCloseChannelAsync(const QList<quint64>& deviceIds)
{
    const QByteArray payload = idListPayload(deviceIds);
    if (!m_closeOperator)
        m_closeOperator = new TcpOperator;
    connect(m_closeOperator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvCloseChannelAsync(InputPacket&)),
            Qt::UniqueConnection);
    m_closeOperator->send(0x1C04, payload.constData(), static_cast<quint16>(payload.size()));
}

void SceneProcessor::recvCloseChannel(InputPacket& p)
{
    takeResult(p, SLOT(recvCloseChannel(InputPacket&)));
}

void SceneProcessor::recvCloseChannelAsync(InputPacket& p)
{
    disconnect(m_closeOperator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvCloseChannelAsync(InputPacket&)));
    emit readyRsltCloseChannel(p.getResult());
}

QByteArray SceneProcessor::sendFetchNewKey(quint64 deviceId)
{
    m_freshKey.clear();
    request(0x1C22, SLOT(recvFetchNewKey(InputPacket&)), u64(deviceId));
    return m_freshKey;
}

void SceneProcessor::recvFetchNewKey(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, SLOT(recvFetchNewKey(InputPacket&)));
    if (p.getResult() == 1 && p.body().size() >= 8 + DeviceChannelInfo::KeySize)
        m_freshKey = p.body().mid(8, DeviceChannelInfo::KeySize);
    m_done = 1;
}

QPair<quint8, QList<DeviceChannelInfo>> openChannel(quint8 overTcp, const QList<quint64>& deviceIds,
                                                    quint64 contextId)
{
    SceneProcessor p;
    return p.sendOpenChannel(overTcp, deviceIds, contextId);
}

quint8 closeChannel(const QList<quint64>& deviceIds)
{
    SceneProcessor p;
    return p.sendCloseChannel(deviceIds);
}

QByteArray fetchNewKey(quint64 deviceId)
{
    SceneProcessor p;
    return p.sendFetchNewKey(deviceId);
}
