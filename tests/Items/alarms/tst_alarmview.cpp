#include "AlarmAdmin.h"
#include "AlarmButton.h"
#include "AlarmEvent.h"
#include "AlarmModel.h"
#include "AlarmClassRecords.h"
#include "AlarmView.h"
#include "AlarmWindow.h"
#include "AnalogAlarm.h"
#include "HelpSeam.h"
#include "RuntimeGlobals.h"
#include "SceneDamage.h"
#include "TagServiceState.h"
#include "UserSight.h"
#include "UserTables.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QByteArray classRecord(qint32 number, bool ack, const QString &colour)
{
    return AlarmClassRecords::classRecord(number, ack, QStringLiteral("Class %1").arg(number), colour);
}

using AlarmClassRecords::viewBlock;

QByteArray intList(const QList<int> &list)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << list;
    return out;
}

class RecordingHelp : public HelpSeam
{
public:
    QStringList shown;
    void showHelp(QGraphicsScene *, const QString &text) override { shown << text; }
};

constexpr int ViewId = 1;
constexpr int WindowId = 2;
constexpr int Alarms = 40;
} // namespace

class TestAlarmView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults();
    void columns_data();
    void columns();
    void buttonCentres_data();
    void buttonCentres();
    void layoutVariants();
    void moreRowsMark_data();
    void moreRowsMark();
    void rowColours();
    void selectionAndPaging();
    void keys_data();
    void keys();
    void keysWithoutRows_data();
    void keysWithoutRows();
    void columnDrag();
    void acknowledgeAll();
    void acknowledgeRights();
    void help();
    void ticker();
    void window();
    void windowDrag();
    void languageChange();
    void printTwelveRows();
    void printCapAndFailures();

private:
    void came(int n) { send(2 * n, 0); }
    void went(int n) { send(2 * n, 1); }
    void send(int key, int state)
    {
        AlarmEvent e(key, quint8(state));
        QCoreApplication::sendEvent(admin.get(), &e);
    }
    AlarmView *addView(int width = 600, int height = 300);
    QImage grab();
    int countColour(const QImage &img, const QRect &r, const QColor &c);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AlarmAdmin> admin;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    AnalogAlarm analog[Alarms + 1];
    QStringList notices;
};

void TestAlarmView::init()
{
    dir.reset(new QTemporaryDir);
    tagState().projectDir = dir->path();
    setHMIDeviceType(0);
    for (int i = 1; i <= Alarms; ++i) {
        analog[i] = AnalogAlarm();
        analog[i].id = i;
        analog[i].classNumber = i % 10 == 0 ? 2 : 1;
        analog[i].text = QStringLiteral("Alarm text %1").arg(i);
        analog[i].infoText = i == 2 ? QStringLiteral("Close valve 2") : QString();
        tagState().analogAlarms.insert(i, &analog[i]);
    }
    admin.reset(new AlarmAdmin);
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(1, true, QStringLiteral("#ff0000"))
                            + classRecord(2, false, QStringLiteral("#008000")), damage);
    admin->createAlarmViewModels(viewBlock({{"className", "AlarmView"}, {"Id", ViewId}, {"alarmMode", 0},
                                            {"className", "AlarmWindow"}, {"Id", WindowId}, {"alarmMode", 0},
                                            {"alarmClasses", QStringList{"1", "2"}}}), damage);
    scene.reset(new QGraphicsScene(0, 0, 800, 480));
    view.reset(new QGraphicsView(scene.get()));
    view->resize(820, 500);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    notices.clear();
    AlarmView::setNoticeHandler([this](const QString &title, const QString &text) { notices << title + ": " + text; });
}

void TestAlarmView::cleanup()
{
    AlarmView::setNoticeHandler({});
    view.reset();
    scene.reset();
    admin.reset();
    tagState().analogAlarms.clear();
    tagState().projectDir.clear();
    setHMIDeviceType(0);
    dir.reset();
}

AlarmView *TestAlarmView::addView(int width, int height)
{
    auto *v = new AlarmView;
    scene->addItem(v);
    v->setGeometry(QRectF(0, 0, width, height));
    v->setModelId(ViewId);
    v->setInitialized(true);
    return v;
}

