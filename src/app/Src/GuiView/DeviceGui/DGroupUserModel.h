#pragma once

#include "RecordListModel.h"
#include "DGroupUserInfo.h"

// The members of a group.
class DGroupUserModel : public RecordListModel<DGroupUserInfo>
{
public:
    explicit DGroupUserModel(QObject* parent = nullptr);
    ~DGroupUserModel() override;

    using RecordListModel<DGroupUserInfo>::updateItem;

protected:
    QVariant displayValue(const DGroupUserInfo* record) const override;
};
