#pragma once

#include <QDirModel>

// The file lists of the import manager: plain files only.
class HmiDirModel : public QDirModel
{
    Q_OBJECT

public:
    explicit HmiDirModel(QObject *parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
