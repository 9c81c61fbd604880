#pragma once

#include "RecordListModel.h"
#include "DGroupAuthUserInfo.h"

// The members authorised for one device.
class DGroupDeviceAuthUserModel : public RecordListModel<DGroupAuthUserInfo>
{
public:
    explicit DGroupDeviceAuthUserModel(QObject* parent = nullptr);
    ~DGroupDeviceAuthUserModel() override;

    using RecordListModel<DGroupAuthUserInfo>::updateItem;

protected:
    QVariant displayValue(const DGroupAuthUserInfo* record) const override;
};
