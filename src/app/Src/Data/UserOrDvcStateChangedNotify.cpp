#include "UserOrDvcStateChangedNotify.h"

#include "NotifyPayloadReader.h"

UserOrDvcStateChangedNotify::UserOrDvcStateChangedNotify(QObject* parent) : QObject(parent) {}

UserOrDvcStateChangedNotify::~UserOrDvcStateChangedNotify() = default;

bool UserOrDvcStateChangedNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(groupId);
    r.u64(memberId);
    if (type == 0x2002)
        r.text(newName);
    else
        r.u8(onlineState);
    return r.ok();
}
