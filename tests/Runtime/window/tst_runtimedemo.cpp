#include "AlarmAdmin.h"
#include "AlarmModel.h"
#include "AlarmView.h"
#include "AlarmWindow.h"
#include "CharacterKeypad.h"
#include "CommDrivers.h"
#include "DemoScene.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "Line.h"
#include "MainWin.h"
#include "ModbusSlave.h"
#include "NumberIOField.h"
#include "NumericKeypad.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"
#include "ScreenDialog.h"
#include "ScreenScene.h"
#include "StringIOField.h"
#include "TagApi.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

class DemoRun : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("demo"); }
    quint8 sceneKind() const override { return 2; }
    bool writeLocked() const override { return false; }
};

// A scene folder run as the client's scene page runs it: the device type
// and the language from its runtime.ini.
struct OpenScene
{
    explicit OpenScene(const QString &folder)
    {
        registerBuiltInCommDrivers();
        ItemFactory::addBasicItems();
        RunningScene::setCurrent(&run);
        const QSettings ini(folder + QStringLiteral("/runtime.ini"), QSettings::IniFormat);
        dir = folder;
        host.resize(801, 481);
        window = new MainWin(ini.value(QStringLiteral("HMIDeviceType")).toInt(), folder, QStringLiteral("runtime"),
                             &host);
        window->SetLanguage(ini.value(QStringLiteral("i18n")).toString());
        host.show();
    }
    ~OpenScene()
    {
        delete window;
        ResourceFileCheck::unregisterChecked(dir + QStringLiteral("/runtime.rcc"));
        RunningScene::setCurrent(nullptr);
    }
    template <class T> T *item(int id) const { return qobject_cast<T *>(graphicsItemToObject(window->item(id))); }
    // A press and release on the middle of an item, where a finger would touch it.
    void touch(int id) const
    {
        QGraphicsItem *target = window->item(id);
        QGraphicsView *view = target->scene() == window->view()->scene() ? window->view() : nullptr;
        for (int n : window->popupNumberList()) {
            if (!view && window->screen(n) == target->scene())
                view = window->popupWindowFor(window->screen(n), n)->view();
        }
        QVERIFY(view);
        const QPoint at = view->mapFromScene(target->sceneBoundingRect().center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    DemoRun run;
    QString dir;
    QWidget host;
    MainWin *window = nullptr;
};

// The widget a keypad shows its keys on, held in the keypad's own scene.
QWidget *keysOf(QGraphicsView *keypad)
{
    for (QGraphicsItem *i : keypad->scene()->items()) {
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(i))
            return proxy->widget();
    }
    return nullptr;
}

// The key of a keypad that reads `text`.
QAbstractButton *keyOf(QGraphicsView *keypad, const QString &text)
{
    for (QAbstractButton *key : keysOf(keypad)->findChildren<QAbstractButton *>()) {
        if (key->text() == text && key->isVisible())
            return key;
    }
    return nullptr;
}

// Types into an open keypad's input line and confirms with its Enter key.
void enterOn(QGraphicsView *keypad, const QString &text)
{
    QVERIFY(keysOf(keypad));
    auto *line = keysOf(keypad)->findChild<QLineEdit *>();
    QVERIFY(line);
    line->selectAll();
    line->insert(text);
    QAbstractButton *enter = keyOf(keypad, QStringLiteral("Enter"));
    QVERIFY(enter);
    enter->click();
}

} // namespace

// The writer's scenes in the runtime window against a libmodbus slave.
class RuntimeDemoTest : public QObject
{
    Q_OBJECT
private slots:
    void valuesBothWays();
    void scenesSpeakTheirLanguage();
    void alarmsReachTheViews();
    void touchPanel();
};

