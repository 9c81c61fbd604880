#include "DGroupDeleteNotify.h"

#include "NotifyPayloadReader.h"

DGroupDeleteNotify::DGroupDeleteNotify(QObject* parent) : QObject(parent) {}

DGroupDeleteNotify::~DGroupDeleteNotify() = default;

bool DGroupDeleteNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(groupId);
    r.text(groupName);
    r.u64(adminId);
    r.text(adminName);
    if (type == 0x1A01) {
        title = tr("Dissolve Group");
        text = tr("Group %1 has been dissolved by administrator %2.").arg(groupName, adminName);
    } else if (type == 0x1A09) {
        title = tr("Remove From Group");
        // The template names %2 first; the administrator still fills %1.
        text = tr("You have been removed from group %2 by administrator %1.").arg(adminName, groupName);
        stopAlarmSceneIds.clear();
        quint16 n = 0;
        if (r.u16(n)) {
            for (quint16 i = 0; i < n; ++i) {
                quint64 id = 0;
                if (!r.u64(id))
                    break;
                stopAlarmSceneIds.append(id);
            }
        }
    }
    if (!r.ok()) {
        title.clear();
        text.clear();
        stopAlarmSceneIds.clear();
        return false;
    }
    return true;
}
