#pragma once

#include "RecordListModel.h"
#include "DGroupAuthDevInfo.h"

// The devices one member is authorised for.
class GroupUserAuthDeviceModel : public RecordListModel<DGroupAuthDevInfo>
{
public:
    explicit GroupUserAuthDeviceModel(QObject* parent = nullptr);
    ~GroupUserAuthDeviceModel() override;

    using RecordListModel<DGroupAuthDevInfo>::updateItem;

protected:
    QVariant displayValue(const DGroupAuthDevInfo* record) const override;
};
