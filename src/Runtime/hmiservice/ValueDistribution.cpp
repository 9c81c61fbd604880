/*
 * Carries values read from communication variables into the tag records. updateTag() and
 * updateTagRecord() read and decode the bytes, and applyPlcRecord() scales and stores the value
 * and sets off limit checks, logging and alarms. applyPlcValue() joins at that second step with a
 * value already decoded. updateArrayTag() writes its elements directly, without scaling or alarm
 * evaluation. All of them share the maps in tagState().
 */
#include "ValueDistribution.h"

#include "AlarmEvaluation.h"
#include "ArrayTagValueChangeEvent.h"
#include "CommRegistry.h"
#include "HMIService.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "TagValueCodec.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Last-status bookkeeping of a variable's read result.
void recordVariableResult(int var, int tagId, int q)
{
    TagServiceState &s = tagState();
    const auto it = s.variableLastStatus.find(var);
    if (it == s.variableLastStatus.end())
        return;
    if (q == 0 || q == 1 || q == 225) {
        it.value() = q;
        return;
    }
    // Every other result is kept as 2, so the alarm is posted on entering that state and not on
    // each read: results 0, 7, 7, 0, 7 post it twice. A variable without an entry is not tracked.
    if (it.value() != 2) {
        it.value() = 2;
        postSystemAlarm(100003, HMIService::tr("variable %1 address over flow").arg(tagId));
    }
}

void recordReadResult(int tagId, int q)
{
    recordVariableResult(tagState().tagVariable.value(tagId, -1), tagId, q);
}

} // namespace

// Maps linearly from the PLC range to the HMI range; without a usable scaling the raw value passes
// unchanged.
QVariant scaleFromPlc(int tagId, int dataType, const QVariant &raw)
{
    const auto &scalings = tagState().tagScaling;
    if (scalings.isEmpty())
        return raw;
    const ScalingRecord *sc = scalings.value(tagId, nullptr);
    if (!sc || !sc->usable())
        return raw;
    const double f = sc->factor();
    const double y = (raw.toDouble() - sc->plcLow) * f;
    if (TagValueCodec::isFloating(dataType))
        return y + sc->hmiLow;
    double t = std::trunc(y);
    // For a factor below 1, integer types round by the first decimal digit, away from zero. With
    // factor 0.25 and plcLow 0, raw 11 gives 2.75, digit 7, so 3; raw 9 gives 2.25 and stays 2;
    // raw -11 gives -3. Other factors only truncate. hmiLow is added after the rounding.
    if (f < 1) {
        const double d = std::fmod(std::trunc(10.0 * y), 10.0);
        if (d >= 5)
            t += 1;
        else if (d <= -5)
            t -= 1;
    }
    return t + sc->hmiLow;
}

namespace {

// Every table is looked up once here and the record is handed on, not
// looked up again: the distribution pass comes here once per changed
// variable. An array tag's value is not applied (its elements are read
// apart), but its read result counts.
void readIntoTag(TagRecord *tag, bool apply)
{
    TagServiceState &s = tagState();
    const int tagId = tag->id;
    const int size = TagValueCodec::readSize(tag->dataType, tag->length);
    if (size <= 0)
        return;
    // Scalars fit on the stack; only texts need the heap.
    char small[16] = {};
    QByteArray heap;
    char *data = small;
    if (size > int(sizeof(small))) {
        heap = QByteArray(size, '\0');
        data = heap.data();
    }
    const auto varIt = s.tagVariable.constFind(tagId);
    const int var = varIt == s.tagVariable.cend() ? -1 : varIt.value();
    const int q = var < 0 ? -2 : readCommVariable(var, data, size);
    // Recorded before the tolerance below is applied, so a missed answer shows in the status even
    // while the tag keeps its value.
    recordVariableResult(var, tagId, q);

    const auto tolerance = s.variableReadTolerance.find(var);
    if (tolerance != s.variableReadTolerance.end()) {
        int &left = tolerance.value();
        // Any result but 1 refills the allowance to at least 3. After a good read, three results
        // of 1 in a row are therefore swallowed, and the fourth marks the tag invalid.
        if (q != 1) {
            if (left < 3)
                left = 3;
        } else if (left > 0) {
            // A station that misses an answer now and then keeps its value.
            --left;
            return;
        }
    }
    // These two results leave both value and validity as they were.
    if (q == 225 || q == -2)
        return;
    if (!apply)
        return;
    if (q != 0) {
        applyPlcRecord(tag, QVariant(), false);
        return;
    }
    QVariant value;
    // fromRawData() does not copy: the array points into the local buffer and must not outlive
    // this call. If decoding fails, the tag stays as it was.
    if (!TagValueCodec::decode(tag->dataType, tag->length, QByteArray::fromRawData(data, size), value))
        return;
    applyPlcRecord(tag, value, true);
}

} // namespace

void updateTag(int tagId)
{
    if (TagRecord *tag = findTag(tagId))
        readIntoTag(tag, !tagState().arrayElementBase.contains(tagId));
}

