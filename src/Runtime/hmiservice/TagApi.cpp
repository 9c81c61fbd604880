#include "TagApi.h"

#include "AlarmEvaluation.h"
#include "AlarmEvent.h"
#include "CommRegistry.h"
#include "DataLogBackend.h"
#include "DataLogEvent.h"
#include "HMIService.h"
#include "LogFilePlace.h"
#include "OutOfLimitEvent.h"
#include "RunningScene.h"
#include "SystemAlarmEvent.h"
#include "TagServiceState.h"
#include "TagValueChangeEvent.h"
#include "TagValueCodec.h"
#include "ValueDistribution.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>

namespace {

void post(QObject *receiver, QEvent *ev)
{
    if (!receiver) {
        delete ev;
        return;
    }
    QCoreApplication::postEvent(receiver, ev);
}

QVariant announcedValue(const TagRecord *tag)
{
    if (tag->online && !tag->valid)
        return invalidValueText();
    return tag->value;
}

bool isInvalidText(const QVariant &v)
{
    return v.type() == QVariant::String && v.toString() == invalidValueText();
}

// Rounds half away from zero on the first decimal digit of q.
double roundOnFirstDecimal(double q)
{
    const double t = std::trunc(q);
    const double d = std::fmod(std::trunc(q * 10.0), 10.0);
    if (d >= 5)
        return t + 1;
    if (d <= -5)
        return t - 1;
    return t;
}

int variableOf(int id, bool byTag)
{
    if (!byTag)
        return id;
    const auto &s = tagState();
    const auto it = s.tagVariable.constFind(id);
    return it == s.tagVariable.cend() ? -1 : it.value();
}

bool arrayWrite(int tagId, QList<QVariant> *values, int count, bool force, bool needValid)
{
    TagServiceState &s = tagState();
    TagRecord *tag = findTag(tagId);
    if (!tag)
        return false;
    const int base = s.arrayElementBase.value(tagId, -1);
    const auto element = [&](int k) -> TagRecord * {
        if (k == 0)
            return tag;
        if (base < 0)
            return nullptr;
        return s.arrayElementList.value(base + k - 1, nullptr);
    };

    QList<QVariant> list;
    if (count < 1) {
        for (int k = 0; k < tag->arrayCount; ++k) {
            TagRecord *e = element(k);
            if (!e)
                break;
            list.append(e->value);
        }
    } else {
        if (needValid && !tag->valid)
            return false;
        if (!values)
            return false;
        // The elements share the tag's limits; a refused value refuses the
        // whole write, as for a single tag, before anything is stored.
        for (int k = 0; k < count && k < values->size(); ++k) {
            if (!withinTagLimits(tagId, values->at(k))) {
                checkTagLimits(tag, tag->value);
                return false;
            }
        }
        {
            QMutexLocker lock(&s.arrayMutex);
            for (int k = 0; k < count && k < values->size(); ++k) {
                TagRecord *e = element(k);
                if (!e)
                    break;
                const QVariant &v = values->at(k);
                const int code = e->dataType;
                if (TagValueCodec::isFloating(code))
                    e->value = v.toDouble();
                else if (TagValueCodec::isText(code))
                    e->value = v;
                else if (code == 6 || code == 12 || (code >= 37 && code <= 39) || code == 5
                         || (code >= 34 && code <= 36))
                    e->value = v.toLongLong();
                else
                    e->value = v.toInt();
            }
        }
        list = *values;
    }
    if (!tag->online && !force)
        return true;

    const quint8 wasOnline = tag->online;
    if (force)
        tag->online = 1;
    bool accepted = true;
    if (tag->dataType == 9) {
        const int var = s.tagVariable.value(tagId, -1);
        for (int k = 0; k < tag->arrayCount; ++k) {
            const char byte = char(list.value(k).toInt() & 1);
            const int r = var < 0 ? -2 : writeTagBytes(var + k, &byte, 1, false);
            accepted = accepted && isWriteAccepted(r);
        }
    } else {
        const int n = qMax(1, tag->arrayCount);
        const int size = tag->length / n;
        QByteArray bytes(qMax(0, tag->length), '\0');
        if (size > 0) {
            for (int k = 0; k < n; ++k)
                TagValueCodec::encodeElement(tag->dataType, size, list.value(k, 0), bytes.data() + k * size);
        }
        accepted = isWriteAccepted(writeTagBytes(tagId, bytes.constData(), bytes.size(), true));
    }
    if (force)
        tag->online = wasOnline;
    return accepted;
}

quint8 limitStateOf(TagRecord *tag, quint8 aboveState, quint8 belowState, bool compareOld, const QVariant &old)
{
    TagServiceState &s = tagState();
    bool above = false, below = false;
    if (const LimitRecord *l = s.tagLimits.value(tag->id, nullptr)) {
        const double v = tag->value.toDouble();
        const auto side = [](quint8 kind, double limit, double v, bool high) {
            if (kind == 1)
                return high ? v > limit : v < limit;
            if (kind == 2) {
                const QVariant lv = getTagValue(tagIdFromDouble(limit));
                if (isInvalidText(lv))
                    return false;
                return high ? v > lv.toDouble() : v < lv.toDouble();
            }
            return false;
        };
        above = side(l->highKind, l->highLimit, v, true);
        below = side(l->lowKind, l->lowLimit, v, false);
    }
    if (above)
        return aboveState;
    if (below)
        return belowState;
    if (!compareOld || TagValueCodec::sameValue(tag->value, old))
        return 3;
    return 0;
}

} // namespace

