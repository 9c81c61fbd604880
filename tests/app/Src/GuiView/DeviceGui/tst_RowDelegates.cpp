#include "DGroupAuthDevInfo.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupDeviceAuthUserDelegate.h"
#include "DGroupDeviceAuthUserModel.h"
#include "DGroupDeviceDelegate.h"
#include "DGroupInfo.h"
#include "DGroupUserDelegate.h"
#include "DGroupUserInfo.h"
#include "DGroupUserModel.h"
#include "GroupDeviceModel.h"
#include "GroupUserAuthDeviceDelegate.h"
#include "GroupUserAuthDeviceModel.h"
#include "ImageConstants.h"
#include "MyDGroupDelegate.h"
#include "MyDGroupModel.h"
#include "MyDeviceDelegate.h"
#include "MyDeviceInfo.h"
#include "MyDeviceModel.h"
#include "RemoteDeviceDelegate.h"
#include "RemoteDeviceInfo.h"
#include "RemoteDeviceModel.h"
#include "KitUtils.h"

#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {
const int kW = 400;
const int kH = 70;

// One delegate over a model of two rows of its own record type.
struct Rig {
    std::unique_ptr<QObject> owner{new QObject};
    RowDelegate* delegate = nullptr;
    QAbstractItemModel* model = nullptr;

    template <class D, class M, class T>
    static Rig* make()
    {
        auto* rig = new Rig;
        auto* model = new M(rig->owner.get());
        QList<T*> rows{new T, new T};
        for (T* r : rows)
            r->setParent(rig->owner.get());
        model->setList(rows);
        rig->model = model;
        rig->delegate = new D(rig->owner.get());
        return rig;
    }
    static Rig* make(const QString& kind)
    {
        if (kind == "MyDevice")
            return make<MyDeviceDelegate, MyDeviceModel, MyDeviceInfo>();
        if (kind == "MyDGroup")
            return make<MyDGroupDelegate, MyDGroupModel, DGroupInfo>();
        if (kind == "DGroupUser")
            return make<DGroupUserDelegate, DGroupUserModel, DGroupUserInfo>();
        if (kind == "DGroupDevice")
            return make<DGroupDeviceDelegate, GroupDeviceModel, DGroupDevInfo>();
        if (kind == "GroupUserAuthDevice")
            return make<GroupUserAuthDeviceDelegate, GroupUserAuthDeviceModel, DGroupAuthDevInfo>();
        if (kind == "DGroupDeviceAuthUser")
            return make<DGroupDeviceAuthUserDelegate, DGroupDeviceAuthUserModel, DGroupAuthUserInfo>();
        return make<RemoteDeviceDelegate, RemoteDeviceModel, RemoteDeviceInfo>();
    }

    QStyleOptionViewItem option(int row) const
    {
        QStyleOptionViewItem o;
        o.rect = QRect(0, row * kH, kW, kH);
        return o;
    }
    // A press or release at a global cursor position, inside the row.
    void mouse(QEvent::Type type, Qt::MouseButton button, int row, const QPoint& global)
    {
        QCursor::setPos(global);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, QPointF(10, row * kH + 10), QPointF(global), button, held, Qt::NoModifier);
        delegate->editorEvent(&e, model, option(row), model->index(row, 0));
    }
};

const QStringList kAll = {"MyDevice", "MyDGroup", "DGroupUser", "DGroupDevice", "GroupUserAuthDevice",
                          "DGroupDeviceAuthUser", "Remote"};

bool swallows(const QString& kind) { return kind == "MyDevice" || kind == "MyDGroup"; }

