/*
 * Drives the settings pages of the client through their widgets and slots, then checks the texts,
 * the visibility, the signals and the stored values that result. The tests share process-wide
 * state: one QSettings store, the language code, the online mode, the autostart entry, the cached
 * profile of one user and a Documents folder. initTestCase() sets this up once, and init() clears
 * the store, the entry and the language before each data row. Tests that need a profile write it
 * to the local database first and then let the page load it. Pages are made either alone or
 * through a MorePage, which hands out its sub-pages by accessor.
 */
#include "AccountSafePage.h"
#include "AutoStart.h"
#include "ClientSession.h"
#include "GeneralSettingPage.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "MorePage.h"
#include "NavigationBar.h"
#include "SoftwareAboutPage.h"
#include "SoftwareFeedBackPage.h"
#include "SoftwareHelpPage.h"
#include "UserAlterHeadPortraitPage.h"
#include "UserAlterPasswordPage.h"
#include "UserAlterSignaturePage.h"
#include "UserInfo.h"
#include "UserInfoTable.h"
#include "UserSettingPage.h"
#include "UserSight.h"
#include "UserVerifyNewMailPage.h"

#include <QAction>
#include <QApplication>
#include <QCameraInfo>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QTest>
#include <functional>

namespace {
// Opens the store afresh on each call. Objects on the same store see each other's changes at once
// within a process, so a test can write here and a page reads it.
QSettings settings()
{
    // QSettings can be neither copied nor moved, so returning it by value relies on the guaranteed
    // elision of C++17.
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// A key that is missing reads as an empty text, so an empty expectation in a data row means that
// nothing was stored.
QString stored(const char* key)
{
    return settings().value(QLatin1String(key)).toString();
}

// Types text into the focused box key by key, as a keyboard would.
void typeInto(QWidget* w, const QString& text)
{
    // One event per character lets the page's limiter react after each key, as it would not with a
    // single setPlainText().
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClicks(w, QString(c));
    }
}

// textCursor() returns a copy, so the moved cursor has to be handed back to take effect.
void setCursor(QTextEdit* edit, int position)
{
    QTextCursor c = edit->textCursor();
    c.setPosition(position);
    edit->setTextCursor(c);
}

// Gives n short lines without a closing line feed, so the editor counts exactly n: lines(5) is
// "l0" to "l4", 14 characters in all. That keeps the text far below the length limits, and only
// the line limit can act.
QString lines(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("l%1").arg(i);
    return l.join(QLatin1Char('\n'));
}

// The number is also spelled out in the picture name orvo_user_4242.png in myInformationRows(), so
// the two have to change together.
const quint64 kUser = 4242;
}

// The release notes as the About page shows them: each line without the
// eight leading blanks, which the label's indent stands for.
QString notesAsShown(const QString& notes)
{
    // Exactly eight blanks go, and a line with fewer stays as it is: "        1.Fix" becomes
    // "1.Fix". The split and join keep the number of lines.
    QStringList shown;
    for (const QString& line : notes.split(QLatin1Char('\n')))
        shown << (line.startsWith(QString(8, QLatin1Char(' '))) ? line.mid(8) : line);
    return shown.join(QLatin1Char('\n'));
}

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its _data() partner. A failing QVERIFY or QCOMPARE returns from the current function only.
class TstSettingPages : public QObject
{
    Q_OBJECT
private:
    // Becomes the working directory and gives the alarm sound its path. The folder is deleted when
    // the test object goes.
    QTemporaryDir m_dir;
    // The Documents folder below the test's home. Several tests delete it to start without
    // pictures.
    QString m_docs;
    // One exiftool (Perl, slow to start) serves every row: it stays open and
    // takes one command at a time on its standard input.
    QProcess m_exiftool;

    // Sets the picture's EXIF orientation through exiftool; its answer in *out.
    bool setOrientation(const QString& exiftool, const QString& path, const QString& orientation, QString* out)
    {
        // The process starts on first need, so rows without an orientation run without the tool.
        // If it has ended in the meantime, the next call starts it again.
        if (m_exiftool.state() == QProcess::NotRunning) {
            // With "-@ -" the tool reads its arguments from standard input, one per line, and
            // "-stay_open True" keeps it reading after a command.
            m_exiftool.start(exiftool, {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"),
                                        QStringLiteral("-")});
            // A failure is returned with its text and not checked here, because QVERIFY cannot be
            // used in a function that returns a value.
            if (!m_exiftool.waitForStarted(60000)) {
                *out = m_exiftool.errorString();
                return false;
            }
        }
        // "-n" makes the tool take the orientation as a plain number such as 6 instead of a
        // descriptive text. "-overwrite_original" avoids a backup copy beside the picture, and
        // "-execute" runs the arguments gathered so far.
        const QStringList args{QStringLiteral("-n"), QStringLiteral("-Orientation=") + orientation,
                               QStringLiteral("-overwrite_original"), path, QStringLiteral("-execute")};
        // One argument per line means that a path with blanks needs no quoting. The last line feed
        // ends the "-execute" line, without which the tool would go on waiting.
        m_exiftool.write(args.join(QLatin1Char('\n')).toUtf8() + '\n');
        // Each command's output ends with its own "{ready}" line.
        QByteArray answer;
        // The answer can arrive in several pieces, so they are gathered until the end mark is
        // there. A wait of 60 seconds without output, or the end of the process, breaks the loop.
        while (!answer.contains("{ready}\n")) {
            if (!m_exiftool.waitForReadyRead(60000))
                break;
            // The text after the loop also takes in standard error, so a failed row shows the
            // tool's own message.
            answer += m_exiftool.readAllStandardOutput();
        }
        *out = QString::fromLocal8Bit(answer + m_exiftool.readAllStandardError()).trimmed();
        // Both marks are needed: the first says that the file was changed, the second that the
        // command came to its end and was not cut off by the time limit.
        return answer.contains("1 image files updated") && answer.contains("{ready}\n");
    }

