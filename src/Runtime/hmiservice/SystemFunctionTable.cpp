#include "SystemFunctionTable.h"

void SystemFunctionTable::add(const QString &name, const Function &function)
{
    if (function)
        m_functions.insert(name, function);
}

bool SystemFunctionTable::addAlias(const QString &alias, const QString &name)
{
    const auto it = m_functions.constFind(name);
    if (it == m_functions.cend())
        return false;
    m_functions.insert(alias, it.value());
    return true;
}

bool SystemFunctionTable::contains(const QString &name) const
{
    return m_functions.contains(name);
}

bool SystemFunctionTable::call(const QString &name, const QString &argument) const
{
    const auto it = m_functions.constFind(name);
    if (it == m_functions.cend())
        return false;
    it.value()(argument);
    return true;
}

QStringList SystemFunctionTable::names() const
{
    QStringList n = m_functions.keys();
    n.sort();
    return n;
}
