#include "LogHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <random>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QRegularExpression stampAt(R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2})");
constexpr int kStamp = 19;
// The shipped rotation, written out: a log file of 10 MiB at most, 5 old ones.
constexpr qint64 kFileBytes = 10 * 1024 * 1024;
constexpr int kOldFiles = 5;

// One message given to the handler, and what its entry holds after the
// time stamp (the level, the text, for warnings the place in the source).
struct Sent
{
    QtMsgType type;
    QString message;

    QByteArray afterStamp() const
    {
        const char* level = type == QtDebugMsg ? "Debug" : type == QtInfoMsg ? "Info"
                          : type == QtWarningMsg ? "Warning" : "Critical";
        QString text = QStringLiteral(" %1: %2").arg(QLatin1String(level), message);
        if (type == QtWarningMsg || type == QtCriticalMsg)
            text += QStringLiteral(" (src/a.cpp:42, void f())");
        return (text + QLatin1Char('\n')).toUtf8();
    }
};

const QMessageLogContext& sourceContext()
{
    static const QMessageLogContext context("src/a.cpp", 42, "void f()", "default");
    return context;
}

// The log's files from the oldest to the newest: "<log>.N" … "<log>.1",
// then the log itself. Names of anything else in the folder go to *strays.
QStringList filesByAge(const QString& log, int oldFiles, QStringList* strays)
{
    const QFileInfo info(log);
    QStringList expected{info.fileName()};
    for (int i = 1; i <= oldFiles; ++i)
        expected << info.fileName() + QLatin1Char('.') + QString::number(i);
    for (const QString& name : QDir(info.path()).entryList(QDir::Files))
        if (!expected.contains(name))
            *strays << name;
    QStringList files;
    for (int i = oldFiles; i >= 1; --i)
        if (QFileInfo::exists(log + QLatin1Char('.') + QString::number(i)))
            files << log + QLatin1Char('.') + QString::number(i);
    if (QFileInfo::exists(log))
        files << log;
    return files;
}

// What must hold of the log's files after the messages `sent`, each of
// whose texts begins with "#<its index> ", were handled in that order: the
// files hold whole entries, the newest ones in order and none twice, the
// last one sent last; a file past the size holds one entry, a file was left
// only when the next entry did not fit, and entries were dropped only once
// every old file was there.
QString checkRotation(const QString& log, qint64 fileBytes, int oldFiles, const QVector<Sent>& sent)
{
    QStringList strays;
    const QStringList files = filesByAge(log, oldFiles, &strays);
    if (!strays.isEmpty())
        return QStringLiteral("files beyond the kept ones: ") + strays.join(QLatin1Char(' '));
    if (files.isEmpty())
        return QStringLiteral("no log file");
    int next = -1;
    int first = -1;
    for (int f = 0; f < files.size(); ++f) {
        const QByteArray bytes = contents(files.at(f));
        int pos = 0;
        int entries = 0;
        while (pos < bytes.size()) {
            if (!stampAt.match(QString::fromLatin1(bytes.mid(pos, kStamp)), 0, QRegularExpression::NormalMatch,
                               QRegularExpression::AnchoredMatchOption).hasMatch())
                return QStringLiteral("%1: no time stamp at byte %2").arg(files.at(f)).arg(pos);
            if (next < 0) {
                // The oldest entry kept names its index.
                const int hash = bytes.indexOf('#', pos);
                const int space = bytes.indexOf(' ', hash);
                next = first = bytes.mid(hash + 1, space - hash - 1).toInt();
                if (next < 0 || next >= sent.size())
                    return QStringLiteral("unknown first entry");
            }
            if (next >= sent.size())
                return QStringLiteral("%1: more entries than were sent").arg(files.at(f));
            const QByteArray want = sent.at(next).afterStamp();
            if (bytes.mid(pos + kStamp, want.size()) != want)
                return QStringLiteral("%1: entry %2 is not whole or out of order at byte %3")
                    .arg(files.at(f)).arg(next).arg(pos);
            pos += kStamp + want.size();
            ++entries;
            ++next;
        }
        if (bytes.size() > fileBytes && entries != 1)
            return QStringLiteral("%1 holds %2 bytes in %3 entries").arg(files.at(f)).arg(bytes.size()).arg(entries);
        if (f + 1 < files.size() && next < sent.size()
            && bytes.size() + kStamp + sent.at(next).afterStamp().size() <= fileBytes)
            return QStringLiteral("%1 was left with room for the next entry").arg(files.at(f));
        if (entries == 0 && f + 1 < files.size())
            return QStringLiteral("%1 is an empty old file").arg(files.at(f));
    }
    if (next != sent.size())
        return QStringLiteral("the newest entry kept is %1 of %2").arg(next - 1).arg(sent.size());
    if (first > 0 && files.size() != oldFiles + 1)
        return QStringLiteral("entries dropped with only %1 files").arg(files.size());
    return QString();
}

