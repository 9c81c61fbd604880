#ifndef RECORDSEARCH_H
#define RECORDSEARCH_H

#include <QString>

#include <map>
#include <memory>
#include <vector>

// New copies (made by the record's `copy` member) of the records of
// `records` whose `name` contains `text` (case-insensitive), in ascending
// key order, the same in every process. The count is checked after each
// record looked at, so a count of 0 or less still takes the first record
// when it matches.
template <typename Record>
std::vector<std::unique_ptr<Record>> matchingCopies(const std::map<quint64, std::unique_ptr<Record>> &records,
                                                    const QString &text, int count, QString Record::*name,
                                                    void (Record::*copy)(const Record *))
{
    std::vector<std::unique_ptr<Record>> copies;
    for (const auto &entry : records) {
        const Record *r = entry.second.get();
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