void RuntimeDemoTest::valuesBothWays()
{
    const QString ip = QStringLiteral("127.0.68.1");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));
    slave.setHolding(0, 321);
    slave.setHolding(1, 450);

    QTemporaryDir dir;
    QString error;
    QVERIFY2(writeDemoScene(dir.path(), ip, port, &error), qPrintable(error));
    registerBuiltInCommDrivers();
    ItemFactory::addBasicItems();
    DemoRun run;
    RunningScene::setCurrent(&run);
    QWidget host;
    host.resize(801, 481);
    auto *window = new MainWin(1, dir.path(), QStringLiteral("runtime"), &host);
    QVERIFY(window->service());
    auto *field = qobject_cast<NumberIOField *>(graphicsItemToObject(window->item(2)));
    auto *line = qobject_cast<Line *>(graphicsItemToObject(window->item(3)));
    QVERIFY(field && line);
    QTRY_COMPARE_WITH_TIMEOUT(field->value(), 321.0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(line->mapToScene(line->line().p2()).x(), 450.0, 5000);

    // An entry goes back to the register; the PLC's changes come in.
    field->slot_textEdited(); // editing takes the tag's limits first
    QVERIFY(field->commitText(QStringLiteral("77")));
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(0), quint16(77), 5000);
    slave.setHolding(1, 610);
    QTRY_COMPARE_WITH_TIMEOUT(line->mapToScene(line->line().p2()).x(), 610.0, 5000);

    // The screen's script counts the internal tag up on its own timer.
    auto *counter = qobject_cast<NumberIOField *>(graphicsItemToObject(window->item(4)));
    QVERIFY(counter);
    QTRY_VERIFY_WITH_TIMEOUT(counter->value() >= 2, 10000);

    delete window;
    ResourceFileCheck::unregisterChecked(dir.path() + QStringLiteral("/runtime.rcc"));
    RunningScene::setCurrent(nullptr);
    slave.stop();
}

// Each scene starts the runtime in the language of its own texts, so the
// runtime's own texts (the alarm view's headers) are not Chinese beside them.
void RuntimeDemoTest::scenesSpeakTheirLanguage()
{
    const QList<QPair<const char *, ProjectWriter>> scenes = {
        {"demo", demoScene(QStringLiteral("127.0.0.1"), 9)},
        {"trends", trendScene(QStringLiteral("127.0.0.1"), 9)},
        {"recipes", recipeScene()},
        {"alarms", alarmScene(QStringLiteral("127.0.0.1"), 9)},
        {"touch", touchScene(QStringLiteral("127.0.0.1"), 9)}};
    for (const auto &scene : scenes) {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(scene.second.write(dir.path(), &error), qPrintable(error));
        const QSettings ini(dir.path() + QStringLiteral("/runtime.ini"), QSettings::IniFormat);
        QVERIFY2(ini.value(QStringLiteral("i18n")).toString() == QLatin1String("English"), scene.first);
    }
    QTemporaryDir dir;
    QVERIFY(alarmScene(QStringLiteral("127.0.0.1"), 9).write(dir.path()));
    OpenScene open(dir.path());
    auto *view = open.item<AlarmView>(20);
    QVERIFY(view);
    // No translator of the runtime's own into another language, and the
    // language change it would have sent has reached the view.
    QCOMPARE(QCoreApplication::translate("AlarmView", "Status"), QStringLiteral("Status"));
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }
    const QStringList headers = {view->columnText1(), view->columnText2(), view->columnText3(),
                                 view->columnText4(), view->columnText5(), view->columnText6()};
    QCOMPARE(headers, (QStringList{"Text", "Name", "Number", "Time", "Date", "Status"}));
}

