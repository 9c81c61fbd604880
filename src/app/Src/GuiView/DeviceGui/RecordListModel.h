#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariant>

// A list model over record pointers that its list widget fills, orders and
// owns; the model never creates or deletes a record.
template <class T>
class RecordListModel : public QAbstractListModel
{
public:
    explicit RecordListModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A list has no rows below a row.
        return parent.isValid() ? 0 : m_list.size();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_list.size())
            return QVariant(int(0));
        const T* record = m_list.at(row);
        if (!record)
            return QVariant(int(0));
        if (role == Qt::DisplayRole)
            return displayValue(record);
        if (role == Qt::UserRole)
            return QVariant::fromValue(const_cast<T*>(record));
        return QVariant();
    }

    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }

    // Another list resets the model; the list already held only tells the
    // view that its rows may look different.
    void setList(const QList<T*>& list)
    {
        if (!list.isSharedWith(m_list)) {
            beginResetModel();
            m_list = list;
            endResetModel();
            return;
        }
        if (!m_list.isEmpty())
            emit dataChanged(index(0), index(m_list.size() - 1), QVector<int>());
    }

    const QList<T*>& list() const { return m_list; }

protected:
    virtual QVariant displayValue(const T* record) const = 0;

    bool updateItem(const QModelIndex& index, T* record)
    {
        if (!index.isValid() || index.model() != this || index.row() >= m_list.size())
            return false;
        m_list[index.row()] = record;
        emit dataChanged(index, index, QVector<int>());
        return true;
    }

private:
    QList<T*> m_list;
};
