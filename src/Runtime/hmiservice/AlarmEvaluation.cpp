/*
 * Loads the alarm definitions and turns tag value changes into alarm events. loadAlarms fills the
 * tables in tagState(), indexed by alarm id and by tag. evaluateAlarms then compares a tag's old
 * and new value in three passes: its analog alarms, its discrete alarms, and analog alarms on
 * other tags that use this tag as their limit. Events are posted on crossings rather than levels,
 * with key 2 x id for analog and 2 x id + 1 for discrete alarms.
 */
#include "AlarmEvaluation.h"

#include "TagApi.h"
#include "TagServiceState.h"

#include <QDataStream>
#include <QFile>

#include <cmath>

namespace {

// Kind 1 holds the limit itself; kind 2 holds the id of a tag whose present value is the limit. A
// tag showing the invalid-value text counts as limit 0.
double limitOf(const AnalogAlarm *a)
{
    if (a->limitKind == 1)
        return a->limit;
    if (a->limitKind == 2) {
        const QVariant v = getTagValue(tagIdFromDouble(a->limit));
        if (v.type() == QVariant::String && v.toString() == invalidValueText())
            return 0;
        return v.toDouble();
    }
    return 0;
}

// A percentage is taken of the limit: 5 percent at limit 200 gives a band of 10.
double hysteresisOf(const AnalogAlarm *a, double limit)
{
    double h = a->hysteresis;
    if (a->hysteresisInPercent)
        h = h * limit / 100.0;
    return h;
}

void evaluateAnalog(TagRecord *tag, const QVariant &old)
{
    const auto &byTag = tagState().analogAlarmsByTag;
    const auto found = byTag.constFind(tag->id);
    if (found == byTag.cend())
        return;
    const QList<AnalogAlarm *> alarms = found.value();
    const double v = tag->value.toDouble();
    const double o = old.toDouble();
    // Lets an alarm come on the first change away from the start value even if that value was
    // already past the limit, where no crossing would be seen.
    const bool fromStart = old == tag->startValue;
    for (const AnalogAlarm *a : alarms) {
        if (a->limitKind == 0)
            continue;
        const double L = limitOf(a);
        const double H = hysteresisOf(a, L);
        // B widens the threshold for coming, A the one for going. With limit 100, band 5 and mode
        // 2, a high alarm comes on rising above 105 and goes on falling to 95 or below; a low
        // alarm mirrors this.
        double A = 0, B = 0;
        switch (a->hysteresisMode) {
        case 1: B = H; break;
        case 2: A = H; B = H; break;
        case 3: A = H; break;
        default: break;
        }
        // -1 means no crossing, and nothing is posted.
        int state = -1;
        if (a->highAlarm) {
            if (o <= L + B && v > L + B)
                state = 0;
            else if (o > L - A && v <= L - A)
                state = 1;
            else if (v > L + B && fromStart)
                state = 0;
        } else {
            if (o >= L - B && v < L - B)
                state = 0;
            else if (o < L + A && v >= L + A)
                state = 1;
            else if (v < L - B && fromStart)
                state = 0;
        }
        if (state >= 0)
            postAlarmEvent(2 * a->id, quint8(state));
    }
}

void evaluateDiscrete(TagRecord *tag, const QVariant &old)
{
    const auto &byTag = tagState().discreteAlarmsByTag;
    const auto found = byTag.constFind(tag->id);
    if (found == byTag.cend())
        return;
    const QList<DiscreteAlarm *> alarms = found.value();
    // Masking keeps the low 16 bits, so -1 reads as all 16 bits set.
    const int C = tag->value.toInt() & 0xFFFF;
    const int P = old.toInt() & 0xFFFF;
    const bool atStart = tag->value == tag->startValue;
    // A bit number outside 0 to 15 reads as 0 instead of shifting out of range.
    const auto bitOf = [](int value, int bit) { return (bit >= 0 && bit < 16) ? (value >> bit) & 1 : 0; };
    for (const DiscreteAlarm *d : alarms) {
        if (quint8(d->bit) == 255)
            continue;
        const int c = bitOf(C, d->bit), p = bitOf(P, d->bit);
        const int ca = d->ackBit == -1 ? 0 : bitOf(C, d->ackBit);
        const int pa = d->ackBit == -1 ? 0 : bitOf(P, d->ackBit);
        // Only a rising acknowledge bit counts here; one that stays set does not acknowledge
        // again.
        const bool ackRose = ca == 1 && pa == 0;
        int state = -1;
        // Example with alarm bit 3 and acknowledge bit 4: a change from 0 to 8 posts 0, from 8 to
        // 24 posts 2, and from 8 to 0 posts 1.
        if (c == 1 && p == 0)
            state = ca == 1 ? 2 : 0;
        else if (c == 1 && p == 1)
            state = ackRose ? 2 : (atStart ? 0 : -1);
        else if (c == 0 && p == 1)
            state = ackRose ? 3 : 1;
        else
            state = ackRose ? 3 : -1;
        if (state >= 0)
            postAlarmEvent(2 * d->id + 1, quint8(state));
    }
}

// Here the watched value x stands still and the limit moves from L0 to L1. With no hysteresis, x
// at 50 and a high limit dropping from 60 to 40, the alarm comes although its own tag did not
// change.
void evaluateLimitDependents(TagRecord *tag, const QVariant &old)
{
    TagServiceState &s = tagState();
    const auto found = s.alarmLimitDependents.constFind(tag->id);
    if (found == s.alarmLimitDependents.cend())
        return;
    const QList<int> watched = found.value();
    const double L0 = old.toDouble();
    const double L1 = tag->value.toDouble();
    for (int tId : watched) {
        TagRecord *t = findTag(tId);
        if (!t || !s.analogAlarmsByTag.contains(tId))
            continue;
        const double x = t->value.toDouble();
        for (const AnalogAlarm *a : s.analogAlarmsByTag.value(tId)) {
            // The watched tag may carry alarms with fixed limits or other limit tags; those are
            // unaffected by this change.
            if (a->limitKind != 2 || tagIdFromDouble(a->limit) != tag->id)
                continue;
            const double H = hysteresisOf(a, L0);
            double A = 0, B = 0;
            switch (a->hysteresisMode) {
            case 0: A = H; B = H; break;
            case 1: B = H; break;
            case 2: A = H; break;
            default: break;
            }
            int state = -1;
            if (a->highAlarm) {
                if (x <= L0 + B && x > L1 + B)
                    state = 0;
                else if (x > L0 - A && x <= L1 - A)
                    state = 1;
            } else {
                if (x >= L0 - B && x < L1 - B)
                    state = 0;
                else if (x < L0 + A && x >= L1 + A)
                    state = 1;
            }
            if (state >= 0)
                postAlarmEvent(2 * a->id, quint8(state));
        }
    }
}

} // namespace