QImage TestAlarmView::grab()
{
    QImage img(800, 480, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    scene->render(&p, QRectF(0, 0, 800, 480), QRectF(0, 0, 800, 480));
    return img;
}

int TestAlarmView::countColour(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += QColor(img.pixel(x, y)) == c;
    return n;
}

void TestAlarmView::defaults()
{
    AlarmView v;
    QCOMPARE(v.type(), 11);
    QCOMPARE(v.visibleColumns(), QList<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(v.visibleWidths(), QList<int>({260, 75, 105, 110, 110, 80}));
    QCOMPARE(v.headerTexts(), QStringList({"Text", "Name", "Number", "Time", "Date", "Status", "GR", "PLC"}));
    QBitArray status(8, true);
    status.clearBit(6);
    status.clearBit(7);
    QCOMPARE(v.columnStatus(), status);
    QCOMPARE(v.buttonStatus(), QBitArray(6, true));
    QCOMPARE(v.property("columnText3").toString(), QStringLiteral("Number"));
    QCOMPARE(v.property("focusTxtColor").value<QColor>(), QColor(0, 255, 255));
    QCOMPARE(v.property("focusBkgColor").value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(v.palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(v.palette().color(QPalette::Window), QColor(230, 230, 230));
    QCOMPARE(v.font().pointSize(), 10);
    QVERIFY(!v.model());
    // Text written by non-401 projects is ignored.
    v.setProperty("columnText1", QStringLiteral("Message"));
    QCOMPARE(v.property("columnText1").toString(), QStringLiteral("Text"));
    v.setProperty("durationTime", 2.7);
    QCOMPARE(v.durationTime(), 2.0);
    QCOMPARE(v.tickerTimer()->interval(), 200);
    for (const char *name : {"moveUpButton", "moveDownButton", "pageUpButton", "pageDownButton", "ackButton",
                             "ackAllButton", "helpButton", "scrollLeftButton", "scrollRightButton"})
        QVERIFY2(v.button(QString::fromLatin1(name))->isVisibleTo(&v), name);
    for (const char *name : {"previousButton", "nextButton", "updateButton", "closeButton"})
        QVERIFY2(!v.button(QString::fromLatin1(name))->isVisibleTo(&v), name);
}

void TestAlarmView::columns_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("widths");
    QBitArray textOnly(8);
    textOnly.setBit(0);
    QBitArray same(8, true);
    same.clearBit(6);
    same.clearBit(7);
    QBitArray short3(3, true);
    QTest::newRow("same bits") << "columnStatus" << QVariant(same) << QList<int>{0, 1, 2, 3, 4, 5}
                               << QList<int>{260, 75, 105, 110, 110, 80};
    QTest::newRow("text only") << "columnStatus" << QVariant(textOnly) << QList<int>{0} << QList<int>{260};
    QTest::newRow("three bits keep the lists") << "columnStatus" << QVariant(short3) << QList<int>{0, 1, 2, 3, 4, 5}
                                               << QList<int>{260, 75, 105, 110, 110, 80};
    QTest::newRow("sequence") << "columnSequence" << QVariant(intList({7, 0, 2})) << QList<int>{7, 0, 2}
                              << QList<int>{50, 260, 105};
    QTest::newRow("widths") << "columnWidths" << QVariant(intList({10, 20, 30, 40, 50, 60, 70, 80}))
                            << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{10, 20, 30, 40, 50, 60};
    QTest::newRow("broken widths") << "columnWidths" << QVariant(QByteArray("\x00\x00\x00\x09\x01", 5))
                                   << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{0, 0, 0, 0, 0, 0};
}

void TestAlarmView::columns()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, widths);
    AlarmView v;
    v.setProperty(property.toLatin1().constData(), value);
    QCOMPARE(v.visibleColumns(), columns);
    QCOMPARE(v.visibleWidths(), widths);
    if (property == QLatin1String("columnStatus"))
        QCOMPARE(v.columnStatus().size(), 8);
}

void TestAlarmView::buttonCentres_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("move up") << "moveUpButton" << QPoint(583, 49);
    QTest::newRow("page up") << "pageUpButton" << QPoint(583, 81);
    QTest::newRow("move down") << "moveDownButton" << QPoint(583, 251);
    QTest::newRow("page down") << "pageDownButton" << QPoint(583, 219);
    QTest::newRow("scroll left") << "scrollLeftButton" << QPoint(17, 283);
    QTest::newRow("scroll right") << "scrollRightButton" << QPoint(551, 283);
    QTest::newRow("help") << "helpButton" << QPoint(66, 283);
    QTest::newRow("ack") << "ackButton" << QPoint(501, 283);
    QTest::newRow("ack all") << "ackAllButton" << QPoint(437, 283);
    QTest::newRow("close") << "closeButton" << QPoint(583, 17);
}

