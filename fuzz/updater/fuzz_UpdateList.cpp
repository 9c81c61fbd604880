// The updater's arguments as the client hands them over: NUL-separated
// UTF-8 texts, read into entries and checked as the updater checks them.
#include "UpdateEntry.h"
#include "Updater.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QStringList arguments;
    for (const QByteArray& part : bytes.split('\0'))
        arguments.append(QString::fromUtf8(part));
    if (!bytes.isEmpty() && bytes.endsWith('\0'))
        arguments.removeLast();

    QList<UpdateEntry> entries;
    try {
        entries = UpdateEntry::listFromArguments(arguments);
    } catch (int) {
        // A malformed command line: the updater ends without touching anything.
        return 0;
    }
    if (entries.size() * 3 != arguments.size())
        __builtin_trap();
    for (const UpdateEntry& e : entries) {
        const bool usable = Updater::isValidName(e.name) && Updater::isValidRelativePath(e.path);
        // A name that passes never leaves its folder.
        if (usable && (e.name.contains(QLatin1Char('/')) || e.name.contains(QLatin1Char('\\'))))
            __builtin_trap();
        if (e.type != UpdateEntry::Invalid && e.type != UpdateEntry::Package && e.type != UpdateEntry::PlainFile)
            __builtin_trap();
    }
    return 0;
}
