#pragma once

#include "AnalogAlarm.h"
#include "CyclicLogEntry.h"
#include "DiscreteAlarm.h"
#include "LimitRecord.h"
#include "ScalingRecord.h"
#include "TagRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

class CConnectionInfo;
class DataLogBackend;
class QObject;
class QTimer;

// The tag service's process-wide tables: one running project at a time.
// GUI thread only; the two mutexes order value updates against screen and
// array changes.
struct TagServiceState
{
    // Project and receivers.
    QString projectDir;
    QPointer<QObject> runtimeWindow;
    QPointer<QObject> alarmAdmin;
    QPointer<QObject> recipeAdmin;
    QPointer<QObject> trendManager;
    DataLogBackend *dataLogThread = nullptr;
    bool loggingEnabled = false;
    bool serviceReady = false;
    QDateTime logStartTime;
    QTimer *distributionTimer = nullptr;
    QTimer *offlineTimer = nullptr;
    QTimer *logCycleTimer = nullptr;

    // Tags.
    QHash<int, TagRecord *> tagTable;
    // Every first-element record ever loaded; a replaced record may still be
    // referenced by a cyclic log entry, so it is released only at the reset.
    QList<TagRecord *> ownedRecords;
    QList<TagRecord *> arrayElementList;
    QHash<int, int> arrayElementBase;
    QHash<int, int> tagConnection;
    QHash<int, int> tagVariable;
    QHash<int, int> variableTag;
    QHash<QString, int> bitVariables;
    QHash<int, int> variableLastStatus;
    QHash<int, int> variableReadTolerance;
    QHash<int, int> failedVariables;
    QHash<int, int> tagLogId;
    QList<CyclicLogEntry *> cyclicLogEntries;
    QHash<int, LimitRecord *> tagLimits;
    QHash<int, QList<int>> limitDependents;
    QHash<int, ScalingRecord *> tagScaling;
    int nextVariableId = 0;

    // Connections.
    int connectionCount = 0;
    QHash<int, QString> connectionNames;
    QHash<int, int> connectionStations;
    QMap<int, QString> connectionDrivers;
    QMap<int, int> connectionPorts;
    QList<int> connectionNumbers;
    QString headerText;
    QVector<quint8> connectionStateFlags;
    QVector<int> connectionFailCount;

    // Alarms.
    QHash<int, AnalogAlarm *> analogAlarms;
    QHash<int, QList<AnalogAlarm *>> analogAlarmsByTag;
    QHash<int, DiscreteAlarm *> discreteAlarms;
    QHash<int, QList<DiscreteAlarm *>> discreteAlarmsByTag;
    QHash<int, QList<int>> alarmLimitDependents;

    // Notification and recipes.
    QList<int> recipeNotifyTags;
    QList<int> trendNotifyTags;
    QHash<short, int> recipeSyncConnections;

    // Screens and read groups.
    QHash<int, QList<int>> screenTags;
    QList<int> alwaysReadTags;
    QList<int> cyclicTags;
    QMultiHash<int, int> screenBits;
    QHash<int, QList<int>> readGroups;
    int currentScreen = -1;
    int currentPopup = -1;
    // Who keeps each comm variable polled: a variable is unregistered only
    // when its last holder lets it go.
    QHash<int, QSet<qint64>> variableHolders;

    QMutex screenMutex;
    QMutex arrayMutex;

    // Empties every table (the connection records for alarm monitoring are
    // the monitoring page's and stay).
    void clear();
    // Frees the project's records (tags, limits, scalings, log entries,
    // alarms) and empties the tables that point at them: a closed project
    // leaves nothing behind for the next one to pile onto.
    void releaseProjectRecords();
};

TagServiceState &tagState();

// Set by the client's alarm monitoring page around its project load.
extern bool collectConnectionInfos;
extern QList<CConnectionInfo *> connectionInfos;
