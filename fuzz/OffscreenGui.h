#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

// Readers that build fonts, pens or pictures need the GUI application the
// runtime always has: offscreen here, with a runtime folder Qt accepts.
inline QGuiApplication* startOffscreenGui(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::tempPath()));
    return new QGuiApplication(*argc, *argv);
}

// Font lookup keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
