#include "VariableList.h"

void VariableList::counted(CommVariable *v)
{
    ++m_count[v];
}

void VariableList::uncounted(CommVariable *v)
{
    auto it = m_count.find(v);
    if (it == m_count.end())
        return;
    if (--it.value() <= 0)
        m_count.erase(it);
}

void VariableList::append(CommVariable *v)
{
    m_items.append(v);
    counted(v);
}

void VariableList::prepend(CommVariable *v)
{
    m_items.prepend(v);
    counted(v);
}

void VariableList::insert(int i, CommVariable *v)
{
    m_items.insert(i, v);
    counted(v);
}

bool VariableList::removeOne(CommVariable *v)
{
    if (!contains(v))
        return false;
    m_items.removeOne(v);
    uncounted(v);
    return true;
}

int VariableList::removeAll(CommVariable *v)
{
    if (!contains(v))
        return 0;
    const int n = m_items.removeAll(v);
    m_count.remove(v);
    return n;
}

void VariableList::removeAt(int i)
{
    CommVariable *v = m_items.takeAt(i);
    uncounted(v);
}

CommVariable *VariableList::takeFirst()
{
    CommVariable *v = m_items.takeFirst();
    uncounted(v);
    return v;
}

void VariableList::clear()
{
    m_items.clear();
    m_count.clear();
}

VariableList &VariableList::operator=(const QList<CommVariable *> &items)
{
    clear();
    for (CommVariable *v : items)
        append(v);
    return *this;
}
