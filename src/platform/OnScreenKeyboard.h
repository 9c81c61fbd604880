#pragma once

#include <QString>
#include <QStringList>

// Brings up the system's on-screen keyboard for touch input.
class OnScreenKeyboard
{
public:
    // The keyboard program to start where the system has no standard one.
    // Empty (the default) means there is none and show() does nothing.
    static void setProgram(const QString &program, const QStringList &arguments = {});
    static QString program();
    // Starts the keyboard without waiting; false when nothing was started.
    static bool show();
};
