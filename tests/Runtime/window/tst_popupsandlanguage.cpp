/*
 * Runs the runtime's main window on small generated projects and checks popups, title bars,
 * language switching and the closing of the window. A test fills the shared writer with screens,
 * popups and translations, then calls open(), which completes the project settings and has the
 * fixture start the window. After that it drives the window by its public calls and compares
 * scenes, dialogs, signals and the stored settings. Effects that may come later through the event
 * loop are awaited with the QTRY macros, the others compared directly. The writer and the fixture
 * are members, so cleanup() has to reset both between tests.
 */
#include "HelpInfoDialog.h"
#include "AlarmButton.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RuntimeGlobals.h"
#include "ScreenDialog.h"
#include "ScreenScene.h"
#include "TestScene.h"
#include "TextField.h"
#include "TitleBar.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QResource>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Pairs = ProjectWriter::Pairs;

// Popup windows, title bars, language switching and the screen text pass.
class PopupsAndLanguageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void popupIsScaledToTheDisplay();
    // Qt Test calls a slot ending in _data before the test of the same name and runs that test
    // once for each row. The column names must match those given to QFETCH.
    void titleBarLayout_data();
    void titleBarLayout();
    void titledScreenGrowsOnce();
    void untitledScreenKeepsItsSize();
    void switchingBackShowsTheFirstTexts_data();
    void switchingBackShowsTheFirstTexts();
    void toggleCyclesThroughTheFiles();
    void builtInTranslation();
    void defaultLanguageNames_data();
    void defaultLanguageNames();
    void unknownScreenNumberIsIgnored();
    void closingHidesOnlyTheRuntime();

private:
    // The runtime's display comes out one pixel smaller than the host each way, so the default of
    // 801 by 481 gives 800 by 480, the project's own resolution, and nothing is scaled.
    MainWin *open(const QSize &host = QSize(801, 481));
    // Puts the ScreenScene entry with the scene's properties first and the items after it. Empty
    // properties leave the scene at its defaults.
    static ProjectWriter::Screen screenFile(const QString &name, const Pairs &sceneProps,
                                            const QList<ProjectWriter::ScreenObject> &objects = {})
    {
        ProjectWriter::Screen s;
        s.fileName = name;
        s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), sceneProps};
        s.objects << objects;
        return s;
    }
    // Opens the settings anew on each call, so it gives the value of the moment. A missing key
    // reads as an empty string. The fixture's folder must exist, so call it only after open().
    QString ini(const QString &key) const
    {
        return QSettings(runtime.dir->path() + QStringLiteral("/runtime.ini"), QSettings::IniFormat).value(key).toString();
    }

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // A reference to the fixture's pointer, not a copy, so it follows each open and close. It must
    // stay declared after runtime, since members are initialised in order of declaration.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("popups"), 1};
};

void PopupsAndLanguageTest::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // An unexpected prompt becomes a test failure that carries its text, and no message box waits
    // for a click. QFAIL returns from the lambda only, so the test function itself runs on after
    // the failure is recorded.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

// Qt Test calls this after each test and each data row, also after a failed one. The fresh writer
// keeps screens, translations and a release number from reaching the next run.
void PopupsAndLanguageTest::cleanup()
{
    runtime.close();
    writer = ProjectWriter();
}

MainWin *PopupsAndLanguageTest::open(const QSize &hostSize)
{
    writer.withProjectIndex = true;
    // Only a zero is replaced, so a test can choose its own release before calling open(), as the
    // language test does with 401.
    if (!writer.releaseVersion)
        writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    return runtime.open(writer, running, hostSize);
}