namespace {

// Each block is a byte array inside a variant. The type is checked before
// Qt reads the value: for some other types a damaged count makes Qt
// allocate whatever the file claims.
QByteArray readByteArrayBlock(QDataStream &in)
{
    quint32 type = 0;
    qint8 isNull = 0;
    in >> type >> isNull;
    if (in.status() != QDataStream::Ok || type != QMetaType::QByteArray) {
        // The status sticks to the stream, so a bad first block makes the second come back empty
        // too.
        in.setStatus(QDataStream::ReadCorruptData);
        return QByteArray();
    }
    QByteArray block;
    in >> block;
    return block;
}

} // namespace

// Appends without emptying the tables, so it is meant for one call before evaluation starts. A
// missing file leaves the project without alarms.
void loadAlarms()
{
    QFile f(QStringLiteral(":/alarm.dat"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_5_12);
    const QByteArray analog = readByteArrayBlock(in);
    const QByteArray discrete = readByteArrayBlock(in);
    TagServiceState &s = tagState();

    QDataStream a(analog);
    a.setVersion(QDataStream::Qt_5_12);
    while (!a.atEnd() && a.status() == QDataStream::Ok) {
        auto *r = new AnalogAlarm;
        // The order and types of these fields are the file format; a change to either shifts
        // everything read after it.
        a >> r->id >> r->text >> r->classNumber >> r->tagId >> r->limitKind >> r->limit >> r->highAlarm
          >> r->hysteresisMode >> r->hysteresis >> r->hysteresisInPercent >> r->delay >> r->infoText >> r->group
          >> r->connectionName;
        if (a.status() != QDataStream::Ok) {
            delete r;
            break;
        }
        // Each record is reachable by tag and by id through the same pointer, so it must not be
        // freed through both tables.
        s.analogAlarmsByTag[r->tagId].append(r);
        // Reverse index from limit tag to watched tag, which evaluateLimitDependents starts from.
        if (r->limitKind == 2)
            s.alarmLimitDependents[tagIdFromDouble(r->limit)].append(r->tagId);
        s.analogAlarms.insert(r->id, r);
    }

    QDataStream d(discrete);
    d.setVersion(QDataStream::Qt_5_12);
    while (!d.atEnd() && d.status() == QDataStream::Ok) {
        auto *r = new DiscreteAlarm;
        d >> r->id >> r->text >> r->classNumber >> r->tagId >> r->bit >> r->infoText >> r->group >> r->value1
          >> r->flag >> r->value2 >> r->ackBit >> r->connectionName;
        if (d.status() != QDataStream::Ok) {
            delete r;
            break;
        }
        s.discreteAlarmsByTag[r->tagId].append(r);
        s.discreteAlarms.insert(r->id, r);
    }
}

AnalogAlarm *getAnalogAlarm(int id)
{
    return tagState().analogAlarms.value(id, nullptr);
}

DiscreteAlarm *getDiscreteAlarm(int id)
{
    return tagState().discreteAlarms.value(id, nullptr);
}

// tag->value must already hold the new value, with old being the one before it. A null or invalid
// tag is skipped, as are three data types.
void evaluateAlarms(TagRecord *tag, const QVariant &old)
{
    if (!tag || !tag->valid)
        return;
    if (tag->dataType == 10 || tag->dataType == 11 || tag->dataType == 43)
        return;
    evaluateAnalog(tag, old);
    evaluateDiscrete(tag, old);
    evaluateLimitDependents(tag, old);
}
