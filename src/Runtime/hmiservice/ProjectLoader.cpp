#include "ProjectLoader.h"

#include "SceneDamage.h"

#include "CommRegistry.h"
#include "CommVariable.h"
#include "PlcAddress.h"
#include "TagApi.h"
#include "TagServiceState.h"

#include <QDataStream>
#include <QFile>
#include <QStringList>

#include <utility>

void addTagServiceVariable(const CommVariable &head)
{
    TagServiceState &s = tagState();
    addCommVariable(head);
    s.variableLastStatus.insert(head.id, 0);
    s.variableReadTolerance.insert(head.id, 3);
}

namespace {

constexpr qint32 kMaxArrayElements = 65535;
// No driver has an area larger than 65536 registers of two bytes (Modbus),
// so no tag can be longer; bit tags count their length in bits.
constexpr qint32 kMaxAreaBytes = 65536 * 2;
constexpr qint32 kMaxAreaBits = kMaxAreaBytes * 8;

bool lengthFitsAnArea(int dataType, qint32 length)
{
    return length >= 0 && length <= (dataType == 9 ? kMaxAreaBits : kMaxAreaBytes);
}

// A scene's tags all together. Each tag is bounded on its own, but a few
// hundred of the largest would still make millions of records; past these
// totals no real scene goes, so a file that asks for more is damaged and
// none of its tags is read.
// The drivers and the value distribution carry a variable's id in 16 bits:
// tags, screen bits and area records together never use more ids.
constexpr qint64 kMaxCommVariables = 65535;
// Records of tags and their further array elements.
constexpr qint64 kMaxTagRecords = 1000000;
// What the PLC variables' values take once the drivers read them.
constexpr qint64 kMaxValueBytes = qint64(64) * 1024 * 1024;

struct TagFileRecord
{
    qint32 id = 0;
    QString name;
    qint32 connection = 0;
    qint8 dataType = 0;
    qint32 length = 0;
    qint32 count = 1;
    QString address;
    qint64 cycle = 0;
    qint8 unused = 0;
    QString start;
    qint32 logNumber = 0;
    qint8 logMode = 0;
    qint64 logPeriod = 0;
};

QVariant startValueOf(int dataType, const QString &text)
{
    if (dataType == 10 || dataType == 11)
        return QVariant(text);
    bool ok = false;
    const double d = text.toDouble(&ok);
    return QVariant(ok ? d : 0.0);
}

bool readRecord(QDataStream &in, TagFileRecord &f)
{
    in >> f.id >> f.name >> f.connection >> f.dataType >> f.length >> f.count >> f.address >> f.cycle >> f.unused
       >> f.start >> f.logNumber >> f.logMode >> f.logPeriod;
    return in.status() == QDataStream::Ok;
}

// The elements a tag's records stand for: a damaged count would make
// millions of them; the elements stop where the connection list stops too.
int elementsOf(const TagFileRecord &f)
{
    return qMax(1, int(qMin(f.count, kMaxArrayElements)));
}

qint64 valueBytesOf(const CommVariable &h)
{
    return qMax<qint64>(1, h.dataType == 9 ? (qint64(h.length) + 7) / 8 : qint64(h.length));
}

// A tag record as read, with what its PLC address parses to; kept apart
// from the tag tables until the whole file is known to stay within the
// totals. Costs a small multiple of variable.dat's own bytes.
struct StagedTag
{
    TagFileRecord file;
    QString driver;
    CommVariable head;
    int dataType = 0;
    int length = 0;
};

// The running totals of the tags walked so far; `past` says which one
// they pass.
class TagTotals
{
public:
    explicit TagTotals(qint64 variablesBefore) : variables(variablesBefore) {}

    bool within(QString *past) const
    {
        if (variables > kMaxCommVariables)
            *past = QStringLiteral("more than %1 PLC variables").arg(kMaxCommVariables);
        else if (records > kMaxTagRecords)
            *past = QStringLiteral("more than %1 tag records").arg(kMaxTagRecords);
        else if (valueBytes > kMaxValueBytes)
            *past = QStringLiteral("more than %1 bytes of PLC values").arg(kMaxValueBytes);
        else
            return true;
        return false;
    }

