#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

// The one rule by which a path that comes from outside (an update list, the
// updater's command line, an install journal, a scene) names something
// below a folder: a relative path of plain names. A plain name is not
// empty, not "." or "..", and holds no separator ('/', '\') and no NUL; a
// relative path does not start with a separator. What the writers of the
// paths differ in (Windows separators, doubled separators, "./", a folder
// given as "") is said by the options, never by a rule of the caller's own.
class PlainPath
{
public:
    enum Option {
        Strict = 0,
        // Written on Windows: a backslash separates names as '/' does.
        BackslashSeparates = 0x1,
        // Empty names (a doubled or trailing separator) are passed over.
        SkipsEmpty = 0x2,
        // "." names the folder it lies in and is passed over.
        SkipsDot = 0x4,
        // A path of no names names the folder itself.
        MayBeEmpty = 0x8,
        // A first name holding ':' is a drive or a scheme: no relative path.
        NoDrive = 0x10,

        // A folder below the program folder, as the update list and the
        // updater's command line (written on Windows) give it.
        InstallFolder = BackslashSeparates | SkipsEmpty | SkipsDot | MayBeEmpty | NoDrive,
        // A file below the program folder as the install journal keeps it.
        InstalledFile = NoDrive,
        // The path of a file's address on the update server.
        AddressPath = SkipsEmpty,
        // A file or folder below a scene folder, as the runtime names it.
        BelowFolder = SkipsEmpty,
    };
    Q_DECLARE_FLAGS(Options, Option)

    static bool isPlainName(const QString &name);

    // The names of `path` when it is a plain relative path under the
    // options; false (and no names) when it is not.
    static bool split(const QString &path, Options options, QStringList *names = nullptr);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PlainPath::Options)
