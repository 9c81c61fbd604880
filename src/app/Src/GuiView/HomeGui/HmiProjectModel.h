#pragma once

#include <QAbstractListModel>
#include <QList>

class HmiProjectInfo;

// Hands the scene tab's records to a list view; does not own them.
class HmiProjectModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit HmiProjectModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void setProjectList(const QList<HmiProjectInfo*>& list);

private:
    QList<HmiProjectInfo*> m_list;
};