void TestAlarmView::buttonCentres()
{
    QFETCH(QString, button);
    QFETCH(QPoint, centre);
    AlarmView *v = addView(600, 300);
    QCOMPARE(v->button(button)->pos().toPoint(), centre);
    QCOMPARE(v->listRect(), QRect(QPoint(1, 33), QPoint(566, 266)));
    QCOMPARE(v->rowsPerPage(), v->listRect().height() / v->rowHeight());
}

void TestAlarmView::layoutVariants()
{
    AlarmView *v = addView(600, 300);
    // Without the acknowledge button the other one takes its slot.
    QBitArray bits(6, true);
    bits.clearBit(1);
    v->setButtonStatus(bits);
    QVERIFY(!v->button("ackButton")->isVisible());
    QCOMPARE(v->button("ackAllButton")->x(), 501.0);
    // No bottom row: the rows get the full height.
    v->setShowButtons(false);
    QCOMPARE(v->listRect().bottom(), 298);
    QCOMPARE(v->button("moveDownButton")->pos().toPoint(), QPoint(583, 283));
    for (const char *name : {"helpButton", "ackButton", "ackAllButton", "scrollLeftButton", "scrollRightButton"})
        QVERIFY2(!v->button(QString::fromLatin1(name))->isVisible(), name);
    v->setButtonStatus(QBitArray(6, false));
    QCOMPARE(v->buttonStatus(), bits);
    // A frame too low for both page buttons hides them.
    v->setShowButtons(true);
    v->resize(600, 120);
    QVERIFY(!v->button("pageUpButton")->isVisible());
    QVERIFY(!v->button("pageDownButton")->isVisible());
    v->resize(600, 300);
    QVERIFY(v->button("pageUpButton")->isVisible());
    // The scrolling line has no buttons and no header.
    v->setScrollHidden(false);
    QCOMPARE(v->tickerRect(), QRect(0, 0, 600, 300));
    QCOMPARE(v->headerHeight(), 0);
    for (const char *name : {"moveUpButton", "pageDownButton", "helpButton", "ackButton"})
        QVERIFY2(!v->button(QString::fromLatin1(name))->isVisible(), name);
}

void TestAlarmView::moreRowsMark_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("exactly a page") << 0;
    QTest::newRow("one more") << 1;
}

void TestAlarmView::moreRowsMark()
{
    QFETCH(int, extra);
    AlarmView *v = addView(600, 300);
    const int rows = v->rowsPerPage() + extra;
    QVERIFY(rows < Alarms);
    for (int i = 1; i <= rows; ++i)
        came(i % 10 == 0 ? i + Alarms / 2 - 5 : i);
    QCOMPARE(v->model()->rowCount(), rows);
    const QImage img = grab();
    const QRect list = v->listRect();
    const QRect below(QPoint(list.left(), list.top() + v->rowsPerPage() * v->rowHeight()), list.bottomRight());
    const int marked = below.height() > 0 ? below.width() * below.height() - countColour(img, below, QColor(230, 230, 230)) : 0;
    QCOMPARE(marked > 0, extra > 0);
}

