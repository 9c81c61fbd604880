// Pushed notifications as the Notify tab takes them in: a burst of push
// bodies queued, handled by the page's once-a-second pass, then the two
// batch timers firing. Input: the frame's result byte, then bodies, each
// after its 16-bit little-endian length; a body is the push body (notify
// id, type, payload) as the start-up controller passes it on.
#include "ClientSession.h"
#include "DGroupJoinNotifyList.h"
#include "DeviceTransReqNotifyList.h"
#include "GroupNotifyRow.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummaryList.h"
#include "SummaryNotifyRow.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const quint64 kAccount = 4242;
QApplication* app = nullptr;
QTemporaryDir* home = nullptr;

} // namespace

// The same Qt and font library leaks the suite's list leaves out
// (scripts/lsan.supp): Qt keeps the scroller's gesture recogniser and
// fontconfig its caches for the life of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:QScroller::grabGesture\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The local cache ("HistoryInfo.sqlite") goes to the working folder,
    // the run's own (libFuzzer reads the corpus folders relative to it).
    home = new QTemporaryDir;
    if (!home->isValid())
        std::abort();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home->path()));
    app = new QApplication(*argc, *argv);
    setCurrentUserId(kAccount);
    setCurrentUserName(QStringLiteral("fuzzaccount"));
    enterOnlineMode();
    createSummaryNotifyTable(kAccount);
    createGroupNotifyTable(kAccount);
    createTransferDevNotifyTable(kAccount);
    createTransferDevInfoTable(kAccount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const quint8 result = bytes[0];
    {
        NotifyPage page(nullptr, 1);
        size_t at = 1;
        while (at + 2 <= size) {
            size_t length = qFromLittleEndian<quint16>(bytes + at);
            at += 2;
            if (length > size - at)
                length = size - at;
            page.enqueueNotify(
                NotifyInfoIncludeHeader(reinterpret_cast<const char*>(bytes + at), quint16(length), result));
            at += length;
        }
        page.on_processPackTimer_timeout();
        if (page.queuedCount() != 0)
            __builtin_trap();
        page.on_combStatusChangedInfoTimer_timeout();
        page.on_combDvcInOutGroupInfoTimer_timeout();
    }
    // Each input starts from an empty list, as a fresh account would.
    NotifySummaryList().removeAllNotify(kAccount);
    DGroupJoinNotifyList().removeAllNotify(kAccount);
    DeviceTransReqNotifyList().removeAllNotify(kAccount);
    return 0;
}
