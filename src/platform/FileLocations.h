#pragma once

#include <QString>

// Where the client's files live. A program folder the user may write (the
// build tree, a copied folder, what run-client.sh makes) keeps them beside
// the program as it always has; an installed program keeps them in the
// user's desktop folders (XDG on Linux). Scenes and pictures live in the
// user's documents either way.
class FileLocations
{
public:
    // For the program in programFolder, started from startFolder.
    FileLocations(const QString& programFolder, const QString& startFolder);

    // The running program's: the one made current, else one for the
    // application's folder and the current folder at the first call.
    static const FileLocations& current();
    // Made once at start, before the program changes its current folder.
    static void setCurrent(const FileLocations& locations);

    // A program keeps its files beside it when its folder may be written
    // and is no installed tree (one with the installed data folder "share/orvo"
    // beside it): root may write /usr/bin, but it is no place for a user's files.
    static bool keepsFilesBeside(const QString& programFolder);

    bool besideProgram() const { return m_beside; }
    const QString& programFolder() const { return m_program; }

    // Beside the program the names below are relative: they resolve in the
    // current folder, which the program makes its own folder at start.

    // The network settings to read: the user's when there is one, else the
    // system's ("/etc/orvo/network.config" for a program in /usr/bin); when
    // that is missing too, the built-in defaults apply.
    QString networkConfig() const;
    // "$XDG_CONFIG_HOME/dunmarsh/network.config", beside the QSettings file.
    static QString userNetworkConfig();
    // The local cache, "HistoryInfo.sqlite"; its folder is made if missing.
    QString localCache() const;
    // The folder of "logorvo.txt": "logs" under the start folder, or under
    // "$XDG_STATE_HOME/dunmarsh/Orvo".
    QString logFolder() const;
    // The folder of the update check's "temp.xml" and of "updateTemp"; made
    // if missing.
    QString updateFolder() const;
    // The updater program "orvoupdate".
    QString updater() const;
    // "orvoInfos.txt", the system information report.
    QString systemInfoReport() const;
    // A read-only file or folder shipped with the program ("data.db",
    // "Help"): beside it, or in the installed data folder.
    QString programFile(const QString& name) const;

    // The installed data, configuration and updater folders of a program in
    // folder.
    static QString installedDataFolder(const QString& programFolder);
    static QString installedConfigFolder(const QString& programFolder);
    static QString installedUpdaterFolder(const QString& programFolder);

    // The user's documents (xdg-user-dirs' choice), without a final '/';
    // scenes are in its "Projects" folder.
    static QString documents();
    // Where a file chooser opens: the remembered folder while it is one,
    // else the documents (the home folder while there are none). Never the
    // current folder, which is the program's.
    static QString chooserStart(const QString& remembered);

private:
    QString m_program;
    QString m_start;
    bool m_beside = true;
};
