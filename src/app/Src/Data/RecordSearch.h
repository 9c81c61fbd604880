#ifndef RECORDSEARCH_H
#define RECORDSEARCH_H

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// New copies (made by the record's `copy` member) of the records of
// `records` whose `name` contains `text` (case-insensitive), in ascending
// key order: QHash's order changes with its seed, which Qt picks anew in
// every process. The count is checked after each record looked at, so a
// count of 0 or less still takes the first record when it matches.
template <typename Record>
std::vector<std::unique_ptr<Record>> matchingCopies(const QHash<quint64, Record *> &records, const QString &text,
                                                    int count, QString Record::*name,
                                                    void (Record::*copy)(const Record *))
{
    QList<quint64> keys = records.keys();
    std::sort(keys.begin(), keys.end());
    std::vector<std::unique_ptr<Record>> copies;
    for (quint64 key : keys) {
        const Record *r = records.value(key);
        if ((r->*name).contains(text, Qt::CaseInsensitive)) {
            auto c = std::make_unique<Record>();
            (c.get()->*copy)(r);
            copies.push_back(std::move(c));
        }
        if (int(copies.size()) >= count)
            break;
    }
    return copies;
}

#endif // RECORDSEARCH_H
