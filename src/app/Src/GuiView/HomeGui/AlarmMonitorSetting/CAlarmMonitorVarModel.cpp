/*
 * Serves borrowed alarm entries to Qt item views, one row per pointer. data dereferences the
 * stored pointers, so an entry has to stay alive until setList or setItem has replaced it here.
 */
#include "CAlarmMonitorVarModel.h"

#include "CAlarmInfo.h"

CAlarmMonitorVarModel::CAlarmMonitorVarModel(QObject* parent) : QAbstractListModel(parent) {}

int CAlarmMonitorVarModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_list.size();
}

QVariant CAlarmMonitorVarModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= m_list.size())
        return 0;
    CAlarmInfo* info = m_list.at(index.row());
    if (role == Qt::DisplayRole)
        return info->alarmText();
    if (role == Qt::UserRole)
        return QVariant::fromValue(info);
    return QVariant();
}

void CAlarmMonitorVarModel::setList(const QList<CAlarmInfo*>& list)
{
    // A shrinking or growing list changes the rows, not only their data.
    if (list.size() != m_list.size()) {
        beginResetModel();
        m_list = list;
        endResetModel();
        return;
    }
    m_list = list;
    // An empty list has no first or last index to report.
    if (!m_list.isEmpty())
        emit dataChanged(index(0), index(m_list.size() - 1));
}

bool CAlarmMonitorVarModel::setItem(const QModelIndex& idx, CAlarmInfo* info)
{
    if (!idx.isValid() || idx.row() < 0 || idx.row() >= m_list.size())
        return false;
    m_list[idx.row()] = info;
    emit dataChanged(idx, idx);
    return true;
}
