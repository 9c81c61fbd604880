#include "SceneTransferNotify.h"

#include "NotifyPayloadReader.h"

SceneTransferNotify::SceneTransferNotify(QObject* parent) : QObject(parent) {}

SceneTransferNotify::~SceneTransferNotify() = default;

bool SceneTransferNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    if (type == 0x1C29)
        return r.u64(sceneId);

    r.u64(userId);
    r.text(userName);
    r.u64(sceneId);
    r.text(sceneName);
    if (!r.ok())
        return false;
    if (type == 0x1C15) {
        title = tr("Transfer Scene Ownership");
        text = tr("%1 transfers ownership of the scene: %2 to you.").arg(userName, sceneName);
    } else if (type == 0x1C14) {
        title = tr("Scene delete");
        text = tr("%1 deletes scene: %2 from the server.").arg(userName, sceneName);
    }
    return true;
}