void TestAlarmView::rowColours()
{
    AlarmView *v = addView(600, 300);
    came(1);
    came(2);
    const QRect list = v->listRect();
    const QRect row0(list.left(), list.top(), 250, v->rowHeight());
    const QRect row1 = row0.translated(0, v->rowHeight());
    QImage img = grab();
    QVERIFY(countColour(img, row0, QColor(0, 0, 255)) > 0);
    QVERIFY(countColour(img, row0, QColor(0, 255, 255)) > 0);
    QVERIFY(countColour(img, row1, QColor(255, 0, 0)) > 0);
    QCOMPARE(countColour(img, row1, QColor(0, 0, 255)), 0);
    v->setFocusTransparent(true);
    img = grab();
    QCOMPARE(countColour(img, row0, QColor(0, 0, 255)), 0);
    QCOMPARE(countColour(img, row0, QColor(0, 255, 255)), 0);
    QVERIFY(countColour(img, row0, QColor(255, 0, 0)) > 0);
}

void TestAlarmView::selectionAndPaging()
{
    AlarmView *v = addView(600, 300);
    const int page = v->rowsPerPage();
    for (int i = 1; i <= page + 3; ++i)
        came(i % 10 == 0 ? 31 : i);
    const int n = v->model()->rowCount();
    QMetaObject::invokeMethod(v, "slot_movwPageDown");
    QCOMPARE(v->currentRow(), page - 1);
    QCOMPARE(v->topRow(), 0);
    QMetaObject::invokeMethod(v, "slot_movwPageDown");
    QCOMPARE(v->topRow(), page);
    QCOMPARE(v->currentRow(), n - 1);
    QMetaObject::invokeMethod(v, "slot_movwPageUp");
    QCOMPARE(v->currentRow(), page);
    QMetaObject::invokeMethod(v, "slot_moveUp");
    QCOMPARE(v->topRow(), page - 1);
    QCOMPARE(v->currentRow(), page - 1);
    // New alarms keep the same alarm selected while scrolled down.
    const QString selected = v->model()->data(v->model()->index(v->currentRow(), 0)).toString();
    came(32);
    QCOMPARE(v->model()->data(v->model()->index(v->currentRow(), 0)).toString(), selected);
    // Removing every row resets the selection.
    admin->clearAlarmBuffer();
    QCOMPARE(v->currentRow(), 0);
    QCOMPARE(v->topRow(), 0);
}

void TestAlarmView::keys_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("acknowledges");
    QTest::newRow("type 1 NumLock") << 1 << int(Qt::Key_NumLock) << true;
    QTest::newRow("type 3 NumLock") << 3 << int(Qt::Key_NumLock) << true;
    QTest::newRow("type 2 ScrollLock") << 2 << int(Qt::Key_ScrollLock) << true;
    QTest::newRow("type 2 NumLock passes on") << 2 << int(Qt::Key_NumLock) << false;
    QTest::newRow("type 1 ScrollLock passes on") << 1 << int(Qt::Key_ScrollLock) << false;
    QTest::newRow("type 0 NumLock passes on") << 0 << int(Qt::Key_NumLock) << false;
    QTest::newRow("other key passes on") << 1 << int(Qt::Key_A) << false;
}

void TestAlarmView::keys()
{
    QFETCH(int, deviceType);
    QFETCH(int, key);
    QFETCH(bool, acknowledges);
    setHMIDeviceType(deviceType);
    AlarmView *v = addView(600, 300);
    came(1);
    came(2);
    v->setFocus();
    QSignalSpy ack(v, &AlarmView::ackClicked);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &press);
    QCOMPARE(ack.count(), acknowledges ? 1 : 0);
    QCOMPARE(press.isAccepted(), acknowledges);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &down);
    QCOMPARE(v->currentRow(), acknowledges ? 1 : 1);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &again);
    QVERIFY(!again.isAccepted());
}

