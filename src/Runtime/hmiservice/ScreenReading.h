#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMultiHash>

// Which tags the drivers poll: the shown screen, open popups, read groups
// and the always-read tags. A comm variable is polled while any holder
// keeps it, so a popup or group that goes away leaves the screen's tags polled.
qint64 cyclicHolder();
qint64 screenHolder(int screen);
qint64 popupHolder(int screen);
qint64 readGroupHolder(int groupId);
// Registers the tag's variable (and, with `withElements`, a bit array's
// element variables) for the holder; `registerNow` false only records it.
void holdTagReading(qint64 holder, int tagId, bool withElements, bool registerNow = true);
void releaseHolder(qint64 holder);
bool isVariableHeld(int variableId);

// Re-announces a tag: limit check and alarms against its own value.
void announceTag(int tagId);
void announceAndHold(qint64 holder, const QList<int> &tags);
void refreshScreenTags(int screen);

void addReadGroup(int groupId, const QList<int> &tags);
void removeReadGroup(int groupId);
bool isReadGroupReady(int groupId);
QDateTime currentLogTime();

void resetTagService(const QList<int> &alwaysReadTags, const QHash<int, QList<int>> &screenTags,
                     const QMultiHash<int, int> &screenBits);
