/*
 * Declares the object that takes alarm events through customEvent and turns them into signals,
 * view updates and log records. Signals carry definition ids, while the buffer, the delay table
 * and slot_ackAlarm use keys of 2 x id, plus 1 for discrete alarms. The lookups are static because
 * their tables are shared by the whole process, and they return null for an unknown key.
 */
#pragma once

#include "AlarmClass.h"
#include "AlarmViewConfig.h"
#include "BufferedAlarm.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QTimer>

class AlarmIndicatorControl;
class AlarmLogModel;
class AlarmModel;
class SceneDamage;
class QMediaPlayer;
class QMediaPlaylist;

// The runtime's alarm buffer: moves every alarm through came, went and
// acknowledged, tells the runtime window which alarm object to switch,
// feeds the alarm views and the indicator and writes the alarm logs.
// GUI thread only.
class AlarmAdmin : public QObject
{
    Q_OBJECT
public:
    explicit AlarmAdmin(QObject *parent = nullptr);
    ~AlarmAdmin() override;

    void loadAlarmClasses(const QByteArray &block, SceneDamage &damage);
    void createAlarmViewModels(const QByteArray &block, SceneDamage &damage);
    void clearAlarmBuffer();
    void setAlarmIndicator(AlarmIndicatorControl *indicator);
    void updateAlarmIndicator();
    void stopAlarmAudio();

    static AlarmClass *getAlarmClass(int classNumber);
    static BufferedAlarm *findBufferedAlarm(int key);
    static AlarmModel *getAlarmModel(int itemId);
    static AlarmLogModel *getAlarmLogModel(int itemId);

    int eventCount() const { return counter; }
    bool isDelayTimerRunning() const { return delayTimerRunning; }
    QMediaPlayer *mediaPlayer() const { return player; }

    static constexpr int DelayTickMs = 1000;

signals:
    // In these three signals alarmTypeFlag is true for analog and false for discrete alarms.
    void activate(bool alarmTypeFlag, int id);
    void deactivate(bool alarmTypeFlag, int id);
    void acknowledge(bool alarmTypeFlag, int id);
    void exceedAlarmBuffer();
    void showColseAudioBttn(bool show);

public slots:
    // Expects the buffer key despite the parameter name: analog alarm 7 is 14.
    void slot_ackAlarm(int id);
    void slot_ackAlarmGroup(int groupId);
    void slot_timeout();
    void slot_logDatabaseCreated(int ret);
    void playAlarmAudio(bool play);

protected:
    void customEvent(QEvent *event) override;

private:
    void analogEvent(int key, quint8 state);
    void discreteEvent(int key, quint8 state);
    void systemMessage(int number, const QString &text, const QString &text2);
    void countEvent();
    void refreshModels(const BufferedAlarm *entry);
    void logChange(const BufferedAlarm *entry, quint8 status);
    void clearTables();

    // Buffer key to remaining milliseconds, present only while an analog alarm's activation is
    // held back.
    QHash<int, int> delayTable;
    QTimer delayTimer;
    bool delayTimerRunning = false;
    AlarmIndicatorControl *indicator = nullptr;
    // Events since the last clearAlarmBuffer, set back to 461 on reaching 512.
    int counter = 0;
    QMediaPlayer *player = nullptr;
    QMediaPlaylist *playlist = nullptr;
};
