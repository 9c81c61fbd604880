#include "AlarmLogModel.h"

AlarmLogModel::AlarmLogModel(QObject *parent) : QAbstractTableModel(parent) {}

int AlarmLogModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int AlarmLogModel::columnCount(const QModelIndex &) const
{
    return 0;
}

QVariant AlarmLogModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

void AlarmLogModel::slot_updateModel()
{
    beginResetModel();
    ++updates;
    endResetModel();
}
