#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

struct AlarmLogPayload;
struct TagRecord;
class QObject;

// The tag API: every item, script, recipe, trend and alarm view reads and
// writes tags by id through these. GUI thread only. Unknown ids give
// neutral answers and writes to them return false.

// The text readers get for an online tag without a valid value.
QString invalidValueText();

QVariant getTagValue(int tagId);
int getTagDataType(int tagId);
int getTagArrayCount(int tagId);
QString getTagName(int tagId);
int getTagLimits(int tagId, double *high, double *low);
bool getArrayTagValues(int tagId, QList<QVariant> *values, int count);
bool getArrayTagValuesAsDouble(int tagId, double *values, int count);
int getLogIdOfTag(int tagId);
TagRecord *findTag(int tagId);
// A tag id held in a double of the project data, truncated; -1 outside the int range.
int tagIdFromDouble(double value);

// Whether a value lies within the tag's high and low limits; a side
// without a limit takes anything. Every write goes through this check.
bool withinTagLimits(int tagId, const QVariant &value);
// Refuses a value past the tag's limits (nothing is written, the old value
// is announced again).
bool setTagValue(int tagId, const QVariant &value, bool force = false);
bool storeTagValue(TagRecord *tag, const QVariant &value, bool notifyTrend);
// For a value storeConvert has already made of the tag's type.
void storeConvertedValue(TagRecord *tag, const QVariant &converted, bool notifyTrend);
bool modifyTagBit(int tagId, int bit, bool set);
bool setArrayTagValues(int tagId, QList<QVariant> *values, int count, bool force);
bool forceArrayTagValues(int tagId, QList<QVariant> *values, int count, bool force);
bool writeTagToPlc(int tagId, const QVariant &value);
int writeTagBytes(int id, const void *data, int length, bool byTag);
int readTagBytes(int id, void *buffer, int length, bool byTag);
// Whether PLC writes are allowed now: a scene runs and is not write-locked.
bool plcWritesAllowed();
// A registry write result that means the driver took the bytes.
bool isWriteAccepted(int result);
void setTagOnline(int tagId, bool online);
void readTagNow(int tagId);
void writeTagNow(int tagId);
int registerTagReading(int id, bool byTag);
int unregisterTagReading(int id, bool byTag);

void logTagValue(int tagId);
void addRecipeNotifyTag(int tagId);
void addTrendNotifyTag(int tagId);
void setRecipeAdmin(QObject *recipeAdmin);
void setTrendManager(QObject *trendManager);

bool isPlcConnected(int connectionNumber);
bool isPlcConnectedByName(const QString &name);
int getRecipeSyncConnection(short recipeId);
void setRecipeSyncConnection(short recipeId, int connectionNumber);
int connectionPosition(int connectionNumber);

QString projectDirectory();
QString getHistoricalDbPath();
bool isLoggingEnabled();
QObject *alarmAdministration();
bool isServiceReady();
int getConnectionStation(int connectionNumber);

void clearLog(int logId, bool isDataLog);
void setDataLogActive(int logId, bool active);
void setAlarmLogActive(int logId, bool active);
void openAllLogs();
void closeAllLogs();
void stopLogging();

// Limit check after a store or on re-announcement; posts OutOfLimitEvents.
void checkTagLimits(TagRecord *tag, const QVariant &old);

// Runtime events.
void postSystemAlarm(int number, const QString &text);
void postAlarmEvent(int key, quint8 state);
// A record's time is when its value was read or written: `at`, or the log
// clock's time now, never the last log cycle's, which can lie in the second
// before the value came.
void postDataLogEvent(TagRecord *tag, const QVariant &value, const QDateTime &at = QDateTime());
void postAlarmLogEvent(const AlarmLogPayload &payload);
QString dataLogValueText(int dataType, const QVariant &value);
