#pragma once

#include <QString>

// One watched folder of the directory watcher.
struct WatchRecord
{
    int watchId = -1;     // the platform watch; -1 once closed
    QString folderPath;   // exactly as given to addWatch
    bool isClosed() const { return watchId < 0; }
};
