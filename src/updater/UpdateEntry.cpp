#include "UpdateEntry.h"

#include <QRegularExpression>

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
        entry.source = arguments.at(i);
        entry.name = entry.source;
        // "<n>/<name>": the file of that name in the numbered subfolder n.
        static const QRegularExpression numbered(QStringLiteral("^[0-9]{1,4}/([^/\\\\]+)$"));
        const QRegularExpressionMatch m = numbered.match(entry.source);
        if (m.hasMatch())
            entry.name = m.captured(1);
        entry.path = arguments.at(i + 1);
        entry.type = typeFromText(arguments.at(i + 2));
        entries.append(entry);
    }
    return entries;
}
