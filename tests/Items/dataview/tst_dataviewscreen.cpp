/*
 * Writes a small project to a temporary directory, lets MainWin build its screen from the file and
 * checks that the DataView on it works. initTestCase() registers the item types and turns prompts
 * and notices into test failures. The one test then follows a view's life: found through its proxy
 * item, filled with the first of three pages, printed through methods called by name, translated
 * and back, and destroyed with the window. The log database comes from a separate fixture and is
 * copied into the project before the window opens.
 */
#include "DataLogFixture.h"
#include "DataView.h"
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "ReadLogConnection.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"
#include "ScreenScene.h"
#include "TestScene.h"

#include <QDir>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QDateTime Base = QDateTime::fromString(QStringLiteral("2026-06-01 12:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A data-log view built by the runtime window from a screen file: carried
// by the screen's proxy item, live once "display" is written, and reached
// by name as the system functions reach it.
class TestDataViewScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void screenFileBuildsALiveView();

private:
    std::unique_ptr<QTemporaryDir> dir;
    TestScene running{QStringLiteral("dataview"), 1};
};

void TestDataViewScreen::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // QFAIL here marks the test as failed but returns from the handler alone; the code that raised
    // the prompt runs on.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    DataView::setNoticeHandler([](const QString &, const QString &text) { QFAIL(qPrintable(text)); });
}

void TestDataViewScreen::screenFileBuildsALiveView()
{
    DataLogFixture logs;
    QVERIFY(logs.start({{QStringLiteral("Boiler"), 1, 1000}}));
    logs.fill(1, 250, Base);
    // The writer is done before the copy is made, so the copied file holds the 250 rows.
    QVERIFY(logs.finish());

    dir.reset(new QTemporaryDir);
    QDir().mkpath(dir->path() + QStringLiteral("/Logs"));
    QVERIFY(QFile::copy(logs.database(), dir->path() + QStringLiteral("/Logs/historicaldata.db")));
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    // In the order of the screen file: the scene, the proxy with its id and geometry, then the
    // widget that proxy carries.
    screen.objects = {{QStringLiteral("ScreenScene"), {}},
                      {QStringLiteral("GraphicsProxyWidget"),
                       {{QStringLiteral("id"), 7}, {QStringLiteral("geometry"), QRectF(10, 10, 640, 400)}}},
                      {QStringLiteral("DataView"),
                       {{QStringLiteral("display"), true}, {QStringLiteral("datalogId"), 1},
                        {QStringLiteral("rowsPerPage"), 100}, {QStringLiteral("printTagId"), -1}}}};
    writer.screens << screen;
    QString error;
    QVERIFY2(writer.write(dir->path(), &error), qPrintable(error));
    // running is a member, so it outlives the window, which is built and torn down while it is
    // current.
    RunningScene::setCurrent(&running);
    QWidget host;
    host.resize(801, 481);
    // host would delete its child at the end of the test; the window is deleted by hand below so
    // that the holder count can be checked.
    auto *window = new MainWin(1, dir->path(), QStringLiteral("runtime"), &host);
    host.show();

    auto *holder = qgraphicsitem_cast<QGraphicsProxyWidget *>(window->item(7));
    QVERIFY(holder);
    auto *view = qobject_cast<DataView *>(holder->widget());
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("DataView"));
    QVERIFY(view->getDisplay());
    QTRY_COMPARE(view->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("1 / 3"));

    // What PrintLog and StartPrintDataLog call, by name.
    QVERIFY(QMetaObject::invokeMethod(view, "printLog"));
    QVERIFY(view->lastImagePath().startsWith(dir->path() + QStringLiteral("/historydatarecord_")));
    QVERIFY(QFile::exists(view->lastImagePath()));
    // The extra parentheses around the QStringList keep the comma in its braces from splitting the
    // macro's arguments.
    QVERIFY(QMetaObject::invokeMethod(view, "startPrintDataLog",
                                      Q_ARG(QStringList, (QStringList{QStringLiteral("-1"), QStringLiteral("-1")}))));
    QVERIFY(QMetaObject::invokeMethod(view, "stopPrintDataLog"));

    // The runtime's Chinese texts, and back.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/translations/hmi_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    auto *go = view->findChild<QPushButton *>(QStringLiteral("goButton"));
    // Waits, because the widgets learn of the new translator through the event loop.
    QTRY_COMPARE(go->text(), QStringLiteral("查询"));
    QCOMPARE(view->findChild<QComboBox *>(QStringLiteral("sortComboBox"))->itemText(1), QStringLiteral("最新记录优先"));
    // The page is read again, and the status line says so in Chinese.
    QCOMPARE(view->findChild<QLineEdit *>(QStringLiteral("infoLine"))->text(), QStringLiteral("操作成功。"));
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(go->text(), QStringLiteral("Go"));

        // The view goes with its screen and lets go of the reader connection.
    QCOMPARE(ReadLogConnection::holders(), 1);
    delete window;
    QCOMPARE(ReadLogConnection::holders(), 0);
    // The resource file's path lies in the temporary directory, so it is unregistered while that
    // directory still exists.
    ResourceFileCheck::unregisterChecked(dir->path() + QStringLiteral("/runtime.rcc"));
    RunningScene::setCurrent(nullptr);
}

QTEST_MAIN(TestDataViewScreen)
#include "tst_dataviewscreen.moc"
