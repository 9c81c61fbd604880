#pragma once

#include <QByteArray>
#include <QString>

// A private file that only Qt's INI parser reads or writes, for settings
// whose bytes were read some other way. Copies live in one folder of the
// process's own on a memory file system where there is one, so making,
// syncing and removing them never waits on a disk another program keeps
// busy. Every copy has a name not used before in this process, since Qt
// answers a second reader of a path it has read from memory. The file is
// removed with the object.
class ScratchCopy
{
public:
    // Writes the bytes; with none, only the name is taken, for Qt to create.
    explicit ScratchCopy(const QByteArray &bytes = QByteArray());
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy &) = delete;
    ScratchCopy &operator=(const ScratchCopy &) = delete;

    // Whether the folder is there and the bytes were written.
    bool isValid() const { return valid; }
    QString path() const { return name; }

    // The folder of this process's copies; empty when none could be made.
    static QString folder();
    // Whether the folder is on a file system kept in memory.
    static bool inMemory();

private:
    QString name;
    bool valid = false;
};
