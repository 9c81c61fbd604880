/*
 * Exchanges fixed-layout areas with the PLC: a status check, two clock layouts and a block
 * transfer that waits for its acknowledgement. Area keys are computed from 10000 upward in steps
 * of four, and the tag service state maps them to variables and connections. The block transfer
 * writes its variable and then polls that variable's quality, repeating the write while the wait
 * fails. The wait sleeps in the calling thread, bounded by the two timing values kept here.
 */
#include "AreaPointers.h"

#include "CommRegistry.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "TagValueCodec.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

int pendingLimitMs = 5000;
int errorPauseMs = 2000;

} // namespace

// Negative times become 0; a pending limit of 0 means the quality is read once without polling.
void setAreaAcknowledgeTiming(int pendingLimit, int errorPause)
{
    pendingLimitMs = qMax(0, pendingLimit);
    errorPauseMs = qMax(0, errorPause);
}

bool isDataRecordAreaFree(short recipeId, const QList<int> &tags)
{
    const TagServiceState &s = tagState();
    // Tags without a variable are ignored, while one tag whose connection is unlisted or has a
    // nonzero state flag blocks the whole record.
    for (int id : tags) {
        if (!s.tagVariable.contains(id))
            continue;
        const int position = s.connectionNumbers.indexOf(s.tagConnection.value(id, 0));
        if (position < 0 || position >= s.connectionStateFlags.size() || s.connectionStateFlags.at(position) != 0)
            return false;
    }
    if (!s.recipeSyncConnections.contains(recipeId))
        return true;
    quint8 area[10] = {};
    // Connection index 3 gives key 10012. The status is the word in bytes 6 and 7, high byte
    // first, and 0 or 2 counts as free.
    readTagBytes(10000 + 4 * s.recipeSyncConnections.value(recipeId), area, 10, true);
    const int status = (area[6] << 8) | area[7];
    return status == 0 || status == 2;
}

void writePlcDateTime(int n)
{
    if (n < 1)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const quint8 b[12] = {TagValueCodec::toBcd(d.year() % 100), TagValueCodec::toBcd(d.month()),
                          TagValueCodec::toBcd(d.day()), TagValueCodec::toBcd(t.hour()),
                          TagValueCodec::toBcd(t.minute()), TagValueCodec::toBcd(t.second()),
                          0, quint8(TagValueCodec::plcDayOfWeek(d)), 0, 0, 0, 0};
    // Area 1 has key 10003, area 2 has 10007; below 1 there is no area.
    writeTagBytes(4 * n + 9999, b, 12, true);
}

void writePanelDateTime(int n)
{
    if (n < 1)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Uses the same keys as writePlcDateTime but another layout: time from byte 1, weekday in byte
    // 7, then day, month and year.
    const quint8 b[12] = {0, TagValueCodec::toBcd(t.hour()), TagValueCodec::toBcd(t.minute()),
                          TagValueCodec::toBcd(t.second()), 0, 0, 0, quint8(TagValueCodec::plcDayOfWeek(d)),
                          TagValueCodec::toBcd(d.day()), TagValueCodec::toBcd(d.month()),
                          TagValueCodec::toBcd(d.year() % 100), 0};
    writeTagBytes(4 * n + 9999, b, 12, true);
}

// Returns 0 once acknowledged, -4 without a variable, -2 when the connection state is not 2, -1
// when writes are locked and -3 after four failed waits. With the default timing those waits can
// block the caller for about 28 seconds.
int sendAreaBlock(int key, const void *data, unsigned short length, int value, char code)
{
    const int var = tagState().tagVariable.value(key, -1);
    if (var < 0)
        return -4;
    if (getConnectionState(0) != 2)
        return -2;
    // The same write lock as every other PLC write.
    if (!plcWritesAllowed())
        return -1;
    quint8 block[160] = {};
    block[0] = quint8(code);
    block[1] = 0xAA;
    const quint32 v = quint32(value);
    std::memcpy(block + 2, &v, 4);
    std::memcpy(block + 6, &length, 2);
    // The 160 bytes are an 8-byte header and at most 152 bytes of data; the unused rest stays
    // zero.
    const int n = qMin<int>(length, 152);
    if (data && n > 0)
        std::memcpy(block + 8, data, size_t(n));
    // Swaps the bytes of each 16-bit word, header and data alike, so the 0xAA marker goes out
    // ahead of the code.
    for (int i = 0; i < 160; i += 2)
        std::swap(block[i], block[i + 1]);

    const char *bytes = reinterpret_cast<const char *>(block);
    writeCommVariable(var, bytes, 160);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (waitAreaAcknowledge(var) >= 0)
            return 0;
        writeCommVariable(var, bytes, 160);
    }
    qDebug("send data err for 3 times");
    return -3;
}

int waitAreaAcknowledge(int variableId)
{
    QElapsedTimer waited;
    waited.start();
    int q = getCommVariableQuality(variableId);
    // Quality 225 means still pending. Afterwards only 0 is success; a timeout and any other
    // quality both fail.
    while (q == 225 && waited.elapsed() < pendingLimitMs) {
        QThread::msleep(1);
        q = getCommVariableQuality(variableId);
    }
    if (q == 0)
        return 0;
    qDebug("connection err");
    // Spaces out the attempts, since sendAreaBlock writes again as soon as this returns.
    QThread::msleep(ulong(errorPauseMs));
    return -1;
}
