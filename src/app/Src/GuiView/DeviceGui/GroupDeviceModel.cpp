#include "GroupDeviceModel.h"

GroupDeviceModel::GroupDeviceModel(QObject* parent) : RecordListModel<DGroupDevInfo>(parent) {}
GroupDeviceModel::~GroupDeviceModel() = default;

QVariant GroupDeviceModel::displayValue(const DGroupDevInfo* record) const
{
    Q_UNUSED(record)
    return QVariant(int(0));
}
