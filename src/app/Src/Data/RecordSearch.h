#ifndef RECORDSEARCH_H
#define RECORDSEARCH_H

#include <QHash>
#include <QList>
#include <QString>

// Appends to `list` new copies (made by the record's `copy` member) of the
// records of `records` whose `name` contains `text` (case-insensitive), in
// hash order; the caller owns them. The count is checked after each record
// looked at, so a count of 0 or less still takes the first record when it
// matches.
template <typename Record>
void appendMatchingCopies(const QHash<quint64, Record *> &records, QList<Record *> &list, const QString &text,
                          int count, QString Record::*name, void (Record::*copy)(const Record *))
{
    int appended = 0;
    for (const Record *r : records) {
        if ((r->*name).contains(text, Qt::CaseInsensitive)) {
            auto *c = new Record;
            (c->*copy)(r);
            list.append(c);
            ++appended;
        }
        if (appended >= count)
            break;
    }
}

#endif // RECORDSEARCH_H
