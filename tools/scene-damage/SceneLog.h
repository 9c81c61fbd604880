#pragma once

#include <QString>

// Gives a scene copy a data log and an alarm log (":/log.dat"), so that the
// runtime keeps its log file, Logs/historicaldata.db, while it runs.
class SceneLog
{
public:
    static bool add(const QString &scene, QString *why = nullptr);
};
