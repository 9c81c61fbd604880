#include "CommDrivers.h"
#include "DemoScene.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "Line.h"
#include "MainWin.h"
#include "ModbusSlave.h"
#include "NumberIOField.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"

#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class DemoRun : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("demo"); }
    quint8 sceneKind() const override { return 2; }
    bool writeLocked() const override { return false; }
};

} // namespace

// The demo scene in the runtime window against a libmodbus slave.
class RuntimeDemoTest : public QObject
{
    Q_OBJECT
private slots:
    void valuesBothWays();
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

QTEST_MAIN(RuntimeDemoTest)
#include "tst_runtimedemo.moc"
