#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "Data/DeviceChannelInfo.h"
#include "Data/SceneAlarmMonitorInfo.h"
#include "Data/SceneInfo.h"
#include "Data/SceneUserInfo.h"
#include "PagedListRequest.h"

class InputPacket;
class TcpOperator;
class UdpOperator;

// The cloud requests about scenes: lists, members and sharing, deletion and
// ownership, remarks and versions, bound devices, upload and download, and
// the scene's cloud alarm monitoring. Each operation is run by a synchronous
// free function below that builds a processor on its stack.
class SceneProcessor : public QObject
{
    Q_OBJECT
public:
    explicit SceneProcessor(QObject* parent = nullptr);
    ~SceneProcessor() override;

    QHash<quint64, QString> sendGetSceneRemoteList();
    QHash<quint64, QString> sendGetSceneSharedList();
    QPair<quint8, QMap<quint64, SceneUserInfo>> sendGetSceneUserList(quint64 sceneId);
    QPair<quint8, QStringList> sendUploadRequest(quint64 sceneId, const QString& sceneName, const QDir& folder,
                                                 const QStringList& fileNames);
    quint8 sendUploadEnd(quint64 sceneId, quint8 reupload, quint8 outcome);
    QPair<quint8, QStringList> sendDownloadRequest(quint64 sceneId);
    quint8 sendShareScene(quint64 sceneId, quint64 userId, quint8 access);
    quint8 sendCancelShareScene(quint64 sceneId, quint64 userId);
    quint8 sendChangeSceneShareAccess(quint64 sceneId, quint64 userId, quint8 access);
    quint8 sendDeleteScene(quint64 sceneId);
    quint8 sendTransferSceneOwner(quint64 sceneId, quint64 userId);
    quint8 sendModifySceneInfo(quint64 sceneId, const QString& version, const QString& description);
    quint8 sendModifySceneNoteName(quint64 sceneId, const QString& remark);
    QPair<quint8, SceneInfo> sendGetSceneInfo(quint64 sceneId);
    quint8 sendModifySceneDeviceList(quint64 sceneId, const QHash<quint16, quint64>& devices);
    QPair<quint8, QHash<quint16, quint64>> sendGetSceneDeviceList(quint64 sceneId);
    QPair<quint8, SceneAlarmMonitorInfo> sendSceneAlarmMonitorInfo(quint64 sceneId);
    // Start (1) or stop (0) with the bytes the alarm monitoring page built.
    quint8 sendSceneAlarmMonitor(const char* payload, quint16 length, quint8 start);

    // Result of the last paged list: 1 when every announced record arrived.
    quint8 pagedResult() const { return m_paging.result(); }
    const QList<quint16>& pageStarts() const { return m_paging.starts(); }

    // Device channels: open over UDP (0x1C01) or TCP (0x1C03), close, and a
    // fresh session key (empty when the service gave none).
    QPair<quint8, QList<DeviceChannelInfo>> sendOpenChannel(quint8 overTcp, const QList<quint64>& deviceIds,
                                                            quint64 contextId);
    void sendOpenChannelAsync(quint8 overTcp, const QList<quint64>& deviceIds, quint64 contextId);
    quint8 sendCloseChannel(const QList<quint64>& deviceIds);
    void sendCloseChannelAsync(const QList<quint64>& deviceIds);
    QByteArray sendFetchNewKey(quint64 deviceId);

    // The 8 bytes the punch token is masked with; the setting "punch mask"
    // (16 hex digits) with the relay's usual value as default.
    static QByteArray punchMask();