// An alarm the PLC raises shows in the alarm view and opens the alarm window.
void RuntimeDemoTest::alarmsReachTheViews()
{
    const QString ip = QStringLiteral("127.0.68.2");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));
    slave.setHolding(0, 20);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(alarmScene(ip, port).write(dir.path(), &error), qPrintable(error));
    OpenScene open(dir.path());
    auto *view = open.item<AlarmView>(20);
    auto *window = open.item<AlarmWindow>(21);
    auto *temperature = open.item<NumberIOField>(13);
    QVERIFY(view && window && temperature);
    QCOMPARE(open.window->view()->scene(), static_cast<QGraphicsScene *>(open.window->screen(1)));
    QTRY_COMPARE_WITH_TIMEOUT(temperature->value(), 20.0, 10000);
    QVERIFY(!window->isVisible());
    AlarmModel *listed = AlarmAdmin::getAlarmModel(20);
    QVERIFY(listed);
    QCOMPARE(listed->rowCount(), 0);

    slave.setHolding(0, 95); // above the oven's limit of 80
    QTRY_COMPARE_WITH_TIMEOUT(listed->rowCount(), 1, 10000);
    QCOMPARE(listed->cellText(0, 0), QStringLiteral("Oven overheated"));
    QCOMPARE(listed->data(listed->index(0, 1)).toString(), QStringLiteral("Error"));
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(AlarmAdmin::getAlarmModel(21)->rowCount(), 1);

    // A warning is listed in the view only; the error's end empties the window.
    slave.setHolding(1, 9);
    QTRY_COMPARE_WITH_TIMEOUT(listed->rowCount(), 2, 10000);
    QCOMPARE(AlarmAdmin::getAlarmModel(21)->rowCount(), 1);
    slave.setHolding(2, 1);
    QTRY_COMPARE_WITH_TIMEOUT(listed->rowCount(), 3, 10000);
    slave.stop();
}

// The touch panel: the fields open the soft keypads and their entries reach
// the tags; a button opens the popup, another goes to the second screen.
void RuntimeDemoTest::touchPanel()
{
    const QString ip = QStringLiteral("127.0.68.3");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));
    slave.setHolding(0, 250);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(touchScene(ip, port).write(dir.path(), &error), qPrintable(error));
    OpenScene open(dir.path());
    auto *number = open.item<NumberIOField>(4);
    auto *text = open.item<StringIOField>(6);
    QVERIFY(number && text);
    QTRY_COMPARE_WITH_TIMEOUT(number->value(), 250.0, 10000);
    QCOMPARE(open.item<AbstractItem>(7)->text(), QStringLiteral("Details"));
    QCOMPARE(open.item<AbstractItem>(8)->text(), QStringLiteral("Next screen"));

    // A touch on the number field opens the numeric keypad, not an edit in place.
    open.touch(4);
    NumericKeypad *numeric = NumericKeypad::instance();
    QTRY_VERIFY(numeric->isVisible());
    enterOn(numeric, QStringLiteral("42"));
    QVERIFY(!numeric->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(0), quint16(42), 5000);

    open.touch(6);
    CharacterKeypad *characters = CharacterKeypad::instance();
    QTRY_VERIFY(characters->isVisible());
    enterOn(characters, QStringLiteral("Batch B"));
    QVERIFY(!characters->isVisible());
    QTRY_COMPARE(getTagValue(2).toString(), QStringLiteral("Batch B"));

    // The popup window over the first screen, closed by its own button.
    ScreenScene *details = open.window->screen(3);
    QVERIFY(details);
    QVERIFY(open.window->popupNumberList().contains(3));
    open.touch(7);
    ScreenDialog *popup = open.window->popupWindowFor(details, 3);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->view()->scene(), static_cast<QGraphicsScene *>(details));
    QCOMPARE(open.window->view()->scene(), static_cast<QGraphicsScene *>(open.window->screen(1)));
    QCOMPARE(open.item<AbstractItem>(33)->text(), QStringLiteral("Close"));
    open.touch(33);
    QTRY_VERIFY(!popup->isVisible());

    // The second screen and back.
    open.touch(8);
    QTRY_COMPARE(open.window->view()->scene(), static_cast<QGraphicsScene *>(open.window->screen(2)));
    QCOMPARE(open.item<AbstractItem>(21)->text(), QStringLiteral("Second screen"));
    QTRY_COMPARE_WITH_TIMEOUT(open.item<NumberIOField>(23)->value(), 42.0, 5000);
    open.touch(24);
    QTRY_COMPARE(open.window->view()->scene(), static_cast<QGraphicsScene *>(open.window->screen(1)));
    slave.stop();
}

QTEST_MAIN(RuntimeDemoTest)
#include "tst_runtimedemo.moc"
