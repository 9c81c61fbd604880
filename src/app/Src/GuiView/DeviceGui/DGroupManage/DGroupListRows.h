#pragma once

#include "DGroupListFrame.h"
#include "ListSideSlider.h"
#include "RecordListModel.h"

#include <QLabel>
#include <QList>
#include <QModelIndex>
#include <QSlider>
#include <QString>

#include <algorithm>

// The rows of a group list: copies of the records it lists, which it owns,
// and the rows a name search found among them, with the search's text and
// whether its result is shown. `Record` has an id, a name and an online
// state; the lists' models show either row list.
template <class Record>
class DGroupListRows
{
public:
    using Less = bool (*)(const Record*, const Record*);

    DGroupListRows(quint64 Record::*id, QString Record::*name, Less less) : m_id(id), m_name(name), m_less(less) {}
    DGroupListRows(const DGroupListRows&) = delete;
    DGroupListRows& operator=(const DGroupListRows&) = delete;
    ~DGroupListRows() { qDeleteAll(all); }

    // Online rows before the others, then by lower-cased name.
    static bool onlineThenName(const Record* a, const Record* b, QString Record::*name)
    {
        const bool aOn = a->online == 1;
        const bool bOn = b->online == 1;
        if (aOn != bOn)
            return aOn;
        return (a->*name).toLower() < (b->*name).toLower();
    }

    // The record a row of `model` shows; null for an index of another model.
    static Record* recordAt(const RecordListModel<Record>* model, const QModelIndex& index)
    {
        if (!index.isValid() || index.model() != model)
            return nullptr;
        return qobject_cast<Record*>(model->data(index, Qt::UserRole).template value<QObject*>());
    }

    const QList<Record*>& shown() const { return searching ? found : all; }

    Record* rowOf(quint64 id) const
    {
        for (Record* r : all) {
            if (r->*m_id == id)
                return r;
        }
        return nullptr;
    }

    int onlineCount() const
    {
        int online = 0;
        for (const Record* r : all)
            online += r->online == 1 ? 1 : 0;
        return online;
    }

    // Takes the rows off `model` and deletes them; no search is left.
    void clear(RecordListModel<Record>* model)
    {
        model->setList(QList<Record*>());
        found.clear();
        qDeleteAll(all);
        all.clear();
        searchText.clear();
        searching = false;
    }

    void sort() { std::sort(all.begin(), all.end(), m_less); }

    // The rows whose name contains `text`, ignoring case, in row order.
    void find(const QString& text)
    {
        searchText = text;
        found.clear();
        for (Record* r : qAsConst(all)) {
            if ((r->*m_name).contains(text, Qt::CaseInsensitive))
                found.append(r);
        }
    }

    // Shows all rows again; the search text and the found rows go.
    void endSearch(RecordListModel<Record>* model)
    {
        searchText.clear();
        found.clear();
        model->setList(all);
    }

    // Sorts the rows, and the found ones while they are shown, and gives
    // `model` the list shown.
    void resortAndShow(RecordListModel<Record>* model)
    {
        sort();
        if (searching) {
            std::sort(found.begin(), found.end(), m_less);
            model->setList(found);
        } else {
            model->setList(all);
        }
    }

    // The frame's title: `countPattern` with the online rows and all rows,
    // or, while a search is shown, `searchPattern` with its text. The side
    // slider is hidden and comes back for a long list of the rows shown.
    void showTitle(DGroupListFrame* frame, const QString& countPattern, const QString& searchPattern) const
    {
        frame->slider()->hide();
        if (all.isEmpty()) {
            frame->titleLabel()->setText(countPattern.arg(0).arg(0));
            return;
        }
        if (searching)
            frame->titleLabel()->setText(searchPattern.arg(searchText));
        else
            frame->titleLabel()->setText(countPattern.arg(onlineCount()).arg(all.size()));
        frame->side()->fit(shown().size(), frame->rowHeight());
    }

    // Takes `row` out of both lists, off `model`, and deletes it.
    void remove(Record* row, RecordListModel<Record>* model)
    {
        found.removeAll(row);
        all.removeAll(row);
        model->setList(QList<Record*>());
        delete row;
    }

    QList<Record*> all;
    QList<Record*> found;
    QString searchText;
    bool searching = false;

private:
    quint64 Record::*m_id;
    QString Record::*m_name;
    Less m_less;
};
