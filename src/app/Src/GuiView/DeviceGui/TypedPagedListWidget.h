#pragma once

#include "ClientSession.h"
#include "PagedListWidget.h"
#include "RetiredListRegistry.h"

#include <QListView>

// The typed side of a paged list: the widget's own copies of the records
// (full list), the search results borrowed from them, the list object, the
// model and the delegate. A member gives its stamping, order and texts.
template <class T, class ListT, class ModelT, class DelegateT>
class TypedPagedListWidget : public PagedListWidget
{
public:
    TypedPagedListWidget(QWidget* parentPage, quint64 firstId, quint64 secondId, int rowHeight, ListT* list)
        : PagedListWidget(parentPage, firstId, secondId, rowHeight), m_list(list)
    {
        m_model = new ModelT(this);
        m_delegate = new DelegateT(this);
        listView()->setModel(m_model);
        listView()->setItemDelegate(m_delegate);
        connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                      SLOT(on_listItem_clicked(const QModelIndex&)));
        QObject::connect(m_list, &ListT::signal_updateList_finished, this, &PagedListWidget::slot_loadMoreWidget);
    }

    ~TypedPagedListWidget() override
    {
        m_model->setList(QList<T*>());
        // A list still inside its fetch is not pulled from under its wait.
        RetiredListRegistry::retire(m_list);
        m_list = nullptr;
        m_search.clear();
        qDeleteAll(m_full);
        m_full.clear();
    }

    const QList<T*>& currentList() const { return isSearchMode() ? m_search : m_full; }
    const QList<T*>& fullList() const { return m_full; }
    ListT* listObject() const { return m_list; }
    ModelT* model() const { return m_model; }
    DelegateT* delegate() const { return m_delegate; }

protected:
    // Stamp one fresh copy and order the list; filtering may drop records.
    // Copies of all records of the list object, owned by the widget.
    virtual void copyRecords(ListT* list, QList<T*>& into) = 0;
    virtual void stamp(T* record) = 0;
    virtual void sortList(QList<T*>& list) = 0;
    virtual QString nameOf(const T* record) const = 0;
    virtual bool isOnline(const T* record) const = 0;
    virtual void filter(QList<T*>&) {}
    // The widget's own records, for members that change rows in place.
    QList<T*>& mutableFullList() { return m_full; }

    bool hasListObject() const override { return m_list != nullptr; }
    void fetch() override { m_list->updateList(); }

    void refill() override
    {
        m_model->setList(QList<T*>());
        m_search.clear();
        qDeleteAll(m_full);
        m_full.clear();
        copyRecords(m_list, m_full);
        for (T* r : m_full)
            stamp(r);
        sortList(m_full);
        filter(m_full);
    }

    int fullCount() const override { return m_full.size(); }
    int searchCount() const override { return m_search.size(); }
    int onlineCount() const override
    {
        int n = 0;
        for (const T* r : m_full)
            n += isOnline(r) ? 1 : 0;
        return n;
    }
    void showFullList() override { m_model->setList(m_full); }
    void showSearchList() override { m_model->setList(m_search); }
    void rebuildSearch(const QString& text) override
    {
        m_search.clear();
        for (T* r : m_full) {
            if (nameOf(r).indexOf(text, 0, Qt::CaseInsensitive) >= 0)
                m_search.append(r);
        }
    }
    void setChecks(bool full, bool search, bool value) override
    {
        if (full) {
            for (T* r : m_full)
                r->checked = value ? 1 : 0;
        }
        if (search) {
            for (T* r : m_search)
                r->checked = value ? 1 : 0;
        }
    }
    bool takeClick(const QModelIndex& index, int* delta) override
    {
        T* record = recordAt(index);
        if (!record)
            return false;
        if (isCheckable()) {
            record->checked = record->checked ? 0 : 1;
            *delta = record->checked ? 1 : -1;
            m_model->updateItem(index, record);
        }
        return true;
    }
    T* recordAt(const QModelIndex& index) const
    {
        QObject* o = index.data(Qt::UserRole).value<QObject*>();
        return qobject_cast<T*>(o);
    }

private:
    ListT* m_list = nullptr;
    QList<T*> m_full;
    QList<T*> m_search;
    ModelT* m_model = nullptr;
    DelegateT* m_delegate = nullptr;
};
