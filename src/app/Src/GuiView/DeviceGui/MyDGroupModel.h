#pragma once

#include "RecordListModel.h"
#include "DGroupInfo.h"

// The account's device groups.
class MyDGroupModel : public RecordListModel<DGroupInfo>
{
public:
    explicit MyDGroupModel(QObject* parent = nullptr);
    ~MyDGroupModel() override;

protected:
    QVariant displayValue(const DGroupInfo* record) const override;
};