void PopupsAndLanguageTest::popupIsScaledToTheDisplay()
{
    writer.project.screens = {1, 6};
    writer.project.popups = {6};
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    writer.screens << screenFile(QStringLiteral("6.sr"), {{QStringLiteral("sceneRect"), QRectF(0, 0, 400, 240)},
                                                          {QStringLiteral("isModal"), false}});
    // The host is larger than the project's 800 by 480, so that scaling shows: 1025 by 601 gives a
    // display of 1024 by 600.
    QVERIFY(open(QSize(1025, 601)));
    QCOMPARE(getScreenResolution(), QSize(1024, 600));
    // The spy has to exist before the activation, as it records only signals sent after its
    // construction.
    QSignalSpy shown(window, SIGNAL(popupAboutToShow(int, bool)));
    window->ActivateScreen(QStringLiteral("6"));
    ScreenDialog *dialog = window->popupWindowFor(window->screen(6), 6);
    // The screen file sets isModal to false, so the popup gets a window other than the shared
    // modal one.
    QVERIFY(dialog != window->modalPopupWindow());
    QCOMPARE(dialog->view()->scene(), window->screen(6));
    // Each axis has its own factor, and the proportions are not kept: 400 * 1024 / 800 = 512 wide
    // and 240 * 600 / 480 = 300 high, hence the 1.28 and 1.25 below.
    QCOMPARE(dialog->size(), QSize(512, 300));
    QCOMPARE(dialog->view()->transform().m11(), 1.28);
    QCOMPARE(dialog->view()->transform().m22(), 1.25);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 6);
    QCOMPARE(shown.at(0).at(1).toBool(), false);
    // The main view keeps its screen; a popup is never screen memory.
    QCOMPARE(window->view()->scene(), window->screen(1));
    QVERIFY(window->history().isEmpty());
    QSignalSpy hidden(window, SIGNAL(popupAboutToHide(int, bool)));
    window->HidePopup(QStringLiteral("6"));
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(hidden.count(), 1);
}

void PopupsAndLanguageTest::titleBarLayout_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    // The button is a square two pixels smaller than the bar is high: 36 gives 34, and 50 gives
    // 48.
    QTest::newRow("36 px") << 36 << 34;
    QTest::newRow("50 px") << 50 << 48;
}

void PopupsAndLanguageTest::titleBarLayout()
{
    QFETCH(int, height);
    QFETCH(int, side);
    TitleBar bar;
    bar.resizeBar(400, height);
    QCOMPARE(bar.button()->boundingRect().size(), QSizeF(side, side));
    // Its right end fills the bar's, one pixel below the top.
    QCOMPARE(bar.button()->mapRectToParent(bar.button()->boundingRect()), QRectF(400 - side, 1, side, side));
    // The face is 367 wide at both heights. Its width does not follow the side of the button.
    QCOMPARE(bar.face()->rect(), QRectF(0, 0, 400 - 32 - 1, height));
    QSignalSpy close(&bar, SIGNAL(closeRequested()));
    // This point is left of the button, which starts at x = 366 or 352, so no close is requested.
    bar.clickCloseButtonAt(QPointF(10, 10));
    QCOMPARE(close.count(), 0);
    // The middle of the button: (383, 18) for the 36 pixel bar and (376, 25) for the 50 pixel one.
    bar.clickCloseButtonAt(QPointF(400 - side / 2, height / 2));
    QCOMPARE(close.count(), 1);
    // A hidden button must not answer a click on its old place, so the count stays at 1.
    bar.hideCloseButton();
    bar.clickCloseButtonAt(QPointF(400 - side / 2, height / 2));
    QCOMPARE(close.count(), 1);
}

void PopupsAndLanguageTest::titledScreenGrowsOnce()
{
    writer.project.screens = {1, 6};
    writer.project.popups = {6};
    writer.translations[QStringLiteral("A")].insert(QStringLiteral("6_title"), QStringLiteral("Settings"));
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    writer.screens << screenFile(QStringLiteral("6.sr"),
                                 {{QStringLiteral("sceneRect"), QRectF(0, 0, 400, 240)},
                                  {QStringLiteral("titleHeight"), 50},
                                  {QStringLiteral("isCloseEnabled"), false}},
                                 {{QStringLiteral("Rectangle"), {{QStringLiteral("id"), 2},
                                                                 {QStringLiteral("rect"), QRectF(0, 0, 20, 20)},
                                                                 {QStringLiteral("pos"), QPointF(10, 10)}}}});
    QVERIFY(open());
    ScreenScene *s = window->screen(6);
    // Before a language is set the title is its source text, the key that the translation above is
    // stored under.
    QCOMPARE(s->title(), QStringLiteral("6_title"));
    window->SetLanguage(QStringLiteral("A"));
    QTRY_VERIFY(s->titleBar());
    // The title bar's 50 pixels are added to the height, 240 + 50 = 290, and the items move down
    // by as much, from y = 10 to 60.
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 400, 290));
    QCOMPARE(window->item(2)->pos(), QPointF(10, 60));
    QVERIFY(!s->titleBar()->button()->isVisible());
    window->SetLanguage(QStringLiteral("B")); // no such file: back to the sources
    window->SetLanguage(QStringLiteral("A"));
    QTRY_COMPARE(window->language(), QStringLiteral("A"));
    // Lets work still queued by the language switches run before the size is compared again. A
    // second growth would give a height of 340 and put the item at y = 110.
    QCoreApplication::processEvents();
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 400, 290));
    QCOMPARE(window->item(2)->pos(), QPointF(10, 60));
    // The dialog dressed for it shows the translated title.
    ScreenDialog *dialog = window->popupWindowFor(s, 6);
    dialog->adjustToScene(s);
    QCOMPARE(s->titleBar()->textItem()->toPlainText(), QStringLiteral("Settings"));
}

