#pragma once

#include <QAbstractTableModel>

// The alarm history of one alarm view item, read from the log file.
class AlarmLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit AlarmLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int updateCount() const { return updates; }

public slots:
    void slot_updateModel();

private:
    int updates = 0;
};