    // Steps of 10 ms a request waits for its reply (tests shorten it).
    static int replySteps;

signals:
    void readyRsltOpenChannel(quint8 status, QList<DeviceChannelInfo>& channels);
    void readyRsltCloseChannel(quint8 result);

public slots:
    void recvGetSceneRemoteList(InputPacket& packet);
    void recvGetSceneSharedList(InputPacket& packet);
    void recvGetSceneUserList(InputPacket& packet);
    void recvUploadRequest(InputPacket& packet);
    void recvUploadEnd(InputPacket& packet);
    void recvDownloadRequest(InputPacket& packet);
    void recvShareScene(InputPacket& packet);
    void recvCancelShareScene(InputPacket& packet);
    void recvChangeSceneShareAccess(InputPacket& packet);
    void recvDeleteScene(InputPacket& packet);
    void recvTransferSceneOwner(InputPacket& packet);
    void recvModifySceneInfo(InputPacket& packet);
    void recvModifySceneNoteName(InputPacket& packet);
    void recvGetSceneInfo(InputPacket& packet);
    void recvModifySceneDeviceList(InputPacket& packet);
    void recvGetSceneDeviceList(InputPacket& packet);
    void recvSceneAlarmMonitorInfo(InputPacket& packet);
    void recvSceneAlarmMonitor(InputPacket& packet);
    void recvOpenChannel(InputPacket& packet);
    void recvOpenChannelAsync(InputPacket& packet);
    void recvCloseChannel(InputPacket& packet);
    void recvCloseChannelAsync(InputPacket& packet);
    void recvFetchNewKey(InputPacket& packet);

private:
    void request(quint16 command, const char* slot, const QByteArray& payload);
    void takeResult(InputPacket& packet, const char* slot);
    void takeSceneListPage(InputPacket& packet, QHash<quint64, QString>& scenes);
    void sendOpen(quint8 overTcp, const QList<quint64>& deviceIds, quint64 contextId, const char* slot);
    void dropOpenSlot(const char* slot);
    // Parses a well-formed open reply into the list and punches each relay;
    // false (nothing parsed) otherwise.
    bool takeChannels(InputPacket& packet, QList<DeviceChannelInfo>& channels);
    UdpOperator* udpOperator();

    quint8 m_done = 0;
    quint8 m_result = 255;
    QHash<quint64, QString> m_remoteScenes;
    QHash<quint64, QString> m_sharedScenes;
    quint8 m_userListResult = 255;
    QMap<quint64, SceneUserInfo> m_sceneUsers;
    quint8 m_uploadResult = 255;
    QStringList m_uploadList;
    quint8 m_downloadResult = 255;
    QStringList m_downloadList;
    quint8 m_sceneInfoResult = 255;
    SceneInfo m_sceneInfo;
    quint8 m_deviceListResult = 255;
    QHash<quint16, quint64> m_sceneDevices;
    quint8 m_alarmMonitorResult = 255;
    SceneAlarmMonitorInfo m_alarmMonitor;
    quint64 m_requestedSceneId = 0;
    QStringList m_uploadFileNames;
    quint8 m_openResult = 255;
    QList<DeviceChannelInfo> m_channels;
    QByteArray m_freshKey;
    TcpOperator* m_operator;
    // Closes get their own operator: a close sent while an open waits would
    // otherwise take the place of the open's reply.
    TcpOperator* m_closeOperator = nullptr;
    UdpOperator* m_udpOperator = nullptr;
    PagedListRequest m_paging;
};

// Result bytes: 1 success, 255 no reply, others are service codes. The two
// scene lists also give the paging's result through the out-parameter.
QHash<quint64, QString> getSceneRemoteList(quint8* result = nullptr);
QHash<quint64, QString> getSceneSharedList(quint8* result = nullptr);
QPair<quint8, QMap<quint64, SceneUserInfo>> getSceneUserList(quint64 sceneId);
// The list starts with the new scene id; each further entry is
// "URL=file name".
QPair<quint8, QStringList> uploadRequest(quint64 sceneId, const QString& sceneName, const QDir& folder,
                                         const QStringList& fileNames);
quint8 uploadEnd(quint64 sceneId, quint8 reupload, quint8 outcome);
// Each entry is "URL=file name".
QPair<quint8, QStringList> downloadRequest(quint64 sceneId);
quint8 shareScene(quint64 sceneId, quint64 userId, quint8 access);
quint8 cancelShareScene(quint64 sceneId, quint64 userId);
quint8 changeSceneShareAccess(quint64 sceneId, quint64 userId, quint8 access);
quint8 deleteScene(quint64 sceneId);
quint8 transferSceneOwner(quint64 sceneId, quint64 userId);
quint8 modifySceneInfo(quint64 sceneId, const QString& version, const QString& description);
quint8 modifySceneNoteName(quint64 sceneId, const QString& remark);
QPair<quint8, SceneInfo> getSceneInfo(quint64 sceneId);
QPair<quint8, QHash<quint16, quint64>> getSceneDeviceList(quint64 sceneId);
quint8 modifySceneDeviceList(quint64 sceneId, const QHash<quint16, quint64>& devices);
QPair<quint8, SceneAlarmMonitorInfo> sceneAlarmMonitorInfo(quint64 sceneId);
quint8 sceneAlarmMonitor(const char* payload, quint16 length, quint8 start);

// Device channels; the context id is passed through to the service (a
// running scene's id, 0 for remote programming).
QPair<quint8, QList<DeviceChannelInfo>> openChannel(quint8 overTcp, const QList<quint64>& deviceIds,
                                                    quint64 contextId);
quint8 closeChannel(const QList<quint64>& deviceIds);
QByteArray fetchNewKey(quint64 deviceId);
