#pragma once

#include "RecordListModel.h"
#include "DGroupDevInfo.h"

// The devices of a group; rows carry no text of their own.
class GroupDeviceModel : public RecordListModel<DGroupDevInfo>
{
public:
    explicit GroupDeviceModel(QObject* parent = nullptr);
    ~GroupDeviceModel() override;

    using RecordListModel<DGroupDevInfo>::updateItem;

protected:
    QVariant displayValue(const DGroupDevInfo* record) const override;
};