QString invalidValueText()
{
    return QStringLiteral("#####");
}

int tagIdFromDouble(double value)
{
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return -1;
    return int(std::trunc(value));
}

TagRecord *findTag(int tagId)
{
    return tagState().tagTable.value(tagId, nullptr);
}

QVariant getTagValue(int tagId)
{
    const TagRecord *t = findTag(tagId);
    if (!t)
        return QVariant(int(0));
    return announcedValue(t);
}

int getTagDataType(int tagId)
{
    const TagRecord *t = findTag(tagId);
    return t ? t->dataType : 0;
}

int getTagArrayCount(int tagId)
{
    const TagRecord *t = findTag(tagId);
    return t ? t->arrayCount : 1;
}

QString getTagName(int tagId)
{
    const TagRecord *t = findTag(tagId);
    return t ? t->name : QStringLiteral("Null");
}

int getTagLimits(int tagId, double *high, double *low)
{
    const TagRecord *t = findTag(tagId);
    if (!t)
        return 0;
    double h = 0, l = 0;
    bool hasHigh = false, hasLow = false;
    if (const LimitRecord *r = tagState().tagLimits.value(tagId, nullptr)) {
        const auto side = [](quint8 kind, double limit, double &out) {
            if (kind == 0)
                return false;
            if (kind == 1) {
                out = limit;
                return true;
            }
            if (kind == 2) {
                const QVariant v = getTagValue(tagIdFromDouble(limit));
                if (isInvalidText(v))
                    return false;
                out = v.toDouble();
                return true;
            }
            return true;
        };
        hasHigh = side(r->highKind, r->highLimit, h);
        hasLow = side(r->lowKind, r->lowLimit, l);
    }
    double upper = 0, lower = 0;
    TagValueCodec::defaultBounds(t->dataType, upper, lower);
    if (!hasHigh)
        h = upper;
    if (!hasLow)
        l = lower;
    if (high)
        *high = h;
    if (low)
        *low = l;
    return (hasHigh ? 1 : 0) | (hasLow ? 2 : 0);
}

bool getArrayTagValues(int tagId, QList<QVariant> *values, int count)
{
    TagServiceState &s = tagState();
    const TagRecord *t = findTag(tagId);
    if (!t || !t->valid || !values)
        return false;
    QMutexLocker lock(&s.arrayMutex);
    values->clear();
    values->append(t->value);
    const int base = s.arrayElementBase.value(tagId, -1);
    for (int k = 1; k < count; ++k) {
        const TagRecord *e = base < 0 ? nullptr : s.arrayElementList.value(base + k - 1, nullptr);
        if (!e)
            break;
        values->append(e->value);
    }
    return true;
}

