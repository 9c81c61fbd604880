#pragma once

#include <QAbstractListModel>
#include <QList>

class CAlarmInfo;

// The alarm entries of the alarm list as a list model; it does not own them.
class CAlarmMonitorVarModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CAlarmMonitorVarModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the alarm text; Qt::UserRole: the entry. A row beyond the
    // list gives the integer 0.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setList(const QList<CAlarmInfo*>& list);
    bool setItem(const QModelIndex& index, CAlarmInfo* info);

private:
    QList<CAlarmInfo*> m_list;
};
