#ifndef AUTHORISATIONSPLIT_H
#define AUTHORISATIONSPLIT_H

#include "LocalDBOperator.h"
#include "RecordSearch.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

// Records owned and keyed by id, in ascending id order; `value` looks one
// up and leaves it owned here (null when there is none).
template <typename Record>
class OwnedRecords : public std::map<quint64, std::unique_ptr<Record>>
{
public:
    Record *value(quint64 id) const
    {
        const auto it = this->find(id);
        return it == this->end() ? nullptr : it->second.get();
    }
};

// A group's records split by one authorisation: those the service says are
// authorised (`Auth`) and the group's other cached records (`Other`), kept in
// the two hashes of the list that owns this split, with the state of the
// refresh that fills them. The devices of a member and the members of a
// device are each one of these.
template <typename Auth, typename Other>
class AuthorisationSplit
{
public:
    template <typename Record>
    using Owned = OwnedRecords<Record>;

    AuthorisationSplit(Owned<Auth> &auth, Owned<Other> &other) : m_auth(auth), m_other(other) {}
    AuthorisationSplit(const AuthorisationSplit &) = delete;
    AuthorisationSplit &operator=(const AuthorisationSplit &) = delete;

    int authCount() const { return int(m_auth.size()); }
    int otherCount() const { return int(m_other.size()); }
    bool isIdle() const { return m_idle; }
    quint8 lastResult() const { return m_lastResult; }

    // New copies of the records whose `name` contains `text`, in the order
    // matchingCopies() gives them; the list owns them.
    void copyAuth(QList<Auth *> &list, const QString &text, int count, QString Auth::*name,
                  void (Auth::*copy)(const Auth *)) const
    {
        for (auto &record : matchingCopies(m_auth, text, count, name, copy))
            list.append(record.release());
    }
    void copyOther(QList<Other *> &list, const QString &text, int count, QString Other::*name,
                   void (Other::*copy)(const Other *)) const
    {
        for (auto &record : matchingCopies(m_other, text, count, name, copy))
            list.append(record.release());
    }

    void removeAuth(quint64 id) { m_auth.erase(id); }

    // Takes the records of a hash that hands them over.
    template <typename Record>
    static Owned<Record> adopt(const QHash<quint64, Record *> &records)
    {
        Owned<Record> owned;
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            owned[it.key()].reset(it.value());
        return owned;
    }

    // The group's cached records, keyed by `id`: `query` selects the rows of
    // the group, `read` reads one and `make` turns it into a new record; a
    // later row of an id replaces an earlier one.
    template <typename Row>
    static Owned<Other> readCached(quint64 groupId, void (*query)(CppSQLite3Query &, quint64),
                                   void (*read)(CppSQLite3Query &, Row &), Other *(*make)(const Row &),
                                   quint64 Other::*id)
    {
        Owned<Other> cached;
        CppSQLite3Query q;
        query(q, groupId);
        while (!q.eof()) {
            Row row;
            read(q, row);
            std::unique_ptr<Other> record(make(row));
            const quint64 key = record.get()->*id;
            cached[key] = std::move(record);
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        return cached;
    }

    // One refresh of `list`, which owns this split: `cache()` gives the
    // group's cached records, `fetch(&result)` asks the service for the
    // authorised ones while the event loop turns (the list may go meanwhile)
    // and hands them over, and `matched(auth, other)` sees each authorised
    // record beside the cached one it takes off the other side. After a
    // failed fetch both sides stay as they were. The list's signal follows
    // every refresh it outlives.
    template <typename List, typename Cache, typename Fetch, typename Matched>
    void refresh(List *list, Cache cache, Fetch fetch, Matched matched)
    {
        if (!m_idle)
            return;
        Owned<Other> cached = cache();
        m_idle = false;
        QPointer<List> self(list);
        quint8 result = 255;
        Owned<Auth> fetched = adopt(fetch(&result));
        if (!self)
            return;
        m_lastResult = result;
        // A failed fetch keeps both sides as they were rather than show
        // every record as not authorised.
        if (result == 1) {
            m_auth = std::move(fetched);
            m_other = std::move(cached);
            for (const auto &entry : m_auth) {
                const auto other = m_other.find(entry.first);
                if (other != m_other.end()) {
                    matched(entry.second.get(), other->second.get());
                    m_other.erase(other);
                }
            }
        }
        emit list->signal_updateList_finished();
        m_idle = true;
    }

private:
    Owned<Auth> &m_auth;
    Owned<Other> &m_other;
    bool m_idle = true;
    quint8 m_lastResult = 1;
};

#endif // AUTHORISATIONSPLIT_H
