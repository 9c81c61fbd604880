#include "HmiDirModel.h"

// The import manager lists through the directory model it was made for.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
HmiDirModel::HmiDirModel(QObject *parent) : QDirModel(parent)
{
    setFilter(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    setNameFilters({QStringLiteral("*")});
}

Qt::ItemFlags HmiDirModel::flags(const QModelIndex &index) const
{
    return QDirModel::flags(index);
}
QT_WARNING_POP
