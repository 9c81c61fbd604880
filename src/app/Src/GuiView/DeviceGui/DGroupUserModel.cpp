#include "DGroupUserModel.h"

DGroupUserModel::DGroupUserModel(QObject* parent) : RecordListModel<DGroupUserInfo>(parent) {}
DGroupUserModel::~DGroupUserModel() = default;

QVariant DGroupUserModel::displayValue(const DGroupUserInfo* record) const
{
    return record->userName;
}
