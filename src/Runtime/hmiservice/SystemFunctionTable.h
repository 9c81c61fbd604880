#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The runtime's system functions by the names project data uses for them.
// A name from the project is only ever looked up here; a name the table
// does not hold calls nothing.
class SystemFunctionTable
{
public:
    using Function = std::function<void(const QString &argument)>;

    void add(const QString &name, const Function &function);
    // A second project name for a function already in the table.
    bool addAlias(const QString &alias, const QString &name);
    bool contains(const QString &name) const;
    // False, and nothing called, for a name outside the table.
    bool call(const QString &name, const QString &argument) const;
    QStringList names() const;

private:
    QHash<QString, Function> m_functions;
};
