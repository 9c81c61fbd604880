// A pushed notification as the notification tab takes it: the push body
// (notify id, type, payload) read into a header, then the payload parsed
// by the record class of its type. The first byte is the frame's result.
#include "AlarmMonitorNotify.h"
#include "DGroupDeleteNotify.h"
#include "DGroupJoinNotify.h"
#include "DeviceAuthorizeNotify.h"
#include "DeviceInOutGroupNotify.h"
#include "DeviceTransApprovNotify.h"
#include "DeviceTransReqNotify.h"
#include "GroupSetAdminNotify.h"
#include "NotifyInfoIncludeHeader.h"
#include "SceneShareNotify.h"
#include "SceneTransferNotify.h"
#include "SystemPushMessage.h"
#include "UserInOutGroupNotify.h"
#include "UserOrDvcStateChangedNotify.h"

#include <cstddef>
#include <cstdint>

namespace {

void parseByType(quint16 type, quint8 result, const char* data, int length)
{
    if (type == 0x1A01 || type == 0x1A09) {
        DGroupDeleteNotify r;
        r.parse(data, type, length);
    } else if ((type >= 0x1A02 && type <= 0x1A08) || type == 0x1A24) {
        DGroupJoinNotify r;
        r.parse(data, type, result, length);
    } else if (type == 0x1A06 || type == 0x1A0B || type == 0x1A0C) {
        UserInOutGroupNotify r;
        r.parse(data, type, length);
    } else if (type == 0x1A0A || type == 0x1A0D || type == 0x1A38) {
        DeviceInOutGroupNotify r;
        r.parse(data, type, length);
    } else if (type == 0x1A21) {
        DeviceTransReqNotify r;
        r.parse(data, length);
    } else if (type == 0x1A22) {
        DeviceTransApprovNotify r;
        r.parse(data, result, length);
    } else if (type >= 0x1A33 && type <= 0x1A36) {
        DeviceAuthorizeNotify r;
        r.parse(data, type, length);
    } else if (type >= 0x1C08 && type <= 0x1C0A) {
        AlarmMonitorNotify r;
        r.parseNotify(data, type, length);
    } else if (type == 0x1C12 || type == 0x1C13 || type == 0x1C16) {
        SceneShareNotify r;
        r.parse(data, type, length);
    } else if (type == 0x1C14 || type == 0x1C15) {
        SceneTransferNotify r;
        r.parse(data, type, length);
    } else if (type == 0x1A30) {
        GroupSetAdminNotify r;
        r.parse(data, length);
    } else if (type >= 0x2000 && type <= 0x2002) {
        UserOrDvcStateChangedNotify r;
        r.parse(data, type, length);
    } else if (type == 0x2003) {
        SystemPushMessage r;
        r.parse(data, length);
    }
}

// Types the second byte of the input can pick, so short inputs reach every
// record class without the fuzzer having to guess a 16-bit type.
const quint16 kTypes[] = {0x1A01, 0x1A02, 0x1A03, 0x1A04, 0x1A05, 0x1A06, 0x1A07, 0x1A08, 0x1A09,
                          0x1A0A, 0x1A0B, 0x1A0C, 0x1A0D, 0x1A21, 0x1A22, 0x1A24, 0x1A30, 0x1A33,
                          0x1A34, 0x1A35, 0x1A36, 0x1A38, 0x1C08, 0x1C09, 0x1C0A, 0x1C12, 0x1C13,
                          0x1C14, 0x1C15, 0x1C16, 0x2000, 0x2001, 0x2002, 0x2003};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2 || size > 65535)
        return 0;
    const quint8 result = bytes[0];
    const char* body = reinterpret_cast<const char*>(bytes + 2);
    const quint16 bodyLength = quint16(size - 2);
    const NotifyInfoIncludeHeader header(body, bodyLength, result);
    if (header.getDataLength() > bodyLength)
        __builtin_trap();
    // Byte 1 below the table's size overrides the type read from the body.
    const quint16 type = bytes[1] < sizeof kTypes / sizeof kTypes[0] ? kTypes[bytes[1]] : header.getNotifyType();
    parseByType(type, header.getResult(), header.getData(), int(header.getDataLength()));
    return 0;
}