void PopupsAndLanguageTest::untitledScreenKeepsItsSize()
{
    writer.project.screens = {1};
    writer.translations[QStringLiteral("A")].insert(QStringLiteral("x"), QStringLiteral("y"));
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    window->SetLanguage(QStringLiteral("A"));
    // Waits until the title bar has been decided on. Without this the missing bar below would
    // prove nothing, as it is missing before the text pass too.
    QTRY_VERIFY(!window->screen(1)->titleBarPending());
    QVERIFY(!window->screen(1)->titleBar());
    QCOMPARE(window->screen(1)->sceneRect(), QRectF(0, 0, 800, 480));
}

void PopupsAndLanguageTest::switchingBackShowsTheFirstTexts_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("untranslated");
    // Language C has no entry for the field's text. Release 402 then shows an empty text, release
    // 401 the source.
    QTest::newRow("shows nothing") << 402 << QString();
    QTest::newRow("shows its source") << 401 << QStringLiteral("3_text");
}

void PopupsAndLanguageTest::switchingBackShowsTheFirstTexts()
{
    QFETCH(int, release);
    QFETCH(QString, untranslated);
    writer.releaseVersion = release;
    writer.project.screens = {1};
    writer.translations[QStringLiteral("A")].insert(QStringLiteral("3_text"), QStringLiteral("Alpha"));
    writer.translations[QStringLiteral("B")].insert(QStringLiteral("3_text"), QStringLiteral("Beta"));
    // An unrelated entry, so that C exists as a language but lacks the field's text.
    writer.translations[QStringLiteral("C")].insert(QStringLiteral("other"), QStringLiteral("x"));
    writer.screens << screenFile(QStringLiteral("1.sr"), {}, {{QStringLiteral("TextField"), {{QStringLiteral("id"), 3}}}});
    QVERIFY(open());
    QObject *text = graphicsItemToObject(window->item(3));
    QCOMPARE(text->property("text").toString(), QStringLiteral("3_text"));
    const QStringList sequence{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")};
    const QStringList expected{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Alpha"), untranslated};
    // A comes up twice, so a pass has to translate from the source and not from the text shown:
    // looking up "Beta" in A would find nothing.
    for (int i = 0; i < sequence.size(); ++i) {
        window->SetLanguage(sequence.at(i));
        QTRY_COMPARE(text->property("text").toString(), expected.at(i));
        QCOMPARE(ini(QStringLiteral("i18n")), sequence.at(i));
    }
    // A script's text is replaced by the translated source on the next pass.
    text->setProperty("text", QStringLiteral("typed"));
    window->SetLanguage(QStringLiteral("B"));
    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Beta"));
}

void PopupsAndLanguageTest::toggleCyclesThroughTheFiles()
{
    writer.project.screens = {1};
    for (const QString &l : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        writer.translations[l].insert(QStringLiteral("3_text"), l + l);
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    // The listing is unsorted, and the toggle is held to this same order. Do not assume A, B, C
    // here.
    const QStringList files =
        QDir(QStringLiteral(":/images/")).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Unsorted);
    QCOMPARE(files.size(), 3);
    QSignalSpy changed(window, SIGNAL(languageChanged(int)));
    // From no file loaded: the first, then each next, then round again.
    for (int i = 0; i <= files.size(); ++i) {
        window->SetLanguage(QStringLiteral("Toggle"));
        QCOMPARE(window->language() + QStringLiteral(".qm"), files.at(i % files.size()));
    }
    QCOMPARE(changed.count(), files.size() + 1);
    window->SetLanguage(QStringLiteral("B"));
    window->SetLanguage(QStringLiteral("Toggle"));
    // The toggle goes on from a language set by name. Were B.qm last, at index 2, (2 + 1) % 3
    // would lead back to the first file.
    QCOMPARE(window->language() + QStringLiteral(".qm"), files.at((files.indexOf(QStringLiteral("B.qm")) + 1) % 3));
}

void PopupsAndLanguageTest::builtInTranslation()
{
    writer.project.screens = {1};
    writer.translations[QStringLiteral("A")].insert(QStringLiteral("x"), QStringLiteral("y"));
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    HelpInfoDialog help;
    help.showHelp(QString());
    QCOMPARE(help.shownText(), QStringLiteral("No info text available."));
    // The runtime's own Chinese, whatever the project carries.
    window->SetLanguage(QString());
    // An open help dialog follows the language.
    QTRY_COMPARE(help.shownText(), QStringLiteral("无可用的信息文本。"));
    // Asks the installed translators directly, in two contexts, so the result does not hang on a
    // dialog refreshing itself.
    QCOMPARE(QCoreApplication::translate("HelpInfoDialog", "No info text available."),
             QStringLiteral("无可用的信息文本。"));
    QCOMPARE(QCoreApplication::translate("MainWin", "close alarm audio"), QStringLiteral("关闭报警声音"));
}

void PopupsAndLanguageTest::defaultLanguageNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    // A hyphen becomes an underscore, "farsi" gets its capital, and other names stay as given.
    QTest::newRow("hyphen") << "en-US" << "en_US";
    QTest::newRow("farsi") << "farsi" << "Farsi";
    QTest::newRow("plain") << "German" << "German";
}

void PopupsAndLanguageTest::defaultLanguageNames()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    // The project has no translations here, so the name must be taken and stored even with no file
    // to load for it.
    window->SetDefaultLanguage(given);
    QCOMPARE(window->language(), stored);
    QCOMPARE(ini(QStringLiteral("i18n")), stored);
}

