#pragma once

#include <QVariant>

// Driver values into tags: one scalar tag, one array tag, one converted value.
struct TagRecord;

void updateTag(int tagId);
// The same for a record already found, of a tag that is not an array tag.
void updateTagRecord(TagRecord *tag);
void updateArrayTag(int tagId);
void applyPlcValue(int tagId, const QVariant &raw, bool valid);
void applyPlcRecord(TagRecord *tag, const QVariant &raw, bool valid);
// Scaling of a PLC value for the operator, and of an operator value for the PLC.
QVariant scaleFromPlc(int tagId, int dataType, const QVariant &raw);