bool getArrayTagValuesAsDouble(int tagId, double *values, int count)
{
    if (!values)
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    QList<QVariant> list;
    if (!getArrayTagValues(tagId, &list, count))
        return false;
    for (int i = 0; i < list.size() && i < count; ++i)
        values[i] = list.at(i).toDouble();
    return true;
}

int getLogIdOfTag(int tagId)
{
    return tagState().tagLogId.value(tagId, -1);
}

bool isWriteAccepted(int result)
{
    return result == 0 || result == 225;
}

bool withinTagLimits(int tagId, const QVariant &value)
{
    const TagRecord *tag = findTag(tagId);
    if (!tag || TagValueCodec::isText(tag->dataType))
        return true;
    bool isNumber = false;
    const double v = value.toDouble(&isNumber);
    // What is not a number is left to the data type's own check.
    if (!isNumber)
        return true;
    // No limit can judge NaN (every comparison with it is false).
    if (std::isnan(v))
        return false;
    double high = 0, low = 0;
    const int sides = getTagLimits(tagId, &high, &low);
    if ((sides & 1) && v > high)
        return false;
    if ((sides & 2) && v < low)
        return false;
    return true;
}

bool setTagValue(int tagId, const QVariant &value, bool force)
{
    TagRecord *tag = findTag(tagId);
    if (!tag)
        return false;
    const QVariant old = tag->value;
    if (!withinTagLimits(tagId, value)) {
        // Items that show the refused value go back to the tag's own.
        checkTagLimits(tag, old);
        return false;
    }
    const quint8 wasOnline = tag->online;
    bool send = false;
    if (force) {
        tag->online = 1;
        send = tag->external;
    } else {
        send = tag->external && tag->online;
    }

    bool ok = true;
    if (send) {
        QVariant plcValue = value;
        const ScalingRecord *sc = tagState().tagScaling.value(tagId, nullptr);
        if (sc && sc->usable()) {
            const double q = (value.toDouble() - sc->hmiLow) / sc->factor();
            if (TagValueCodec::isFloating(tag->dataType))
                plcValue = q + sc->plcLow;
            else
                plcValue = roundOnFirstDecimal(q) + sc->plcLow;
        }
        ok = writeTagToPlc(tagId, plcValue);
    }

    bool stored = false;
    if (ok) {
        stored = storeTagValue(tag, value, true);
        if (stored) {
            if (tag->logMode == 0 && tag->value != old)
                postDataLogEvent(tag, tag->value);
            evaluateAlarms(tag, old);
            checkTagLimits(tag, old);
        }
    } else {
        // Nothing of the refused value stays: the old value is re-announced
        // so that items showing the typed value fall back to it.
        checkTagLimits(tag, old);
        postSystemAlarm(100008, HMIService::tr("Tag") + tag->name + HMIService::tr(": can not write to  PLC"));
    }
    if (force)
        tag->online = wasOnline;
    return ok && stored;
}

bool storeTagValue(TagRecord *tag, const QVariant &value, bool notifyTrend)
{
    if (!tag)
        return false;
    QVariant converted;
    if (!TagValueCodec::storeConvert(tag->dataType, tag->length, value, converted))
        return false;
    storeConvertedValue(tag, converted, notifyTrend);
    return true;
}

void storeConvertedValue(TagRecord *tag, const QVariant &converted, bool notifyTrend)
{
    tag->value = converted;
    TagServiceState &s = tagState();
    if (s.recipeAdmin && s.recipeNotifyTags.contains(tag->id))
        post(s.recipeAdmin, new TagValueChangeEvent(tag->id, converted.toInt()));
    if (notifyTrend && s.trendManager && s.trendNotifyTags.contains(tag->id))
        post(s.trendManager, new TagValueChangeEvent(tag->id, converted.toInt()));
}

