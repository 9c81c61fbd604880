#include "ExecutableLocation.h"
#include "Updater.h"

#include <QApplication>
#include <QStringList>
#include <QTextCodec>
#include <QThread>

int main(int argc, char *argv[])
{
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

    QApplication app(argc, argv);

    // Give the client time to finish quitting and release its files.
    QThread::msleep(500);

#ifdef Q_OS_WIN
    // The wide command line keeps every character the client passed.
    const QStringList arguments = app.arguments().mid(1);
#endif

    return Updater::run(arguments, QCoreApplication::applicationDirPath());
}