// A text of random characters: letters, spaces, placeholders, Chinese,
// line ends.
QString randomText(std::mt19937& random, int length)
{
    static const QString pool = QString::fromUtf8("abcxyz ABC 0123 %1 %% 设备报警 é\n");
    std::uniform_int_distribution<int> pick(0, pool.size() - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += pool.at(pick(random));
    return text;
}

// What a killed writer leaves: every line whole but a cut one at the very
// end of the newest file, the entries of each run consecutive, the runs in
// order, a new run from its first entry on, no file past the size.
QString checkAfterKill(const QString& log, qint64 fileBytes, int oldFiles, int* lastRun)
{
    static const QRegularExpression entry(
        R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} (Debug|Warning): run (\d+) entry (\d+) p*( \(:0, \))?$)");
    QStringList strays;
    const QStringList files = filesByAge(log, oldFiles, &strays);
    if (!strays.isEmpty())
        return QStringLiteral("files beyond the kept ones: ") + strays.join(QLatin1Char(' '));
    int run = 0, index = 0;
    for (int f = 0; f < files.size(); ++f) {
        const QByteArray bytes = contents(files.at(f));
        if (bytes.size() > fileBytes)
            return QStringLiteral("%1 holds %2 bytes").arg(files.at(f)).arg(bytes.size());
        QList<QByteArray> lines = bytes.split('\n');
        // After the last line end: empty, or the entry the kill cut short.
        const QByteArray rest = lines.takeLast();
        if (!rest.isEmpty() && f + 1 < files.size())
            return QStringLiteral("%1 ends in a cut entry").arg(files.at(f));
        for (const QByteArray& line : qAsConst(lines)) {
            const QRegularExpressionMatch m = entry.match(QString::fromUtf8(line));
            if (!m.hasMatch())
                return QStringLiteral("%1: not a whole entry: %2").arg(files.at(f), QString::fromUtf8(line.left(80)));
            const int r = m.captured(2).toInt(), i = m.captured(3).toInt();
            const bool follows = (r == run && i == index + 1) || (r > run && (i == 1 || run == 0));
            if (!follows)
                return QStringLiteral("run %1 entry %2 after run %3 entry %4").arg(r).arg(i).arg(run).arg(index);
            run = r;
            index = i;
        }
    }
    *lastRun = run;
    return QString();
}

