#pragma once

#include "RecordListModel.h"
#include "RemoteDeviceInfo.h"

// The cloud devices a scene's connection can reach.
class RemoteDeviceModel : public RecordListModel<RemoteDeviceInfo>
{
public:
    explicit RemoteDeviceModel(QObject* parent = nullptr);
    ~RemoteDeviceModel() override;

protected:
    QVariant displayValue(const RemoteDeviceInfo* record) const override;
};
