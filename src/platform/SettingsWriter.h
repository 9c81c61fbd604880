#pragma once

#include <QString>
#include <QVariantMap>

class QSettings;

// Settings the user relies on: written to disk at once, and a write the
// disk refused is told rather than found missing at the next start.
class SettingsWriter
{
public:
    // Writes what was set to disk; false (and a warning naming the file)
    // when it could not be written.
    static bool commit(QSettings &settings);
    // Sets the values (an invalid one removes its key) and writes them.
    // Where the disk refuses, the file keeps every byte it had and the keys
    // get their old values back, so that what this program reads later is
    // what the file still holds.
    static bool change(QSettings &settings, const QVariantMap &values);
};
