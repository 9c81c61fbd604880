// The shipped client's first start reads fontconfig's configuration once,
// however its warm-up thread and its first text race: fontconfig does not
// wait for a set-up running on another thread, it repeats it beside it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestStartFonts : public QObject
{
    Q_OBJECT

private slots:
    void configurationReadOncePerStart()
    {
        const QString program = QStringLiteral(ORVO_PROGRAM);
        // Many starts: the race goes either way from one start to the next.
        for (int start = 0; start < 16; ++start) {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            const QString folder = home.path() + QStringLiteral("/program");
            QVERIFY(QDir().mkpath(folder));
            // The client reads its files from beside itself.
            const QString placed = folder + QStringLiteral("/Orvo");
            QVERIFY(::link(QFile::encodeName(program).constData(), QFile::encodeName(placed).constData()) == 0
                    || QFile::copy(program, placed));
            const QString table = QFileInfo(program).absolutePath() + QStringLiteral("/data.db");
            if (QFile::exists(table))
                QVERIFY(QFile::copy(table, folder + QStringLiteral("/data.db")));
            QFile config(folder + QStringLiteral("/network.config"));
            QVERIFY(config.open(QIODevice::WriteOnly));
            // Nothing answers on the discard port: the client stays local.
            config.write("<orvoSettings><setting key=\"ServerName\" value=\"127.0.0.1\"/>"
                         "<setting key=\"ServerNameTest\" value=\"127.0.0.1\"/>"
                         "<setting key=\"ServerPort\" value=\"9\"/><setting key=\"ServerPortTest\" value=\"9\"/>"
                         "</orvoSettings>\n");
            config.close();

            const QString reads = home.path() + QStringLiteral("/reads");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("HOME", home.path());
            env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
            env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
            env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
            env.insert("LD_PRELOAD", QStringLiteral(FONT_READ_PROBE));
            env.insert("ORVO_FONT_READS_FILE", reads);
            QProcess orvo;
            orvo.setProcessEnvironment(env);
            orvo.setWorkingDirectory(home.path());
            orvo.start(placed, QStringList());
            QVERIFY2(orvo.waitForFinished(60000), "the main window never painted");
            QFile result(reads);
            QVERIFY2(result.open(QIODevice::ReadOnly),
                     qPrintable("no main window painted: " + QString::fromLocal8Bit(orvo.readAllStandardError())));
            const int count = result.readAll().trimmed().toInt();
            QVERIFY2(count == 1, qPrintable(QStringLiteral("start %1 read the font configuration %2 times")
                                                .arg(start)
                                                .arg(count)));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartFonts)
#include "tst_StartFonts.moc"
