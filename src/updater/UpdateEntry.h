#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One (file name, relative folder, type) triple of the updater's command line.
struct UpdateEntry
{
    enum Type {
        Invalid = -1,   // anything but "0" or "1"; never acted upon
        Package = 0,    // installer package to run
        PlainFile = 1   // file to copy into the program folder
    };

    // The name the file is installed under.
    QString name;
    // Where it lies in the update folder: the name itself, or "<n>/<name>"
    // when several files of one update share a name (each is downloaded
    // into a numbered subfolder of its own).
    QString source;
    QString path;
    int type = Invalid;

    // Only the exact texts "0" and "1" name a type.
    static int typeFromText(const QString &text);

    // Splits the arguments (program name already removed) into entries in
    // command-line order. Throws the int 0 (the exit status) when there are
    // fewer than three arguments or their count is not a multiple of three.
    static QList<UpdateEntry> listFromArguments(const QStringList &arguments);
};
