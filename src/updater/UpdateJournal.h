#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Makes the installation of a set of files one step. Every file is first
// written beside its target; the journal in the program folder names the
// set before any target changes and says when all of them are staged.
// Only then are the targets replaced: every old file first gets a second
// name (a hard link, or a copy), then each new file is renamed over its
// target, and the old files are forgotten once the last new one is in
// place. A journal left behind by a kill is settled before anything else
// runs, by the updater's start and by the client's: a set that was still
// being staged is rolled back, one whose staging was complete is finished
// (or, where a target cannot be replaced, rolled back).
//
// Invariant: at every write, rename, link, unlink and sync of an install,
// each target is its old file or its new one, never missing where it was
// there before; so the client (one of the targets) can always be started,
// and once its start has settled the journal the folder holds the old
// version whole or the new one whole, never a mix.
class UpdateJournal
{
public:
    enum State { Staging, Replacing };

    struct Plan {
        State state = Staging;
        // Targets relative to the program folder, "/" separated.
        QStringList files;
        // Folders the staging makes, relative, parents first.
        QStringList folders;
    };

    explicit UpdateJournal(const QString& programDir);

    QString programDir() const { return m_programDir; }
    QString path() const;
    bool exists() const;

    // Where a target's new file is written, and its old one kept.
    static QString stagedPath(const QString& target);
    static QString keptPath(const QString& target);

    static QByteArray encode(const Plan& plan);
    // False for anything this program did not write: a journal that does
    // not read is never acted upon.
    static bool decode(const QByteArray& bytes, Plan* plan);

    // Writes the journal whole, or leaves the one there as it was.
    bool record(const Plan& plan);
    // With a journal that says every file is staged: puts the new files in
    // place, then forgets the old ones and the journal. Where a target
    // cannot be replaced, the set is rolled back instead and false returned.
    bool finish(const Plan& plan);
    // Takes back whatever of the set is in place, removes what was staged,
    // the folders made for it (when empty) and the journal.
    bool rollBack(const Plan& plan);

    // Settles a journal left behind; true when none is left. Holds the
    // folder's install lock while it works, waiting for an install that
    // runs.
    bool settle();
    static bool settle(const QString& programDir);

    // The name of the lock every install into the folder holds.
    static QString lockName(const QString& canonicalProgramDir);

    // What made the last step of this journal fail, with the system's
    // reason; empty while none failed.
    QString failure() const { return m_failure; }
    void noteFailure(const QString& what);

    // A line for the client's next start to log: why the last update was
    // not installed or was taken back. leaveNote replaces one that is
    // there; takeNote reads and removes it.
    bool leaveNote(const QString& text);
    QString takeNote();
    QString notePath() const;

private:
    QString absolute(const QString& relative) const;
    // The absolute target of a relative name, or empty where the name or
    // the folder it lies in leads outside the program folder.
    QString resolve(const QString& relative) const;
    bool removeJournal();
    // Journals a kill left half-written, never put in place.
    QStringList strays() const;
    void removeStrays();
    // Notes the system's reason for a failed call; false.
    bool failWith(const QString& what);

    QString m_programDir;
    QString m_failure;
};