    qint64 variables = 0;
    qint64 records = 0;
    qint64 valueBytes = 0;
};

void setLogMode(TagRecord *rec, const TagFileRecord &f)
{
    TagServiceState &s = tagState();
    if (f.logNumber == 0 || f.logNumber == -1) {
        rec->logMode = 3;
        return;
    }
    switch (f.logMode) {
    case 0: rec->logMode = 0; break;
    case 1: rec->logMode = 1; break;
    case 2:
        if (f.logPeriod != 0) {
            rec->logMode = 2;
            const int period = int(qint32(f.logPeriod & 0xFFFFFFFF));
            s.cyclicLogEntries.append(new CyclicLogEntry{period, rec, period});
        } else {
            rec->logMode = 3;
        }
        break;
    default:
        // Undefined modes are not logged.
        rec->logMode = 3;
        return;
    }
    if (rec->logMode != 3)
        s.tagLogId.insert(f.id, f.logNumber);
}

void registerScreenBits(int recordId, const CommVariable &element, const QString &driver, int dataType, int length)
{
    TagServiceState &s = tagState();
    const QList<int> bits = s.screenBits.values(recordId);
    for (int bit : bits) {
        CommVariable h;
        h.id = s.nextVariableId++;
        h.connectId = element.connectId;
        h.cycle = 3600000;
        h.dataType = 9;
        h.length = 1;
        h.area = element.area;
        h.dbNumber = element.dbNumber;
        h.byte_offset = element.byte_offset;
        h.bit_offset = 0;
        const int placed = placeScreenBit(driver, dataType, length, element.bit_offset, bit, h);
        addTagServiceVariable(h);
        s.bitVariables.insert(QString::number(recordId) + QLatin1Char('#') + QString::number(placed), h.id);
    }
}

} // namespace

