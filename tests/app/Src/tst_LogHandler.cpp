#include "LogHandler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestLogHandler : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString freshLog(const char* name)
    {
        const QString path = m_dir.filePath(name);
        if (!openLogFile(path))
            return QString();
        return path;
    }

private slots:
    void cleanup() { setLogRewindThresholdForTests(0); }

    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("pattern");
        const QString shortStamp = R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2})";
        // Qt::TextDate, e.g. "Tue Dec 15 03:25:14 2026", with no separator after it.
        const QString textStamp = R"(\w{3} \w{3} +\d{1,2} \d{2}:\d{2}:\d{2} \d{4})";
        QTest::newRow("debug") << int(QtDebugMsg) << "^" + shortStamp + " Debug: m%1 50%\n$";
        QTest::newRow("info") << int(QtInfoMsg) << "^" + shortStamp + " Info: m%1 50%\n$";
        QTest::newRow("warning") << int(QtWarningMsg)
                                 << "^" + textStamp + R"(Warning: m%1 50% \(src/a\.cpp:42, void f\(\)\)\n$)";
        QTest::newRow("critical") << int(QtCriticalMsg)
                                  << "^" + textStamp + R"(Critical: m%1 50% \(src/a\.cpp:42, void f\(\)\)\n$)";
    }

    void lineFormats()
    {
        QFETCH(int, type);
        QFETCH(QString, pattern);
        const QString path = freshLog(QTest::currentDataTag());
        QVERIFY(!path.isEmpty());
        const QMessageLogContext ctx("src/a.cpp", 42, "void f()", "default");
        // Placeholders inside the message must come out unchanged.
        logMessageHandler(QtMsgType(type), ctx, QStringLiteral("m%1 50%"));
        const QString text = QString::fromUtf8(contents(path));
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
    }

    void warningWithoutContext()
    {
        const QString path = freshLog("nocontext");
        logMessageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("bare"));
        QVERIFY(contents(path).endsWith("Warning: bare (:0, )\n"));
    }

    void nonAsciiMessage()
    {
        const QString path = freshLog("utf8");
        logMessageHandler(QtDebugMsg, QMessageLogContext(), QString::fromUtf8("设备 ok"));
        QVERIFY(contents(path).endsWith(QString::fromUtf8(" Debug: 设备 ok\n").toUtf8()));
    }

    void rewindsAfterThreshold()
    {
        // Real value 999,999: the 1,000,000th message ends the file, the next
        // starts it again. Same rule with a small threshold.
        const QString path = freshLog("rewind");
        setLogRewindThresholdForTests(3);
        const QMessageLogContext ctx;
        for (int i = 1; i <= 4; ++i)
            logMessageHandler(QtDebugMsg, ctx, QStringLiteral("message number %1 padding padding").arg(i));
        QCOMPARE(logMessageCount(), 0);
        QByteArray text = contents(path);
        QVERIFY(text.trimmed().endsWith("message number 4 padding padding"));
        logMessageHandler(QtDebugMsg, ctx, QStringLiteral("five"));
        text = contents(path);
        // Written at the start; not truncated, older text remains after it.
        QVERIFY(text.left(40).contains(" Debug: five\n"));
        QVERIFY(text.contains("message number 4 padding padding"));
        QCOMPARE(logMessageCount(), 1);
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
