#include "AlarmAdmin.h"
#include "AlarmEvent.h"
#include "AlarmIndicator.h"
#include "AnalogAlarm.h"
#include "SceneDamage.h"
#include "TagServiceState.h"
#include "UserSight.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// The figure as drawn on paper: "rows: columns" with column ranges.
const char *const FigureTable[] = {
    "3: 18-19",          "4-5: 17-20",          "6-7: 16-17 20-21",    "8-9: 15-16 21-22",
    "10-11: 14-15 22-23", "12-13: 13-14 18-19 23-24", "14-15: 12-13 17-20 24-25", "16-17: 11-12 17-20 25-26",
    "18-19: 10-11 17-20 26-27", "20-21: 9-10 17-20 27-28", "22: 8-9 17-20 28-29", "23: 8-9 18-19 28-29",
    "24: 7-8 18-19 29-30", "25: 7-8 29-30", "26: 6-7 30-31", "27: 6-7 18-19 30-31",
    "28-29: 5-6 17-20 31-32", "30: 4-5 18-19 32-33", "31: 4-5 32-33", "32: 3-4 33-34",
    "33: 3-34", "34: 2-35"};

QPair<int, int> range(const QString &text)
{
    const QStringList p = text.split(QLatin1Char('-'));
    return {p.first().toInt(), p.last().toInt()};
}

bool inFigure(int x, int y)
{
    for (const char *line : FigureTable) {
        const QStringList parts = QString::fromLatin1(line).split(QStringLiteral(": "));
        const auto rows = range(parts.at(0));
        if (y < rows.first || y > rows.second)
            continue;
        for (const QString &cols : parts.at(1).split(QLatin1Char(' '))) {
            const auto c = range(cols);
            if (x >= c.first && x <= c.second)
                return true;
        }
    }
    return false;
}

QByteArray classRecord(qint32 number, bool ack)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("f") << QStringLiteral("n") << qint8(ack ? 1 : 0) << qint32(1)
      << QStringLiteral("red") << qint8(0) << QStringLiteral("green") << qint8(0) << QStringLiteral("blue") << qint8(0)
      << QStringLiteral("gray") << qint8(0) << QStringLiteral("C") << QStringLiteral("G") << QStringLiteral("Q")
      << qint32(0);
    return out;
}
} // namespace

class TestAlarmIndicator : public QObject
{
    Q_OBJECT
private slots:
    void pictures();
    void painted();
    void flashing();
    void classLists_data();
    void classLists();
    void pressAndRelease_data();
    void pressAndRelease();
    void drivenByAlarmAdmin();
};

void TestAlarmIndicator::pictures()
{
    AlarmIndicator item;
    QCOMPARE(item.type(), 0x1000C);
    QCOMPARE(item.zValue(), 65535.0);
    for (bool phase : {false, true}) {
        const QImage &img = item.picture(phase);
        QCOMPARE(img.size(), QSize(38, 38));
        const QRgb ground = phase ? qRgb(255, 255, 255) : qRgb(0, 0, 255);
        const QRgb ink = phase ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 38; ++x)
                QVERIFY2((img.pixel(x, y) & 0xffffff) == ((inFigure(x, y) ? ink : ground) & 0xffffff),
                         qPrintable(QStringLiteral("phase %1 at %2,%3").arg(phase).arg(x).arg(y)));
    }
}

