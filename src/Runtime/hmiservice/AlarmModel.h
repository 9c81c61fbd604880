#pragma once

#include "BufferedAlarm.h"

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

struct AlarmClass;

// The rows one alarm view shows: the current alarms of its classes (or,
// in the history mode, one row per state change), newest at the top.
// Fed by the alarm administration; GUI thread only.
class AlarmModel : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(int alarmMode READ alarmMode WRITE setAlarmMode)
    Q_PROPERTY(QStringList alarmClasses READ alarmClasses WRITE setAlarmClasses)
    Q_PROPERTY(bool isNewestAlarmFirst READ isNewestAlarmFirst WRITE setNewestAlarmFirst)
    Q_PROPERTY(int alarmLogId READ alarmLogId WRITE setAlarmLogId)

public:
    // How long a system alarm row stands outside the history mode.
    static constexpr int SystemAlarmMs = 2000;
    // Tests shorten it.
    void setSystemAlarmMs(int ms) { m_systemAlarmMs = ms > 0 ? ms : SystemAlarmMs; }
    // The history mode keeps at most this many rows and trims back to TrimTo.
    static constexpr int MaxHistoryRows = 512;
    static constexpr int TrimTo = 461;

    AlarmModel(int rows, int columns, QObject *parent = nullptr);

    int alarmMode() const { return m_alarmMode; }
    void setAlarmMode(int mode) { m_alarmMode = mode; }
    QStringList alarmClasses() const { return m_alarmClasses; }
    void setAlarmClasses(const QStringList &classes) { m_alarmClasses = classes; }
    bool isNewestAlarmFirst() const { return m_newestFirst; }
    void setNewestAlarmFirst(bool on) { m_newestFirst = on; }
    int alarmLogId() const { return m_alarmLogId; }
    void setAlarmLogId(int id) { m_alarmLogId = id; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void updateAlarm(const BufferedAlarm *entry);
    void addSystemAlarm(int number, const QString &text, const QString &text2);
    void clearAlarms();
    QString infoText(int row) const;
    // The first row (from the top) of the alarm with this key, -1 when none.
    int findRowById(int id) const;
    QString cellText(int row, int column) const;
    QList<int> soundingAlarms() const { return soundingAlarmIds; }

    // The text shown for an alarm: tag references "<id>" replaced by the
    // tag values, replacement texts of the runtime database, translated.
    static QString alarmText(int kind, const QString &text);

signals:
    void ackAlarm(int id);
    void ackAlarmGroup(int groupId);
    void languageChange(int row, int col, QString txt);
    void completeUpdateAllData(int row);
    void discreteAlarmAudioPlay(bool play);

public slots:
    void slot_ackClicked(int curRow);
    void slot_deleteSysAlarm();
    void slot_timerUpdate() {}

private:
    struct SystemAlarm
    {
        int number;
        QString text;
        QString text2;
    };

    void setCellText(int row, int column, const QString &text);
    bool containsClass(int classNumber) const;
    int findSystemAlarmRow(int number) const;
    void insertRowCells(const QStringList &cells);
    void trimHistory();
    void updateAnalog(const BufferedAlarm *entry, const QString &time, const QString &date);
    void updateDiscrete(const BufferedAlarm *entry, const QString &time, const QString &date);
    void writeAckBit(int tagId, int bit, bool set);
    void soundStep(int key, int code);

    int m_alarmMode = 0;
    QStringList m_alarmClasses;
    bool m_newestFirst = true;
    int m_alarmLogId = -1;
    int m_systemAlarmMs = SystemAlarmMs;
    // The top row of each alarm key, found again without a scan; a stale
    // entry (its row removed) falls back to searching the rows.
    mutable QHash<int, QPersistentModelIndex> rowOfKey;
    QList<SystemAlarm> pendingSystemAlarms;
    QList<int> soundingAlarmIds;
};
