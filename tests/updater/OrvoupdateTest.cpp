#include "FileTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Runs the built program from a copy in a temporary program folder.
class OrvoupdateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void malformedCommandLineTouchesNothing_data();
    void malformedCommandLineTouchesNothing();
    void installsIntoItsOwnFolder();

private:
    QString prog() const { return m_root->path() + QStringLiteral("/prog"); }
    QString temp() const { return prog() + QStringLiteral("/updateTemp"); }
    int runUpdater(const QStringList &args, const QString &workingDir, qint64 *elapsedMs = nullptr);

    QTemporaryDir *m_root = nullptr;
};

void OrvoupdateTest::initTestCase()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY2(QFile::exists(QStringLiteral(ORVOUPDATE_BINARY)), ORVOUPDATE_BINARY);
}

void OrvoupdateTest::init()
{
    m_root = new QTemporaryDir;
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(temp()));
    QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), prog() + "/orvoupdate"));
}

void OrvoupdateTest::cleanup()
{
    delete m_root;
    m_root = nullptr;
}

int OrvoupdateTest::runUpdater(const QStringList &args, const QString &workingDir, qint64 *elapsedMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(prog() + "/orvoupdate", args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void OrvoupdateTest::malformedCommandLineTouchesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("two") << QStringList{"a.txt", ""};
    QTest::newRow("four") << QStringList{"a.txt", "", "1", "b.txt"};
    QTest::newRow("five") << QStringList{"a.txt", "", "1", "b.txt", "sub"};
}

void OrvoupdateTest::malformedCommandLineTouchesNothing()
{
    QFETCH(QStringList, args);
    QVERIFY(FileTree::writeFile(temp() + "/a.txt", "a"));
    QVERIFY(FileTree::writeFile(temp() + "/b.txt", "b"));
    const auto before = FileTree::snapshot(m_root->path());

    qint64 elapsed = 0;
    QCOMPARE(runUpdater(args, prog(), &elapsed), 0);
    // The pause for the client to quit comes first, whatever the arguments.
    QVERIFY2(elapsed >= 500, qPrintable(QString::number(elapsed)));
    QCOMPARE(FileTree::snapshot(m_root->path()), before);
}

void OrvoupdateTest::installsIntoItsOwnFolder()
{
    const QString elsewhere = m_root->path() + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    const QString name = QString::fromUtf8("更新 說明.txt");
    QVERIFY(FileTree::writeFile(temp() + "/core.dll", "core"));
    QVERIFY(FileTree::writeFile(temp() + '/' + name, "notes"));
    QVERIFY(FileTree::writeFile(prog() + "/core.dll", "old core"));
    QVERIFY(FileTree::writeFile(temp() + "/setup.sh",
                                "#!/bin/sh\nsleep 0.2\necho installed > '" + prog().toUtf8() + "/installed'\nexit 7\n",
                                true));
    QVERIFY(FileTree::writeFile(temp() + "/odd.sh",
                                "#!/bin/sh\necho ran > '" + prog().toUtf8() + "/odd-ran'\n", true));

    const QStringList args{"core.dll", "", "1",
                           name, QString::fromUtf8("文档/help"), "1",
                           "setup.sh", "", "0",
                           "odd.sh", "", "x",
                           "core.dll", "../elsewhere", "1"};
    QCOMPARE(runUpdater(args, elsewhere), 0);

    QCOMPARE(FileTree::readFile(prog() + "/core.dll"), QByteArray("core"));
    QCOMPARE(FileTree::readFile(prog() + QString::fromUtf8("/文档/help/") + name), QByteArray("notes"));
    QCOMPARE(FileTree::readFile(prog() + "/installed"), QByteArray("installed\n"));
    QVERIFY(!QFile::exists(prog() + "/odd-ran"));
    // Nothing lands in the current directory or next to the program folder.
    QVERIFY(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(OrvoupdateTest)
#include "OrvoupdateTest.moc"
