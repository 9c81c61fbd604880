// Settings written on a disk with no room, or with room for Qt's lock file
// but not for the content: the change is either on disk or told failed,
// and what the program reads afterwards is what the file holds.
#include "KillAtCall.h"
#include "RefusingDisk.h"
#include "TestSeed.h"
#include "SettingsWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <iterator>
#include <cstdio>
#include <sys/types.h>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {
const int Page = 4096;

// The file as a fresh reader sees it (Qt answers a second reader of the
// same path from memory, so a copy is read).
QString onDisk(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("c.ini")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(file.readAll()) < 0)
        return QStringLiteral("<no copy>");
    copy.close();
    return QSettings(copy.fileName(), QSettings::IniFormat).value(key, QStringLiteral("<none>")).toString();
}
// The model of the kill test: the state a writer's change number n sets.
// Even numbers fit the tiny disk, odd ones never do.
QString padFor(int n)
{
    return QString(n % 2 ? 60000 : 500 + (n * 37) % 1500, QLatin1Char('a' + n % 26));
}
const QString Kept(1200, QLatin1Char('k'));

// Every key and value of INI bytes as a fresh reader sees them: the model a
// change is held to.
QVariantMap freshValues(const QByteArray &bytes, QSettings::Status *status = nullptr)
{
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("fresh.ini")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return {{QStringLiteral("<no copy>"), 1}};
    copy.close();
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    QVariantMap out;
    for (const QString &key : settings.allKeys())
        out.insert(key, settings.value(key));
    if (status)
        *status = settings.status();
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sets one key as the runtime sets the language and holds the file to the
// model: every other key reads as it read, the key as set; or, refused,
// every byte as it was.
void changeOneKeyAgainstTheModel(const QByteArray &bytes, const QString &key, const QVariant &value)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runtime.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QSettings::Status status = QSettings::NoError;
    QVariantMap model = freshValues(bytes, &status);
    model.insert(key, value);
    bool changed = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        changed = SettingsWriter::change(settings, {{key, value}});
    }
    const QByteArray after = fileBytes(path);
    if (!changed) {
        QCOMPARE(after, bytes);
        return;
    }
    QCOMPARE(status, QSettings::NoError);
    const QVariantMap now = freshValues(after);
    QCOMPARE(now.keys(), model.keys());
    for (auto it = model.cbegin(); it != model.cend(); ++it)
        QVERIFY2(now.value(it.key()) == it.value() || now.value(it.key()).toString() == it.value().toString(),
                 qPrintable(QStringLiteral("key \"%1\" of %2").arg(it.key(), QString::fromLatin1(bytes.toBase64()))));
}

