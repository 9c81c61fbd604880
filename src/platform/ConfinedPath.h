#pragma once

#include <QByteArray>
#include <QString>

// A path below a folder whose contents someone else made, such as a scene
// folder. A link in it could lead a write anywhere the user may write, a
// second hard link would make a write change a file elsewhere, and a pipe
// or a device would block it. So such a path is written only when every
// folder below the root is a real folder (no link) and the file is missing
// or a regular file with one link. Folders are walked from the root by
// descriptor, so a link is never followed on the way. The root itself is
// the caller's and is trusted; `relative` is "/"-separated, without "." or
// "..".
class ConfinedPath
{
public:
    // Makes the folders of `relative` below `root` where they are missing.
    static bool makeFolders(const QString &root, const QString &relative, QString *why = nullptr);
    // Whether the file `relative` below `root` may be written: its folders
    // are real folders where they exist, and it is missing or a regular file
    // with one link.
    static bool writable(const QString &root, const QString &relative, QString *why = nullptr);
    // For a path the user chose, which may or may not lie below `root`:
    // below it, whether writable() allows it; elsewhere true.
    static bool writableIfBelow(const QString &root, const QString &path, QString *why = nullptr);
    // Opens the file for reading and writing (or reading only, when a
    // second link elsewhere does not matter), made (with its folders) when
    // missing and `create`; -1 when it may not be written.
    static int open(const QString &root, const QString &relative, bool create, QString *why = nullptr,
                    bool readOnly = false);
    // Whether `descriptor` is the file that `relative` below `root` names.
    static bool names(int descriptor, const QString &root, const QString &relative);
    static void close(int descriptor);

    // The whole of the file `relative` below `root`, read from the
    // descriptor that was looked at: reached through real folders, no link,
    // a regular file of at most `maxBytes`. A device is never opened and a
    // pipe never waited on. False with *missing set when nothing is there.
    static bool read(const QString &root, const QString &relative, qint64 maxBytes, QByteArray *bytes,
                     bool *missing = nullptr, QString *why = nullptr);
    // Puts `bytes` in place of the file `relative` below `root` (made with
    // its folders when missing): written whole to a new sibling in the same
    // folder descriptor, synced, and renamed over the name, so a kill leaves
    // the old file or the new one, and a link or pipe put there by someone
    // else is replaced as a name, never written through.
    static bool replace(const QString &root, const QString &relative, const QByteArray &bytes,
                        QString *why = nullptr);
};
