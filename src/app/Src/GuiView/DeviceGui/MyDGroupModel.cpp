#include "MyDGroupModel.h"

MyDGroupModel::MyDGroupModel(QObject* parent) : RecordListModel<DGroupInfo>(parent) {}
MyDGroupModel::~MyDGroupModel() = default;

QVariant MyDGroupModel::displayValue(const DGroupInfo* record) const
{
    return record->groupName;
}
