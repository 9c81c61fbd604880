#pragma once

#include <QString>
#include <QtGlobal>

// The scene of the current scene page. The scene tab owns it; the scene
// pages, the transfers and the runtime window read and partly write it.
struct SceneInfo {
    // 0 local scene, 1 cloud scene.
    quint8 kind = 0;
    // Set for a cloud scene whose local copy was made by remote programming.
    quint8 createdByRemote = 0;
    quint8 autoRun = 0;
    // 0 idle, 1 a download runs, 2 the tab asked the download to stop.
    qint32 transferState = 0;
    quint64 sceneId = 0;
    // 1 read only, 2 read and write.
    quint8 access = 0;
    QString remark;
    QString name;
    QString version;
    QString description;
    quint64 ownerId = 0;
    QString ownerName;
};
