#include "KillAtCall.h"
#include "UpdateJournal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

// The shipped updater installs an update of three files, one of them the
// shipped client, and is killed at each of its file-changing calls in
// turn. After every kill the shipped client is started as a user starts
// it: it must come up (paint its main window) and, once it has, the folder
// must hold the old version whole or the new one whole, with nothing of
// the install left beside it.
class InstallKillsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killAtEveryCallLeavesAStartableWholeVersion();
    void killAtEveryCallOfTheRecoveryLeavesAStartableWholeVersion_data();
    void killAtEveryCallOfTheRecoveryLeavesAStartableWholeVersion();

private:
    struct File {
        QString relative; // in the program folder
        QByteArray oldBytes; // empty: not in the old version
        QByteArray newBytes;
    };

    // A program folder with the old version and the downloaded new one.
    bool makeFolder(const QString &prog) const;
    // "old", "new", or what is wrong with the folder.
    QString version(const QString &prog) const;
    static QStringList leftovers(const QString &prog);
    // The client's, with the probe that ends it at its first paint.
    static QProcessEnvironment clientEnvironment(const QString &home);
    QStringList updaterArguments() const;
    class KilledRun;
    // Runs them, a few at once; what went wrong in any of them.
    QStringList runAll(std::vector<std::unique_ptr<KilledRun>> runs);

    QTemporaryDir m_root;
    QVector<File> m_files;
    QByteArray m_table;
    QStringList m_calls;
    // The model, from the whole install's calls: the journal is first put
    // in place at call firstJournal; the install goes through once call
    // committedAt (the journal saying every file is staged) is made, and
    // call firstReplace puts the first new file over its old one.
    long m_firstJournal = 0;
    long m_committedAt = 0;
    long m_firstReplace = 0;
};

void InstallKillsTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY2(QFileInfo::exists(KillAtCall::library()), qPrintable(KillAtCall::library()));
    QFile client(QStringLiteral(ORVO_PROGRAM));
    QVERIFY2(client.open(QIODevice::ReadOnly), ORVO_PROGRAM);
    const QByteArray program = client.readAll();
    QFile table(QFileInfo(client.fileName()).absolutePath() + QStringLiteral("/data.db"));
    if (table.open(QIODevice::ReadOnly))
        m_table = table.readAll();

    // Bytes that tell the files and versions apart everywhere.
    auto bytes = [](quint64 seed, int size) {
        QByteArray out(size, Qt::Uninitialized);
        quint64 x = seed * 0x9E3779B97F4A7C15ull + 1;
        for (int i = 0; i + 8 <= size; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            memcpy(out.data() + i, &x, 8);
        }
        return out;
    };
    const int size = 3 * 1024 * 1024 + 123;
    // The new client is the same program with bytes after its end, which
    // the loader does not read.
    m_files = {{QStringLiteral("Orvo"), program, program + bytes(1, 1024 * 1024)},
               {QStringLiteral("lib/libcore.so"), bytes(2, size), bytes(3, size + 17)},
               {QStringLiteral("plugins/extra/libx.so"), QByteArray(), bytes(4, size)}};

    // The whole install once, counting its calls.
    const QString trace = m_root.path() + QStringLiteral("/calls");
    const QString prog = m_root.path() + QStringLiteral("/whole/prog");
    QVERIFY(makeFolder(prog));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(KillAtCall::armed(env, 0, prog, trace));
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(prog + QStringLiteral("/orvoupdate"), updaterArguments());
    QVERIFY(run.waitForFinished(120000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(version(prog), QStringLiteral("new"));
    QCOMPARE(leftovers(prog), QStringList());
    m_calls = KillAtCall::calls(trace);
    QVERIFY(!m_calls.isEmpty());
    QVERIFY2(!m_calls.contains(QString()), "a call was not numbered");

    // The journal that says every file is staged is the last one put in
    // place before the first old file is touched.
    const QString journal = QStringLiteral("/orvoupdate.journal");
    long lastJournal = 0;
    for (int i = 0; i < m_calls.size() && !m_firstReplace; ++i) {
        const QStringList words = m_calls.at(i).split(QLatin1Char(' '));
        const QString call = words.value(0);
        const QString to = words.value(2);
        if ((call == QLatin1String("rename") || call == QLatin1String("link")) && to.endsWith(journal)) {
            lastJournal = i + 1;
            if (!m_firstJournal)
                m_firstJournal = i + 1;
        }
        if (call == QLatin1String("link") && to.endsWith(QLatin1String(".orvoupdate-old")) && !m_committedAt)
            m_committedAt = lastJournal;
        if (call == QLatin1String("rename") && words.value(1).endsWith(QLatin1String(".orvoupdate-new"))) {
            if (!m_committedAt)
                m_committedAt = lastJournal;
            m_firstReplace = i + 1;
        }
    }
    QVERIFY2(m_committedAt > 0 && m_firstReplace > m_committedAt, qPrintable(m_calls.join(QLatin1Char('\n'))));
}

bool InstallKillsTest::makeFolder(const QString &prog) const
{
    if (!QDir().mkpath(prog + QStringLiteral("/updateTemp")) || !QDir().mkpath(prog + QStringLiteral("/plugins")))
        return false;
    auto write = [](const QString &path, const QByteArray &content, bool executable) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            return false;
        if (executable)
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return true;
    };
    for (const File &f : m_files) {
        const bool executable = f.relative == QLatin1String("Orvo");
        if (!f.oldBytes.isEmpty() && !write(prog + QLatin1Char('/') + f.relative, f.oldBytes, executable))
            return false;
        if (!write(prog + QStringLiteral("/updateTemp/") + QFileInfo(f.relative).fileName(), f.newBytes, executable))
            return false;
    }
    if (!m_table.isEmpty() && !write(prog + QStringLiteral("/data.db"), m_table, false))
        return false;
    // Nothing answers on the discard port: the client stays local.
    if (!write(prog + QStringLiteral("/network.config"),
               "<orvoSettings><setting key=\"ServerName\" value=\"127.0.0.1\"/>"
               "<setting key=\"ServerNameTest\" value=\"127.0.0.1\"/>"
               "<setting key=\"ServerPort\" value=\"9\"/><setting key=\"ServerPortTest\" value=\"9\"/>"
               "</orvoSettings>\n",
               false))
        return false;
    return QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), prog + QStringLiteral("/orvoupdate"));
}

