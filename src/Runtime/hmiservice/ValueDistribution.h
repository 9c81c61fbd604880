#pragma once

#include <QVariant>

// Driver values into tags: one scalar tag, one array tag, one converted value.
void updateTag(int tagId);
void updateArrayTag(int tagId);
void applyPlcValue(int tagId, const QVariant &raw, bool valid);
// Scaling of a PLC value for the operator, and of an operator value for the PLC.
QVariant scaleFromPlc(int tagId, int dataType, const QVariant &raw);
