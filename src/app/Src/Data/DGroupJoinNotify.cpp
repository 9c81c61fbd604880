#include "DGroupJoinNotify.h"

#include "NotifyPayloadReader.h"
#include "RequestWait.h"

DGroupJoinNotify::DGroupJoinNotify(QObject* parent) : QObject(parent) {}

DGroupJoinNotify::~DGroupJoinNotify() = default;

bool DGroupJoinNotify::parse(const char* data, quint16 type, quint8 result, int length)
{
    if (!data)
        return false;
    const QString error = resultCodeText(result);
    NotifyPayloadReader r(data, length);
    const bool answer = type == 0x1A05 || type == 0x1A08 || type == 0x1A24;
    if (answer)
        r.u8(approval);
    r.u64(groupId);
    r.text(groupName);

    if (type == 0x1A05) {
        if (!r.ok())
            return false;
        title = tr("Apply to Join Group");
        if (result != 1)
            text = tr("The approval of your request to join the group %1 failed.\n\nError details: %2.")
                       .arg(groupName, error);
        else if (approval == 0x7D)
            text = tr("Your request to join the group: %1 was approved.").arg(groupName);
        else if (approval == 0x7E)
            text = tr("Your request to join the group: %1 was refused.").arg(groupName);
        return true;
    }

    r.u64(userId);
    r.text(userName);
    if (!r.ok())
        return false;
    switch (type) {
    case 0x1A04:
        title = tr("Apply to Join the Group");
        text = tr("The user: %1 applies to join the group: %2. \nAgree/Refuse?").arg(userName, groupName);
        break;
    case 0x1A07:
        title = tr("Invited to Join the Group");
        text = tr("The user: %1 invited you to join the group: %2. \nAgree/Refuse?").arg(userName, groupName);
        break;
    case 0x1A23:
        title = tr("Transfer Group Ownership");
        text = tr("The user: %1 applies to transfer ownership of the group %2 to you. \nAgree/Refuse?")
                   .arg(userName, groupName);
        break;
    case 0x1A08:
        title = tr("Invited to Join the Group");
        if (result != 1)
            text = tr("The approval of your invitation to user %1 to join the group %2 failed.\n\nError details: %3.")
                       .arg(userName, groupName, error);
        else if (approval == 0x7D)
            text = tr("The user %1 agrees your invitation to join the group %2.").arg(userName, groupName);
        else if (approval == 0x7E)
            text = tr("The user %1 refused your invitation to join the group %2.").arg(userName, groupName);
        break;
    case 0x1A24:
        title = tr("Transfer Group Ownership");
        if (result != 1)
            text = tr("The approval of your request to transfer ownership of the group %1 to user %2 failed.\n\nError details: %3.")
                       .arg(groupName, userName, error);
        else if (approval == 0x7D)
            text = tr("The user %1 agrees your request to transfer ownership of the group %2.").arg(userName, groupName);
        else if (approval == 0x7E)
            text = tr("The user %1 refused your request to transfer ownership of the group %2.").arg(userName, groupName);
        break;
    default:
        break;
    }
    return true;
}