void TestAlarmIndicator::painted()
{
    QGraphicsScene scene(0, 0, 200, 200);
    auto *item = new AlarmIndicator;
    item->setGeometry(QRectF(10.7, 20.2, 39, 57));
    scene.addItem(item);
    item->setAlarmCount(7);
    QImage grab(200, 200, QImage::Format_RGB32);
    grab.fill(Qt::gray);
    {
        QPainter p(&grab);
        scene.render(&p, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
    }
    // x and y cut toward zero: the picture starts at (10, 20); the frame's
    // white lines cover its first row and column.
    QCOMPARE(grab.copy(11, 21, 37, 37), item->picture(false).convertToFormat(QImage::Format_RGB32).copy(1, 1, 37, 37));
    QCOMPARE(QColor(grab.pixel(11, 59)), QColor(236, 233, 216));
    QCOMPARE(QColor(grab.pixel(30, 20)), QColor(Qt::white));
    QCOMPARE(QColor(grab.pixel(10, 70)), QColor(Qt::white));
    QCOMPARE(QColor(grab.pixel(30, 76)), QColor(Qt::black));
    QCOMPARE(QColor(grab.pixel(48, 40)), QColor(Qt::black));
    // The count is written in black inside the box.
    bool ink = false;
    for (int y = 58; y < 76 && !ink; ++y)
        for (int x = 11; x < 47 && !ink; ++x)
            ink = QColor(grab.pixel(x, y)) == QColor(Qt::black);
    QVERIFY(ink);
}

void TestAlarmIndicator::flashing()
{
    AlarmIndicator item;
    QVERIFY(item.flashTimer()->isActive());
    QCOMPARE(item.flashTimer()->interval(), 1000);
    QList<bool> phases;
    auto tick = [&] {
        item.slot_timeout();
        phases << item.flashPhase();
    };
    tick();
    item.setFlashing(true);
    tick();
    tick();
    tick();
    item.setFlashing(false);
    tick();
    tick();
    QCOMPARE(phases, QList<bool>({false, true, false, true, false, false}));
}

void TestAlarmIndicator::classLists_data()
{
    QTest::addColumn<QStringList>("arr");
    QTest::addColumn<QStringList>("ack");
    QTest::addColumn<QString>("expected"); // arr/ack for classes 1, 2, 3
    QTest::newRow("defaults") << QStringList{"1"} << QStringList{"1"} << "11 00 00";
    QTest::newRow("arr 1,2, ack empty") << QStringList{"1", "2"} << QStringList() << "10 10 00";
    QTest::newRow("both empty") << QStringList() << QStringList() << "11 11 11";
    QTest::newRow("ack only") << QStringList() << QStringList{"3"} << "00 00 01";
}

void TestAlarmIndicator::classLists()
{
    QFETCH(QStringList, arr);
    QFETCH(QStringList, ack);
    QFETCH(QString, expected);
    AlarmIndicator item;
    if (arr != QStringList{"1"})
        item.setProperty("alarmArrList", arr);
    if (ack != QStringList{"1"})
        item.setProperty("alarmAckList", ack);
    QStringList got;
    for (int c = 1; c <= 3; ++c)
        got << QString::number(item.containsArrClass(c)) + QString::number(item.containsAckClass(c));
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestAlarmIndicator::pressAndRelease_data()
{
    QTest::addColumn<bool>("flashing");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("flashingClicks");
    QTest::newRow("mouse") << false << "mouse" << 1 << 0;
    QTest::newRow("mouse while flashing") << true << "mouse" << 0 << 1;
    QTest::newRow("return") << false << "return" << 1 << 0;
    QTest::newRow("enter while flashing") << true << "enter" << 0 << 1;
    QTest::newRow("focus lost between") << false << "mouse, focus lost" << 0 << 0;
    QTest::newRow("key, focus lost") << true << "return, focus lost" << 0 << 0;
    QTest::newRow("auto-repeat") << false << "auto-repeat" << 0 << 0;
    QTest::newRow("other key") << false << "space" << 0 << 0;
}

void TestAlarmIndicator::pressAndRelease()
{
    QFETCH(bool, flashing);
    QFETCH(QString, input);
    QFETCH(int, clicks);
    QFETCH(int, flashingClicks);
    QGraphicsScene scene(0, 0, 300, 300);
    auto *item = new AlarmIndicator;
    item->setGeometry(QRectF(20, 20, 39, 57));
    scene.addItem(item);
    auto *other = scene.addRect(200, 200, 10, 10);
    other->setFlags(QGraphicsItem::ItemIsFocusable);
    QGraphicsView view(&scene);
    view.resize(320, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    item->setFlashing(flashing);
    item->setFocus();
    QSignalSpy click(item, &AlarmIndicator::clicked);
    QSignalSpy flash(item, &AlarmIndicator::flashingClicked);
    const QPoint at = view.mapFromScene(QPointF(40, 40));
    const bool loseFocus = input.endsWith(QLatin1String("focus lost"));
    if (input.startsWith(QLatin1String("mouse"))) {
        QVERIFY_USER_SEES_ITEM(item, &view, QPointF(40, 40));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        QVERIFY(item->isPressed());
        if (loseFocus)
            other->setFocus();
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
    } else {
        const int key = input == QLatin1String("enter") ? Qt::Key_Enter
            : input == QLatin1String("space")          ? Qt::Key_Space
                                                        : Qt::Key_Return;
        const bool repeat = input == QLatin1String("auto-repeat");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&scene, &press);
        if (loseFocus)
            other->setFocus();
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&scene, &release);
    }
    QCOMPARE(click.count(), clicks);
    QCOMPARE(flash.count(), flashingClicks);
    QVERIFY(!item->isPressed());
}

void TestAlarmIndicator::drivenByAlarmAdmin()
{
    AnalogAlarm a1, a2;
    a1.id = 1;
    a1.classNumber = 1;
    a2.id = 2;
    a2.classNumber = 2;
    tagState().analogAlarms.insert(1, &a1);
    tagState().analogAlarms.insert(2, &a2);
    {
        AlarmAdmin admin;
        SceneDamage damage;
        admin.loadAlarmClasses(classRecord(1, true) + classRecord(2, false), damage);
        AlarmIndicator item;
        item.setProperty("alarmArrList", QStringList{"1", "2"});
        item.show();
        admin.setAlarmIndicator(&item);
        QVERIFY(!item.isVisible());
        AlarmEvent came2(4, 0);
        QCoreApplication::sendEvent(&admin, &came2);
        QVERIFY(item.isVisible());
        QCOMPARE(item.alarmCount(), 1);
        QVERIFY(!item.isFlashing());
        AlarmEvent came1(2, 0);
        QCoreApplication::sendEvent(&admin, &came1);
        QCOMPARE(item.alarmCount(), 2);
        QVERIFY(item.isFlashing());
        admin.slot_ackAlarm(2);
        QVERIFY(!item.isFlashing());
        AlarmEvent went1(2, 1), went2(4, 1);
        QCoreApplication::sendEvent(&admin, &went1);
        QCoreApplication::sendEvent(&admin, &went2);
        QCOMPARE(item.alarmCount(), 0);
        QVERIFY(!item.isVisible());
        admin.setAlarmIndicator(nullptr);
    }
    tagState().analogAlarms.clear();
}

QTEST_MAIN(TestAlarmIndicator)
#include "tst_alarmindicator.moc"
