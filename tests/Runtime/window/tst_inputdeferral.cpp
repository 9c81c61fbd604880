#include "InputDeferral.h"
#include "RowDeadline.h"
#include "TestSeed.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A widget that logs the input it takes.
class Recorder : public QWidget
{
public:
    Recorder(const QString &name, QStringList *log, QWidget *parent = nullptr)
        : QWidget(parent), name(name), log(log)
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(40, 40);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { *log << name + QStringLiteral(":press"); }
    void mouseReleaseEvent(QMouseEvent *) override { *log << name + QStringLiteral(":release"); }
    void keyPressEvent(QKeyEvent *e) override
    {
        *log << name + QStringLiteral(":key:") + (e->key() == Qt::Key_Escape ? QStringLiteral("Esc") : e->text());
    }

private:
    QString name;
    QStringList *log;
};

} // namespace

// The operator's input while a script runs, against the order it was given
// in: all of it is taken once the run ends, in that order, except Escape,
// which its window takes at once, and what a dialog of the run takes.
class InputDeferralTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { deadline.start(this, std::chrono::seconds(30)); }
    void cleanup() { deadline.stop(); }
    void heldInputIsTakenInOrderAfterTheRun();
    void closeWaitsForTheRunOrEndsIt();
    void dialogOfTheRunTakesItsInput();

private:
    RowDeadline deadline;
};

void InputDeferralTest::heldInputIsTakenInOrderAfterTheRun()
{
    QRandomGenerator random(testSeed());
    QStringList log;
    Recorder window(QStringLiteral("window"), &log);
    window.resize(200, 80);
    QList<Recorder *> children;
    for (int i = 0; i < 3; ++i) {
        children << new Recorder(QStringLiteral("w%1").arg(i), &log, &window);
        children.last()->move(50 * i, 0);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    InputDeferral input;
    for (int round = 0; round < 30; ++round) {
        log.clear();
        QStringList atOnce, later;
        input.hold();
        const int count = int(random.bounded(1, 25));
        for (int i = 0; i < count; ++i) {
            Recorder *target = children.at(int(random.bounded(children.size())));
            const QString name = target == children.at(0) ? QStringLiteral("w0")
                                 : target == children.at(1) ? QStringLiteral("w1")
                                                            : QStringLiteral("w2");
            switch (random.bounded(3)) {
            case 0:
                QTest::mouseClick(target, Qt::LeftButton);
                later << name + QStringLiteral(":press") << name + QStringLiteral(":release");
                break;
            case 1: {
                const char letter = char('a' + random.bounded(26));
                QTest::keyClick(target, letter);
                later << name + QStringLiteral(":key:") + QLatin1Char(letter);
                break;
            }
            default:
                QTest::keyClick(target, Qt::Key_Escape);
                atOnce << QStringLiteral("window:key:Esc");
                break;
            }
        }
        // Only Escape was taken while the run went on, by the window.
        QCOMPARE(log, atOnce);
        input.release();
        QTRY_COMPARE(log, atOnce + later);
        QVERIFY(!input.holding());
    }
}

void InputDeferralTest::closeWaitsForTheRunOrEndsIt()
{
    QStringList log;
    Recorder window(QStringLiteral("window"), &log);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    InputDeferral input;
    int closing = 0;
    input.setClosing([&] { ++closing; });
    // The program's own close waits for the run; the run is not ended.
    input.hold();
    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(closing, 0);
    input.release();
    QTRY_VERIFY(!window.isVisible());
    // The window system's close ends the run, and closes after it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    input.hold();
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(window.windowHandle(), &close);
    QCOMPARE(closing, 1);
    QVERIFY(window.isVisible());
    input.release();
    QTRY_VERIFY(!window.isVisible());
}

void InputDeferralTest::dialogOfTheRunTakesItsInput()
{
    QStringList log;
    Recorder window(QStringLiteral("window"), &log);
    window.show();
    InputDeferral input;
    input.hold();
    // A run that asks the operator: its dialog answers while the run's
    // other input waits.
    QTest::mouseClick(&window, Qt::LeftButton);
    QDialog dialog(&window);
    QPushButton ok(QStringLiteral("OK"), &dialog);
    connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QTimer::singleShot(0, this, [&] { QTest::mouseClick(&ok, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(log.isEmpty());
    input.release();
    QTRY_COMPARE(log, QStringList({QStringLiteral("window:press"), QStringLiteral("window:release")}));
}

QTEST_MAIN(InputDeferralTest)
#include "tst_inputdeferral.moc"