// The newest entry of the run the log's files hold, 0 for none.
int newestEntry(const QString& log, int oldFiles, int run)
{
    const QRegularExpression entry(QStringLiteral(" run %1 entry (\\d+) ").arg(run));
    QStringList strays;
    QStringList files = filesByAge(log, oldFiles, &strays);
    while (!files.isEmpty()) {
        const QByteArray bytes = contents(files.takeLast());
        const int end = bytes.lastIndexOf('\n');
        const QRegularExpressionMatch m =
            entry.match(QString::fromUtf8(bytes.mid(bytes.lastIndexOf('\n', end - 1) + 1, end)));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

} // namespace

class TestLogHandler : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString freshLog(const QString& name)
    {
        QDir(m_dir.path()).mkpath(name);
        const QString path = m_dir.filePath(name + QStringLiteral("/logorvo.txt"));
        if (!openLogFile(path))
            return QString();
        return path;
    }

private slots:
    void cleanup() { setLogRotationForTests(0, 0); }

    // Every level gives the same time stamp, and a space after it.
    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("pattern");
        const QString stamp = R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2})";
        QTest::newRow("debug") << int(QtDebugMsg) << "^" + stamp + " Debug: m%1 50%\n$";
        QTest::newRow("info") << int(QtInfoMsg) << "^" + stamp + " Info: m%1 50%\n$";
        QTest::newRow("warning") << int(QtWarningMsg)
                                 << "^" + stamp + R"( Warning: m%1 50% \(src/a\.cpp:42, void f\(\)\)\n$)";
        QTest::newRow("critical") << int(QtCriticalMsg)
                                  << "^" + stamp + R"( Critical: m%1 50% \(src/a\.cpp:42, void f\(\)\)\n$)";
    }

    void lineFormats()
    {
        QFETCH(int, type);
        QFETCH(QString, pattern);
        const QString path = freshLog(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(!path.isEmpty());
        // Placeholders inside the message must come out unchanged.
        logMessageHandler(QtMsgType(type), sourceContext(), QStringLiteral("m%1 50%"));
        const QString text = QString::fromUtf8(contents(path));
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
    }

    void warningWithoutContext()
    {
        const QString path = freshLog("nocontext");
        logMessageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("bare"));
        // No source place recorded (a Release build): no empty "(:0, )".
        QVERIFY(contents(path).endsWith(" Warning: bare\n"));
    }

    void nonAsciiMessage()
    {
        const QString path = freshLog("utf8");
        logMessageHandler(QtDebugMsg, QMessageLogContext(), QString::fromUtf8("设备 ok"));
        QVERIFY(contents(path).endsWith(QString::fromUtf8(" Debug: 设备 ok\n").toUtf8()));
    }

    // Appended to, never truncated; an entry a crash cut short is dropped.
    void reopenedLogKeepsWholeEntries_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("whole") << QByteArray("2026.01.02 03:04:05 Debug: old\n")
                               << QByteArray("2026.01.02 03:04:05 Debug: old\n");
        QTest::newRow("cut") << QByteArray("2026.01.02 03:04:05 Debug: old\n2026.01.02 03:0")
                             << QByteArray("2026.01.02 03:04:05 Debug: old\n");
        QTest::newRow("only a cut one") << QByteArray("2026.01.02 03:0") << QByteArray();
        QTest::newRow("cut long one") << QByteArray("2026.01.02 03:04:05 Debug: old\n") + QByteArray(10000, 'x')
                                      << QByteArray("2026.01.02 03:04:05 Debug: old\n");
    }

    void reopenedLogKeepsWholeEntries()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, kept);
        QDir(m_dir.path()).mkpath(QTest::currentDataTag());
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + "/logorvo.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        QVERIFY(openLogFile(path));
        logMessageHandler(QtInfoMsg, QMessageLogContext(), QStringLiteral("newer"));
        const QByteArray all = contents(path);
        QVERIFY2(all.startsWith(kept) && all.indexOf(" Info: newer\n") == kept.size() + kStamp, all.left(200));
    }

    // Generated messages of every length against the rules the files must
    // keep, for file sizes and numbers of old files drawn at random.
    void rotatesIntoWholeFilesInOrder()
    {
        std::mt19937 random(20260117);
        for (int round = 0; round < 60; ++round) {
            const qint64 fileBytes = std::uniform_int_distribution<int>(64, 4096)(random);
            const int oldFiles = std::uniform_int_distribution<int>(1, 6)(random);
            const int count = std::uniform_int_distribution<int>(1, 700)(random);
            const QString path = freshLog(QStringLiteral("generated%1").arg(round));
            QVERIFY(!path.isEmpty());
            setLogRotationForTests(fileBytes, oldFiles);
            QVector<Sent> sent;
            static const QtMsgType types[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
            for (int i = 0; i < count; ++i) {
                // Now and then one longer than a whole file.
                const int length = std::uniform_int_distribution<int>(0, int(fileBytes / 4))(random)
                    + (random() % 20 == 0 ? int(fileBytes) : 0);
                sent.append({types[random() % 4],
                             QStringLiteral("#%1 ").arg(i) + randomText(random, length)});
                logMessageHandler(sent.last().type, sourceContext(), sent.last().message);
            }
            const QString why = checkRotation(path, fileBytes, oldFiles, sent);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("round %1 (%2 bytes, %3 old files, %4 messages): %5")
                                                   .arg(round).arg(fileBytes).arg(oldFiles).arg(count).arg(why)));
        }
    }

    // Three million messages at the real sizes: a bounded number of files,
    // each whole, the newest messages kept in order, the last one last.
    void threeMillionMessages()
    {
        const QString path = freshLog("million");
        QVERIFY(!path.isEmpty());
        constexpr int count = 3000000;
        for (int i = 1; i <= count; ++i)
            logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("message number %1 end").arg(i));
        QStringList strays;
        const QStringList files = filesByAge(path, kOldFiles, &strays);
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(' ')));
        QCOMPARE(files.size(), kOldFiles + 1);
        const QRegularExpression entry(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} Debug: message number (\d+) end$)");
        int last = 0;
        for (const QString& file : files) {
            const QByteArray bytes = contents(file);
            QVERIFY2(bytes.size() <= kFileBytes, qPrintable(file));
            QVERIFY2(bytes.endsWith('\n'), qPrintable(file));
            const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
            for (const QByteArray& line : lines) {
                const QRegularExpressionMatch m = entry.match(QString::fromLatin1(line));
                QVERIFY2(m.hasMatch(), line.constData());
                const int n = m.captured(1).toInt();
                QVERIFY2(last == 0 || n == last + 1, qPrintable(QStringLiteral("%1 after %2").arg(n).arg(last)));
                last = n;
            }
        }
        QCOMPARE(last, count);
    }

    // A writer killed at random moments, its files looked at and the
    // writer started again each time: the files stay whole and in order.
    void killedWriterLeavesWholeFiles()
    {
        const QString folder = m_dir.filePath("killed");
        QVERIFY(QDir().mkpath(folder));
        const QString log = folder + "/logorvo.txt";
        constexpr qint64 fileBytes = 2000;
        constexpr int oldFiles = 3;
        std::mt19937 random(417);
        int lastRun = 0;
        for (int run = 1; run <= 40; ++run) {
            QProcess writer;
            writer.start(QStringLiteral(LOG_WRITER_HELPER),
                         {log, QString::number(fileBytes), QString::number(oldFiles), QString::number(run),
                          QString::number(random())});
            QVERIFY2(writer.waitForReadyRead(30000) && writer.readAll().startsWith("ready"), "the writer did not start");
            // Killed once it has written a random number of entries, at
            // whatever step it is then.
            const int entries = std::uniform_int_distribution<int>(1, 400)(random);
            // Bounded well above what a quiet machine needs: on a busy one
            // the writer's renames wait for the disk's write-back.
            // A look in the middle of a rotation can read an older file's
            // last line: the most seen so far is what the writer reached.
            int reached = 0;
            QTRY_VERIFY_WITH_TIMEOUT((reached = qMax(reached, newestEntry(log, oldFiles, run))) >= entries, 120000);
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QString why = checkAfterKill(log, fileBytes, oldFiles, &lastRun);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("after kill %1: %2").arg(run).arg(why)));
        }
        // The last run's entries were kept.
        QCOMPARE(lastRun, 40);
    }

    void concurrentWritersKeepLinesWhole()
    {
        const QString path = freshLog("threads");
        constexpr int threads = 4, perThread = 200;
        QList<QThread*> workers;
        for (int t = 0; t < threads; ++t) {
            workers.append(QThread::create([t]() {
                for (int i = 0; i < perThread; ++i)
                    logMessageHandler(QtDebugMsg, QMessageLogContext(),
                                      QStringLiteral("thread %1 line %2 end").arg(t).arg(i));
            }));
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(20000));
            delete w;
        }
        const QList<QByteArray> lines = contents(path).split('\n');
        int whole = 0;
        const QRegularExpression re(R"(^\S+ \S+ Debug: thread \d line \d+ end$)");
        for (const QByteArray& l : lines)
            if (re.match(QString::fromUtf8(l)).hasMatch())
                ++whole;
        QCOMPARE(whole, threads * perThread);
    }

    void openFailureKeepsPrevious()
    {
        const QString path = freshLog("keep");
        QVERIFY(!openLogFile(m_dir.filePath("missing/dir/log.txt")));
        logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("still here"));
        QVERIFY(contents(path).contains("still here"));
    }
};

QTEST_GUILESS_MAIN(TestLogHandler)
#include "tst_LogHandler.moc"
