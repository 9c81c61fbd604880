#pragma once

#include <QString>

// One queued report of FileWatcher: kind 0 added, 1 deleted.
struct PendingFileEvent
{
    int kind;
    QString name;
};
