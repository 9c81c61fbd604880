#include "UserInOutGroupNotify.h"

#include "ClientSession.h"
#include "NotifyPayloadReader.h"

UserInOutGroupNotify::UserInOutGroupNotify(QObject* parent)
    : QObject(parent), ownAccountId(currentUserId())
{
}

UserInOutGroupNotify::~UserInOutGroupNotify() = default;

bool UserInOutGroupNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(groupId);
    r.text(groupName);
    r.u64(userId);
    r.text(userName);
    if (!r.ok())
        return false;
    switch (type) {
    case 0x1A06:
        title = tr("Quit the Group");
        if (userId != ownAccountId)
            text = tr("The user: %1 has quit the group: %2.").arg(userName, groupName);
        else
            text = tr("You has quit the %2 group.").arg(groupName);
        break;
    case 0x1A0B:
        title = tr("Join the Group");
        text = tr("The user: %1 has already joined the group: %2.").arg(userName, groupName);
        break;
    case 0x1A0C:
        title = tr("Remove From the Group");
        text = tr("The user: %1 has been removed from the group: %2.").arg(userName, groupName);
        break;
    default:
        break;
    }
    return true;
}
