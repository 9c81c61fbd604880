#pragma once

#include "BufferedAlarm.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The current alarms of one alarm view item.
class AlarmModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    AlarmModel(int columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void updateAlarm(const BufferedAlarm *alarm);
    void addSystemAlarm(int number, const QString &text, const QString &text2);
    void clearAlarms();
    // The alarm's text; kind 0 analog, 1 discrete.
    static QString alarmText(int kind, int id);

    struct Row
    {
        bool system = false;
        int key = 0;
        int state = 0;
        int classNumber = 0;
        int number = 0;
        QString text;
        QString text2;
    };
    const QList<Row> &rows() const { return entries; }

signals:
    void ackAlarm(int key);
    void ackAlarmGroup(int groupId);
    void discreteAlarmAudioPlay(bool play);

private:
    int columns;
    QList<Row> entries;
};
