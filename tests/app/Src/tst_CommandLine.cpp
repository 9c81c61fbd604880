// The client's own command line, on the built program: --help and
// --version print and end without a display or a log; an unknown option is
// named and ends the program before any window.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersAndEnds_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // what standard output must match
        QTest::addColumn<QString>("err");   // what standard error must match
        const QString help = R"(^Usage: \S*Orvo \[options\] \[CallOrvoByHMI HOST PORT\]\n(.|\n)*-h, --help(.|\n)*)"
                             R"(-v, --version(.|\n)*CallOrvoByHMI(.|\n)*$)";
        // The version record: "V3.12B" and the build date in brackets.
        const QString version = R"(^Orvo V3\.12B\([A-Z][a-z]{2} [ 0-9]\d \d{4}\)\n$)";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "^$";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << "^$";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "^$";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "^$";
        QTest::newRow("help after the launch mode")
            << QStringList{"CallOrvoByHMI", "127.0.0.1", "5000", "--help"} << 0 << help << "^$";
        QTest::newRow("unknown beside --help") << QStringList{"--bogus", "--help"} << 1 << "^$"
                                               << "Unknown option 'bogus'";
    }

    // With no display at all: a program that wanted one would fail.
    void answersAndEnds()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir start;
        QProcess orvo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        orvo.setProcessEnvironment(env);
        orvo.setWorkingDirectory(start.path());
        orvo.start(QStringLiteral(ORVO_PROGRAM), args);
        QVERIFY(orvo.waitForFinished(60000));
        const QString stdOut = QString::fromLocal8Bit(orvo.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(orvo.readAllStandardError());
        QCOMPARE(orvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(orvo.exitCode() == status, qPrintable(stdOut + stdErr));
        QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
        QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
        // Nothing set up: no log in the folder it was started from.
        QVERIFY(QDir(start.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // Past Qt's own options, an option the client does not know ends it
    // with the reason, before its window; the launch mode is no option.
    void unknownOptionEndsBeforeTheWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("long") << QStringList{"--bogus"} << "Unknown option 'bogus'";
        QTest::newRow("short") << QStringList{"-x"} << "Unknown option 'x'";
        QTest::newRow("beside Qt's own") << QStringList{"-style", "fusion", "--verbose"}
                                         << "Unknown option 'verbose'";
        QTest::newRow("after the launch mode") << QStringList{"CallOrvoByHMI", "127.0.0.1", "5000", "--fast"}
                                               << "Unknown option 'fast'";
    }

    void unknownOptionEndsBeforeTheWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QTemporaryDir start;
        QProcess orvo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        orvo.setProcessEnvironment(env);
        orvo.setWorkingDirectory(start.path());
        orvo.start(QStringLiteral(ORVO_PROGRAM), args);
        // A client that started its window would not end by itself.
        const bool ended = orvo.waitForFinished(60000);
        if (!ended)
            orvo.kill();
        QVERIFY2(ended, "the client started instead of refusing the option");
        const QString stdErr = QString::fromLocal8Bit(orvo.readAllStandardError());
        QCOMPARE(orvo.exitStatus(), QProcess::NormalExit);
        QVERIFY(orvo.exitCode() != 0);
        QVERIFY2(stdErr.contains(named) && stdErr.contains("--help"), qPrintable(stdErr));
        QCOMPARE(orvo.readAllStandardOutput(), QByteArray());
    }

    // Started from a console without a display: the reason, not an abort.
    void withoutDisplaySaysWhy_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("no arguments") << QStringList() << "could not connect to display";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
        QTest::newRow("unknown beside Qt's own") << QStringList{"-style", "fusion", "--verbose"}
                                                 << "Unknown option 'verbose'";
        QTest::newRow("the launch mode") << QStringList{"CallOrvoByHMI", "127.0.0.1", "5000"}
                                         << "could not connect to display";
    }

    void withoutDisplaySaysWhy()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QTemporaryDir start;
        QTemporaryDir home;
        QProcess orvo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        orvo.setProcessEnvironment(env);
        orvo.setWorkingDirectory(start.path());
        orvo.start(QStringLiteral(ORVO_PROGRAM), args);
        QVERIFY(orvo.waitForFinished(60000));
        const QString stdErr = QString::fromLocal8Bit(orvo.readAllStandardError());
        // Ended by itself, with a status a console's user can read.
        QCOMPARE(orvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(orvo.exitCode() == 1 || orvo.exitCode() == 2, qPrintable(QString::number(orvo.exitCode()) + stdErr));
        QVERIFY2(stdErr.contains(said), qPrintable(stdErr));
        QCOMPARE(orvo.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
