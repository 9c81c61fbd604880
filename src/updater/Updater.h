#pragma once

#include "UpdateEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Installs downloaded update files: copies plain files from the
// "updateTemp" folder into the program folder and runs installer packages,
// strictly in the given order. The plain files between two packages are
// one set, installed as one step (see UpdateJournal): all of them or, when
// one cannot be, none.
class Updater
{
public:
    // True when the canonical path is the base or lies below it.
    static bool liesWithin(const QString &canonicalPath, const QString &canonicalBase);
    enum Outcome {
        Copied,   // plain file now in place
        Ran,      // package was started and has ended (whatever its result)
        Refused,  // entry failed a check; nothing was touched
        Failed,   // entry was valid but the work could not be done
        Withheld  // plain file not installed because another of its set was not
    };

    explicit Updater(const QString &programDir);

    // Canonical program folder; empty when it does not exist.
    QString programDir() const { return m_programDir; }
    // The folder downloads are taken from.
    QString sourceDir() const;

    // One entry on its own (a plain file is a set of one).
    Outcome install(const UpdateEntry &entry);
    QVector<Outcome> installAll(const QList<UpdateEntry> &entries);
    // Plain files as one set.
    QVector<Outcome> installSet(const QList<UpdateEntry> &entries);

    // A bare file name: not empty, not "." or "..", no separators.
    static bool isValidName(const QString &name);
    // A relative folder: not absolute, no drive letter, no ".." component.
    // Empty means the program folder itself.
    static bool isValidRelativePath(const QString &path);

    // Whole run of the program for its arguments (program name removed):
    // an install a kill cut short is settled first. Returns the exit
    // status: 0 when every entry was installed (or there was nothing to
    // do), NotInstalled when one was not; then a note says why for the
    // client's next start (UpdateJournal::takeNote).
    enum ExitStatus { Done = 0, NotInstalled = 1 };
    static int run(const QStringList &arguments, const QString &programDir);

    // What kept the first entry not installed from being installed, with
    // the system's reason where it had one; empty while none failed.
    QString failure() const { return m_failure; }

private:
    // The checks of an entry before anything is touched; for a plain file
    // its source, target and the folders to be made for it.
    Outcome prepare(const UpdateEntry &entry, QString *source, QString *target, QStringList *missing) const;
    Outcome runPackage(const QString &source);
    // Copies source to staged, flushed to the disk.
    bool stage(const QString &source, const QString &staged) const;

    // Canonical path of the entry's source file, or empty when it is missing,
    // not a regular file or resolves outside the source folder. `outside`
    // tells the last case apart.
    QString resolveSource(const QString &name, bool *outside) const;
    // Target folder for a relative path, following only links that stay in
    // the program folder. `missing` gets the folders to be made, parents
    // first.
    bool resolveTargetFolder(const QString &relativePath, QString *folder, QStringList *missing) const;

    // Notes why an entry was not installed (the first reason is kept).
    void noteFailure(const QString &what) const;
    // A reason already logged.
    void adoptFailure(const QString &what) const;
    // The same with the system's reason for the call that just failed.
    void failWith(const QString &what) const;

    QString m_programDir;
    mutable QString m_failure;
};
