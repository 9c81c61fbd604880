#pragma once

#include "UpdateEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Installs downloaded update files: copies plain files from the
// "updateTemp" folder into the program folder and runs installer packages,
// strictly in the given order.
class Updater
{
public:
    enum Outcome {
        Copied,   // plain file now in place
        Ran,      // package was started and has ended (whatever its result)
        Refused,  // entry failed a check; nothing was touched
        Failed    // entry was valid but the work could not be done
    };

    explicit Updater(const QString &programDir);

    // Canonical program folder; empty when it does not exist.
    QString programDir() const { return m_programDir; }
    // The folder downloads are taken from.
    QString sourceDir() const;

    Outcome install(const UpdateEntry &entry);
    QVector<Outcome> installAll(const QList<UpdateEntry> &entries);

    // A bare file name: not empty, not "." or "..", no separators.
    static bool isValidName(const QString &name);
    // A relative folder: not absolute, no drive letter, no ".." component.
    // Empty means the program folder itself.
    static bool isValidRelativePath(const QString &path);

    // Whole run of the program for its arguments (program name removed).
    // Returns the exit status, which is always 0.
    static int run(const QStringList &arguments, const QString &programDir);

private:
    Outcome copyPlainFile(const QString &source, const UpdateEntry &entry);
    Outcome runPackage(const QString &source);

    // Canonical path of the entry's source file, or empty when it is missing,
    // not a regular file or resolves outside the source folder. `outside`
    // tells the last case apart.
    QString resolveSource(const QString &name, bool *outside) const;
    // Target folder for a relative path, following only links that stay in
    // the program folder. `missing` is set when folders must be created.
    bool resolveTargetFolder(const QString &relativePath, QString *folder, bool *missing) const;
    bool liesWithin(const QString &canonicalPath, const QString &canonicalBase) const;

    QString m_programDir;
};
