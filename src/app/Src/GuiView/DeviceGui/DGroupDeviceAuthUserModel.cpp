#include "DGroupDeviceAuthUserModel.h"

DGroupDeviceAuthUserModel::DGroupDeviceAuthUserModel(QObject* parent) : RecordListModel<DGroupAuthUserInfo>(parent) {}
DGroupDeviceAuthUserModel::~DGroupDeviceAuthUserModel() = default;

QVariant DGroupDeviceAuthUserModel::displayValue(const DGroupAuthUserInfo* record) const
{
    return record->userName;
}
