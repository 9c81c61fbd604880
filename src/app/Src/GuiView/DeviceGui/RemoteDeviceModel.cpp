#include "RemoteDeviceModel.h"

RemoteDeviceModel::RemoteDeviceModel(QObject* parent) : RecordListModel<RemoteDeviceInfo>(parent) {}
RemoteDeviceModel::~RemoteDeviceModel() = default;

QVariant RemoteDeviceModel::displayValue(const RemoteDeviceInfo* record) const
{
    Q_UNUSED(record)
    return QVariant(int(0));
}
