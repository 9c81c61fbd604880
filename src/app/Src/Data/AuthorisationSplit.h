#ifndef AUTHORISATIONSPLIT_H
#define AUTHORISATIONSPLIT_H

#include "LocalDBOperator.h"
#include "RecordSearch.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

// A group's records split by one authorisation: those the service says are
// authorised (`Auth`) and the group's other cached records (`Other`), both
// owned and keyed by id, with the state of the refresh that fills them. The
// devices of a member and the members of a device are each one of these.
template <typename Auth, typename Other>
class AuthorisationSplit
{
public:
    AuthorisationSplit() = default;
    AuthorisationSplit(const AuthorisationSplit &) = delete;
    AuthorisationSplit &operator=(const AuthorisationSplit &) = delete;
    ~AuthorisationSplit()
    {
        qDeleteAll(m_auth);
        qDeleteAll(m_other);
    }

    int authCount() const { return m_auth.size(); }
    int otherCount() const { return m_other.size(); }
    QHash<quint64, Auth *> &authHash() { return m_auth; }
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

    void removeAuth(quint64 id) { delete m_auth.take(id); }

    // The group's cached records, keyed by `id`: `query` selects the rows of
    // the group, `read` reads one and `make` turns it into a new record; a
    // later row of an id replaces an earlier one.
    template <typename Row>
    static QHash<quint64, Other *> readCached(quint64 groupId, void (*query)(CppSQLite3Query &, quint64),
                                              void (*read)(CppSQLite3Query &, Row &), Other *(*make)(const Row &),
                                              quint64 Other::*id)
    {
        QHash<quint64, Other *> cached;
        CppSQLite3Query q;
        query(q, groupId);
        while (!q.eof()) {
            Row row;
            read(q, row);
            Other *record = make(row);
            delete cached.value(record->*id, nullptr);
            cached.insert(record->*id, record);
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        return cached;
    }

    // One refresh of `list`, which owns this split: `cache()` gives the
    // group's cached records, `fetch(&result)` asks the service for the
    // authorised ones while the event loop turns (the list may go meanwhile),
    // and `matched(auth, other)` sees each authorised record beside the
    // cached one it takes off the other side. After a failed fetch both sides
    // stay as they were. The list's signal follows every refresh it outlives.
    template <typename List, typename Cache, typename Fetch, typename Matched>
    void refresh(List *list, Cache cache, Fetch fetch, Matched matched)
    {
        if (!m_idle)
            return;
        QHash<quint64, Other *> cached = cache();
        m_idle = false;
        QPointer<List> self(list);
        quint8 result = 255;
        QHash<quint64, Auth *> fetched = fetch(&result);
        if (!self) {
            qDeleteAll(fetched);
            qDeleteAll(cached);
            return;
        }
        m_lastResult = result;
        if (result != 1) {
            // Keep both sides as they were rather than show every record as
            // not authorised.
            qDeleteAll(fetched);
            qDeleteAll(cached);
        } else {
            qDeleteAll(m_auth);
            m_auth = fetched;
            qDeleteAll(m_other);
            m_other = cached;
            for (auto it = m_auth.begin(); it != m_auth.end(); ++it) {
                if (Other *other = m_other.take(it.key())) {
                    matched(it.value(), other);
                    delete other;
                }
            }
        }
        emit list->signal_updateList_finished();
        m_idle = true;
    }

private:
    QHash<quint64, Auth *> m_auth;
    QHash<quint64, Other *> m_other;
    bool m_idle = true;
    quint8 m_lastResult = 1;
};

#endif // AUTHORISATIONSPLIT_H