QStringList InstallKillsTest::updaterArguments() const
{
    QStringList args;
    for (const File &f : m_files) {
        const QFileInfo info(f.relative);
        args << info.fileName() << (info.path() == QLatin1String(".") ? QString() : info.path())
             << QStringLiteral("1");
    }
    return args;
}

QString InstallKillsTest::version(const QString &prog) const
{
    int olds = 0, news = 0;
    QStringList wrong;
    for (const File &f : m_files) {
        QFile in(prog + QLatin1Char('/') + f.relative);
        const bool there = in.open(QIODevice::ReadOnly);
        const QByteArray bytes = there ? in.readAll() : QByteArray();
        const bool isNew = there && bytes == f.newBytes;
        const bool isOld = f.oldBytes.isEmpty() ? !there : there && bytes == f.oldBytes;
        news += isNew;
        olds += isOld;
        if (!isNew && !isOld)
            wrong << f.relative + (there ? QStringLiteral(" (neither version)") : QStringLiteral(" (missing)"));
    }
    if (!wrong.isEmpty())
        return QStringLiteral("neither version: ") + wrong.join(QStringLiteral(", "));
    if (olds == m_files.size())
        return QStringLiteral("old");
    if (news == m_files.size())
        return QStringLiteral("new");
    return QStringLiteral("a mix: %1 old, %2 new").arg(olds).arg(news);
}

QStringList InstallKillsTest::leftovers(const QString &prog)
{
    QStringList out;
    QDirIterator it(prog, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.contains(QLatin1String("orvoupdate-")) || name.startsWith(QLatin1String("orvoupdate.journal")))
            out << path;
    }
    if (QFileInfo::exists(prog + QStringLiteral("/plugins/extra"))
        && !QFileInfo::exists(prog + QStringLiteral("/plugins/extra/libx.so")))
        out << prog + QStringLiteral("/plugins/extra");
    return out;
}

QProcessEnvironment InstallKillsTest::clientEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    // Ends the client at the first paint of its main window.
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FONT_READ_PROBE));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("ORVO_FONT_READS_FILE"), home + QStringLiteral("/painted"));
    return env;
}

