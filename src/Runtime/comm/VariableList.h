#pragma once

#include <QHash>
#include <QList>

struct CommVariable;

// Ordered list of variables with a membership count beside it, so that
// "is it in the queue?" costs the same for 10 or 10,000 variables. A
// variable may stand in a list more than once (repeated writes).
class VariableList
{
public:
    using const_iterator = QList<CommVariable *>::const_iterator;

    int size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    CommVariable *at(int i) const { return m_items.at(i); }
    CommVariable *first() const { return m_items.first(); }
    const QList<CommVariable *> &items() const { return m_items; }
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

    bool contains(CommVariable *v) const { return m_count.contains(v); }
    int count(CommVariable *v) const { return m_count.value(v, 0); }
    int indexOf(CommVariable *v) const { return contains(v) ? m_items.indexOf(v) : -1; }

    void append(CommVariable *v);
    void prepend(CommVariable *v);
    void insert(int i, CommVariable *v);
    bool removeOne(CommVariable *v);
    int removeAll(CommVariable *v);
    void removeAt(int i);
    CommVariable *takeFirst();
    void clear();

    VariableList &operator=(const QList<CommVariable *> &items);

private:
    void counted(CommVariable *v);
    void uncounted(CommVariable *v);

    QList<CommVariable *> m_items;
    QHash<CommVariable *, int> m_count;
};
