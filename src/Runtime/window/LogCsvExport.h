#pragma once

#include <QString>

#include <functional>

class QWidget;

// Copies the recorded data logs or alarm logs of the log database into CSV
// files (GBK), one file per log, in a folder the operator picks.
class LogCsvExport
{
public:
    enum Kind { DataLogs, AlarmLogs };
    // The operator's side of an export; dialogs and message boxes by default.
    struct Prompts
    {
        std::function<QString(QWidget *parent, const QString &title, const QString &startFolder)> chooseFolder;
        std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;
        std::function<void(QWidget *parent, const QString &title, const QString &text)> about;
    };
    static void setPrompts(const Prompts &prompts);
    static void resetPrompts();

    // Runs one export; a call while another runs is ignored (false).
    static bool run(Kind kind, const QString &databasePath, const QString &startFolder, QWidget *parent);
    static bool isRunning();
    // The status code an alarm row's state shows as.
    static QString alarmStatusCode(int status);
};
