#include "GroupSetAdminNotify.h"

#include "NotifyPayloadReader.h"

GroupSetAdminNotify::GroupSetAdminNotify(QObject* parent) : QObject(parent) {}

GroupSetAdminNotify::~GroupSetAdminNotify() = default;

bool GroupSetAdminNotify::parse(const char* data, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(groupId);
    r.text(groupName);
    r.u8(role);
    if (!r.ok())
        return false;
    if (role == 2) {
        title = tr("Set Manager");
        text = tr("You have been the manager of the group %1.").arg(groupName);
    } else if (role == 3) {
        title = tr("Revoke Manager");
        text = tr("Your manager permissions of the group %1 have been canceled.").arg(groupName);
    }
    return true;
}