bool modifyTagBit(int tagId, int bit, bool set)
{
    TagRecord *tag = findTag(tagId);
    if (!tag)
        return false;
    if (tag->external) {
        const QString key = QString::number(tagId) + QLatin1Char('#') + QString::number(bit);
        const auto it = tagState().bitVariables.constFind(key);
        if (it == tagState().bitVariables.cend())
            return false;
        const char byte = set ? 1 : 0;
        return isWriteAccepted(writeTagBytes(it.value(), &byte, 1, false));
    }
    const QVariant current = getTagValue(tagId);
    bool ok = false;
    const double d = current.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return false;
    qint64 v = current.toLongLong(&ok);
    if (!ok)
        v = qint64(d);
    const qint64 mask = qint64(qint32(quint32(1u) << (quint32(bit) % 32)));
    qint64 r = set ? (v | mask) : (v & ~mask);
    switch (tag->dataType) {
    case 1: r = qint8(r & 0xFF); break;
    case 3: r = qint16(r & 0xFFFF); break;
    case 5: case 36: r = qint32(quint32(r & 0xFFFFFFFF)); break;
    case 6: case 12: case 39: r = r & 0xFFFFFFFFLL; break;
    default: break;
    }
    return setTagValue(tagId, QVariant(qlonglong(r)), false);
}

bool setArrayTagValues(int tagId, QList<QVariant> *values, int count, bool force)
{
    return arrayWrite(tagId, values, count, force, true);
}

bool forceArrayTagValues(int tagId, QList<QVariant> *values, int count, bool force)
{
    return arrayWrite(tagId, values, count, force, false);
}

bool writeTagToPlc(int tagId, const QVariant &value)
{
    const TagRecord *tag = findTag(tagId);
    if (!tag)
        return false;
    QByteArray bytes;
    if (!TagValueCodec::encode(tag->dataType, tag->length, value, bytes))
        return false;
    return isWriteAccepted(writeTagBytes(tagId, bytes.constData(), bytes.size(), true));
}

bool plcWritesAllowed()
{
    const RunningScene *scene = RunningScene::current();
    return scene && !scene->writeLocked();
}

int writeTagBytes(int id, const void *data, int length, bool byTag)
{
    if (!plcWritesAllowed())
        return -1;
    if (!data)
        return -2;
    const int var = variableOf(id, byTag);
    if (var < 0)
        return -2;
    return writeCommVariable(var, static_cast<const char *>(data), length);
}

int readTagBytes(int id, void *buffer, int length, bool byTag)
{
    if (!buffer)
        return -2;
    const int var = variableOf(id, byTag);
    if (var < 0)
        return -2;
    return readCommVariable(var, static_cast<char *>(buffer), length);
}

void setTagOnline(int tagId, bool online)
{
    if (TagRecord *t = findTag(tagId))
        t->online = online ? 1 : 0;
}

void readTagNow(int tagId)
{
    TagRecord *t = findTag(tagId);
    if (!t)
        return;
    const quint8 was = t->online;
    t->online = 1;
    if (tagState().arrayElementBase.contains(tagId))
        updateArrayTag(tagId);
    else
        updateTag(tagId);
    t->online = was;
}

void writeTagNow(int tagId)
{
    TagRecord *t = findTag(tagId);
    if (!t)
        return;
    const quint8 was = t->online;
    t->online = 1;
    if (t->arrayCount > 1)
        setArrayTagValues(tagId, nullptr, 0, false);
    else
        writeTagToPlc(tagId, t->value);
    t->online = was;
}

int registerTagReading(int id, bool byTag)
{
    const int var = variableOf(id, byTag);
    if (var < 0)
        return -2;
    return registerCommVariable(var);
}

int unregisterTagReading(int id, bool byTag)
{
    const int var = variableOf(id, byTag);
    if (var < 0)
        return -2;
    return unregisterCommVariable(var);
}

void logTagValue(int tagId)
{
    if (TagRecord *t = findTag(tagId))
        postDataLogEvent(t, t->value);
}

void addRecipeNotifyTag(int tagId)
{
    if (!tagState().recipeNotifyTags.contains(tagId))
        tagState().recipeNotifyTags.append(tagId);
}

void addTrendNotifyTag(int tagId)
{
    if (!tagState().trendNotifyTags.contains(tagId))
        tagState().trendNotifyTags.append(tagId);
}

void setRecipeAdmin(QObject *recipeAdmin)
{
    tagState().recipeAdmin = recipeAdmin;
}

void setTrendManager(QObject *trendManager)
{
    tagState().trendManager = trendManager;
}

int connectionPosition(int connectionNumber)
{
    return tagState().connectionNumbers.indexOf(connectionNumber);
}

