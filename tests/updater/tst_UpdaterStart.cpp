// The updater started from a console: --help answered without a display,
// and without one its start says why instead of aborting.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstUpdaterStart : public QObject
{
    Q_OBJECT
private slots:
    // An empty out column demands silence on standard output, whereas an empty err column leaves
    // standard error unchecked.
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: " << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: " << QString();
        QTest::newRow("an install") << QStringList{"a.txt", "", "1"} << 1 << QString()
                                    << "could not connect to display";
    }

    void withoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // A program folder of its own: nothing there to install.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), folder.filePath("orvoupdate")));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables have to go, and the platform is fixed to xcb below, so that Qt can
        // neither reach the developer's own session nor choose a plugin that works without a
        // display.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(folder.path());
        run.start(folder.filePath("orvoupdate"), args);
        // Fails if the program could not be started or still runs after a minute, for instance
        // waiting in a dialog.
        QVERIFY(run.waitForFinished(60000));
        const QString stdOut = QString::fromLocal8Bit(run.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(run.readAllStandardError());
        // Tells an orderly exit from an abort, which would show up as CrashExit; an exit code
        // means something only after a normal exit.
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == status, qPrintable(QString::number(run.exitCode()) + stdOut + stdErr));
        // Only the beginning of the help text is compared, so its wording may change.
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() || stdErr.contains(err), qPrintable(stdErr));
    }
};

QTEST_GUILESS_MAIN(TstUpdaterStart)
#include "tst_UpdaterStart.moc"
