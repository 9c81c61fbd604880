#include "UserSight.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPushButton>
#include <QtTest>

// The sight checks the suites rely on before they click a screen item, a
// point of a widget or a widget embedded in a screen: each way a user
// cannot see the target must be told, and a seen target must pass.
class TestUserSight : public QObject
{
    Q_OBJECT
private slots:
    void screenItems_data();
    void screenItems();
    void pointsOfAWidget();
    void embeddedWidgets();
};

void TestUserSight::screenItems_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("obstacle"); // a part of the reason; empty where seen
    QTest::newRow("seen") << "" << "";
    QTest::newRow("hidden item") << "hide item" << "hidden";
    QTest::newRow("item of another scene") << "move item" << "not in the view's scene";
    QTest::newRow("hidden view") << "hide view" << "the view";
    QTest::newRow("scrolled out of the viewport") << "scroll" << "outside the part a user sees";
    QTest::newRow("higher item over it") << "cover with item" << "covered by";
    QTest::newRow("widget over the view") << "cover with widget" << "covered by QPushButton";
    QTest::newRow("point beside the item") << "miss" << "outside the item";
}

void TestUserSight::screenItems()
{
    QFETCH(QString, change);
    QFETCH(QString, obstacle);
    QWidget window;
    window.resize(420, 320);
    QGraphicsScene scene(0, 0, 2000, 2000);
    QGraphicsScene other;
    auto *view = new QGraphicsView(&scene, &window);
    view->setGeometry(0, 0, 400, 300);
    auto *item = scene.addRect(0, 0, 60, 40);
    item->setPos(50, 50);
    item->setBrush(Qt::red);
    QPointF at(80, 70);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->centerOn(200, 150);
    if (change == QLatin1String("hide item"))
        item->hide();
    else if (change == QLatin1String("move item"))
        other.addItem(item);
    else if (change == QLatin1String("hide view"))
        view->hide();
    else if (change == QLatin1String("scroll"))
        view->centerOn(1500, 1500);
    else if (change == QLatin1String("cover with item"))
        scene.addRect(70, 60, 30, 30)->setZValue(1);
    else if (change == QLatin1String("cover with widget")) {
        auto *over = new QPushButton(QStringLiteral("over"), &window);
        over->setGeometry(QRect(view->mapFromScene(at) - QPoint(20, 10), QSize(40, 20)));
        over->show();
    } else if (change == QLatin1String("miss")) {
        at = QPointF(150, 70);
    }
    const QString seen = UserSight::itemObstacle(item, view, at);
    if (obstacle.isEmpty())
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    else
        QVERIFY2(seen.contains(obstacle), qPrintable(seen));
}

void TestUserSight::pointsOfAWidget()
{
    QWidget window;
    window.resize(300, 200);
    auto *target = new QWidget(&window);
    target->setGeometry(0, 0, 200, 100);
    auto *over = new QPushButton(QStringLiteral("over"), &window);
    over->setGeometry(150, 0, 50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(UserSight::obstacleAt(target, QPoint(20, 20)).isEmpty());
    QVERIFY(UserSight::obstacleAt(target, QPoint(160, 20)).contains(QLatin1String("covered by QPushButton")));
    QVERIFY(UserSight::obstacleAt(target, QPoint(250, 20)).contains(QLatin1String("outside")));
}

void TestUserSight::embeddedWidgets()
{
    QGraphicsScene scene(0, 0, 400, 300);
    QGraphicsView view(&scene);
    view.resize(420, 320);
    auto *holder = new QWidget;
    holder->resize(200, 100);
    auto *button = new QPushButton(QStringLiteral("key"), holder);
    button->setGeometry(10, 10, 80, 30);
    QGraphicsProxyWidget *proxy = scene.addWidget(holder);
    proxy->setPos(100, 100);
    // Not on a shown view yet.
    QVERIFY(UserSight::obstacle(button).contains(QLatin1String("no shown view")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY2(UserSight::obstacle(button).isEmpty(), qPrintable(UserSight::obstacle(button)));
    // The click goes through the view, as the mouse reaches the widget.
    QSignalSpy clicked(button, &QPushButton::clicked);
    UserSight::click(button);
    QCOMPARE(clicked.count(), 1);
    // A higher item over the key hides it from the user.
    scene.addRect(100, 100, 100, 50)->setZValue(1);
    QVERIFY(UserSight::obstacle(button).contains(QLatin1String("covered by")));
}

QTEST_MAIN(TestUserSight)
#include "tst_UserSight.moc"
