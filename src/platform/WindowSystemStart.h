#pragma once

#include <QtGlobal>

// While it lives, the window system's start (QApplication's constructor)
// tells why it failed on standard error, as a program started from a
// console does, and a start that cannot go on ends the process with status
// 1 instead of an abort. Warnings and worse go to standard error as well as
// to the handler installed before (the log file); echo false leaves the
// printing to that handler (Qt's own, which prints them already).
class WindowSystemStart
{
public:
    WindowSystemStart(const char* programName, bool echo);
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

    // Status of a start the window system refused.
    static constexpr int kRefusedStatus = 1;
};
