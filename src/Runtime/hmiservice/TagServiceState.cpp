/*
 * Holds the one tag service state and empties it. clear() resets receivers, timers, connections
 * and screen tables and calls releaseProjectRecords(), which frees the tag, limit, scaling, log
 * and alarm records. Windows and timers are not deleted here, only their pointers are dropped.
 */
#include "TagServiceState.h"

#include "CConnectionInfo.h"

bool collectConnectionInfos = false;
QList<CConnectionInfo *> connectionInfos;

TagServiceState &tagState()
{
    // Built on the first call and kept until the process ends.
    static TagServiceState state;
    return state;
}

void TagServiceState::releaseProjectRecords()
{
    // This table frees nothing itself: deletion goes through ownedRecords, which also keeps
    // replaced records that a lookup by id no longer finds.
    tagTable.clear();
    qDeleteAll(ownedRecords);
    ownedRecords.clear();
    qDeleteAll(arrayElementList);
    arrayElementList.clear();
    tagLogId.clear();
    qDeleteAll(cyclicLogEntries);
    cyclicLogEntries.clear();
    qDeleteAll(tagLimits);
    tagLimits.clear();
    limitDependents.clear();
    qDeleteAll(tagScaling);
    tagScaling.clear();
    // One entry per variable id: kept over a close they pile up scene after scene.
    variableLastStatus.clear();
    variableReadTolerance.clear();

    // The per-tag lists hold every definition once, replaced ones included.
    for (const auto &l : qAsConst(analogAlarmsByTag))
        qDeleteAll(l);
    // Points at the alarms just deleted through the per-tag lists, so it is only emptied.
    analogAlarms.clear();
    analogAlarmsByTag.clear();
    for (const auto &l : qAsConst(discreteAlarmsByTag))
        qDeleteAll(l);
    discreteAlarms.clear();
    discreteAlarmsByTag.clear();
    alarmLimitDependents.clear();
}

void TagServiceState::clear()
{
    projectDir.clear();
    runtimeWindow = nullptr;
    alarmAdmin = nullptr;
    recipeAdmin = nullptr;
    trendManager = nullptr;
    dataLogThread = nullptr;
    loggingEnabled = false;
    serviceReady = false;
    distributionTimer = nullptr;
    offlineTimer = nullptr;
    logCycleTimer = nullptr;

    releaseProjectRecords();
    arrayElementBase.clear();
    tagConnection.clear();
    tagVariable.clear();
    variableTag.clear();
    bitVariables.clear();
    variableLastStatus.clear();
    variableReadTolerance.clear();
    failedVariables.clear();
    // Ids can restart at 0 because the tables keyed by them are emptied in this same call.
    nextVariableId = 0;

    connectionCount = 0;
    connectionNames.clear();
    connectionStations.clear();
    connectionDrivers.clear();
    connectionPorts.clear();
    connectionNumbers.clear();
    headerText.clear();
    connectionStateFlags.clear();
    connectionFailCount.clear();


    recipeNotifyTags.clear();
    trendNotifyTags.clear();
    recipeSyncConnections.clear();

    screenTags.clear();
    alwaysReadTags.clear();
    cyclicTags.clear();
    screenBits.clear();
    readGroups.clear();
    currentScreen = -1;
    variableHolders.clear();
}
