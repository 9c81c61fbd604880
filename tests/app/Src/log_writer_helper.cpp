// Writes numbered entries through the log handler until killed, for the
// kill test of the log's rotation.
//   log_writer_helper <log file> <file bytes> <old files> <run> <seed>
// Entry i of run r reads "run r entry i " and a padding of random length;
// "ready" on standard output once the log is open. Stops by itself after
// three minutes, past the test's longest wait.
#include "LogHandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageLogContext>

#include <cstdio>
#include <random>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    setLogRotationForTests(QByteArray(argv[2]).toLongLong(), QByteArray(argv[3]).toInt());
    if (!openLogFile(QString::fromLocal8Bit(argv[1])))
        return 1;
    const int run = QByteArray(argv[4]).toInt();
    std::mt19937 random(QByteArray(argv[5]).toUInt());
    std::uniform_int_distribution<int> padding(0, 300);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const QMessageLogContext context;
    for (int i = 1; clock.elapsed() < 180000; ++i) {
        logMessageHandler(i % 3 ? QtDebugMsg : QtWarningMsg, context,
                          QStringLiteral("run %1 entry %2 %3").arg(run).arg(i).arg(QString(padding(random), 'p')));
    }
    return 0;
}