// Applies the value without looking in arrayElementBase, so the caller must pass only tags that
// are not arrays.
void updateTagRecord(TagRecord *tag)
{
    readIntoTag(tag, true);
}

void applyPlcValue(int tagId, const QVariant &raw, bool valid)
{
    TagRecord *tag = findTag(tagId);
    if (!tag || tagState().arrayElementBase.contains(tagId))
        return;
    applyPlcRecord(tag, raw, valid);
}

void applyPlcRecord(TagRecord *tag, const QVariant &raw, bool valid)
{
    const bool wasValid = tag->valid;
    tag->valid = valid ? 1 : 0;
    if (!valid) {
        // Losing validity keeps the old value and checks the limits once, on the change from valid
        // to invalid.
        if (wasValid)
            checkTagLimits(tag, tag->value);
        return;
    }
    const QVariant value = scaleFromPlc(tag->id, tag->dataType, raw);
    QVariant converted;
    const bool fits = TagValueCodec::storeConvert(tag->dataType, tag->length, value, converted);
    // Compares the value as the tag would store it, so a difference lost in the conversion does
    // not count as a change on every read.
    const bool differs = fits ? !TagValueCodec::sameValue(converted, tag->value) : value != tag->value;
    if (differs) {
        // Copied before storing, because the alarm and limit checks below need the previous value.
        const QVariant old = tag->value;
        // A value that does not fit the type is not stored, as storeTagValue
        // would refuse it; one that fits is stored as converted here.
        if (tag->online && fits) {
            storeConvertedValue(tag, converted, true);
            if (tag->logMode == 0)
                postDataLogEvent(tag, tag->value);
            evaluateAlarms(tag, old);
        }
        checkTagLimits(tag, old);
    } else if (!wasValid) {
        // The value is the same but valid again, so limits and alarms are checked although nothing
        // is stored.
        checkTagLimits(tag, tag->value);
        evaluateAlarms(tag, tag->value);
    }
}

void updateArrayTag(int tagId)
{
    TagServiceState &s = tagState();
    TagRecord *tag = findTag(tagId);
    if (!tag)
        return;
    const int base = s.arrayElementBase.value(tagId, -1);
    int q = 0;
    const auto failed = [](int r) { return r != 0 && r != -2 && r != 225; };
    if (tag->dataType == 9) {
        char byte = 0;
        q = readTagBytes(tagId, &byte, 1, true);
        if (failed(q)) {
            tag->valid = 0;
            recordReadResult(tagId, q);
            return;
        }
        tag->valid = 1;
        if (tag->online)
            tag->value = int(byte & 1);
        const int var = s.tagVariable.value(tagId, -1);
        // Each further bit has its own variable, numbered on from the tag's. Element 0 is the tag
        // itself and element k lies at base + k - 1: with base 20 and four elements, 1 to 3 are at
        // 20 to 22.
        for (int k = 1; k < tag->arrayCount && var >= 0; ++k) {
            char b = 0;
            q = readTagBytes(var + k, &b, 1, false);
            TagRecord *e = s.arrayElementList.value(base + k - 1, nullptr);
            if (!e)
                break;
            if (tag->online)
                e->value = int(b & 1);
        }
    } else {
        QByteArray buf(qMax(0, tag->length), '\0');
        q = readTagBytes(tagId, buf.data(), buf.size(), true);
        if (failed(q)) {
            tag->valid = 0;
            recordReadResult(tagId, q);
            return;
        }
        QMutexLocker lock(&s.arrayMutex);
        tag->valid = 1;
        const int n = qMax(1, tag->arrayCount);
        // The whole array comes as one block: length 8 with four elements gives size 2, and
        // element 3 starts at byte 6.
        const int size = tag->length / n;
        for (int k = 0; k < n && size > 0; ++k) {
            TagRecord *e = k == 0 ? tag : s.arrayElementList.value(base + k - 1, nullptr);
            if (!e)
                break;
            double v = 0;
            // An element that cannot be decoded keeps its value, and the rest are still read.
            if (!TagValueCodec::decodeElement(tag->dataType, size, buf.constData() + k * size, v))
                continue;
            if (tag->online)
                e->value = v;
        }
    }

    if (tag->external && (tag->dataType == 3 || tag->dataType == 4) && s.trendManager
        && s.trendNotifyTags.contains(tagId)) {
        // Index of the last element, 22 in the example above. The event is posted only when bit
        // 0x8000 of that element is set; the event queue then owns it and delivers it later.
        const TagRecord *last = tag->arrayCount > 1 ? s.arrayElementList.value(base + tag->arrayCount - 2, nullptr)
                                                    : tag;
        if (last && (last->value.toInt() & 0x8000))
            QCoreApplication::postEvent(s.trendManager, new ArrayTagValueChangeEvent(tagId, tag->arrayCount));
    }
    recordReadResult(tagId, q);
}
