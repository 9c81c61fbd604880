#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QObject;

// Screen item classes by the class name a screen file gives. Item classes
// register here, so the runtime window builds whatever has been linked in.
class ItemFactory
{
public:
    using Maker = std::function<QObject *()>;

    // `objectName` is set on every new item; "" leaves it empty, and a
    // null string (the default) means the class name as asked.
    static void add(const QString &className, const Maker &maker, const QString &objectName = QString());
    static bool has(const QString &className);
    // A new parentless item, or null for a name nobody registered.
    static QObject *create(const QString &className);

    template <typename T>
    static void add(const QString &className, const QString &objectName = QString())
    {
        add(className, [] { return static_cast<QObject *>(new T); }, objectName);
    }

    // The item classes of the item library.
    static void addBasicItems();

private:
    struct Entry
    {
        Maker maker;
        QString objectName;
    };
    static QHash<QString, Entry> &entries();
};