void TestAlarmView::keysWithoutRows_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("key");
    for (bool bound : {true, false}) {
        const char *how = bound ? "empty" : "unbound";
        QTest::newRow(qPrintable(QStringLiteral("%1 Escape").arg(QLatin1String(how)))) << bound << int(Qt::Key_Escape);
        QTest::newRow(qPrintable(QStringLiteral("%1 NumLock").arg(QLatin1String(how)))) << bound << int(Qt::Key_NumLock);
        QTest::newRow(qPrintable(QStringLiteral("%1 Down").arg(QLatin1String(how)))) << bound << int(Qt::Key_Down);
        QTest::newRow(qPrintable(QStringLiteral("%1 A").arg(QLatin1String(how)))) << bound << int(Qt::Key_A);
    }
}

// A view with nothing to select or acknowledge leaves every key to the
// screen and its window, as Esc leaving full screen needs.
void TestAlarmView::keysWithoutRows()
{
    QFETCH(bool, bound);
    QFETCH(int, key);
    setHMIDeviceType(1);
    auto *v = new AlarmView;
    scene->addItem(v);
    v->setGeometry(QRectF(0, 0, 600, 300));
    if (bound)
        v->setModelId(ViewId);
    v->setInitialized(true);
    v->setFocus();
    QVERIFY(v->hasFocus());
    QSignalSpy ack(v, &AlarmView::ackClicked);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &press);
    QVERIFY(!press.isAccepted());
    QCOMPARE(ack.count(), 0);
    QCOMPARE(v->currentRow(), 0);
}

void TestAlarmView::columnDrag()
{
    AlarmView *v = addView(600, 300);
    came(1);
    auto send = [&](QEvent::Type type, qreal x) {
        QGraphicsSceneMouseEvent e(type);
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        e.setPos(QPointF(x, 16));
        e.setScenePos(v->mapToScene(QPointF(x, 16)));
        QCoreApplication::sendEvent(scene.get(), &e);
    };
    // The border of the 75-pixel "Name" column lies at 260 + 75.
    send(QEvent::GraphicsSceneMousePress, 337);
    QCOMPARE(v->cursor().shape(), Qt::SplitHCursor);
    send(QEvent::GraphicsSceneMouseRelease, 237);
    QCOMPARE(v->visibleWidths().at(1), 20);
    QCOMPARE(v->cursor().shape(), Qt::ArrowCursor);
    send(QEvent::GraphicsSceneMousePress, 262);
    send(QEvent::GraphicsSceneMouseRelease, 302);
    QCOMPARE(v->visibleWidths().at(0), 300);
}

void TestAlarmView::acknowledgeAll()
{
    AlarmView *v = addView(600, 300);
    for (int i = 1; i <= 6; ++i) {
        came(i);
        went(i);
    }
    QCOMPARE(v->model()->rowCount(), 6);
    v->slot_emitAckAllSgnl();
    QCOMPARE(v->model()->rowCount(), 0);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(int(AlarmAdmin::findBufferedAlarm(2 * i)->state), 4);
}

