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
    // Sets the values (an invalid one removes its key) and writes them
    // through a sibling file renamed over the old one, so that a kill at any
    // moment leaves the old file or the new. Where the disk refuses, the
    // file keeps every byte it had and the keys keep their old values, so
    // that what this program reads later is what the file holds. Values the
    // object held unwritten before the call are written first, by Qt.
    static bool change(QSettings &settings, const QVariantMap &values);
};
