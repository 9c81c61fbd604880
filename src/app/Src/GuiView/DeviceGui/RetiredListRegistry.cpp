#include "RetiredListRegistry.h"

QList<RetiredListRegistry::Entry>& RetiredListRegistry::entries()
{
    static QList<Entry> parked;
    return parked;
}

void RetiredListRegistry::park(QObject* list, std::function<bool()> isIdle)
{
    for (const Entry& e : entries()) {
        if (e.list == list)
            return;
    }
    entries().append(Entry{QPointer<QObject>(list), std::move(isIdle)});
}

int RetiredListRegistry::sweep()
{
    int deleted = 0;
    QList<Entry>& all = entries();
    for (int i = all.size() - 1; i >= 0; --i) {
        if (!all.at(i).list) {
            all.removeAt(i);
            continue;
        }
        if (!all.at(i).isIdle())
            continue;
        QObject* list = all.at(i).list;
        all.removeAt(i);
        delete list;
        ++deleted;
    }
    return deleted;
}

int RetiredListRegistry::parkedCount()
{
    int n = 0;
    for (const Entry& e : entries()) {
        if (e.list)
            ++n;
    }
    return n;
}
