#include "MyDeviceModel.h"

MyDeviceModel::MyDeviceModel(QObject* parent) : RecordListModel<MyDeviceInfo>(parent) {}
MyDeviceModel::~MyDeviceModel() = default;

QVariant MyDeviceModel::displayValue(const MyDeviceInfo* record) const
{
    return record->deviceName;
}
