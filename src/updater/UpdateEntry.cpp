#include "UpdateEntry.h"

int UpdateEntry::typeFromText(const QString &text)
{
    if (text == QLatin1String("0"))
        return Package;
    if (text == QLatin1String("1"))
        return PlainFile;
    return Invalid;
}

QList<UpdateEntry> UpdateEntry::listFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 3 || arguments.size() % 3 != 0)
        throw 0;

    QList<UpdateEntry> entries;
    for (int i = 0; i + 2 < arguments.size(); i += 3) {
        UpdateEntry entry;
        entry.name = arguments.at(i);
        entry.path = arguments.at(i + 1);
        entry.type = typeFromText(arguments.at(i + 2));
        entries.append(entry);
    }
    return entries;
}