void loadTags(SceneDamage &damage)
{
    TagServiceState &s = tagState();
    QFile file(QStringLiteral(":/variable.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_12);

    qint32 tagCount = 0;
    in >> tagCount;
    if (tagCount < 0) {
        // Nothing after a count that is no count can be trusted to be where it belongs.
        damage.add(QStringLiteral("variable.dat"),
                          QStringLiteral("the tag count %1 is no count; no tag read").arg(tagCount));
        return;
    }
    // One walk counts while it reads; nothing reaches the tag tables until
    // the last record is read, so a refused file keeps no tag.
    QList<StagedTag> staged;
    QStringList notes;
    TagTotals totals(s.nextVariableId);
    QString past;
    int elementIds = 1;
    for (qint32 i = 0; i < tagCount; ++i) {
        StagedTag t;
        TagFileRecord &f = t.file;
        if (!readRecord(in, f)) {
            notes << QStringLiteral("tag %1 of %2 and the tags after it dropped").arg(i + 1).arg(tagCount);
            break;
        }
        // The drivers cut a tag into requests by its length: one longer than
        // any area is damaged and would cost millions of requests.
        if (!lengthFitsAnArea(f.dataType, f.length)) {
            notes << QStringLiteral("tag %1 dropped: its length %2 is longer than any PLC area").arg(f.id).arg(f.length);
            continue;
        }
        f.count = qMin(f.count, kMaxArrayElements);
        const int count = elementsOf(f);
        totals.records += count;
        t.dataType = f.dataType;
        t.length = f.length;
        if (f.connection >= 1) {
            t.driver = s.connectionDrivers.value(f.connection);
            CommVariable &h = t.head;
            h.connectId = s.connectionNumbers.indexOf(f.connection);
            h.cycle = qint32(f.cycle & 0xFFFFFFFF);
            h.length = t.length;
            h.dataType = quint8(t.dataType);
            parsePlcAddress(t.driver, f.address, h, t.dataType);
            correctTagAddress(t.driver, h, t.dataType, t.length);
            const int plcElements = t.dataType == 9 ? count : 1;
            totals.variables += plcElements;
            totals.valueBytes += plcElements * valueBytesOf(h);
            for (int k = 0; k < plcElements && !s.screenBits.isEmpty() && totals.within(&past); ++k) {
                const int bits = s.screenBits.count(k == 0 ? f.id : elementIds - 1 + k);
                totals.variables += bits;
                totals.valueBytes += bits;
            }
        }
        if (!totals.within(&past)) {
            damage.add(QStringLiteral("variable.dat"), QStringLiteral("the tags ask for %1; no tag read").arg(past));
            return;
        }
        elementIds += count - 1;
        f.address.clear();
        staged.append(std::move(t));
    }
    for (const QString &note : qAsConst(notes))
        damage.add(QStringLiteral("variable.dat"), note);

    int nextElementId = 1;
    for (const StagedTag &t : qAsConst(staged)) {
        const TagFileRecord &f = t.file;
        const int count = elementsOf(f);
        if (f.count >= 2)
            s.arrayElementBase.insert(f.id, nextElementId - 1);
        if (f.connection >= 1)
            s.tagConnection.insert(f.id, f.connection);
        const int dataType = t.dataType;
        const int length = t.length;
        CommVariable first;
        for (int k = 0; k < count; ++k) {
            const int recordId = k == 0 ? f.id : nextElementId - 1 + k;
            auto *rec = new TagRecord;
            rec->id = recordId;
            rec->name = f.name;
            rec->arrayCount = int(f.count);
            rec->length = length;
            rec->dataType = dataType;
            const bool plc = f.connection >= 1 && (k == 0 || dataType == 9);
            if (!plc) {
                rec->external = 0;
                rec->online = 0;
                rec->valid = 1;
            } else {
                CommVariable h;
                if (k == 0) {
                    h = t.head;
                    h.id = s.nextVariableId++;
                    first = h;
                } else {
                    h = first;
                    h.id = s.nextVariableId++;
                    const int b = first.bit_offset + k;
                    h.bit_offset = ((b % 8) + 8) % 8;
                    h.byte_offset = first.byte_offset + (b >= 0 ? b / 8 : -((7 - b) / 8));
                }
                rec->external = 1;
                rec->online = 1;
                rec->valid = 0;
                addTagServiceVariable(h);
                if (k == 0 && !s.tagVariable.contains(f.id)) {
                    s.tagVariable.insert(f.id, h.id);
                    s.variableTag.insert(h.id, f.id);
                }
                registerScreenBits(recordId, h, t.driver, dataType, length);
            }
            rec->startValue = startValueOf(rec->dataType, f.start);
            rec->value = rec->startValue;
            if (k >= 1) {
                s.arrayElementList.append(rec);
            } else {
                setLogMode(rec, f);
                s.ownedRecords.append(rec);
                s.tagTable.insert(f.id, rec);
            }
        }
        nextElementId += count - 1;
    }

    qint32 limitCount = 0;
    in >> limitCount;
    if (limitCount < 0 && in.status() == QDataStream::Ok)
        damage.add(QStringLiteral("variable.dat"), QStringLiteral("the limit count %1 is no count").arg(limitCount));
    for (qint32 i = 0; i < limitCount && in.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        auto *l = new LimitRecord;
        in >> id >> l->highKind >> l->secondKind >> l->thirdKind >> l->lowKind >> l->highLimit >> l->secondValue
           >> l->thirdValue >> l->lowLimit;
        if (in.status() != QDataStream::Ok) {
            damage.add(QStringLiteral("variable.dat"), QStringLiteral("tag limits read only in part"));
            delete l;
            break;
        }
        delete s.tagLimits.value(id, nullptr);
        s.tagLimits.insert(id, l);
        if (l->highKind == 2)
            s.limitDependents[tagIdFromDouble(l->highLimit)].append(id);
        if (l->lowKind == 2)
            s.limitDependents[tagIdFromDouble(l->lowLimit)].append(id);
    }

    qint32 scalingCount = 0;
    in >> scalingCount;
    if (scalingCount < 0 && in.status() == QDataStream::Ok)
        damage.add(QStringLiteral("variable.dat"),
                          QStringLiteral("the scaling count %1 is no count").arg(scalingCount));
    for (qint32 i = 0; i < scalingCount && in.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        auto *r = new ScalingRecord;
        in >> id >> r->plcHigh >> r->plcLow >> r->hmiHigh >> r->hmiLow;
        if (in.status() != QDataStream::Ok) {
            damage.add(QStringLiteral("variable.dat"), QStringLiteral("tag scalings read only in part"));
            delete r;
            break;
        }
        delete s.tagScaling.value(id, nullptr);
        s.tagScaling.insert(id, r);
    }
}
