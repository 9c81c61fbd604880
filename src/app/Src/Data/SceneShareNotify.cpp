#include "SceneShareNotify.h"

#include "NotifyPayloadReader.h"

SceneShareNotify::SceneShareNotify(QObject* parent) : QObject(parent) {}

SceneShareNotify::~SceneShareNotify() = default;

bool SceneShareNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(userId);
    r.text(userName);
    r.u64(sceneId);
    r.text(sceneName);
    if (type != 0x1C18)
        r.u8(permission);
    if (!r.ok())
        return false;

    QString permissionText;
    if (permission == 1)
        permissionText = tr("ReadOnly");
    else if (permission == 2)
        permissionText = tr("ReadWrite");

    switch (type) {
    case 0x1C12:
        title = tr("Scene Share");
        text = userName + tr("The scene is shared for you. Scene name: %1; Permission: %2.")
                              .arg(sceneName, permissionText);
        break;
    case 0x1C13:
        title = tr("Scene Unshare");
        text = userName + tr("The scene is unshared for you. Scene name: %1.").arg(sceneName);
        break;
    case 0x1C16:
        title = tr("Scene Share Permission Modified");
        text = userName + tr("Your scene share permissions have been modified. Scene name: %1; Permission: %2.")
                              .arg(sceneName, permissionText);
        break;
    default:
        break;
    }
    return true;
}
