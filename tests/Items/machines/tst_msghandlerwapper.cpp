/*
 * Checks that one message wrapper serves the whole process, hands messages on to the handler it
 * replaced and emits them as a signal to receivers in the GUI thread. initTestCase() installs the
 * log handler before the first instance() call, so that this is the handler the wrapper takes over
 * from. The wrapper outlives the single tests; each test connects a local receiver or window,
 * whose connection ends when it is destroyed.
 */
#include "GMainWindow.h"
#include "MessageOut.h"
#include "MsgHandlerWapper.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Stands for the start-up code's log-file handler.
static QStringList logFile;
static void logFileHandler(QtMsgType, const QMessageLogContext &, const QString &text)
{
    logFile << text;
}

class Receiver : public QObject
{
    Q_OBJECT
public slots:
    // Notes the thread the slot runs in as well as the message. With echo set it logs from inside
    // the emission, which is how a test provokes a nested message.
    void take(QtMsgType type, const QString &text)
    {
        types << type;
        texts << text;
        threads << QThread::currentThread();
        if (echo)
            qDebug() << "echo of" << text;
    }

public:
    QList<QtMsgType> types;
    QStringList texts;
    QList<QThread *> threads;
    bool echo = false;
};

class TestMsgHandlerWapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneWrapperForTheProcess();
    void workerMessagesArriveQueued();
    void windowsShareTheWrapper();
    void messagesRaisedWhileEmittingAreDropped();

private:
    QTemporaryDir home;
};

void TestMsgHandlerWapper::initTestCase()
{
    qputenv("HOME", home.path().toLocal8Bit());
    qInstallMessageHandler(logFileHandler);
}

void TestMsgHandlerWapper::oneWrapperForTheProcess()
{
    QList<MsgHandlerWapper *> seen;
    QMutex lock;
    QList<QThread *> threads;
    for (int i = 0; i < 4; ++i) {
        threads << QThread::create([&] {
            MsgHandlerWapper *w = MsgHandlerWapper::instance();
            // Taken after instance(), so the lock guards only the list and the four calls can
            // still overlap.
            QMutexLocker l(&lock);
            seen << w;
        });
        threads.last()->start();
    }
    // Once every thread has been waited for, the list can be read without the lock.
    for (QThread *t : threads) {
        QVERIFY(t->wait(10000));
        delete t;
    }
    QCOMPARE(seen.size(), 4);
    for (MsgHandlerWapper *w : seen)
        QCOMPARE(w, MsgHandlerWapper::instance());
    // The application owns the wrapper even when a worker thread was the first to ask for it.
    QCOMPARE(MsgHandlerWapper::instance()->parent(), qApp);
}

void TestMsgHandlerWapper::workerMessagesArriveQueued()
{
    Receiver r;
    connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::message, &r, &Receiver::take);
    logFile.clear();
    QThread *worker = QThread::create([] { qWarning("from the worker"); });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;
    // The worker is done; only the event loop brings the message here.
    QVERIFY(r.texts.isEmpty());
    QTRY_COMPARE(r.texts, QStringList{QStringLiteral("from the worker")});
    QCOMPARE(r.types, QList<QtMsgType>{QtWarningMsg});
    // The slot ran in the receiver's thread although the message was raised in the worker.
    QCOMPARE(r.threads.first(), QThread::currentThread());
    // The handler it replaced still writes its log.
    QVERIFY(logFile.contains(QStringLiteral("from the worker")));
    qDebug("in the GUI thread");
    // Raised in the GUI thread, the message arrives during the qDebug call itself, so no waiting
    // is needed.
    QCOMPARE(r.texts.last(), QStringLiteral("in the GUI thread"));
}

void TestMsgHandlerWapper::windowsShareTheWrapper()
{
    GMainWindow first;
    GMainWindow second;
    logFile.clear();
    qDebug("to both panes");
    QVERIFY(first.messagePane()->toPlainText().contains(QLatin1String("to both panes")));
    QVERIFY(second.messagePane()->toPlainText().contains(QLatin1String("to both panes")));
    QVERIFY(logFile.contains(QStringLiteral("to both panes")));
}

void TestMsgHandlerWapper::messagesRaisedWhileEmittingAreDropped()
{
    Receiver r;
    r.echo = true;
    connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::message, &r, &Receiver::take);
    logFile.clear();
    // The slot logs again while this message is being emitted. Delivering that one too would call
    // the slot again without end, so only "once" may arrive.
    qDebug("once");
    QCOMPARE(r.texts, QStringList{QStringLiteral("once")});
    QCOMPARE(logFile.first(), QStringLiteral("once"));
    // A second message shows that the block on nested messages is lifted after the emission. A
    // count of 2 shows that no echo came in late.
    qDebug("twice");
    QCOMPARE(r.texts.last(), QStringLiteral("twice"));
    QCOMPARE(r.texts.size(), 2);
}

QTEST_MAIN(TestMsgHandlerWapper)
#include "tst_msghandlerwapper.moc"
