#pragma once

#include <QList>

// The PLC areas with a fixed layout: data-record area, date-and-time
// areas and the acknowledged block transfer.
bool isDataRecordAreaFree(short recipeId, const QList<int> &tags);
void writePlcDateTime(int n);
void writePanelDateTime(int n);
int sendAreaBlock(int key, const void *data, unsigned short length, int value, char code);
int waitAreaAcknowledge(int variableId);
// Bounds of the acknowledgement wait: how long a pending write may stay
// pending, and the pause after a failed one.
void setAreaAcknowledgeTiming(int pendingLimitMs, int errorPauseMs);