    // Writes the profile that the pages later fetch with loadUserInfo(kUser). The table from
    // initTestCase() must exist. A second call replaces the first, which headPortraitRows() uses
    // to go from picture 37 to 9.
    void cacheProfile(const QString& name, const QString& signature, quint8 head)
    {
        UserInfo info(kUser);
        info.userName = name;
        info.signature = signature;
        info.headImageId = head;
        info.saveToDB();
    }

private slots:
    // A failed check in here makes Qt Test skip all the test functions, so nothing below runs
    // outside the prepared folders.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Files written under a relative name land in the temporary folder.
        QDir::setCurrent(m_dir.path());
        // HOME and the XDG folders are the test's own (see OrvoTesting.cmake).
        QVERIFY(QDir::homePath().contains(QStringLiteral("testhome")));
        // These checks must stay ahead of the deletion below and of the settings().clear() in
        // init(). With the real home folder those would wipe the user's own documents and
        // settings.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("testhome")));
        m_docs = QDir::homePath() + QStringLiteral("/Documents");
        QDir(m_docs).removeRecursively();
        enterOnlineMode();
        setCurrentUserId(kUser);
        setCurrentUserName(QStringLiteral("erin01"));
        // cacheProfile() saves into this user's table, so it is made before the first test.
        createUserInfoTable(kUser);
    }

    // Runs before each data row, not just once per test function. It does not touch the online
    // mode, the cached profile or the Documents folder, so tests that change those set them up or
    // put them back themselves.
    void init()
    {
        settings().clear();
        AutoStart::unregister();
        // Code 0 gives the English release notes, see aboutNotes_data().
        clientLanguage = 0;
    }

    void cleanupTestCase()
    {
        if (m_exiftool.state() != QProcess::NotRunning) {
            // Tells the tool to leave its reading loop, so it ends by itself. Closing the channel
            // then gives it the end of input as well.
            m_exiftool.write("-stay_open\nFalse\n");
            m_exiftool.closeWriteChannel();
            // The process gets 30 seconds to end and is killed after that. The wait that follows
            // lets a killed process finish before the QProcess is destroyed.
            if (!m_exiftool.waitForFinished(30000))
                m_exiftool.kill();
            m_exiftool.waitForFinished(30000);
        }
        // init() removes the entry before a test, so the one left by the last test that ran has to
        // go here.
        AutoStart::unregister();
        setQuitting(true);
    }

    // An empty closePolicy leaves the key out of the store. The action is a list of steps split at
    // blanks, and an empty action means that no step is taken.
    void generalSettings_data()
    {
        QTest::addColumn<QString>("closePolicy");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<QString>("storedClose");
        QTest::addColumn<QString>("storedAudio");
        QTest::addColumn<bool>("audioOn");
        // With no key stored the page picks quitting and writes "quit" itself, while the alarm
        // sound key stays unwritten until the switch is used.
        QTest::newRow("fresh") << QString() << QString() << false << "quit" << QString() << false;
        QTest::newRow("tray") << "tray" << QString() << true << "tray" << QString() << false;
        // The stored text is compared with regard to case: "Tray" does not count as "tray" and is
        // replaced by "quit".
        QTest::newRow("another text") << "Tray" << QString() << false << "quit" << QString() << false;
        QTest::newRow("switch on") << QString() << "on" << false << "quit" << "yes" << true;
        // Two changes in one row: the store goes from nothing to "yes" and then to "no", so
        // switching off leaves "no" and does not remove the key.
        QTest::newRow("switch on then off") << QString() << "on off" << false << "quit" << "no" << false;
        QTest::newRow("pick tray") << QString() << "tray" << true << "tray" << QString() << false;
        QTest::newRow("dialog cancelled") << QString() << "on choose" << false << "quit" << "yes" << true;
    }
    void generalSettings()
    {
        QFETCH(QString, closePolicy);
        QFETCH(QString, action);
        QFETCH(bool, trayShown);
        QFETCH(QString, storedClose);
        QFETCH(QString, storedAudio);
        QFETCH(bool, audioOn);
        if (!closePolicy.isEmpty())
            settings().setValue(QStringLiteral("showInTrayOrQuit"), closePolicy);
        settings().setValue(QStringLiteral("run_orvo_ofFT"), 1);
        // No such file is made. The page shows the stored path as it is, and the folder part later
        // serves as the start folder of the file dialog.
        settings().setValue(QStringLiteral("alarmAudio"), m_dir.path() + QStringLiteral("/bell.mp3"));

        GeneralSettingPage page(nullptr);
        page.show();
        // The key was written just above, so its absence proves that the page removed it.
        QVERIFY(!settings().contains(QStringLiteral("run_orvo_ofFT")));
        QCOMPARE(page.reloadTimer()->interval(), 5000);
        QVERIFY(page.reloadTimer()->isActive());
        QCOMPARE(page.askButton()->isChecked(), true);
        // The key was not in the store, so "yes" is the page's own default, which it writes back.
        QCOMPARE(stored("askWhenQuit"), QStringLiteral("yes"));
        QCOMPARE(page.audioPathEdit()->text(), m_dir.path() + QStringLiteral("/bell.mp3"));
        // With no stored switch state the sound is off, and the path box and the button are
        // disabled along with it.
        QVERIFY(!page.audioSwitch()->isChecked());
        QVERIFY(!page.audioPathEdit()->isEnabled());
        QVERIFY(!page.chooseButton()->isEnabled());
        // The button's style has to follow the enabled state: this grey while disabled, #0090ff
        // once the switch is on.
        QVERIFY(page.chooseButton()->styleSheet().contains(QStringLiteral("#9e9e9e")));
        QVERIFY(!page.autoRunBox()->isChecked());

        QString chooserTitle;
        // SkipEmptyParts matters for the empty action, which would otherwise give one empty step.
        for (const QString& step : action.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("on") || step == QLatin1String("off"))
                page.audioSwitch()->setChecked(step == QLatin1String("on"));
            if (step == QLatin1String("tray"))
                USER_CLICK(page.trayButton());
            if (step == QLatin1String("choose")) {
                // The click opens a modal dialog and does not come back until that is closed, so
                // the timer that closes it has to run beforehand. It fires inside the dialog's own
                // event loop.
                QTimer closer;
                connect(&closer, &QTimer::timeout, [&chooserTitle]() {
                    // Ticks that come before the dialog is up find no QFileDialog and do nothing,
                    // and the next one follows 10 ms later.
                    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                        // The title, folder and filters are put into one text, as the dialog is
                        // gone by the time they are compared.
                        chooserTitle = d->windowTitle() + QLatin1Char('|') + d->directory().path()
                                       + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(','));
                        // Cancels the dialog, after which the stored sound path must still be the
                        // old one (checked further down).
                        d->reject();
                    }
                });
                closer.start(10);
                USER_CLICK(page.chooseButton());
                QCOMPARE(chooserTitle, QStringLiteral("Select Audio File|%1|*.mp3").arg(m_dir.path()));
            }
        }
        // The two buttons must be opposite to each other, whichever way the choice was made.
        QCOMPARE(page.trayButton()->isChecked(), trayShown);
        QCOMPARE(page.quitButton()->isChecked(), !trayShown);
        QCOMPARE(stored("showInTrayOrQuit"), storedClose);
        QCOMPARE(stored("startAlarmAudio"), storedAudio);
        QCOMPARE(page.audioPathEdit()->isEnabled(), audioOn);
        QCOMPARE(page.chooseButton()->isEnabled(), audioOn);
        QVERIFY(page.chooseButton()->styleSheet().contains(audioOn ? QStringLiteral("#0090ff") : QStringLiteral("#9e9e9e")));
        QCOMPARE(stored("alarmAudio"), m_dir.path() + QStringLiteral("/bell.mp3"));

        // Hand-typed paths are not stored and a reload brings back what is.
        page.audioPathEdit()->setText(QStringLiteral("/typed.mp3"));
        // The value is changed behind the page's back, so the buttons can learn of it only through
        // the reload below.
        settings().setValue(QStringLiteral("askWhenQuit"), QStringLiteral("no"));
        page.on_updateSettings();
        QVERIFY(page.noAskButton()->isChecked());
        QVERIFY(!page.askButton()->isChecked());
        QCOMPARE(page.audioPathEdit()->text(), m_dir.path() + QStringLiteral("/bell.mp3"));
        // The reload sets the buttons in code, and that must not write the old "yes" back to the
        // store.
        QCOMPARE(stored("askWhenQuit"), QStringLiteral("no"));
    }

    // Checks both directions: the box writes or removes the entry file, and a reload sets the box
    // from the entry.
    void autoStartBox()
    {
        GeneralSettingPage page(nullptr);
        QVERIFY(!page.autoRunBox()->isChecked());
        page.autoRunBox()->setChecked(true);
        QVERIFY(QFile::exists(AutoStart::entryPath()));
        // The file alone is not enough, because it could name another program. This asks whether
        // the entry is for this one.
        QVERIFY(AutoStart::isRegistered(AutoStart::programPath()));
        page.on_updateSettings();
        QVERIFY(page.autoRunBox()->isChecked());

        page.autoRunBox()->setChecked(false);
        // Clearing the box deletes the file and does not just mark it as off.
        QVERIFY(!QFile::exists(AutoStart::entryPath()));
        page.on_updateSettings();
        QVERIFY(!page.autoRunBox()->isChecked());

        // An entry of another program is not this program's.
        QVERIFY(AutoStart::registerProgram(QStringLiteral("/usr/bin/other program")));
        // The entry file exists now but names another path, so the box has to stay clear.
        page.on_updateSettings();
        QVERIFY(!page.autoRunBox()->isChecked());
        // Registering again replaces the other program's entry, and the box follows at the next
        // reload.
        QVERIFY(AutoStart::registerProgram(AutoStart::programPath()));
        page.on_updateSettings();
        QVERIFY(page.autoRunBox()->isChecked());
    }

    // Code 1 selects the Chinese notes. Code 7 stands for an unknown language and falls back to
    // English.
    void aboutNotes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("notes");
        QTest::newRow("Chinese") << 1 << QStringLiteral("        1、修复运行高版本HMI场景闪退问题；\n        2、修复已知bug。");
        QTest::newRow("English") << 0
                                 << QStringLiteral("        1.Fix the issue of crashing when running scenes with higher "
                                                   "version of HMI;\n        2.Fixed known bug.");
        QTest::newRow("other code") << 7
                                    << QStringLiteral("        1.Fix the issue of crashing when running scenes with higher "
                                                      "version of HMI;\n        2.Fixed known bug.");
    }
    void aboutNotes()
    {
        QFETCH(int, language);
        QFETCH(QString, notes);
        SoftwareAboutPage page(nullptr);
        // The language changes after the page is made, so the new notes can come only from
        // retranslateUi().
        clientLanguage = language;
        page.retranslateUi();
        // The notes' leading blanks are the label's indent, so that a row
        // that wraps keeps it too (aboutNotesKeepTheirIndent).
        QVERIFY(notes.startsWith(QString(8, QLatin1Char(' '))));
        QCOMPARE(page.notesLabel()->text(), notesAsShown(notes));
        QVERIFY(page.notesLabel()->indent() > 0);
        // This text stays English in the Chinese row too: no translator is installed here, and the
        // notes follow the language code directly.
        QCOMPARE(page.introLabel()->text(), QStringLiteral("    Version introduce"));
        // qVersion() is the version of the Qt library loaded at run time, which can differ from
        // the one compiled against.
        QCOMPARE(page.noticeLabel()->text(),
                 QStringLiteral("This software uses Qt%1 which is under LGPLv3 Add.").arg(QLatin1String(qVersion())));
        QVERIFY(page.titleLabel()->text().startsWith(QStringLiteral("Orvo ")));
        QVERIFY(!page.logoLabel()->pixmap()->isNull());
        // The spy has to exist before the click, as it records only what is sent after its
        // creation.
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        page.show();
        USER_CLICK(page.navigationBar()->leftButton());
        QCOMPARE(msgs.count(), 1);
        // Going back sends message 3 and hides the page. moreRowsOpenPages() sees the same number
        // pass on through the settings tab.
        QCOMPARE(msgs.at(0).at(0).toUInt(), 3u);
        QVERIFY(page.isHidden());
    }

    // The licence line keeps off the page's left edge as the texts above it
    // do: its first ink stands well inside the page a user sees.
    void aboutNoticeKeepsOffTheEdge()
    {
        QWidget host;
        // The host has the size that grabs() expects of a page, so texts wrap as they do in the
        // client.
        host.resize(400, 640);
        SoftwareAboutPage page(&host);
        host.show();
        page.show();
        QLabel* notice = page.noticeLabel();
        QVERIFY_USER_SEES(notice);
        const QImage seen = page.grab().toImage();
        // The label's place is mapped to page coordinates and then used as pixel positions, which
        // fits as long as the grab has a device pixel ratio of 1.
        const QRect band(notice->mapTo(&page, QPoint(0, 0)), notice->size());
        // The background colour is read in the last column at half the label's height, where no
        // text is expected.
        const QRgb ground = seen.pixel(seen.width() - 1, band.center().y());
        int first = -1;
        // Columns form the outer loop, so the first pixel that differs is the leftmost one. Both
        // loops stop as soon as it is found.
        for (int x = 0; x < seen.width() && first < 0; ++x)
            for (int y = band.top(); y <= band.bottom() && first < 0; ++y)
                if (seen.pixel(x, y) != ground)
                    first = x;
        // Without any ink the value stays -1, which would otherwise be reported as a text that
        // starts too far left.
        QVERIFY2(first >= 0, "the licence line shows no text");
        QVERIFY2(first >= 8, qPrintable(QStringLiteral("the licence line starts at x = %1").arg(first)));
    }

    // Every row of the release notes, the rows a long note wraps into
    // included, starts where the first does and ends off the right edge.
    void aboutNotesKeepTheirIndent_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Chinese") << 1;
    }
    // Measures the rendered picture rather than the label's settings, so a wrong indent of wrapped
    // rows shows up whatever causes it.
    void aboutNotesKeepTheirIndent()
    {
        QFETCH(int, language);
        clientLanguage = language;
        QWidget host;
        host.resize(400, 640);
        SoftwareAboutPage page(&host);
        host.show();
        page.show();
        QLabel* notes = page.notesLabel();
        QVERIFY_USER_SEES(notes);
        const QImage seen = page.grab().toImage();
        const QRect band(notes->mapTo(&page, QPoint(0, 0)), notes->size());
        // The top right corner of the label's band gives the background colour.
        const QRgb ground = seen.pixel(seen.width() - 1, band.top());
        // Rows of ink, each with its first and last inked column.
        QList<QPair<int, int>> rows;
        // True while the previous pixel line had ink, which decides whether the next inked line
        // opens a row or widens the current one.
        bool inRow = false;
        // Neighbouring pixel lines with ink form one row of text. Two rows are told apart by at
        // least one blank pixel line between them.
        for (int y = band.top(); y <= band.bottom(); ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < seen.width(); ++x) {
                if (seen.pixel(x, y) != ground) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
            // A blank pixel line closes the current row. Several in a row change nothing more.
            if (first < 0) {
                inRow = false;
                continue;
            }
            // The row keeps its widest extent: a line inked from 31 to 120 followed by one from 30
            // to 200 gives the pair 30 and 200.
            if (!inRow)
                rows << qMakePair(first, last);
            else
                rows.last() = qMakePair(qMin(rows.last().first, first), qMax(rows.last().second, last));
            inRow = true;
        }
        // The notes have two lines of their own, so fewer rows mean that text is cut off or
        // missing. The check also guards rows.first() below.
        QVERIFY2(rows.size() >= 2, "the notes show fewer than two rows");
        const int indent = rows.first().first;
        QVERIFY2(indent >= 8, qPrintable(QStringLiteral("the notes start at x = %1").arg(indent)));
        for (int i = 0; i < rows.size(); ++i) {
            // Glyphs do not start exactly at their origin, a digit one differs from a letter, so a
            // few pixels of difference are allowed.
            QVERIFY2(qAbs(rows.at(i).first - indent) <= 6,
                     qPrintable(QStringLiteral("row %1 starts at x = %2, the first at %3")
                                    .arg(i).arg(rows.at(i).first).arg(indent)));
            // In a page 400 pixels wide the last ink must lie left of column 392. Text that
            // reaches the edge was probably clipped instead of wrapped.
            QVERIFY2(rows.at(i).second < seen.width() - 8,
                     qPrintable(QStringLiteral("row %1 ends at x = %2").arg(i).arg(rows.at(i).second)));
        }
    }

    void helpHistory()
    {
        SoftwareHelpPage page(nullptr);
        page.show();
        // The help pages are looked up beside the test program, so the build has to put them
        // there.
        const QUrl home = QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/Help/help_Zn/homepage.html"));
        const QUrl second = QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                + QStringLiteral("/Help/help_Zn/second.html"));
        QCOMPARE(page.browser()->source(), home);
        QVERIFY(page.browser()->toPlainText().contains(QStringLiteral("Home")));
        QVERIFY(page.backwardAction()->text().isEmpty());
        QVERIFY(page.forwardAction()->text().isEmpty());
        // Nothing behind the first page yet, nothing ahead ever.
        page.backwardAction()->trigger();
        // On the first page a step back has nowhere to go and must leave the source alone.
        QCOMPARE(page.browser()->source(), home);
        page.forwardAction()->trigger();
        QCOMPARE(page.browser()->source(), home);
        // As a followed link: resolved against the page it is on.
        page.browser()->setSource(second);
        // Just the file name is compared, since the browser may resolve the address it was given.
        QCOMPARE(page.browser()->source().fileName(), QStringLiteral("second.html"));
        QVERIFY(page.browser()->toPlainText().contains(QStringLiteral("Second")));
        page.backwardAction()->trigger();
        QCOMPARE(page.browser()->source(), home);
        // A second step back does not stop at the home page but returns to the page just left, so
        // going back swaps between these two.
        page.backwardAction()->trigger();
        QCOMPARE(page.browser()->source(), second);
        // Even after steps back there is nothing to go forward to, and the page stays.
        page.forwardAction()->trigger();
        QCOMPARE(page.browser()->source(), second);
    }

    // Without help files the page tells the user so instead of staying blank.
    void helpWithoutItsFiles()
    {
        QTemporaryDir empty;
        // The folder is a static setting that the page reads while it is made, so it is set just
        // before the constructor.
        SoftwareHelpPage::setHelpDir(empty.path());
        SoftwareHelpPage page(nullptr);
        // Reset right after the constructor and ahead of the first check, so a failure below
        // cannot pass the empty folder on to later help pages.
        SoftwareHelpPage::setHelpDir(QString());
        page.show();
        QVERIFY(page.browser()->isVisible());
        QCOMPARE(page.browser()->toPlainText(), QStringLiteral("The help files are not installed."));
        QVERIFY(page.browser()->source().isEmpty());
        // The message is not a page of the history, and a step back must not clear it.
        page.backwardAction()->trigger();
        QCOMPARE(page.browser()->toPlainText(), QStringLiteral("The help files are not installed."));
    }

    void feedbackLimiter()
    {
        SoftwareFeedBackPage page(nullptr);
        page.show();
        QTextEdit* box = page.textEdit();
        // The focus arrives through the event loop, hence the retry. The cast gives both sides the
        // same type, which QCOMPARE requires.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        QCOMPARE(box->placeholderText(), QStringLiteral("Feedback(0~150 characters)"));

        const QString full(150, QLatin1Char('a'));
        box->setPlainText(full);
        // The accepted text may follow a little after the change, so the feedback checks wait for
        // it, while signatureLimiter() compares at once.
        QTRY_COMPARE(page.acceptedText(), full);
        // The 151st character: back to 150, the limit message, cursor at the end.
        setCursor(box, 10);
        typeInto(box, QStringLiteral("b"));
        QTRY_VERIFY(page.hintPage()->isVisible());
        QCOMPARE(page.hintPage()->messageLabel()->text(), QStringLiteral("Exceed the limit length: 150."));
        QCOMPARE(box->toPlainText(), full);
        QCOMPARE(box->textCursor().position(), 150);
        QVERIFY(box->isEnabled());
        // The panel is closed before the next step, so a later check that it is hidden has a
        // meaning.
        USER_CLICK(page.hintPage()->okButton());
        QVERIFY(page.hintPage()->isHidden());
        QVERIFY(page.isVisible());

        // An 11th line: back to ten lines, the cursor where it was.
        const QString ten = lines(10);
        box->setPlainText(ten);
        QTRY_COMPARE(page.acceptedText(), ten);
        // Position 4 lies in the second line, between "l" and "1", so the cursor check differs
        // from both the start and the end of the text.
        setCursor(box, 4);
        typeInto(box, QStringLiteral("\n"));
        QTRY_COMPARE(box->toPlainText(), ten);
        QCOMPARE(box->textCursor().position(), 4);
        // The line limit works silently, in contrast to the length limit.
        QVERIFY(page.hintPage()->isHidden());

        // A paste of 200 characters never gets in.
        box->setPlainText(QString(200, QLatin1Char('z')));
        // The text goes back to the last accepted one, the ten lines, and is not cut to the first
        // 150 characters.
        QTRY_COMPARE(box->toPlainText(), ten);
        QCOMPARE(page.acceptedText(), ten);
        USER_CLICK(page.hintPage()->okButton());

        // Emptied: the second placeholder.
        box->clear();
        // The first placeholder is removed by hand, so the second one can only come from the
        // page's reaction to the emptied box.
        box->setPlaceholderText(QString());
        QTRY_COMPARE(box->placeholderText(), QStringLiteral("Input your suggestion(0~150 characters)"));
    }

    void feedbackRefusedBeforeSending_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The text is valid here, so being offline is the one reason left to refuse it.
        QTest::newRow("offline") << false << "idea" << "You're offline, please login again.";
        QTest::newRow("empty") << true << "" << "Please write your suggestion.";
        // Blanks and line feeds alone count as no suggestion.
        QTest::newRow("spaces only") << true << "   \n  " << "Please write your suggestion.";
    }
    void feedbackRefusedBeforeSending()
    {
        QFETCH(bool, online);
        QFETCH(QString, text);
        QFETCH(QString, message);
        if (!online)
            enterLocalMode();
        SoftwareFeedBackPage page(nullptr);
        page.show();
        page.textEdit()->setPlainText(text);
        // The slot is called directly. Each row ends with a message before anything is sent, so no
        // server takes part.
        page.on_btnSubmitPage_clicked();
        QVERIFY(page.hintPage()->isVisible());
        QCOMPARE(page.hintPage()->messageLabel()->text(), message);
        USER_CLICK(page.hintPage()->okButton());
        QVERIFY(page.isVisible());
        // The refused text stays in the box, so the user can correct it or try again.
        QCOMPARE(page.textEdit()->toPlainText(), text);
        // init() does not put the mode back, so the row does it for the tests that follow.
        enterOnlineMode();
    }

    void signatureLimiter()
    {
        cacheProfile(QStringLiteral("erin01"), QStringLiteral("hello"), 3);
        UserAlterSignaturePage page(nullptr);
        // The loaded signature becomes the accepted text at once, which gives the limiter
        // something to return to on the first refused key.
        page.loadUserInfo(kUser);
        page.show();
        QTextEdit* box = page.textEdit();
        QCOMPARE(box->toPlainText(), QStringLiteral("hello"));
        QCOMPARE(page.acceptedText(), QStringLiteral("hello"));
        QCOMPARE(box->textCursor().position(), 5);
        QCOMPARE(box->placeholderText(), QStringLiteral("Signature(0~96 characters)"));

        // A less-than sign: reverted without a message, cursor at the end.
        setCursor(box, 2);
        // A character outside the allowed set is undone without a message, but the cursor still
        // jumps to the end, from 2 to 5.
        typeInto(box, QStringLiteral("<"));
        QCOMPARE(box->toPlainText(), QStringLiteral("hello"));
        QCOMPARE(box->textCursor().position(), 5);
        QVERIFY(page.hintPage()->isHidden());

        // 90 letters and 6 signs make 96 characters, exactly the limit, and show that these signs
        // are allowed.
        const QString full = QString(90, QLatin1Char('x')) + QStringLiteral("~@#$%^");
        box->setPlainText(full);
        QCOMPARE(page.acceptedText(), full);
        // 97 characters pasted: the message, the previous text, cursor at the end.
        box->setPlainText(full + QLatin1Char('y'));
        QVERIFY(page.hintPage()->isVisible());
        QCOMPARE(page.hintPage()->messageLabel()->text(), QStringLiteral("Exceed the limit length: 96."));
        QCOMPARE(box->toPlainText(), full);
        QCOMPARE(box->textCursor().position(), 96);
        USER_CLICK(page.hintPage()->okButton());
        QVERIFY(page.isVisible());

        // A sixth line: the five lines come back, the cursor where it was.
        const QString five = lines(5);
        box->setPlainText(five);
        QCOMPARE(page.acceptedText(), five);
        // Position 2 is the end of the first line, where Return would add an empty line.
        setCursor(box, 2);
        typeInto(box, QStringLiteral("\n"));
        QCOMPARE(box->toPlainText(), five);
        QCOMPARE(box->textCursor().position(), 2);

        // Chinese characters, spaces, commas and line feeds belong to the set.
        const QString mixed = QStringLiteral("中文 a,b\nc.d_e+f-g&*");
        box->setPlainText(mixed);
        QCOMPARE(page.acceptedText(), mixed);
        // The tab and the accented letter show the edges of the set: a line feed is allowed but
        // not other control characters such as the tab, and Chinese characters are allowed but not
        // this Latin letter.
        QVERIFY(!UserAlterSignaturePage::isSignatureText(QStringLiteral("a<b")));
        QVERIFY(!UserAlterSignaturePage::isSignatureText(QStringLiteral("a\tb")));
        QVERIFY(!UserAlterSignaturePage::isSignatureText(QStringLiteral("é")));

        box->clear();
        // Clearing the box does not replace the accepted text, which remains the last one that was
        // not empty.
        QCOMPARE(page.acceptedText(), mixed);
        QCOMPARE(box->placeholderText(), QStringLiteral("Signature(0~96 characters)"));
    }

    void headPortraitRows()
    {
        // Without the folder the later check proves that the page itself makes it.
        QDir(m_docs).removeRecursively();
        // 37 is the first id beyond the built-in pictures, whose ids run from 1 to 36.
        cacheProfile(QStringLiteral("erin01"), QString(), 37);
        UserAlterHeadPortraitPage page(nullptr);
        // The Selfie row only with a camera.
        QCOMPARE(page.selfieRow() != nullptr, !QCameraInfo::availableCameras().isEmpty());
        page.loadUserInfo(kUser);
        // Creating the page made the Documents folder the pictures go to.
        QVERIFY(QDir(m_docs).exists());
        // Row 0 is for the user's own picture and rows 1 to 36 are for the built-in ones. A row's
        // index equals its id.
        QCOMPARE(page.portraitList()->count(), 37);
        QVERIFY(!page.hasOwnPicture());
        // The page is not shown yet, so isVisible() would be false for any row. isVisibleTo()
        // tells whether the row would appear along with the page.
        QVERIFY(!page.row(0)->isVisibleTo(&page));
        int shown = 0;
        for (int i = 0; i < 37; ++i) {
            QCOMPARE(page.row(i)->id(), quint64(i));
            shown += page.row(i)->isVisibleTo(&page) ? 1 : 0;
        }
        QCOMPARE(shown, 36);
        // The file number is padded to three digits, so id 12 gives uhead012.
        QCOMPARE(page.row(12)->extraText(), QStringLiteral(":/Img_UserHead/Images/UserHead/uhead012.png"));
        QCOMPARE(page.portraitPaths().size(), 37);
        // Id 37 and above select the own picture's row.
        QCOMPARE(page.selectedRow(), page.row(0));

        // A click moves the check mark; nothing is sent yet.
        page.show();
        USER_CLICK(page.row(5));
        QTRY_COMPARE(page.selectedRow(), page.row(5));
        cacheProfile(QStringLiteral("erin01"), QString(), 9);
        // Loading again drops the unsent choice of row 5 and selects the row of the cached id.
        page.loadUserInfo(kUser);
        QCOMPARE(page.selectedRow(), page.row(9));
    }

    // The orientation is the EXIF number and the rotation the clockwise turn in degrees that sets
    // the picture upright. A JPEG without the entry is treated like orientation 1.
    void headPortraitRotation_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<int>("rotation");
        QTest::newRow("none") << QString() << 0;
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("3") << "3" << 180;
        QTest::newRow("6") << "6" << 90;
        QTest::newRow("8") << "8" << 270;
    }
    void headPortraitRotation()
    {
        QFETCH(QString, orientation);
        QFETCH(int, rotation);
        const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
        // The "none" row does not use the tool and runs in any case.
        if (!orientation.isEmpty() && exiftool.isEmpty())
            QSKIP("exiftool is not installed (Debian libimage-exiftool-perl)");
        QDir(m_docs).removeRecursively();
        cacheProfile(QStringLiteral("erin01"), QString(), 2);
        // The page has to be made before the photo is saved, because its constructor creates the
        // Documents folder again.
        UserAlterHeadPortraitPage page(nullptr);
        page.loadUserInfo(kUser);
        // Left half red, right half blue: a turn shows where red ends up.
        QImage photo(300, 300, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 150; ++x)
                photo.setPixel(x, y, qRgb(255, 0, 0));
        // The photo goes where the page looks for a new picture, in place of one from a camera.
        const QString photoPath = UserAlterHeadPortraitPage::photoPath(kUser);
        QVERIFY(photo.save(photoPath, "JPG", 95));
        if (!orientation.isEmpty()) {
            QString answer;
            QVERIFY2(setOrientation(exiftool, photoPath, orientation, &answer), qPrintable(answer));
        }
        QCOMPARE(UserAlterHeadPortraitPage::readPictureRotation(photoPath), rotation);
        // Reads the photo, turns it and writes the pending picture, which row 0 then offers. The
        // saved picture is not touched.
        page.handleUserHead(true);
        QCOMPARE(page.rotation(), rotation);
        QVERIFY(page.hasOwnPicture());
        QVERIFY(page.row(0)->isVisibleTo(&page));
        QCOMPARE(page.row(0)->extraText(), UserAlterHeadPortraitPage::pendingPicturePath(kUser));
        // The photo is not selected by itself.
        QCOMPARE(page.selectedRow(), page.row(2));
        const QImage pending(UserAlterHeadPortraitPage::pendingPicturePath(kUser));
        // The 300 pixel photo is scaled to 200, so the points below are in the smaller picture.
        QCOMPARE(pending.size(), QSize(200, 200));
        // Where the left (red) half went: 0 left, 90 top, 180 right, 270 bottom.
        const QPoint red = rotation == 0 ? QPoint(20, 100)
                                         : rotation == 90 ? QPoint(100, 20)
                                                          : rotation == 180 ? QPoint(180, 100) : QPoint(100, 180);
        // JPEG changes colours slightly, so the check uses limits instead of pure red.
        QVERIFY(qRed(pending.pixel(red)) > 200 && qBlue(pending.pixel(red)) < 60);
        QVERIFY(!QFile::exists(UserAlterHeadPortraitPage::savedPicturePath(kUser)));

        // Back without submitting: no saved picture, nothing else changes.
        page.on_btnPrePage_clicked();
        QVERIFY(page.isHidden());
        QVERIFY(!QFile::exists(UserAlterHeadPortraitPage::savedPicturePath(kUser)));
        // The pending picture is not offered again after a reload, so row 0 is hidden once more.
        page.loadUserInfo(kUser);
        QVERIFY(!page.row(0)->isVisibleTo(&page));
    }

    // A file that is no JPEG and one that does not exist both give 0, so a picture without
    // readable data is left unturned.
    void unreadablePhotoGivesNoTurn()
    {
        QTemporaryDir d;
        QFile f(d.path() + QStringLiteral("/broken.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a jpeg at all");
        // Closing writes the buffered text out before the file is read under its name.
        f.close();
        QCOMPARE(UserAlterHeadPortraitPage::readPictureRotation(f.fileName()), 0);
        QCOMPARE(UserAlterHeadPortraitPage::readPictureRotation(d.path() + QStringLiteral("/missing.jpg")), 0);
    }

    // A signature is shown up to 16 characters and cut with "..." beyond that. An own picture is
    // used for id 0, while ids 1 to 36 keep their built-in picture even if an own one exists.
    void myInformationRows_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("head");
        QTest::addColumn<bool>("ownPicture");
        QTest::addColumn<QString>("picture");
        const QString own = QDir::homePath() + QStringLiteral("/Documents/orvo_user_4242.png");
        const QString user = QStringLiteral(":/Img_ContactsPage/Images/ContactsPage/user.png");
        QTest::newRow("16 characters, own picture") << "abcdefghijklmnop" << "abcdefghijklmnop" << 0 << true << own;
        QTest::newRow("17 characters, id 0 without picture")
            << "abcdefghijklmnopq" << "abcdefghijklmnop..." << 0 << false << user;
        QTest::newRow("id 12 with own picture") << "" << "" << 12 << true
                                                << ":/Img_UserHead/Images/UserHead/uhead012.png";
        QTest::newRow("id 40") << "a" << "a" << 40 << false << user;
    }
    void myInformationRows()
    {
        QFETCH(QString, signature);
        QFETCH(QString, shown);
        QFETCH(int, head);
        QFETCH(bool, ownPicture);
        QFETCH(QString, picture);
        QDir(m_docs).removeRecursively();
        // The folder was just deleted and the picture is saved before the page is made, so the
        // test creates the folder itself.
        QDir().mkpath(m_docs);
        if (ownPicture) {
            QImage own(200, 200, QImage::Format_RGB32);
            own.fill(Qt::green);
            QVERIFY(own.save(m_docs + QStringLiteral("/orvo_user_4242.png"), "PNG"));
        }
        cacheProfile(QStringLiteral("erin01-with-a-long-name"), signature, quint8(head));
        UserSettingPage page(nullptr);
        // Before a profile is loaded the page shows the neutral picture.
        QCOMPARE(page.headPicturePath(), QStringLiteral(":/Img_ContactsPage/Images/ContactsPage/user.png"));
        page.loadUserInfo(kUser);
        // The account name is cut by the same rule: the first 16 characters, "erin01-with-a-lo",
        // and then the dots.
        QCOMPARE(page.accountRow()->rightTextLabel()->text(), QStringLiteral("erin01-with-a-lo..."));
        QCOMPARE(page.signatureRow()->rightTextLabel()->text(), shown);
        QCOMPARE(page.headPicturePath(), picture);
        // pixmap() may return a null pointer when none was set. Both that and an empty pixmap mean
        // that the row has no arrow or other icon.
        QVERIFY(page.accountRow()->rightIconLabel()->pixmap() == nullptr
                || page.accountRow()->rightIconLabel()->pixmap()->isNull());

        // The account row opens nothing; the others open their editors.
        page.show();
        USER_CLICK(page.accountRow());
        QVERIFY(page.headPortraitPage()->isHidden());
        QVERIFY(page.signaturePage()->isHidden());
        USER_CLICK(page.signatureRow());
        QVERIFY(page.signaturePage()->isVisible());
        // The editor gets the whole signature, not the shortened text of the row, so submitting it
        // cannot cut it.
        QCOMPARE(page.signaturePage()->textEdit()->toPlainText(), signature);
        // Closes the editor first, so that the next click reaches the page again.
        USER_CLICK(page.signaturePage()->navigationBar()->leftButton());
        USER_CLICK(page.headRow());
        QVERIFY(page.headPortraitPage()->isVisible());

        // The 19 characters change the row directly and are cut to 16 in the same way, without a
        // new load from the database.
        page.updateUserInfoSignature(QStringLiteral("0123456789abcdefXYZ"));
        QCOMPARE(page.signatureRow()->rightTextLabel()->text(), QStringLiteral("0123456789abcdef..."));
        page.updateUserInfoHeadPortrait(7);
        QCOMPARE(page.headPicturePath(), QStringLiteral(":/Img_UserHead/Images/UserHead/uhead007.png"));
    }

    // Capitals are allowed before the at sign but not after it, and the top level needs at least
    // two letters and no digit.
    void emailPattern_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("mixed local part") << "Ab.C-d_9@mail-1.com.cn" << true;
        QTest::newRow("four-letter top level") << "a@b.info" << true;
        QTest::newRow("long top level") << "someone@example.museum" << true;
        QTest::newRow("sub-domain") << "x@mail.example.com" << true;
        QTest::newRow("capital after at") << "a@Example.com" << false;
        QTest::newRow("one-letter top level") << "a@b.c" << false;
        QTest::newRow("digit in top level") << "a@b.c0m" << false;
        // The domain may have up to three parts, as in mail-1.com.cn above. A fourth one is
        // refused.
        QTest::newRow("four parts") << "a@aa.bb.cc.dd" << false;
        QTest::newRow("no at") << "ab.com" << false;
        QTest::newRow("empty local part") << "@b.com" << false;
        QTest::newRow("space inside") << "a b@c.com" << false;
        QTest::newRow("two ats") << "a@b@c.com" << false;
    }
    void emailPattern()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(UserVerifyNewMailPage::isValidEmail(address), valid);
    }

    // An empty text for the right button means that it is hidden. The buttons are compared in the
    // order in which findChildren() returns them.
    void grabs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("general") << "general" << "General Settings" << "" << QStringList{"..."};
        QTest::newRow("about") << "about" << "About" << "" << QStringList();
        QTest::newRow("feedback") << "feedback" << "Feedback" << "Submit" << QStringList();
        QTest::newRow("help") << "help" << "Help" << "" << QStringList();
        QTest::newRow("information") << "information" << "My Information" << "" << QStringList();
        QTest::newRow("signature") << "signature" << "Signature" << "Submit" << QStringList();
        QTest::newRow("portrait") << "portrait" << "Head Portrait" << "Submit" << QStringList();
        QTest::newRow("safe") << "safe" << "Safe" << "" << QStringList{"Change Password", "Change Email"};
        QTest::newRow("password") << "password" << "Change Password" << "Modify" << QStringList();
        QTest::newRow("e-mail") << "email" << "Change Email" << "" << QStringList{"Submit"};
    }
    void grabs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, right);
        QFETCH(QStringList, buttons);
        cacheProfile(QStringLiteral("erin01"), QStringLiteral("hi"), 4);
        MorePage more(nullptr, 1);
        more.show();
        // Only the row's own page is made: the settings tab makes each on first use.
        const QMap<QString, std::function<BasePage*()>> pages{
            {"general", [&more] { return more.generalSettingPage(); }},
            {"about", [&more] { return more.aboutPage(); }},
            {"feedback", [&more] { return more.feedbackPage(); }},
            {"help", [&more] { return more.helpPage(); }},
            {"information", [&more] { return more.userSettingPage(); }},
            {"signature", [&more] { return more.userSettingPage()->signaturePage(); }},
            {"portrait", [&more] { return more.userSettingPage()->headPortraitPage(); }},
            {"safe", [&more] { return more.accountSafePage(); }},
            {"password", [&more] { return more.accountSafePage()->passwordPage(); }},
            {"email", [&more] { return more.accountSafePage()->mailPage(); }}};
        QVERIFY(pages.contains(kind));
        // The map holds functions, not pages, so looking up one kind does not make the others.
        BasePage* page = pages.value(kind)();
        QVERIFY(page);
        // Making a page must not show it, otherwise it would cover the settings tab.
        QVERIFY(page->isHidden());
        page->show();
        const QImage shot = page->grab().toImage();
        QCOMPARE(shot.size(), QSize(400, 640));
        // With several bars below the page, findChild() returns the one closest to it in the
        // object tree.
        NavigationBar* bar = page->findChild<NavigationBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->title(), title);
        QCOMPARE(bar->rightButton()->isVisibleTo(bar) ? bar->rightButton()->text() : QString(), right);
        // The page's own buttons, rows and message panels aside.
        QStringList shown;
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            // Hidden buttons, the rows and the bar's own buttons are left out. The right button
            // was already checked on its own above.
            if (!b->isVisibleTo(page) || qobject_cast<GroupButton*>(b) || bar->isAncestorOf(b))
                continue;
            shown << b->text();
        }
        QCOMPARE(shown, buttons);
    }

    // The pages follow a language change of the settings tab.
    void chineseTexts()
    {
        MorePage more(nullptr, 1);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
        // Two switches belong together: the translator serves the translated texts, while the
        // language code selects the release notes.
        QCoreApplication::installTranslator(&translator);
        clientLanguage = 1;
        more.retranslateUi();
        // Asking for the pages here makes them while the translator is installed, so their first
        // texts are already Chinese.
        const QList<QPair<BasePage*, QString>> titles{
            {more.generalSettingPage(), QStringLiteral("通用设置")},
            {more.aboutPage(), QStringLiteral("关于")},
            {more.feedbackPage(), QStringLiteral("意见反馈")},
            {more.helpPage(), QStringLiteral("帮助")},
            {more.userSettingPage(), QStringLiteral("我的信息")},
            {more.userSettingPage()->signaturePage(), QStringLiteral("个性签名")},
            {more.userSettingPage()->headPortraitPage(), QStringLiteral("头像")},
            {more.accountSafePage(), QStringLiteral("账号安全")},
            {more.accountSafePage()->passwordPage(), QStringLiteral("修改密码")},
            {more.accountSafePage()->mailPage(), QStringLiteral("修改邮箱")}};
        for (const auto& t : titles)
            QCOMPARE(t.first->findChild<NavigationBar*>()->title(), t.second);
        QCOMPARE(more.aboutPage()->notesLabel()->text(), notesAsShown(SoftwareAboutPage::releaseNotes(1)));
        // The translator has to go before the texts are set again, or they would be looked up in
        // Chinese once more.
        QCoreApplication::removeTranslator(&translator);
        clientLanguage = 0;
        more.retranslateUi();
        QCOMPARE(more.aboutPage()->navigationBar()->title(), QStringLiteral("About"));
        // The about page exists by now, so this shows that retranslateUi() reaches a page made
        // earlier.
        QCOMPARE(more.aboutPage()->notesLabel()->text(), notesAsShown(SoftwareAboutPage::releaseNotes(0)));
    }

    // The numbers link a row to its case in the two switches below, which have to stay in step.
    void moreRowsOpenPages_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("general") << 0;
        QTest::newRow("information") << 1;
        QTest::newRow("safe") << 2;
        QTest::newRow("feedback") << 3;
        QTest::newRow("help") << 6;
        QTest::newRow("about") << 7;
    }
    void moreRowsOpenPages()
    {
        QFETCH(int, row);
        cacheProfile(QStringLiteral("erin01"), QStringLiteral("hi"), 4);
        MorePage more(nullptr, 1);
        more.show();
        // MorePage reports through this one signal, both for a page that opens and for one that
        // closes.
        QSignalSpy msgs(&more, &MorePage::sendLocalMsg);
        // The row's own page is made before the click, as after an earlier visit.
        BasePage* page = nullptr;
        switch (row) {
        case 0: page = more.generalSettingPage(); break;
        case 1: page = more.userSettingPage(); break;
        case 2: page = more.accountSafePage(); break;
        case 3: page = more.feedbackPage(); break;
        case 6: page = more.helpPage(); break;
        case 7: page = more.aboutPage(); break;
        }
        // A row number without a case leaves the pointer null and stops here, before the slots are
        // called.
        QVERIFY(page);
        switch (row) {
        case 0: more.on_generalSettingBtn_clicked(); break;
        case 1: more.on_userInfoBtn_clicked(); break;
        case 2: more.on_accountSafeBtn_clicked(); break;
        case 3: more.on_feedbackBtn_clicked(); break;
        case 6: more.on_onlineHelpBtn_clicked(); break;
        case 7: more.on_aboutBtn_clicked(); break;
        }
        QVERIFY(page->isVisible());
        QCOMPARE(msgs.count(), 1);
        // Opening a page sends message 4 and going back sends 3, once each.
        QCOMPARE(msgs.at(0).at(0).toUInt(), 4u);
        // These two pages also load the user's data when they open: the signature comes from the
        // cached profile.
        if (row == 1)
            QCOMPARE(more.userSettingPage()->signatureRow()->rightTextLabel()->text(), QStringLiteral("hi"));
        if (row == 2)
            QCOMPARE(more.accountSafePage()->accountRow()->rightTextLabel()->text(), QStringLiteral("erin01"));
        // Back: the tab bar comes again through the settings tab.
        USER_CLICK(page->findChild<NavigationBar*>()->leftButton());
        QVERIFY(page->isHidden());
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.at(1).at(0).toUInt(), 3u);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT in a source file has no header for moc to process.
QTEST_MAIN(TstSettingPages)
#include "tst_SettingPages.moc"