// One install killed at a call, then the client's start, driven by the
// test's event loop (QProcess is used from one thread only).
class InstallKillsTest::KilledRun : public QObject
{
public:
    // With recoveryAt, the client's first start after the kill is killed at
    // that call of its own (-1: not killed, its calls written to
    // recoveryTrace), and a second start is the one checked.
    KilledRun(InstallKillsTest *test, long at, const QString &expected, bool told, long recoveryAt = 0,
              const QString &recoveryTrace = QString())
        : m_test(test)
        , m_at(at)
        , m_expected(expected)
        , m_told(told)
        , m_recoveryAt(recoveryAt)
        , m_recoveryTrace(recoveryTrace)
    {
        m_base = test->m_root.path() + QStringLiteral("/run-%1-%2").arg(at).arg(recoveryAt);
        m_prog = m_base + QStringLiteral("/prog");
        m_home = m_base + QStringLiteral("/home");
        m_where = QStringLiteral("killed at call %1 of %2 (%3): ")
                      .arg(at)
                      .arg(test->m_calls.size())
                      .arg(test->m_calls.value(int(at - 1)));
        if (recoveryAt > 0)
            m_where += QStringLiteral("the client's recovery killed at its call %1: ").arg(recoveryAt);
    }

    bool done() const { return m_done; }
    QString result() const { return m_result; }

    void start()
    {
        QDir().mkpath(m_home);
        if (!m_test->makeFolder(m_prog))
            return end(QStringLiteral("folder not made"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_updater.setProcessEnvironment(KillAtCall::armed(env, m_at, m_prog));
        m_updater.setProcessChannelMode(QProcess::MergedChannels);
        connect(&m_updater, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [this] { updaterEnded(); });
        connect(&m_updater, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                end(QStringLiteral("the updater did not start: ") + m_updater.errorString());
        });
        m_updater.start(m_prog + QStringLiteral("/orvoupdate"), m_test->updaterArguments());
    }

private:
    void updaterEnded()
    {
        if (m_updater.exitStatus() != QProcess::CrashExit)
            return end(QStringLiteral("the updater was not killed but ended with %1: %2")
                           .arg(m_updater.exitCode())
                           .arg(QString::fromLocal8Bit(m_updater.readAll().right(2000))));
        if (m_recoveryAt == 0)
            return startClient();
        m_recovery.setProcessEnvironment(
            KillAtCall::armed(clientEnvironment(m_home), qMax(0L, m_recoveryAt), m_prog, m_recoveryTrace));
        m_recovery.setWorkingDirectory(m_home);
        connect(&m_recovery, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
            if (m_recoveryAt > 0 && m_recovery.exitStatus() != QProcess::CrashExit)
                return end(QStringLiteral("the recovery was not killed"));
            if (m_recoveryAt < 0 && !QFileInfo::exists(m_home + QStringLiteral("/painted")))
                return end(QStringLiteral("the client did not paint its main window"));
            QFile::remove(m_home + QStringLiteral("/painted"));
            startClient();
        });
        connect(&m_recovery, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                end(QStringLiteral("the client could not be started: ") + m_recovery.errorString());
        });
        m_recovery.start(m_prog + QStringLiteral("/Orvo"), QStringList());
    }

    void startClient()
    {
        m_client.setProcessEnvironment(clientEnvironment(m_home));
        m_client.setWorkingDirectory(m_home);
        connect(&m_client, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [this] { clientEnded(); });
        connect(&m_client, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                end(QStringLiteral("the client could not be started: ") + m_client.errorString());
        });
        m_client.start(m_prog + QStringLiteral("/Orvo"), QStringList());
    }

    void clientEnded()
    {
        if (!QFileInfo::exists(m_home + QStringLiteral("/painted")))
            return end(QStringLiteral("the client ended without painting its main window: ")
                       + QString::fromLocal8Bit(m_client.readAllStandardError().right(2000)));
        const QString found = m_test->version(m_prog);
        if (found != m_expected)
            return end(QStringLiteral("found %1 where %2 was due").arg(found, m_expected));
        const QStringList left = leftovers(m_prog);
        if (!left.isEmpty())
            return end(QStringLiteral("left behind: ") + left.join(QStringLiteral(", ")));
        // The client's log (under the folder it was started from) tells an
        // update it took back.
        QFile log(m_home + QStringLiteral("/logs/logorvo.txt"));
        const bool told = log.open(QIODevice::ReadOnly) && log.readAll().contains("the last update was rolled back");
        if (m_recoveryAt == 0 && told != m_told)
            return end(m_told ? QStringLiteral("the client's log does not tell the update was taken back")
                              : QStringLiteral("the client's log tells of an update taken back"));
        QDir(m_base).removeRecursively();
        end(QString());
    }

    void end(const QString &failure)
    {
        if (m_done)
            return;
        m_done = true;
        m_result = failure.isEmpty() ? failure : m_where + failure;
    }

    InstallKillsTest *m_test;
    long m_at;
    QString m_expected;
    bool m_told;
    long m_recoveryAt;
    QString m_recoveryTrace;
    QString m_base, m_prog, m_home, m_where;
    QProcess m_updater;
    QProcess m_recovery;
    QProcess m_client;
    bool m_done = false;
    QString m_result;
};

