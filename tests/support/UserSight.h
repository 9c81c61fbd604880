#pragma once

#include <QString>
#include <QtTest>

class QGraphicsItem;
class QGraphicsView;
class QWidget;

// What a user at the screen sees of a widget. Tests that click or type into
// a control check it first: a hidden, clipped or covered control passes a
// programmatic click that no user can make.
class UserSight
{
public:
    // Why a user cannot see `widget`: empty when it is shown in a visible
    // window (for a widget embedded in a screen, the item holding it is
    // seen in a view of that screen), lies (all but a twentieth of it) inside that window and every
    // widget around it (only a scroll area's viewport may show less), and
    // no other widget covers its middle.
    static QString obstacle(const QWidget* widget);
    // The middle of the part of `widget` a user sees, in its own
    // coordinates; meaningful only where obstacle() is empty.
    static QPoint seenMiddle(const QWidget* widget);
    // Clicks where a user clicks `widget`: at its seen middle, and for a
    // widget embedded in a screen, through the view that shows the screen,
    // as the mouse reaches it.
    static void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
    // USER_CLICK for code that cannot return from the test, such as a timer
    // answering a modal dialog: where a user cannot see `widget` it fails
    // the running test and returns false without clicking.
    static bool clickFromAnywhere(QWidget* widget);
    // Scrolls every scroll area around `widget` until it shows, as a user
    // scrolls a list to the row they want.
    static void scrollTo(QWidget* widget);
    // Why a user cannot click `widget` at `pos` (its own coordinates): the
    // widget is not seen (obstacle()), the point lies outside the part of it
    // a user sees, or another widget covers that point. For clicks on a row,
    // a cell or a header section of a list or table.
    static QString obstacleAt(const QWidget* widget, const QPoint& pos);
    // Why a user cannot click `item` at `scenePos` in `view`: the item is
    // hidden, sits in another scene, the view is not seen, the point lies
    // outside the view's viewport, or a higher item or a widget covers it.
    static QString itemObstacle(const QGraphicsItem* item, const QGraphicsView* view, const QPointF& scenePos);
};

#define QVERIFY_USER_SEES(widget)                                                                                      \
    do {                                                                                                               \
        const QString orvoObstacle = UserSight::obstacle(widget);                                                      \
        QVERIFY2(orvoObstacle.isEmpty(), qPrintable(QStringLiteral(#widget ": ") + orvoObstacle));                     \
    } while (false)

// A left click where a user would click `widget` (scrolled to first), after
// checking they can.
#define USER_CLICK(widget)                                                                                             \
    do {                                                                                                               \
        UserSight::scrollTo(widget);                                                                                   \
        QVERIFY_USER_SEES(widget);                                                                                     \
        UserSight::click(widget);                                                                                      \
    } while (false)

// USER_CLICK with another mouse button.
#define USER_CLICK_WITH(widget, button)                                                                                \
    do {                                                                                                               \
        UserSight::scrollTo(widget);                                                                                   \
        QVERIFY_USER_SEES(widget);                                                                                     \
        UserSight::click((widget), (button));                                                                          \
    } while (false)

// Checks a user can click `widget` at `pos`, before a test presses there.
#define QVERIFY_USER_SEES_AT(widget, pos)                                                                              \
    do {                                                                                                               \
        const QString orvoObstacle = UserSight::obstacleAt((widget), (pos));                                           \
        QVERIFY2(orvoObstacle.isEmpty(), qPrintable(QStringLiteral(#widget " at " #pos ": ") + orvoObstacle));         \
    } while (false)

// Checks a user can click the screen item `item` at `scenePos` in `view`.
#define QVERIFY_USER_SEES_ITEM(item, view, scenePos)                                                                   \
    do {                                                                                                               \
        const QString orvoObstacle = UserSight::itemObstacle((item), (view), (scenePos));                              \
        QVERIFY2(orvoObstacle.isEmpty(), qPrintable(QStringLiteral(#item " at " #scenePos ": ") + orvoObstacle));      \
    } while (false)

// A left click on the screen item `item` at `scenePos` in `view`, after
// checking a user can make it there.
#define USER_CLICK_ITEM(item, view, scenePos)                                                                          \
    do {                                                                                                               \
        QVERIFY_USER_SEES_ITEM(item, view, scenePos);                                                                  \
        QTest::mouseClick((view)->viewport(), Qt::LeftButton, Qt::NoModifier, (view)->mapFromScene(scenePos));         \
    } while (false)
