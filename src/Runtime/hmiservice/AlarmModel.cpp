#include "AlarmModel.h"

#include "AlarmEvaluation.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"

AlarmModel::AlarmModel(int columns, QObject *parent) : QAbstractTableModel(parent), columns(columns) {}

int AlarmModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : entries.size();
}

int AlarmModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant AlarmModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size() || role != Qt::DisplayRole)
        return QVariant();
    const Row &r = entries.at(index.row());
    switch (index.column()) {
    case 0:
        return r.system ? r.number : r.key / 2;
    case 1:
        return r.state;
    case 2:
        return r.text;
    default:
        return QVariant();
    }
}

QString AlarmModel::alarmText(int kind, int id)
{
    if (kind == 0) {
        const AnalogAlarm *a = getAnalogAlarm(id);
        return a ? a->text : QString();
    }
    const DiscreteAlarm *d = getDiscreteAlarm(id);
    return d ? d->text : QString();
}

void AlarmModel::updateAlarm(const BufferedAlarm *alarm)
{
    if (!alarm)
        return;
    for (int i = 0; i < entries.size(); ++i) {
        Row &r = entries[i];
        if (!r.system && r.key == alarm->key) {
            r.state = alarm->state;
            emit dataChanged(index(i, 0), index(i, columns - 1));
            return;
        }
    }
    Row r;
    r.key = alarm->key;
    r.state = alarm->state;
    r.classNumber = alarm->classNumber;
    r.text = alarmText(alarm->kind, alarm->key / 2);
    beginInsertRows(QModelIndex(), entries.size(), entries.size());
    entries.append(r);
    endInsertRows();
}

void AlarmModel::addSystemAlarm(int number, const QString &text, const QString &text2)
{
    Row r;
    r.system = true;
    r.number = number;
    r.classNumber = 3;
    r.text = text;
    r.text2 = text2;
    beginInsertRows(QModelIndex(), entries.size(), entries.size());
    entries.append(r);
    endInsertRows();
}

void AlarmModel::clearAlarms()
{
    beginResetModel();
    entries.clear();
    endResetModel();
}