QStringList InstallKillsTest::runAll(std::vector<std::unique_ptr<KilledRun>> runs)
{
    const int parallel = qBound(1, QThread::idealThreadCount(), 4);
    QStringList failures;
    std::vector<std::unique_ptr<KilledRun>> running;
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && int(running.size()) < parallel) {
            running.push_back(std::move(runs.at(next++)));
            running.back()->start();
        }
        // Each run is bounded by the processes it waits for: the updater
        // dies or ends, the client paints or ends.
        if (!QTest::qWaitFor([&] { return running.front()->done(); }, 300000)) {
            failures << QStringLiteral("a run did not end");
            break;
        }
        for (auto it = running.begin(); it != running.end();) {
            if ((*it)->done()) {
                if (!(*it)->result().isEmpty())
                    failures << (*it)->result();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    return failures;
}

void InstallKillsTest::killAtEveryCallLeavesAStartableWholeVersion()
{
    std::vector<std::unique_ptr<KilledRun>> runs;
    for (long at = 1; at <= m_calls.size(); ++at) {
        // Taken back, and so told, once a journal was there to say what.
        const bool told = at > m_firstJournal && at <= m_committedAt;
        runs.emplace_back(new KilledRun(this, at, at > m_committedAt ? QStringLiteral("new") : QStringLiteral("old"),
                                        told));
    }
    const QStringList failures = runAll(std::move(runs));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void InstallKillsTest::killAtEveryCallOfTheRecoveryLeavesAStartableWholeVersion_data()
{
    QTest::addColumn<int>("which");
    // All files staged, the journal not yet saying so: taken back.
    QTest::newRow("staged") << 0;
    // The first new file in place, the others staged: finished.
    QTest::newRow("replacing") << 1;
}

// The client's own start, which settles what the kill left, killed at each
// of its calls on the program folder until it is settled; the next start
// still finds one whole version.
void InstallKillsTest::killAtEveryCallOfTheRecoveryLeavesAStartableWholeVersion()
{
    QFETCH(int, which);
    const long at = which == 0 ? m_committedAt : m_firstReplace + 1;
    const QString expected = which == 0 ? QStringLiteral("old") : QStringLiteral("new");
    const QString trace = m_root.path() + QStringLiteral("/recovery-%1").arg(which);
    {
        std::vector<std::unique_ptr<KilledRun>> counting;
        counting.emplace_back(new KilledRun(this, at, expected, false, -1, trace));
        const QStringList failures = runAll(std::move(counting));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
    // The recovery's calls are those on the install's files, its journal
    // and its note; the client's own files come after.
    const QStringList calls = KillAtCall::calls(trace);
    long last = 0;
    for (int i = 0; i < calls.size(); ++i) {
        if (calls.at(i).contains(QLatin1String("orvoupdate")) || calls.at(i).contains(QLatin1String("/plugins/extra")))
            last = i + 1;
    }
    QVERIFY2(last > 0, qPrintable(calls.join(QLatin1Char('\n'))));
    qInfo("the recovery after call %ld of the install makes %ld calls", at, last);
    std::vector<std::unique_ptr<KilledRun>> runs;
    for (long j = 1; j <= last; ++j)
        runs.emplace_back(new KilledRun(this, at, expected, false, j));
    const QStringList failures = runAll(std::move(runs));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(InstallKillsTest)
#include "InstallKillsTest.moc"