// The writer the kill test kills: changes the file through ever new
// settings objects, as the program's pages do, and says after each change
// whether it landed.
int keepChanging(const char *path)
{
    for (int n = 1;; ++n) {
        QSettings settings(QString::fromLocal8Bit(path), QSettings::IniFormat);
        const bool landed = SettingsWriter::change(settings, {{QStringLiteral("n"), n}, {QStringLiteral("pad"), padFor(n)}});
        std::printf("%s %d\n", landed ? "landed" : "refused", n);
        std::fflush(stdout);
    }
}
// The writer the enumerated kills stop: changes 1 to `count`, each through a
// new settings object, saying after each that it landed.
int changeTimes(const char *path, int count)
{
    for (int n = 1; n <= count; ++n) {
        QSettings settings(QString::fromLocal8Bit(path), QSettings::IniFormat);
        if (!SettingsWriter::change(settings, {{QStringLiteral("n"), n}, {QStringLiteral("pad"), padFor(2 * n)}}))
            return 1;
        std::printf("landed %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

class TestSettingsWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAtOnce()
    {
        QTemporaryDir dir;
        // In a folder that is not there yet, as a first start's settings.
        const QString path = dir.filePath(QStringLiteral("new/a.ini"));
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(SettingsWriter::change(settings, {{QStringLiteral("k"), 7}, {QStringLiteral("gone"), QVariant()}}));
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("7"));
        // Readers in this program see the change at once, in the object and
        // in a new one.
        QCOMPARE(settings.value(QStringLiteral("k")).toInt(), 7);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("k")).toInt(), 7);
        QVERIFY(SettingsWriter::change(settings, {{QStringLiteral("k"), QVariant()}}));
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("<none>"));
        QVERIFY(!QSettings(path, QSettings::IniFormat).contains(QStringLiteral("k")));
        // A change of the same length within the same moment is read too.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(SettingsWriter::change(settings, {{QStringLiteral("d"), i % 10}}));
            QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("d")).toInt(), i % 10);
        }
    }

    void otherKeysReadAsTheyRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A key of slashes beside an empty one: Qt lists both and writes one.
        QTest::newRow("found by fuzzing") << QByteArray::fromBase64("PTAbKC8KLz0A");
        QTest::newRow("two spellings of one key") << QByteArray("i18n=German\n%69%31%38n=Farsi\nScreenResolution=@Size(800 480)\n");
        QTest::newRow("a section of slashes") << QByteArray("[/]\n=x\n[General]\nReleaseVersion=402\n");
        QTest::newRow("no newline at the end") << QByteArray("ReleaseVersion=402");
        QTest::newRow("empty") << QByteArray();
    }

    void otherKeysReadAsTheyRead()
    {
        QFETCH(QByteArray, bytes);
        changeOneKeyAgainstTheModel(bytes, QStringLiteral("i18n"), QStringLiteral("English"));
    }

    void otherKeysReadAsTheyReadOverGeneratedFiles()
    {
        // Lines of the characters INI gives a meaning to, in any order.
        static const char *const Pieces[] = {"=", "/", "\\", "\n", "\r", "[", "]", "\"", ";", "%", "@", ",", " ",
                                             "\t", "#", "a", "i18n", "General", "0", "\x1b", "(", ")", "\xe9"};
        QRandomGenerator random(testSeed());
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes;
            const int pieces = random.bounded(24);
            for (int i = 0; i < pieces; ++i)
                bytes += random.bounded(8) == 0 ? QByteArray(1, '\0') : QByteArray(Pieces[random.bounded(int(std::size(Pieces)))]);
            changeOneKeyAgainstTheModel(bytes, QStringLiteral("i18n"), QStringLiteral("English"));
            if (QTest::currentTestFailed()) {
                qWarning("input %s", bytes.toBase64().constData());
                return;
            }
        }
    }

    void refusingDisk_data()
    {
        QTest::addColumn<int>("freePages");
        QTest::addColumn<int>("newLength");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no room at all") << 0 << 3 << false;
        // Qt's own sync would put an empty file in place here and report no
        // error; without room for a sibling beside the old file the change
        // is refused instead.
        QTest::newRow("room for the lock file only") << 1 << 3 << false;
        QTest::newRow("room for the lock file and a sibling") << 2 << 3 << true;
        // Qt puts a cut file in place, then an empty one on the way back.
        QTest::newRow("a value larger than the room") << 1 << 50000 << false;
    }

    void refusingDisk()
    {
        QFETCH(int, freePages);
        QFETCH(int, newLength);
        QFETCH(bool, stored);
        REFUSING_DISK_OR_SKIP();
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("tiny"));
        RefusingDisk::Mount tiny(dir, 16 * Page);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        const QString path = dir + QStringLiteral("/s.ini");
        const QString old(3000, QLatin1Char('o'));
        {
            QSettings first(path, QSettings::IniFormat);
            first.setValue(QStringLiteral("kept"), old);
            first.setValue(QStringLiteral("k"), QStringLiteral("old"));
        }
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("old"));
        const QByteArray oldBytes = RefusingDisk::contents(path);
        QVERIFY(RefusingDisk::fillUp(dir, freePages));

        const QString wanted = newLength == 3 ? QStringLiteral("new") : QString(newLength, QLatin1Char('n'));
        {
            QSettings settings(path, QSettings::IniFormat);
            QCOMPARE(SettingsWriter::change(settings, {{QStringLiteral("k"), wanted}}), stored);
        }
        if (!stored)
            QCOMPARE(RefusingDisk::contents(path), oldBytes);
        const QString now = stored ? wanted : QStringLiteral("old");
        QCOMPARE(onDisk(path, QStringLiteral("k")), now);
        QCOMPARE(onDisk(path, QStringLiteral("kept")), old);
        // A later reader in this program sees the same.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("k")).toString(), now);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("kept")).toString(), old);
    }

    // A writer killed at random moments on a disk that refuses every other
    // change: after each kill the file is whole, as the last change that
    // landed left it or as the change under way would.
    void killedWritesLeaveTheOldFileOrTheNew()
    {
        REFUSING_DISK_OR_SKIP();
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("tiny"));
        RefusingDisk::Mount tiny(dir, 32 * Page);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        const QString path = dir + QStringLiteral("/s.ini");
        {
            QSettings first(path, QSettings::IniFormat);
            QVERIFY(SettingsWriter::change(first, {{QStringLiteral("kept"), Kept}, {QStringLiteral("n"), 0},
                                                   {QStringLiteral("pad"), padFor(0)}}));
        }
        // Room for the lock, the file and one sibling of it.
        QVERIFY(RefusingDisk::fillUp(dir, 3));

        const quint32 seed = testSeed();
        QRandomGenerator random(seed);
        // What the file holds when a writer starts.
        int standing = 0;
        int refusedSeen = 0;
        int killedMidChange = 0;
        const int kills = 40;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--keep-changing"), path});
            QVERIFY(writer.waitForStarted(30000));
            // Killed after its first few changes, at a moment of no choosing.
            const int changes = 1 + random.bounded(6);
            int lastLanded = -1;
            int lastSeen = 0;
            QByteArray out;
            while (lastSeen < changes) {
                // A writer killed between making the settings' lock file and
                // writing its owner into it leaves a lock Qt takes for stale
                // only after 30 s.
                QVERIFY2(writer.waitForReadyRead(120000), "the writer said nothing");
                out += writer.readAllStandardOutput();
                while (out.contains('\n')) {
                    const int end = out.indexOf('\n');
                    const QList<QByteArray> words = out.left(end).split(' ');
                    out.remove(0, end + 1);
                    QCOMPARE(words.size(), 2);
                    lastSeen = words.at(1).toInt();
                    if (words.at(0) == "landed")
                        lastLanded = lastSeen;
                    else
                        ++refusedSeen;
                }
            }
            // The kill lands somewhere in the changes that follow.
            QThread::usleep(random.bounded(3000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(30000));
            out += writer.readAllStandardOutput();
            for (const QByteArray &line : out.split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() == 2) {
                    lastSeen = words.at(1).toInt();
                    if (words.at(0) == "landed")
                        lastLanded = lastSeen;
                }
            }

            // The file as a fresh reader sees it.
            const int n = onDisk(path, QStringLiteral("n")).toInt();
            const QString state = QStringLiteral("kill %1: n=%2 after %3 landed, %4 told")
                                      .arg(kill).arg(onDisk(path, QStringLiteral("n"))).arg(lastLanded).arg(lastSeen);
            QVERIFY2(onDisk(path, QStringLiteral("kept")) == Kept, qPrintable(state));
            QVERIFY2(onDisk(path, QStringLiteral("pad")) == padFor(n), qPrintable(state));
            // The last change that landed, or the one under way.
            const int floor = lastLanded >= 0 ? lastLanded : standing;
            QVERIFY2(n == floor || (n == lastSeen + 1 && n % 2 == 0), qPrintable(state));
            killedMidChange += n == lastSeen + 1 ? 1 : 0;
            standing = n;

            // What the killed writer left beside the file (Qt's half-made
            // sibling) takes the tiny disk's room; the next start begins
            // with the room it had.
            QDirIterator it(dir, {QStringLiteral("s.ini.*")}, QDir::Files | QDir::Hidden);
            while (it.hasNext()) {
                const QString leftover = it.next();
                if (!leftover.endsWith(QLatin1String(".lock")))
                    QFile::remove(leftover);
            }
        }
        qInfo("%d kills, %d of them during a change that then stood, %d refused changes seen", kills,
              killedMidChange, refusedSeen);
        QVERIFY(refusedSeen > 0);
    }

    // A writer of three changes killed at each of its file-changing calls in
    // turn: the file a fresh reader then sees holds, whole, the change of the
    // last rename that put it in place (the model), and no change the writer
    // said had landed is lost.
    void killAtEveryCallLeavesTheOldFileOrTheNew()
    {
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("settings"));
        const QString path = dir + QStringLiteral("/s.ini");
        const int changes = 3;
        auto reset = [&] {
            QDir(dir).removeRecursively();
            QSettings first(path, QSettings::IniFormat);
            return SettingsWriter::change(first, {{QStringLiteral("kept"), Kept}, {QStringLiteral("n"), 0},
                                                  {QStringLiteral("pad"), padFor(0)}});
        };
        auto runWriter = [&](long at, const QString &trace, QByteArray *out) {
            QProcess writer;
            writer.setProcessEnvironment(KillAtCall::armed(QProcessEnvironment::systemEnvironment(), at, dir, trace));
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--change-times"), path, QString::number(changes)});
            if (!writer.waitForFinished(60000))
                return QStringLiteral("the writer did not end");
            *out = writer.readAllStandardOutput();
            if (at == 0)
                return writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0 ? QString()
                                                                                              : QStringLiteral("failed");
            return writer.exitStatus() == QProcess::CrashExit ? QString() : QStringLiteral("not killed");
        };

        QVERIFY(reset());
        const QString trace = home.filePath(QStringLiteral("calls"));
        QByteArray out;
        QCOMPARE(runWriter(0, trace, &out), QString());
        QCOMPARE(onDisk(path, QStringLiteral("n")), QString::number(changes));
        const QStringList calls = KillAtCall::calls(trace);
        QVERIFY(!calls.isEmpty());
        const QString target = QStringLiteral(" ") + path;
        for (long at = 1; at <= calls.size(); ++at) {
            QVERIFY(reset());
            const QString where = QStringLiteral("killed at call %1 of %2 (%3)").arg(at).arg(calls.size()).arg(calls.at(int(at - 1)));
            QCOMPARE(runWriter(at, QString(), &out), QString());
            // The model: the change of the last rename onto the file before
            // the kill.
            int expected = 0;
            for (long i = 0; i + 1 < at; ++i)
                expected += calls.at(int(i)).startsWith(QLatin1String("rename ")) && calls.at(int(i)).endsWith(target);
            int landed = 0;
            for (const QByteArray &line : out.split('\n')) {
                if (line.startsWith("landed "))
                    landed = line.mid(7).toInt();
            }
            const QString state = where + QStringLiteral(": n=%1, %2 due, %3 told landed")
                                              .arg(onDisk(path, QStringLiteral("n"))).arg(expected).arg(landed);
            QVERIFY2(onDisk(path, QStringLiteral("n")) == QString::number(expected), qPrintable(state));
            QVERIFY2(expected >= landed, qPrintable(state));
            QVERIFY2(onDisk(path, QStringLiteral("kept")) == Kept, qPrintable(state));
            QVERIFY2(onDisk(path, QStringLiteral("pad")) == padFor(2 * expected), qPrintable(state));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--keep-changing") == 0)
        return keepChanging(argv[2]);
    if (argc == 4 && qstrcmp(argv[1], "--change-times") == 0)
        return changeTimes(argv[2], atoi(argv[3]));
    QCoreApplication app(argc, argv);
    TestSettingsWriter test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SettingsWriter.moc"
