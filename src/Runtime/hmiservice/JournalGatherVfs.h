#pragma once

#include <QString>

// An SQLite file layer over the system's own that hands a rollback
// journal's writes to the kernel in one call per run of adjacent writes,
// rather than three calls per page (number, page, checksum). What reaches
// the files, and in what order, is unchanged: the journal's gathered bytes
// are written before the database file is written, truncated or synced, and
// before the journal itself is read, sized, synced or closed. The journal
// mode and the locking stay SQLite's own. A connection may also be held to
// the files below one folder (see uri()).
class JournalGatherVfs
{
public:
    // Registers the layer once per process (not as the default); the name
    // to open a connection with, empty when it could not be registered.
    static QString name();

    // A "file:" URI of the path that opens it through this layer, for a
    // connection opened with URI names allowed; the plain path when the
    // layer is not there. With `confinedTo`, every file of the connection
    // (the database and its journals) must lie below that folder and is
    // opened as ConfinedPath allows: through real folders, never a link, a
    // file of one link only. The folder is given as the system names it,
    // with no link in its path.
    static QString uri(const QString &path, const QString &confinedTo = QString());

    // Bytes gathered per journal before they are written regardless.
    static constexpr int GatherLimit = 256 * 1024;
};
