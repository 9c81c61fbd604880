#include "GroupUserAuthDeviceModel.h"

GroupUserAuthDeviceModel::GroupUserAuthDeviceModel(QObject* parent) : RecordListModel<DGroupAuthDevInfo>(parent) {}
GroupUserAuthDeviceModel::~GroupUserAuthDeviceModel() = default;

QVariant GroupUserAuthDeviceModel::displayValue(const DGroupAuthDevInfo* record) const
{
    Q_UNUSED(record)
    return QVariant(int(0));
}