QImage blankRow()
{
    QImage image(kW, kH, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The picture as the delegate puts it into the h x h square on the row.
QImage expectedSquare(const QString& path)
{
    QImage image(kH, kH, QImage::Format_ARGB32);
    image.fill(QColor(0xEC, 0xEC, 0xEC));
    QPainter p(&image);
    p.drawPixmap(QRect(0, 0, kH, kH), QPixmap(path));
    return image.copy(0, 0, kH, kH - 1);
}
} // namespace

class TestRowDelegates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCursor::setPos(QPoint(123, 45));
        if (QCursor::pos() != QPoint(123, 45))
            QSKIP("the platform cannot place the cursor");
    }

    void presses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("longPresses");
        QTest::addColumn<int>("reportedRow");
        // Script steps: P/R press or release with the left button, p/r with
        // the right button, the digits after it are dx,dy from the press
        // point and the row; T fires the long-press timer.
        for (const QString& kind : kAll) {
            const bool remote = kind == "Remote";
            const QByteArray k = kind.toLatin1();
            QTest::newRow(k + " click within 29 px") << kind << "P0,0,0 R29,29,0" << 1 << 0 << 0;
            QTest::newRow(k + " 30 px in x") << kind << "P0,0,0 R30,0,0" << 0 << 0 << -1;
            QTest::newRow(k + " 30 px in y") << kind << "P0,0,0 R0,30,0" << 0 << 0 << -1;
            QTest::newRow(k + " next row") << kind << "P0,0,0 R0,20,1" << 1 << 0 << 1;
            QTest::newRow(k + " right button") << kind << "p0,0,0 r0,0,0" << (remote ? 1 : 0) << (remote ? 0 : 1)
                                               << 0;
            if (remote)
                continue;
            QTest::newRow(k + " long press") << kind << "P0,0,0 T0,0,0 R0,0,0" << (swallows(kind) ? 0 : 1) << 1 << 0;
            QTest::newRow(k + " moved before the second ends") << kind << "P0,0,0 T30,0,0 R30,0,0" << 0 << 0 << -1;
            QTest::newRow(k + " right click after a long press")
                << kind << "P0,0,0 T0,0,0 R0,0,0 p0,0,0 r0,0,0" << (swallows(kind) ? 0 : 1)
                << (swallows(kind) ? 1 : 2) << 0;
        }
    }
    void presses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, script);
        QFETCH(int, clicks);
        QFETCH(int, longPresses);
        QFETCH(int, reportedRow);
        std::unique_ptr<Rig> rig(Rig::make(kind));
        QSignalSpy click(rig->delegate, &RowDelegate::signal_listItemClick);
        QSignalSpy longPress(rig->delegate, &RowDelegate::longPressEventTriggered);
        const QPoint origin(200, 300);
        for (const QString& step : script.split(' ')) {
            const QStringList n = step.mid(1).split(',');
            const QPoint at = origin + QPoint(n.at(0).toInt(), n.at(1).toInt());
            const int row = n.at(2).toInt();
            switch (step.at(0).toLatin1()) {
            case 'P':
                rig->mouse(QEvent::MouseButtonPress, Qt::LeftButton, row, at);
                // Presses with the left button arm the timer, unless the
                // rows have no long press.
                QCOMPARE(rig->delegate->pressTimer()->isActive(), kind != "Remote");
                break;
            case 'p': rig->mouse(QEvent::MouseButtonPress, Qt::RightButton, row, at); break;
            case 'R': rig->mouse(QEvent::MouseButtonRelease, Qt::LeftButton, row, at); break;
            case 'r': rig->mouse(QEvent::MouseButtonRelease, Qt::RightButton, row, at); break;
            case 'T':
                QCursor::setPos(at);
                QVERIFY(rig->delegate->pressTimer()->isActive());
                QCOMPARE(rig->delegate->pressTimer()->interval(), 1000);
                rig->delegate->pressTimer()->stop();
                QMetaObject::invokeMethod(rig->delegate->pressTimer(), "timeout");
                break;
            }
        }
        QCOMPARE(click.count(), clicks);
        QCOMPARE(longPress.count(), longPresses);
        QVERIFY(!rig->delegate->pressTimer()->isActive());
        if (reportedRow >= 0) {
            QSignalSpy& first = clicks ? click : longPress;
            QCOMPARE(first.at(0).at(0).value<QModelIndex>().row(), reportedRow);
        }
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fits");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("fits") << "abc" << "abc" << "abc";
        QTest::newRow("n - 1 fit") << "abcdef" << "abcde" << "abcde\nf";
        QTest::newRow("two cuts") << "aaaabbbbcc" << "aaaa" << "aaaa\nbbbb\ncc";
        QTest::newRow("rest on the third line") << "aaaabbbbccccdd" << "aaaa" << "aaaa\nbbbb\nccccdd";
        // Narrower than one character: still one character per line.
        QTest::newRow("narrower than a character") << "abcdef" << "" << "a\nb\ncdef";
    }
    void wrapping()
    {
        QFETCH(QString, name);
        QFETCH(QString, fits);
        QFETCH(QString, wrapped);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(14);
        const QFontMetrics metrics(font);
        const int width = fits.isEmpty() ? 0 : metrics.boundingRect(fits).width();
        QCOMPARE(RowDelegate::wrapName(name, width, metrics), wrapped);
    }

    void painting_data()
    {
        QTest::addColumn<int>("viewMode");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("square");
        QTest::newRow("check mode, ticked") << 6 << true << true << IMG_SELECT_SUBMIT;
        QTest::newRow("check mode, empty") << 6 << true << false << IMG_SELECT_CANCEL;
        QTest::newRow("mode 6 without check marks") << 6 << false << true << QString();
        QTest::newRow("plain list") << 0 << true << true << QString();
    }
    void painting()
    {
        QFETCH(int, viewMode);
        QFETCH(bool, checkable);
        QFETCH(bool, checked);
        QFETCH(QString, square);
        MyDeviceInfo record;
        record.deviceName = QStringLiteral("Press 7");
        record.macAddr = QStringLiteral("00-11-22-33-44-55");
        record.groupName = QStringLiteral("Hall");
        record.online = 1;
        record.viewMode = quint8(viewMode);
        record.checkable = checkable;
        record.checked = checked;
        MyDeviceModel model;
        QList<MyDeviceInfo*> rows{&record};
        model.setList(rows);
        MyDeviceDelegate delegate;
        QImage image = blankRow();
        {
            QPainter p(&image);
            QStyleOptionViewItem o;
            o.rect = QRect(0, 0, kW, kH);
            delegate.paint(&p, o, model.index(0));
        }
        QCOMPARE(image.pixelColor(kW / 2, 1), QColor(0xEC, 0xEC, 0xEC));
        QCOMPARE(image.pixelColor(kW / 2, kH - 1), QColor(0xBD, 0xBD, 0xBD));
        QCOMPARE(image.pixelColor(0, kH - 1), QColor(0xBD, 0xBD, 0xBD));
        const QImage right = image.copy(kW - kH, 0, kH, kH - 1);
        if (square.isEmpty()) {
            // The state text stands there instead, in blue for online.
            QVERIFY(right != expectedSquare(IMG_SELECT_SUBMIT));
            QVERIFY(right != expectedSquare(IMG_SELECT_CANCEL));
            bool blue = false;
            for (int x = 0; x < right.width() && !blue; ++x)
                for (int y = 0; y < right.height() && !blue; ++y)
                    blue = right.pixelColor(x, y).blue() > 200 && right.pixelColor(x, y).red() < 100;
            QVERIFY(blue);
        } else {
            QCOMPARE(right, expectedSquare(square));
        }
    }

    // The text at a row's right end (online state, role) ends clear of the
    // list's edge in both languages: the row is painted as wide as the list
    // shows it, on a picture wider than that, and nothing but the row's
    // bottom line may be drawn near or past the edge.
    void rightTextKeepsOffTheEdge_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("online");
        for (const char* kind : {"MyDevice", "MyDGroup", "DGroupUser", "DGroupDevice", "GroupUserAuthDevice",
                                 "DGroupDeviceAuthUser"})
            for (int language : {0, 1})
                for (int online : {1, 2})
                    QTest::newRow(QByteArray(kind) + (language ? " Chinese" : " English")
                                  + (online == 1 ? " online" : " offline"))
                        << QString::fromLatin1(kind) << language << online;
    }
    void rightTextKeepsOffTheEdge()
    {
        QFETCH(QString, kind);
        QFETCH(int, language);
        QFETCH(int, online);
        QTranslator chinese;
        if (language == 1) {
            QVERIFY(chinese.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
            QCoreApplication::installTranslator(&chinese);
        }
        const int before = clientLanguage;
        clientLanguage = language;
        std::unique_ptr<Rig> rig(Rig::make(kind));
        QObject* owner = rig->owner.get();
        for (auto* r : owner->findChildren<MyDeviceInfo*>())
            r->online = quint8(online);
        for (auto* r : owner->findChildren<DGroupInfo*>())
            r->userRole = GroupRoleOperator;
        for (auto* r : owner->findChildren<DGroupUserInfo*>()) {
            r->online = quint8(online);
            r->userRole = GroupRoleManager;
        }
        for (auto* r : owner->findChildren<DGroupDevInfo*>())
            r->online = quint8(online);
        for (auto* r : owner->findChildren<DGroupAuthDevInfo*>())
            r->online = quint8(online);
        for (auto* r : owner->findChildren<DGroupAuthUserInfo*>()) {
            r->online = quint8(online);
            r->userRole = GroupRoleManager;
        }
        const int past = 40;
        QImage image(kW + past, kH, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            QFont font = p.font();
            font.setPixelSize(12 * 640 / 568);
            p.setFont(font);
            rig->delegate->paint(&p, rig->option(0), rig->model->index(0, 0));
        }
        clientLanguage = before;
        QCoreApplication::removeTranslator(&chinese);
        // Where the text's last ink lies: some must be drawn at the right.
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < kH - 1; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c != QColor(0xEC, 0xEC, 0xEC) && c != Qt::white)
                    last = x;
            }
        QVERIFY2(last > kW * 3 / 4, qPrintable(QStringLiteral("no text at the right end (last ink at %1)").arg(last)));
        QVERIFY2(last < kW - 4, qPrintable(QStringLiteral("ink at x = %1 of a %2 px wide list").arg(last).arg(kW)));
    }

    void rowsOfAnotherRecordStayUnpainted_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : kAll)
            QTest::newRow(kind.toLatin1()) << kind;
    }
    void rowsOfAnotherRecordStayUnpainted()
    {
        QFETCH(QString, kind);
        std::unique_ptr<Rig> rig(Rig::make(kind));
        // Every rig's records are of its own type; a model of another type
        // stands for a row whose value is not a record of the delegate.
        std::unique_ptr<Rig> other(Rig::make(kind == "MyDGroup" ? "MyDevice" : "MyDGroup"));
        QImage image = blankRow();
        {
            QPainter p(&image);
            rig->delegate->paint(&p, rig->option(0), other->model->index(0, 0));
        }
        QCOMPARE(image, blankRow());
        // Its own record paints the row.
        {
            QPainter p(&image);
            rig->delegate->paint(&p, rig->option(0), rig->model->index(0, 0));
        }
        QCOMPARE(image.pixelColor(kW / 2, 1), QColor(0xEC, 0xEC, 0xEC));
        QCOMPARE(image.pixelColor(kW / 2, kH - 1), QColor(0xBD, 0xBD, 0xBD));
    }
};

QTEST_MAIN(TestRowDelegates)
#include "tst_RowDelegates.moc"