void TestAlarmView::acknowledgeRights()
{
    UserTables &u = UserTables::instance();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 7;
    u.groupRights[7] = 0;
    u.authorizationNumbers[5] = 6;
    int prompts = 0;
    UserTables::setLogonPrompt([&prompts] { ++prompts; });
    AlarmView *v = addView(600, 300);
    v->setAuthorizationId(5);
    came(1);
    QSignalSpy ack(v, &AlarmView::ackClicked);
    v->slot_emitAckAllSgnl();
    v->slot_emitAckSgnl();
    QCOMPARE(ack.count(), 0);
    QVERIFY(prompts > 0);
    u.groupRights[7] = quint32(1) << 5;
    v->slot_emitAckSgnl();
    QCOMPARE(ack.count(), 1);
    UserTables::setLogonPrompt({});
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

void TestAlarmView::help()
{
    RecordingHelp help;
    HelpSeam::install(&help);
    AlarmView *v = addView(600, 300);
    came(1);
    came(2);
    v->slot_disHelpInfo();
    QMetaObject::invokeMethod(v, "slot_moveDown");
    v->slot_disHelpInfo();
    QCOMPARE(help.shown, QStringList({"Close valve 2", "No info text available."}));
    HelpSeam::install(nullptr);
}

void TestAlarmView::ticker()
{
    AlarmView *v = addView(300, 40);
    v->setScrollHidden(false);
    v->setProperty("intervalDistance", 3);
    came(1);
    QVERIFY(v->tickerTimer()->isActive());
    v->tickerTimer()->stop();
    came(2);
    came(3);
    QCOMPARE(v->tickerSource().size(), 3);
    QSet<QString> seen;
    for (int step = 0; step < 2000; ++step) {
        QMetaObject::invokeMethod(v, "slot_displayNextItem");
        const QStringList texts = v->tickerTexts();
        QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
        const QList<QRect> rects = v->tickerRects();
        for (int i = 1; i < rects.size(); ++i)
            QVERIFY(rects.at(i).left() > rects.at(i - 1).right());
        for (const QString &t : texts)
            seen.insert(t);
    }
    QCOMPARE(seen.size(), 3);
    admin->clearAlarmBuffer();
    came(4);
    went(4);
    QMetaObject::invokeMethod(v, "slot_updateAllData", Q_ARG(int, -1));
    QVERIFY(v->tickerSource().isEmpty() == (v->model()->rowCount() == 0));
}

void TestAlarmView::window()
{
    auto *w = new AlarmWindow;
    scene->addItem(w);
    w->setGeometry(QRectF(100, 100, 500, 250));
    w->setModelId(WindowId);
    w->setInitialized(true);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->zValue(), 65535.0);
    QVERIFY(w->button("closeButton")->isVisibleTo(w));
    QCOMPARE(w->titleHeight(), 32);
    QCOMPARE(w->frameMargin(), 5);
    came(1);
    QVERIFY(w->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    scene->sendEvent(w, &esc);
    QVERIFY(!w->isVisible());
    came(2);
    QVERIFY(w->isVisible());
    emit w->button("closeButton")->clicked();
    QVERIFY(!w->isVisible());
    w->show();
    // The window goes once its last alarm is acknowledged after going.
    went(1);
    went(2);
    admin->slot_ackAlarm(2);
    QVERIFY(w->isVisible());
    admin->slot_ackAlarm(4);
    QVERIFY(!w->isVisible());
}

void TestAlarmView::windowDrag()
{
    auto *w = new AlarmWindow;
    scene->addItem(w);
    w->setGeometry(QRectF(100, 100, 400, 200));
    w->setModelId(WindowId);
    w->setInitialized(true);
    came(1);
    QVERIFY(w->isVisible());
    const QPoint title = view->mapFromScene(QPointF(300, 115));
    QVERIFY_USER_SEES_ITEM(w, view.get(), QPointF(300, 115));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, title);
    QMouseEvent move(QEvent::MouseMove, title - QPoint(400, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, title - QPoint(400, 300));
    QVERIFY(w->pos() != QPointF(100, 100));
    QVERIFY(scene->sceneRect().contains(w->sceneBoundingRect().topLeft()));
    // A press in the rows does not move it.
    const QPointF before = w->pos();
    const QPoint rows = view->mapFromScene(w->mapToScene(QPointF(100, 100)));
    QVERIFY_USER_SEES_ITEM(w, view.get(), w->mapToScene(QPointF(100, 100)));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rows);
    QMouseEvent move2(QEvent::MouseMove, rows + QPoint(50, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move2);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rows + QPoint(50, 50));
    QCOMPARE(w->pos(), before);
}

void TestAlarmView::languageChange()
{
    setReleaseVersion(401);
    {
        AlarmView v;
        v.setProperty("columnText1", QStringLiteral("Message"));
        QCOMPARE(v.headerTexts().first(), QStringLiteral("Message"));
        // Widths come from the texts in these projects.
        QVERIFY(v.visibleWidths().value(0) > 0);
        QEvent e(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&v, &e);
        QCOMPARE(v.headerTexts().first(), QStringLiteral("Text"));
    }
    setReleaseVersion(402);
    // The rows of the current alarms get their texts again.
    AlarmView *v = addView(600, 300);
    came(1);
    AlarmModel *m = AlarmAdmin::getAlarmModel(ViewId);
    analog[1].connectionName = QStringLiteral("PLC_9");
    analog[1].text = QStringLiteral("Renamed");
    QEvent e(QEvent::LanguageChange);
    QCoreApplication::sendEvent(v, &e);
    QCOMPARE(m->cellText(0, 0), QStringLiteral("Renamed"));
    QCOMPARE(m->cellText(0, 7), QStringLiteral("PLC_9"));
}

