#pragma once

#include "RecordListModel.h"
#include "MyDeviceInfo.h"

// The account's devices.
class MyDeviceModel : public RecordListModel<MyDeviceInfo>
{
public:
    explicit MyDeviceModel(QObject* parent = nullptr);
    ~MyDeviceModel() override;

    using RecordListModel<MyDeviceInfo>::updateItem;

protected:
    QVariant displayValue(const MyDeviceInfo* record) const override;
};
