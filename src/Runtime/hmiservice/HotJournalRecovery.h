#pragma once

#include <QString>

// A log file whose writer died inside a transaction keeps a hot journal
// beside it, and a read-only connection cannot open such a file: rolling
// the journal back takes a connection that may write. Readers call this
// before they open the file read-only.
class HotJournalRecovery
{
public:
    // Rolls back a journal left by a writer that is gone; nothing when there
    // is no journal or its writer still holds the file. False when the file
    // could not be opened for the roll-back.
    static bool recover(const QString &databasePath);
};