void TestAlarmView::printTwelveRows()
{
    AlarmView *v = addView(600, 300);
    for (int i = 1; i <= 12; ++i)
        came(i % 10 == 0 ? 33 : i);
    // A row without text still takes its line.
    AlarmModel *m = AlarmAdmin::getAlarmModel(ViewId);
    m->setData(m->index(3, 0), QString());
    v->print();
    QCOMPARE(notices, QStringList());
    const QStringList files = QDir(dir->path()).entryList({QStringLiteral("*.png")});
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^alarm_1\\(\\d\\d-\\d\\d-\\d\\d\\)\\.png$")).match(files.first()).hasMatch(),
             qPrintable(files.first()));
    QCOMPARE(v->printPath(), dir->path() + QLatin1Char('/') + files.first());
    const QImage img(v->printPath());
    QCOMPARE(img.size(), QSize(1168, 1702));
    // The 2 cm margin at 96 dpi is 75 pixels; nothing is drawn left of it.
    int minX = img.width();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < minX; ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                minX = x;
                break;
            }
    QCOMPARE(minX, 75);
    // Lines reaching the right edge (1092): the rows are one line high, L apart.
    QList<int> lines;
    for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(1091, y)) < 128 && qGray(img.pixel(600, y)) < 128)
            lines << y;
    const QString family = QFontInfo(QFont(QStringLiteral("simsun"))).family();
    const int L = QFontMetrics(QFont(family, 10)).height() + 2;
    // Header line, eleven separators (the last row ends the list), bottom line.
    QVERIFY2(lines.size() >= 13, qPrintable(QString::number(lines.size())));
    const int header = lines.indexOf(112 + L);
    QVERIFY(header >= 0);
    for (int k = 1; k <= 11; ++k)
        QCOMPARE(lines.at(header + k) - lines.at(header + k - 1), L);
    QCOMPARE(lines.last(), 1625);

    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                    "print(im.mode, im.size[0], im.size[1])"),
                     v->printPath()});
    QVERIFY(p.waitForFinished(30000));
    if (p.exitCode() != 0 && p.readAllStandardError().contains("No module named"))
        QSKIP("python3-pil is not installed");
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("1 1168 1702"));
}

void TestAlarmView::printCapAndFailures()
{
    AlarmView *v = addView(600, 300);
    v->print();
    QCOMPARE(notices, QStringList{"Notice: There is no content to be printed"});
    notices.clear();
    for (int i = 1; i <= Alarms; ++i)
        came(i);
    for (int i = 1; i <= Alarms; ++i)
        admin->slot_ackAlarm(2 * i);
    for (int i = 1; i <= 39; ++i)
        came(i);
    // Long texts make rows several lines high: more than two pages.
    for (int i = 1; i <= Alarms; ++i)
        analog[i].text = QString(300, QLatin1Char('W'));
    AlarmModel *m = AlarmAdmin::getAlarmModel(ViewId);
    for (int r = 0; r < m->rowCount(); ++r)
        m->setData(m->index(r, 0), QString(400, QLatin1Char('W')));
    v->print();
    const QStringList files = QDir(dir->path()).entryList({QStringLiteral("*.png")});
    QCOMPARE(files.size(), 2);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("after page 2 were not printed")), qPrintable(notices.first()));
    notices.clear();
    tagState().projectDir = dir->path() + QStringLiteral("/missing");
    v->print();
    QVERIFY(notices.size() >= 2);
    QVERIFY2(notices.first().contains(dir->path() + QStringLiteral("/missing/alarm_1(")), qPrintable(notices.first()));
}

int main(int argc, char **argv)
{
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestAlarmView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_alarmview.moc"
