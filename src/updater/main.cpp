#include "ExecutableLocation.h"
#include "Updater.h"
#include "WindowSystemStart.h"

#include <QApplication>
#include <QStringList>
#include <QTextCodec>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Asked for from a console: answered before the window system starts,
    // which needs a display. A file named so is never one of the client's
    // triples (those come three at a time).
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: %s [FILE FOLDER TYPE]...\n"
                    "Installs the files the client downloaded into its updateTemp folder: FILE into\n"
                    "FOLDER (relative to the program folder); TYPE 1 copies a plain file, 0 runs an\n"
                    "installer package. Started by the client as it quits.\n",
                    argv[0]);
        return 0;
    }

    // Plugins come from the program's own folder only: the current
    // directory is whatever the caller left it as.
    const QString exeDir = ExecutableLocation::directory();
    if (!exeDir.isEmpty())
        QCoreApplication::addLibraryPath(exeDir + QStringLiteral("/plugins"));

    // Names travel as UTF-8, on the command line and on disk.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

#ifndef Q_OS_WIN
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
#endif

    // No display: the window system's reason on standard error and status 1
    // rather than an abort (Qt's own handler prints the messages).
    auto windowSystem = std::make_unique<WindowSystemStart>("orvoupdate", false);
    QApplication app(argc, argv);
    windowSystem.reset();

    // Give the client time to finish quitting and release its files.
    QThread::msleep(500);

#ifdef Q_OS_WIN
    // The wide command line keeps every character the client passed.
    const QStringList arguments = app.arguments().mid(1);
#endif

    return Updater::run(arguments, QCoreApplication::applicationDirPath());
}