void PopupsAndLanguageTest::unknownScreenNumberIsIgnored()
{
    writer.project.screens = {1, 6};
    // Number 7 is listed as a popup but is no screen of the project, while 77 is in neither list.
    // Both must be ignored by each way of activating a screen.
    writer.project.popups = {6, 7};
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    QSignalSpy changed(window, SIGNAL(screenChanged(int, bool)));
    QMetaObject::invokeMethod(window, "slot_activateScreen", Q_ARG(int, 77));
    window->ActivateScreen(QStringLiteral("7"));
    window->ShowPopup(QStringLiteral("7,-1,-1"));
    QCOMPARE(window->view()->scene(), window->screen(1));
    QVERIFY(!window->modalPopupWindow()->isVisible());
    QCOMPARE(changed.count(), 0);
}

void PopupsAndLanguageTest::closingHidesOnlyTheRuntime()
{
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {});
    QVERIFY(open());
    runtime.host->show();
    // Stands for a window of the same application that is not the runtime's. It must still be
    // visible after the close, as must the host.
    QWidget other;
    other.show();
    window->modalPopupWindow()->show();
    QVERIFY(window->modalPopupWindow()->isVisible());
    QSignalSpy closed(window, SIGNAL(screenClosed()));
    window->close();
    // Checked without waiting: the popup has to be hidden by the time close() returns.
    QVERIFY(!window->modalPopupWindow()->isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window->isVisible());
    QVERIFY(other.isVisible());
    QVERIFY(runtime.host->isVisible());
}

// The test class is declared in a .cpp file, so its moc output must be included after it, or its
// meta-object is missing at link time.
QTEST_MAIN(PopupsAndLanguageTest)
#include "tst_popupsandlanguage.moc"
