/*
 * Checks the scene list from its records up to the mouse: the model's roles, the delegate's line
 * break and colours, and the widget's signals and side slider. make() builds heap records numbered
 * so that names, keys and kinds can be predicted. The model hands out the same pointers it was
 * given, and the tests own the records, so they are deleted at the end of a case, after the last
 * use.
 */
#include "HmiProjectDelegate.h"
#include "HmiProjectInfo.h"
#include "HmiProjectModel.h"
#include "SceneDistinction.h"
#include "UserSight.h"

#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

// Scene list records, the model, row painting and the list widget.
class TstSceneList : public QObject
{
    Q_OBJECT

    QList<HmiProjectInfo*> make(int n)
    {
        QList<HmiProjectInfo*> out;
        for (int i = 0; i < n; ++i) {
            auto* r = new HmiProjectInfo;
            r->displayName = QStringLiteral("S%1").arg(i);
            // The key differs from the display name so that a signal carrying the wrong one is
            // noticed; three records are enough to cover the kinds 0, 1 and 2.
            r->key = QStringLiteral("local_S%1").arg(i);
            r->kind = i % 3;
            out << r;
        }
        return out;
    }

private slots:
    void modelData()
    {
        const QList<HmiProjectInfo*> rows = make(2);
        HmiProjectModel model;
        model.setProjectList(rows);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("S1"));
        QCOMPARE(model.index(1, 0).data(Qt::UserRole).value<HmiProjectInfo*>(), rows.at(1));
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
        // An invalid index yields the number 0, not an empty QVariant, so callers cannot use
        // isValid() to detect it.
        QCOMPARE(model.data(QModelIndex(), Qt::DisplayRole), QVariant(0));
        qDeleteAll(rows);
    }

    // The break keeps the first line below the width: prefix by prefix.
    void lineBreak_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("short") << QStringLiteral("Line") << 300;
        QTest::newRow("long") << QString(80, QLatin1Char('x')) << 200;
        QTest::newRow("Chinese") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十") << 120;
        // "W" is wider than 1 pixel but stays whole: the walk tries just the empty prefix, which
        // does not reach the width.
        QTest::newRow("one character") << QStringLiteral("W") << 1;
    }

    void lineBreak()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter p(&image);
        const QFontMetrics fm = p.fontMetrics();
        auto wide = [&](const QString& t) {
            // right() is left() + width() - 1, so this extent is one less than the rectangle's
            // width: a rectangle 200 pixels wide gives 199 and still fits in 200.
            const QRect r = fm.boundingRect(t);
            return r.right() - r.left() >= width;
        };
        // The walk as written: the first prefix that reaches the width.
        QString expected = name;
        // If the prefix of 30 characters is the first to reach the width, the feed goes in at 29
        // and the first line keeps 29 characters. The full name is not tried as a prefix, so a
        // name that reaches the width just with its last character stays unbroken.
        if (wide(name))
            for (int len = 0; len < name.size(); ++len)
                if (wide(name.left(len))) {
                    if (len > 0)
                        expected.insert(len - 1, QLatin1Char('\n'));
                    break;
                }
        QCOMPARE(HmiProjectDelegate::breakName(name, fm, width), expected);
    }

    void rowColours()
    {
        const QList<HmiProjectInfo*> rows = make(3);
        HmiProjectModel model;
        model.setProjectList(rows);
        HmiProjectDelegate delegate;
        for (int kind = 0; kind < 3; ++kind) {
            QImage image(400, 60, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            QFont f = p.font();
            f.setPixelSize(40);
            p.setFont(f);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 400, 60);
            delegate.paint(&p, option, model.index(kind));
            p.end();
            // One sample lies in the row's background, the other on y = 59, the last pixel line of
            // the 60 pixel high row, where the separator is drawn.
            QCOMPARE(image.pixelColor(200, 5), QColor(0xEC, 0xEC, 0xEC));
            QCOMPARE(image.pixelColor(200, 59), QColor(0xBD, 0xBD, 0xBD));
            const QColor pen = kind == 2 ? QColor(Qt::red) : kind == 1 ? QColor(Qt::blue) : QColor(Qt::black);
            bool found = false;
            for (int x = 60; x < 200 && !found; ++x)
                for (int y = 10; y < 50 && !found; ++y)
                    found = image.pixelColor(x, y) == pen;
            QVERIFY2(found, qPrintable(QString::number(kind)));
        }
        qDeleteAll(rows);
    }

    // Clicks and long presses by key; a move of 30 pixels is neither.
    void pressesByKey()
    {
        const QList<HmiProjectInfo*> rows = make(3);
        SceneDistinction list;
        list.resize(400, 400);
        list.setProjectList(rows);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy clicks(&list, &SceneDistinction::listItem_cliked);
        QSignalSpy menus(&list, &SceneDistinction::listItem_showMenu);
        QWidget* vp = list.listView()->viewport();
        const QPoint row1 = list.listView()->visualRect(list.model()->index(1, 0)).center();
        QVERIFY_USER_SEES_AT(vp, row1);
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, row1);
        QTRY_COMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().toString(), QStringLiteral("local_S1"));
        QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, row1);
        QTRY_COMPARE(menus.size(), 1);
        // Held for the long press: one menu, no click on release.
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, row1);
        QTRY_COMPARE_WITH_TIMEOUT(menus.size(), 2, 5000);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, row1);
        QCoreApplication::processEvents();
        // The count is still 1 from the first click: releasing after a long press must not add
        // another.
        QCOMPARE(clicks.size(), 1);
        qDeleteAll(rows);
    }

    void sideSlider()
    {
        SceneDistinction list;
        list.resize(400, 200);
        QList<HmiProjectInfo*> five = make(5);
        list.setProjectList(five);
        // isHidden() is used because the list is never shown, which would make isVisible() false
        // in both cases.
        QVERIFY(list.sideSlider()->isHidden());
        QList<HmiProjectInfo*> six = make(6);
        list.setProjectList(six);
        QVERIFY(!list.sideSlider()->isHidden());
        QCOMPARE(list.sideSlider()->maximum(), 6);
        QCOMPARE(list.sideSlider()->value(), 6);
        if (list.scrollBar()->maximum() > 0) {
            list.sideSlider()->setValue(0);
            // The slider runs the opposite way to the scroll bar: with six rows, 6 is the top and
            // 0 is the bottom.
            QCOMPARE(list.scrollBar()->value(), list.scrollBar()->maximum());
            list.sideSlider()->setValue(6);
            QCOMPARE(list.scrollBar()->value(), 0);
        }
        qDeleteAll(five);
        qDeleteAll(six);
    }
};

QTEST_MAIN(TstSceneList)
#include "tst_SceneList.moc"
