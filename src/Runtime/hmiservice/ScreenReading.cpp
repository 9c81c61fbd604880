#include "ScreenReading.h"

#include "AlarmEvaluation.h"
#include "CommRegistry.h"
#include "TagApi.h"
#include "TagServiceState.h"

namespace {

enum HolderKind : qint64 { Cyclic = 0, Screen = 1, Popup = 2, ReadGroup = 3 };

qint64 holderOf(HolderKind kind, int id)
{
    return (qint64(kind) << 32) | qint64(quint32(id));
}

QList<int> variablesOf(int tagId, bool withElements)
{
    const TagServiceState &s = tagState();
    QList<int> vars;
    const int var = s.tagVariable.value(tagId, -1);
    if (var < 0)
        return vars;
    vars.append(var);
    const TagRecord *t = s.tagTable.value(tagId, nullptr);
    if (withElements && t && t->dataType == 9 && t->arrayCount > 1) {
        for (int k = 1; k < t->arrayCount; ++k)
            vars.append(var + k);
    }
    return vars;
}

} // namespace

qint64 cyclicHolder()
{
    return holderOf(Cyclic, 0);
}

qint64 screenHolder(int screen)
{
    return holderOf(Screen, screen);
}

qint64 popupHolder(int screen)
{
    return holderOf(Popup, screen);
}

qint64 readGroupHolder(int groupId)
{
    return holderOf(ReadGroup, groupId);
}

void holdTagReading(qint64 holder, int tagId, bool withElements, bool registerNow)
{
    TagServiceState &s = tagState();
    for (int var : variablesOf(tagId, withElements)) {
        s.variableHolders[var].insert(holder);
        if (registerNow)
            registerCommVariable(var);
    }
}

void releaseHolder(qint64 holder)
{
    TagServiceState &s = tagState();
    QList<int> freed;
    for (auto it = s.variableHolders.begin(); it != s.variableHolders.end();) {
        if (it.value().remove(holder) && it.value().isEmpty()) {
            freed.append(it.key());
            it = s.variableHolders.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(freed.begin(), freed.end());
    for (int var : qAsConst(freed))
        unregisterCommVariable(var);
}

bool isVariableHeld(int variableId)
{
    return tagState().variableHolders.contains(variableId);
}

void announceTag(int tagId)
{
    TagRecord *t = findTag(tagId);
    if (!t)
        return;
    checkTagLimits(t, t->value);
    evaluateAlarms(t, t->value);
}

void announceAndHold(qint64 holder, const QList<int> &tags)
{
    for (int id : tags) {
        announceTag(id);
        holdTagReading(holder, id, false);
    }
}

void refreshScreenTags(int screen)
{
    TagServiceState &s = tagState();
    announceAndHold(popupHolder(screen), s.screenTags.value(screen));
    for (int id : qAsConst(s.alwaysReadTags))
        announceTag(id);
}

void addReadGroup(int groupId, const QList<int> &tags)
{
    TagServiceState &s = tagState();
    QMutexLocker lock(&s.screenMutex);
    if (s.readGroups.contains(groupId))
        return;
    s.readGroups.insert(groupId, tags);
    const QList<int> onScreen = s.screenTags.value(s.currentScreen);
    for (int id : tags)
        holdTagReading(readGroupHolder(groupId), id, true, !onScreen.contains(id));
}

void removeReadGroup(int groupId)
{
    TagServiceState &s = tagState();
    QMutexLocker lock(&s.screenMutex);
    if (!s.readGroups.contains(groupId))
        return;
    releaseHolder(readGroupHolder(groupId));
    s.readGroups.remove(groupId);
}

bool isReadGroupReady(int groupId)
{
    const TagServiceState &s = tagState();
    if (!s.recipeNotifyTags.contains(groupId))
        return true;
    for (int id : s.readGroups.value(groupId)) {
        const int var = s.tagVariable.value(id, -1);
        if (var >= 0 && getCommVariableQuality(var) == 225)
            return false;
    }
    return true;
}

QDateTime currentLogTime()
{
    return tagState().logStartTime;
}

void resetTagService(const QList<int> &alwaysReadTags, const QHash<int, QList<int>> &screenTags,
                     const QMultiHash<int, int> &screenBits)
{
    TagServiceState &s = tagState();
    const int popup = s.currentPopup;
    s.clear();
    s.currentPopup = popup;
    s.alwaysReadTags = alwaysReadTags;
    s.screenTags = screenTags;
    s.screenBits = screenBits;
}
