/*
 * Checks how a program path is turned into an autostart desktop entry, read back, recognised and
 * removed. Paths go through the quoting functions alone first, then through a real entry file,
 * which outside tools also validate and launch when they are installed. The tests share one
 * temporary configuration directory, so initTestCase must redirect the environment before anything
 * touches the entry, and the entry is removed ahead of each test and data row.
 */
#include "AutoStart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The autostart entry in a temporary XDG_CONFIG_HOME.
class TstAutoStart : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;

    // A missing entry reads as empty, so a search in the result fails instead of needing its own
    // check.
    static QByteArray readEntry()
    {
        QFile f(AutoStart::entryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // This has to come before the first init(), whose unregister() would otherwise act on the
        // entry in the user's real configuration directory.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QCOMPARE(AutoStart::entryPath(), m_config.path() + QStringLiteral("/autostart/orvo.desktop"));
    }

    // QtTest runs this before every data row too. Rows of foreignOrBrokenEntries leave their file
    // behind, and controlCharactersAreRefused expects none.
    void init()
    {
        AutoStart::unregister();
    }

    // Two layers of escaping add up in the expected values: a dollar sign, quote or backquote gets
    // two backslashes, a single backslash becomes four, and a percent sign is doubled. Spaces and
    // semicolons need only the surrounding quotes.
    void registerAndRemove_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/orvo/Orvo" << "\"/opt/orvo/Orvo\"";
        QTest::newRow("space and dollar") << "/tmp/my apps/$HOME/Orvo" << "\"/tmp/my apps/\\\\$HOME/Orvo\"";
        QTest::newRow("quote, backquote, backslash, percent")
            << "/tmp/a\"b`c\\d%f/Orvo" << "\"/tmp/a\\\\\"b\\\\`c\\\\\\\\d%%f/Orvo\"";
        QTest::newRow("semicolon and field code look-alike") << "/tmp/x;rm -rf %u/Orvo"
                                                             << "\"/tmp/x;rm -rf %%u/Orvo\"";
    }
    void registerAndRemove()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(AutoStart::execValue(program), exec);
        QCOMPARE(AutoStart::execProgram(exec), program);
        QVERIFY(!AutoStart::isRegistered(program));
        QVERIFY(AutoStart::registerProgram(program));
        QVERIFY(AutoStart::isRegistered(program));
        // A longer path that merely starts with the registered one must not match.
        QVERIFY(!AutoStart::isRegistered(program + QStringLiteral("2")));
        QVERIFY(readEntry().contains("\nExec=" + exec.toUtf8() + '\n'));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess p;
            p.start(validator, {AutoStart::entryPath()});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            // Anything the validator prints fails the row, even with exit code 0.
            QCOMPARE(p.readAllStandardOutput() + p.readAllStandardError(), QByteArray());
        }
        QVERIFY(AutoStart::unregister());
        QVERIFY(!QFile::exists(AutoStart::entryPath()));
        QVERIFY(!AutoStart::isRegistered(program));
        // Removing an entry that is already gone counts as success.
        QVERIFY(AutoStart::unregister());
    }

    // A desktop launcher given the entry starts this program with no
    // argument, and nothing hidden in its path runs.
    void launcherStartsOnlyTheProgram()
    {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("no gio launcher");
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        // GLib looks for the program before it expands "%%", so the percent
        // sign is left to the table above.
        const QString dir = bin.path() + QStringLiteral("/a b$(touch pwned)`touch pwned2` \\x\"y");
        QVERIFY(QDir().mkpath(dir));
        const QString program = dir + QStringLiteral("/Orvo");
        const QString marker = bin.path() + QStringLiteral("/started");
        {
            // The inner block closes the script before the launch, so its text is flushed and it
            // is no longer open for writing when executed.
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script records its argument count, so "0" proves that it ran and was given none.
            f.write("#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(marker) + "'\n");
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(AutoStart::registerProgram(program));
        QVERIFY(AutoStart::isRegistered(program));
        QProcess p;
        // A command run from the path would create its relative file here, where the checks below
        // look.
        p.setWorkingDirectory(bin.path());
        p.start(gio, {QStringLiteral("launch"), AutoStart::entryPath()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        auto started = [&marker]() {
            QFile m(marker);
            return m.open(QIODevice::ReadOnly) ? m.readAll() : QByteArray();
        };
        // The launcher may exit before the script has written its marker, hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(started(), QByteArray("0\n"), 30000);
        QVERIFY(!QFile::exists(bin.path() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(bin.path() + QStringLiteral("/pwned2")));
    }

    void foreignOrBrokenEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("another program") << QByteArray("[Desktop Entry]\nType=Application\nName=Orvo\nExec=\"/usr/bin/other\"\n");
        QTest::newRow("unterminated quote") << QByteArray("[Desktop Entry]\nExec=\"/opt/orvo/Orvo\n");
        QTest::newRow("other group") << QByteArray("[Other]\nExec=/opt/orvo/Orvo\n");
        // Text directly after the closing quote makes the value a different program, although the
        // quoted part matches.
        QTest::newRow("prefix only") << QByteArray("[Desktop Entry]\nExec=\"/opt/orvo/Orvo\"x\n");
    }
    void foreignOrBrokenEntries()
    {
        QFETCH(QByteArray, entry);
        QVERIFY(QDir().mkpath(m_config.path() + QStringLiteral("/autostart")));
        QFile f(AutoStart::entryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(entry);
        f.close();
        QVERIFY(!AutoStart::isRegistered(QStringLiteral("/opt/orvo/Orvo")));
    }

    void controlCharactersAreRefused()
    {
        // A line break would end the Exec line early, so the path gives an empty value and no file
        // is written.
        QCOMPARE(AutoStart::execValue(QStringLiteral("/tmp/a\nb")), QString());
        QVERIFY(!AutoStart::registerProgram(QStringLiteral("/tmp/a\nb")));
        QVERIFY(!QFile::exists(AutoStart::entryPath()));
    }
};

QTEST_GUILESS_MAIN(TstAutoStart)
#include "tst_AutoStart.moc"
