#pragma once

#include <QString>
#include <QtTest>

class QWidget;

// What a user at the screen sees of a widget. Tests that click or type into
// a control check it first: a hidden, clipped or covered control passes a
// programmatic click that no user can make.
class UserSight
{
public:
    // Why a user cannot see `widget`: empty when it is shown in a visible
    // window, lies (all but a twentieth of it) inside that window and every
    // widget around it (only a scroll area's viewport may show less), and
    // no other widget covers its middle.
    static QString obstacle(const QWidget* widget);
    // The middle of the part of `widget` a user sees, in its own
    // coordinates; meaningful only where obstacle() is empty.
    static QPoint seenMiddle(const QWidget* widget);
    // Scrolls every scroll area around `widget` until it shows, as a user
    // scrolls a list to the row they want.
    static void scrollTo(QWidget* widget);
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
        QTest::mouseClick((widget), Qt::LeftButton, Qt::NoModifier, UserSight::seenMiddle(widget));                    \
    } while (false)
