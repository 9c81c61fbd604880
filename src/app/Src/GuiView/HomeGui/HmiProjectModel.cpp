/*
 * Serves a borrowed list of scene records to a view, one row per record. The display role yields
 * the name and the user role the record pointer itself, so a record has to outlive its place in
 * the list.
 */
#include "HmiProjectModel.h"

#include "HmiProjectInfo.h"

#include <QDebug>

HmiProjectModel::HmiProjectModel(QObject* parent) : QAbstractListModel(parent) {}

int HmiProjectModel::rowCount(const QModelIndex&) const
{
    return m_list.size();
}

QVariant HmiProjectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant(0);
    if (index.row() >= m_list.size()) {
        qDebug().noquote() << QStringLiteral("scene list asked for row %1 of %2").arg(index.row()).arg(m_list.size());
        return QVariant(0);
    }
    HmiProjectInfo* info = m_list.at(index.row());
    if (role == Qt::DisplayRole)
        return info ? info->displayName : QString();
    if (role == Qt::UserRole)
        return QVariant::fromValue(info);
    return QVariant();
}

bool HmiProjectModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

void HmiProjectModel::setProjectList(const QList<HmiProjectInfo*>& list)
{
    // The reset makes attached views drop their indexes along with the old pointers.
    beginResetModel();
    m_list = list;
    endResetModel();
}
