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
#include <memory>
#include <vector>

// The rows of a group list: copies of the records it lists, which it owns,
// and the rows a name search found among them, with the search's text and
// whether its result is shown. `Record` has an id, a name and an online
// state; the lists' models show either row list, which point into the
// owned copies.
template <class Record>
class DGroupListRows
{
public:
    using Less = bool (*)(const Record*, const Record*);

    DGroupListRows(quint64 Record::*id, QString Record::*name, Less less) : m_id(id), m_name(name), m_less(less) {}
    DGroupListRows(const DGroupListRows&) = delete;
    DGroupListRows& operator=(const DGroupListRows&) = delete;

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

    const QList<Record*>& all() const { return m_all; }
    const QList<Record*>& found() const { return m_found; }
    const QList<Record*>& shown() const { return m_searching ? m_found : m_all; }
    bool isSearching() const { return m_searching; }
    void setSearching(bool on) { m_searching = on; }
    const QString& searchText() const { return m_searchText; }
    // Forgets the found rows; the search text and whether it is shown stay.
    void clearFound() { m_found.clear(); }

    // Takes new records, behind the rows there are.
    void adopt(const QList<Record*>& records)
    {
        for (Record* r : records) {
            m_owned.emplace_back(r);
            m_all.append(r);
        }
    }

    // Deletes the rows for which `drop(row)` holds, as they are adopted and
    // before any search.
    template <typename Drop>
    void dropIf(Drop drop)
    {
        m_found.clear();
        m_all.erase(std::remove_if(m_all.begin(), m_all.end(), drop), m_all.end());
        m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                     [&drop](const std::unique_ptr<Record>& r) { return drop(r.get()); }),
                      m_owned.end());
    }

    Record* rowOf(quint64 id) const
    {
        for (Record* r : m_all) {
            if (r->*m_id == id)
                return r;
        }
        return nullptr;
    }

    int onlineCount() const
    {
        int online = 0;
        for (const Record* r : m_all)
            online += r->online == 1 ? 1 : 0;
        return online;
    }

    // Takes the rows off `model` and deletes them; no search is left.
    void clear(RecordListModel<Record>* model)
    {
        model->setList(QList<Record*>());
        m_found.clear();
        m_all.clear();
        m_owned.clear();
        m_searchText.clear();
        m_searching = false;
    }

    void sort() { std::sort(m_all.begin(), m_all.end(), m_less); }

    // The rows whose name contains `text`, ignoring case, in row order.
    void find(const QString& text)
    {
        m_searchText = text;
        m_found.clear();
        for (Record* r : qAsConst(m_all)) {
            if ((r->*m_name).contains(text, Qt::CaseInsensitive))
                m_found.append(r);
        }
    }

    // Shows all rows again; the search text and the found rows go.
    void endSearch(RecordListModel<Record>* model)
    {
        m_searchText.clear();
        m_found.clear();
        model->setList(m_all);
    }

    // Sorts the rows, and the found ones while they are shown, and gives
    // `model` the list shown.
    void resortAndShow(RecordListModel<Record>* model)
    {
        sort();
        if (m_searching) {
            std::sort(m_found.begin(), m_found.end(), m_less);
            model->setList(m_found);
        } else {
            model->setList(m_all);
        }
    }

    // The frame's title: `countPattern` with the online rows and all rows,
    // or, while a search is shown, `searchPattern` with its text. The side
    // slider is hidden and comes back for a long list of the rows shown.
    void showTitle(DGroupListFrame* frame, const QString& countPattern, const QString& searchPattern) const
    {
        frame->slider()->hide();
        if (m_all.isEmpty()) {
            frame->titleLabel()->setText(countPattern.arg(0).arg(0));
            return;
        }
        if (m_searching)
            frame->titleLabel()->setText(searchPattern.arg(m_searchText));
        else
            frame->titleLabel()->setText(countPattern.arg(onlineCount()).arg(m_all.size()));
        frame->side()->fit(shown().size(), frame->rowHeight());
    }

    // Takes `row` out of both lists, off `model`, and deletes it.
    void remove(Record* row, RecordListModel<Record>* model)
    {
        m_found.removeAll(row);
        m_all.removeAll(row);
        model->setList(QList<Record*>());
        m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                     [row](const std::unique_ptr<Record>& r) { return r.get() == row; }),
                      m_owned.end());
    }

private:
    // Every row of m_all, and only those, is owned here.
    std::vector<std::unique_ptr<Record>> m_owned;
    QList<Record*> m_all;
    QList<Record*> m_found;
    QString m_searchText;
    bool m_searching = false;
    quint64 Record::*m_id;
    QString Record::*m_name;
    Less m_less;
};
