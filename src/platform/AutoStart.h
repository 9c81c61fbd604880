#pragma once

#include <QString>

// Starting a program with the user's session. On Windows the value "orvo"
// under the two Run keys of HKEY_LOCAL_MACHINE holds the quoted program
// path; elsewhere the XDG autostart entry "orvo.desktop" runs it.
class AutoStart
{
public:
    // The running program's own path in native separators.
    static QString programPath();

    // True when the registered entry starts exactly this program.
    static bool isRegistered(const QString& program);
    // Registers the program; false when nothing could be written.
    static bool registerProgram(const QString& program);
    // Removes the entry; false when an existing one could not be removed.
    static bool unregister();

    // "$XDG_CONFIG_HOME/autostart/orvo.desktop" (XDG systems).
    static QString entryPath();
    // The Exec value that runs exactly this path: one double-quoted argument
    // escaped by the Desktop Entry rules. Empty for a path holding control
    // characters, which no entry can carry.
    static QString execValue(const QString& program);
    // The program an Exec value starts (its first argument, unquoted);
    // empty when the value is malformed.
    static QString execProgram(const QString& exec);
};