bool isPlcConnected(int connectionNumber)
{
    const int p = connectionPosition(connectionNumber);
    return getConnectionState(p) == 2;
}

bool isPlcConnectedByName(const QString &name)
{
    const auto &names = tagState().connectionNames;
    int number = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == name) {
            number = it.key();
            break;
        }
    }
    return isPlcConnected(number);
}

int getRecipeSyncConnection(short recipeId)
{
    return tagState().recipeSyncConnections.value(recipeId, 0);
}

void setRecipeSyncConnection(short recipeId, int connectionNumber)
{
    tagState().recipeSyncConnections.insert(recipeId, connectionNumber);
}

QString projectDirectory()
{
    return tagState().projectDir;
}

QString getHistoricalDbPath()
{
    return LogFilePlace::path(tagState().projectDir);
}

bool isLoggingEnabled()
{
    return tagState().loggingEnabled;
}

QObject *alarmAdministration()
{
    return tagState().alarmAdmin;
}

bool isServiceReady()
{
    return tagState().serviceReady;
}

int getConnectionStation(int connectionNumber)
{
    return tagState().connectionStations.value(connectionNumber, 0);
}

namespace {
DataLogBackend *logBackend()
{
    const TagServiceState &s = tagState();
    return s.loggingEnabled ? s.dataLogThread : nullptr;
}
} // namespace

void clearLog(int logId, bool isDataLog)
{
    if (DataLogBackend *b = logBackend())
        b->clearLog(logId, isDataLog);
}

void setDataLogActive(int logId, bool active)
{
    if (DataLogBackend *b = logBackend())
        b->setDataLogActive(logId, active);
}

void setAlarmLogActive(int logId, bool active)
{
    if (DataLogBackend *b = logBackend())
        b->setAlarmLogActive(logId, active);
}

void openAllLogs()
{
    if (DataLogBackend *b = logBackend())
        b->openAllLogs();
}

void closeAllLogs()
{
    if (DataLogBackend *b = logBackend())
        b->closeAllLogs();
}

void stopLogging()
{
    if (DataLogBackend *b = logBackend())
        b->stopLogging();
}

void checkTagLimits(TagRecord *tag, const QVariant &old)
{
    if (!tag)
        return;
    TagServiceState &s = tagState();
    post(s.runtimeWindow, new OutOfLimitEvent(tag->id, limitStateOf(tag, 1, 2, true, old), announcedValue(tag)));
    const auto deps = s.limitDependents.constFind(tag->id);
    if (deps == s.limitDependents.cend())
        return;
    for (int id : deps.value()) {
        TagRecord *d = findTag(id);
        if (!d)
            continue;
        post(s.runtimeWindow, new OutOfLimitEvent(d->id, limitStateOf(d, 4, 5, false, QVariant()), announcedValue(d)));
    }
}

void postSystemAlarm(int number, const QString &text)
{
    post(tagState().alarmAdmin, new SystemAlarmEvent(number, text, QString()));
}

void postAlarmEvent(int key, quint8 state)
{
    post(tagState().alarmAdmin, new AlarmEvent(key, state));
}

QString dataLogValueText(int dataType, const QVariant &value)
{
    if (TagValueCodec::isFloating(dataType))
        return QString::number(value.toDouble(), 'g', 6);
    return value.toString();
}

void postDataLogEvent(TagRecord *tag, const QVariant &value, const QDateTime &at)
{
    TagServiceState &s = tagState();
    if (!tag || !s.loggingEnabled || !s.dataLogThread)
        return;
    const auto it = s.tagLogId.constFind(tag->id);
    if (it == s.tagLogId.cend() || it.value() <= 0)
        return;
    const QDateTime stamp = at.isValid() ? at : HMIService::logClockTime();
    const QByteArray date = stamp.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    const QByteArray time = stamp.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    s.dataLogThread->logData(DataLogEvent(tag->valid, it.value(), tag->id, date.constData(), time.constData(),
                                          tag->name, dataLogValueText(tag->dataType, value)));
}

void postAlarmLogEvent(const AlarmLogPayload &payload)
{
    TagServiceState &s = tagState();
    if (!s.loggingEnabled || !s.dataLogThread)
        return;
    s.dataLogThread->logAlarm(payload);
}
