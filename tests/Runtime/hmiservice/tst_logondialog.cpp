/*
 * Opens the logon dialog against a small SQLite user table and acts on it while it blocks in its
 * own wait. initTestCase builds the database once; init and cleanup then reset the user tables,
 * the rotation flag, the ini file and the dialog around each test and data row. Tests hand their
 * actions to whileShown, which queues them, starts the blocking call and cancels whatever is still
 * waiting. Findings are mostly copied into locals inside the callback and compared after
 * whileShown has returned, when the dialog may be gone.
 */
#include "LogonDialog.h"
#include "UserModel.h"
#include "UserSight.h"
#include "UserTables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The logon dialog waiting in its own loop, remembering the last user.
class TestLogonDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsAllButLast();
    void rememberedUser_data();
    void rememberedUser();
    void logonThroughDialog();
    void failedLogonKeepsInput();
    void escapeCancels();
    void rotated();
    void passwordCharacters();
    void disposedWhileWaiting();
    void followsTheCharacterKeypad();
    void longListReadAsScrolled();

private:
    // Runs `during` inside the dialog's wait, then returns.
    void whileShown(const std::function<void(LogonDialog *)> &during);
    // Shares the temporary directory with runtime.db. Tests write the remembered name here before
    // opening the dialog and read it back after a logon.
    QString ini() const { return dir.filePath(QStringLiteral("runtime.ini")); }

    QTemporaryDir dir;
    // Read through the callback set in initTestCase, so a test must set it before the dialog is
    // shown.
    bool rotatedScreen = false;
};

void TestLogonDialog::initTestCase()
{
    // No connection name is given, so this becomes the default connection, which every QSqlQuery
    // built without a database uses.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("runtime.db")));
    QVERIFY(db.open());
    QSqlQuery q;
    q.exec(QStringLiteral("create table Groups (Id integer, authorizationsvalue integer, DisplayName text)"));
    q.exec(QStringLiteral("create table Users (Id integer primary key, Name text, Password text, GroupNumber integer, LogoffTime integer)"));
    q.exec(QStringLiteral("insert into Groups values (1, 1, 'Op')"));
    // User 7, next, has the highest number and is the one the dialog's list leaves out. The gap
    // between 2 and 7 keeps number and list position apart.
    q.exec(QStringLiteral("insert into Users values (1, 'admin', 'adm1', 1, 0), (2, 'bert', 'b2', 1, 0), (7, 'next', '', 1, 0)"));
    LogonDialog::setScreenRotated([this] { return rotatedScreen; });
}

void TestLogonDialog::init()
{
    resetUserTables();
    rotatedScreen = false;
    // Keeps a name remembered in one test or data row from choosing the user in the next. The
    // result is ignored, as the file may not exist yet.
    QFile::remove(ini());
}

void TestLogonDialog::cleanup()
{
    // Deleting a null pointer does nothing, so this also holds after a test that has already
    // closed the dialog.
    delete currentLogonDialog();
    deleteUserModel();
    resetUserTables();
}

void TestLogonDialog::whileShown(const std::function<void(LogonDialog *)> &during)
{
    // Must be queued before showLogonDialog, which does not return until the wait ends. The zero
    // timer fires once an event loop runs, and that is the dialog's own.
    QTimer::singleShot(0, this, [during] {
        LogonDialog *d = currentLogonDialog();
        // A failed check returns from this lambda only, skipping the cancel at its end. The guard
        // timer then ends the wait.
        QVERIFY(d && d->isWaiting());
        // Its controls show once the dialog's first turn of its loop is done.
        QTRY_VERIFY(d->okButton()->isVisible());
        during(d);
        // Fetched again instead of using d, because the callback may have ended the wait or closed
        // the dialog.
        if (currentLogonDialog() && currentLogonDialog()->isWaiting())
            currentLogonDialog()->slot_buttonCancel();
    });
    // Ends a wait that nothing else has ended after five seconds, so a failing test cannot hang
    // the run. As a local it dies with this call and cannot hit a later dialog.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (currentLogonDialog())
            currentLogonDialog()->slot_buttonCancel();
    });
    guard.start(5000);
    showLogonDialog();
}

void TestLogonDialog::listsAllButLast()
{
    QStringList listed;
    whileShown([&](LogonDialog *d) {
        for (int i = 0; i < d->userBox()->count(); ++i)
            listed << d->userBox()->itemText(i);
    });
    QCOMPARE(listed, (QStringList{QStringLiteral("admin"), QStringLiteral("bert")}));
}

void TestLogonDialog::rememberedUser_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("current");
    QTest::newRow("listed") << "bert" << "bert";
    // The user next exists in the table but is missing from the list, so the box stays on its
    // first entry, admin.
    QTest::newRow("not listed") << "next" << "admin";
    QTest::newRow("none") << "" << "admin";
}

void TestLogonDialog::rememberedUser()
{
    QFETCH(QString, remembered);
    QFETCH(QString, current);
    {
        // The inner scope destroys the QSettings, which writes the value to the file before the
        // dialog opens.
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue(QStringLiteral("SCR/DefaultUsername"), remembered);
    }
    QString seen;
    whileShown([&](LogonDialog *d) { seen = d->userBox()->currentText(); });
    QCOMPARE(seen, current);
}

void TestLogonDialog::logonThroughDialog()
{
    // Neither outcome gives -1: a logon ends with 1 and a cancel with 0. A callback that never ran
    // therefore fails the comparison.
    int code = -1;
    whileShown([&](LogonDialog *d) {
        d->userBox()->setCurrentText(QStringLiteral("bert"));
        d->passwordField()->setText(QStringLiteral("b2"));
        USER_CLICK(d->okButton());
        // Taken inside the callback, before whileShown can cancel a dialog that is still waiting
        // and so change the code.
        code = d->resultCode();
    });
    QCOMPARE(code, 1);
    QCOMPARE(currentRuntimeUserId(), 2);
    // A successful logon also stores the chosen name, which the next opening would preselect.
    QCOMPARE(QSettings(ini(), QSettings::IniFormat).value(QStringLiteral("SCR/DefaultUsername")).toString(),
             QStringLiteral("bert"));
}

void TestLogonDialog::failedLogonKeepsInput()
{
    bool errorShown = false;
    QString kept;
    whileShown([&](LogonDialog *d) {
        d->passwordField()->setText(QStringLiteral("wrong"));
        USER_CLICK(d->okButton());
        errorShown = d->errorLabel()->isVisible();
        kept = d->passwordField()->text();
        // The failed attempt must not end the wait; whileShown cancels the dialog afterwards.
        QVERIFY(d->isWaiting());
    });
    QVERIFY(errorShown);
    QCOMPARE(kept, QStringLiteral("wrong"));
    QCOMPARE(currentRuntimeUserId(), 0);
}

void TestLogonDialog::escapeCancels()
{
    int code = -1;
    bool waiting = true;
    whileShown([&](LogonDialog *d) {
        // The key goes to the dialog itself, not to one of its fields.
        QTest::keyClick(d, Qt::Key_Escape);
        code = d->resultCode();
        waiting = d->isVisible();
    });
    QCOMPARE(code, 0);
    QVERIFY(!waiting);
}

void TestLogonDialog::rotated()
{
    rotatedScreen = true;
    QSize size;
    whileShown([&](LogonDialog *d) { size = d->size(); });
    QCOMPARE(size, QSize(240, 320));
}

void TestLogonDialog::passwordCharacters()
{
    bool refused = false;
    whileShown([&](LogonDialog *d) {
        // Sent as single key events, as a user would type. The exclamation mark is dropped and the
        // characters around it stay, so ab!1 becomes ab1.
        QTest::keyClicks(d->passwordField(), QStringLiteral("ab!1"));
        refused = d->passwordField()->text() == QStringLiteral("ab1");
    });
    QVERIFY(refused);
}

void TestLogonDialog::disposedWhileWaiting()
{
    // Turns null when the dialog is deleted, so it shows the moment of deletion without touching
    // freed memory.
    QPointer<LogonDialog> seen;
    whileShown([&](LogonDialog *d) {
        seen = d;
        // Called from within the dialog's own loop. Deleting it at once would leave that loop
        // running in a destroyed object.
        closeLogonDialog();
        // Still alive until its wait has ended.
        QVERIFY(seen);
    });
    QVERIFY(!seen);
    QVERIFY(!currentLogonDialog());
}

namespace {
// Stands for the character keypad: the dialog follows its keypadClosed().
class ClosingKeypad : public QObject
{
    Q_OBJECT
signals:
    void keypadClosed();
};

class ShowCounter : public QObject
{
public:
    int shows = 0;
    // Returning false lets each event go on to the dialog, so counting does not change what it
    // does.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }
};
} // namespace

void TestLogonDialog::followsTheCharacterKeypad()
{
    ClosingKeypad first;
    ClosingKeypad second;
    ClosingKeypad *current = &first;
    // Captures the local pointer by reference, so changing current swaps the keypad without
    // setting a new callback.
    LogonDialog::setCharacterKeypad([&current] { return static_cast<QObject *>(current); });
    for (ClosingKeypad *keypad : {&first, &second}) {
        current = keypad;
        QString kept;
        bool shown = false;
        ShowCounter counter;
        whileShown([&](LogonDialog *d) {
            d->passwordField()->setText(QStringLiteral("typed on the keypad"));
            // Installed after the first show, so only a show caused by the keypad's signal is
            // counted.
            d->installEventFilter(&counter);
            emit keypad->keypadClosed();
            d->removeEventFilter(&counter);
            shown = d->isVisible();
            kept = d->passwordField()->text();
        });
        // Brought to the front with the typed text kept, for each new keypad.
        QCOMPARE(counter.shows, 1);
        QVERIFY(shown);
        QCOMPARE(kept, QStringLiteral("typed on the keypad"));
    }
    // The callback refers to a local of this function and must not stay set once that is gone.
    LogonDialog::setCharacterKeypad({});
}

// A users table of generated length: the dialog opens with the list read
// no further than a page past the remembered user (chosen), and scrolled to
// its end it lists every user but the highest-numbered, in number order.
void TestLogonDialog::longListReadAsScrolled()
{
    // A fixed seed makes every run draw the same tables.
    QRandomGenerator random(80056);
    QSqlQuery q;
    for (int run = 0; run < 5; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        resetUserTables();
        QVERIFY(q.exec(QStringLiteral("delete from Users where Id >= 10")));
        // QMap sorts by key, so its values come out in user number order, whatever order the rows
        // are inserted in.
        QMap<int, QString> names{{1, QStringLiteral("admin")}, {2, QStringLiteral("bert")}, {7, QStringLiteral("next")}};
        // One transaction for all rows spares SQLite a commit for each of up to 1799 inserts.
        QVERIFY(QSqlDatabase::database().transaction());
        for (int k = 300 + random.bounded(1500); k > 0; --k) {
            const int id = 10 + random.bounded(100000);
            // Id is the primary key, so a number drawn twice would fail to insert.
            if (names.contains(id))
                continue;
            names.insert(id, QStringLiteral("op%1").arg(id));
            q.prepare(QStringLiteral("insert into Users values (?, ?, 'pw', 1, 0)"));
            q.addBindValue(id);
            q.addBindValue(names.value(id));
            QVERIFY(q.exec());
        }
        QVERIFY(QSqlDatabase::database().commit());
        QStringList listed = names.values();
        listed.removeLast();
        const int chosen = random.bounded(listed.size());
        {
            QSettings s(ini(), QSettings::IniFormat);
            s.setValue(QStringLiteral("SCR/DefaultUsername"), listed.at(chosen));
        }
        int atOpen = 0;
        QString current;
        QStringList all;
        whileShown([&](LogonDialog *d) {
            QAbstractItemModel *m = d->userBox()->model();
            // Read before anything is fetched, so it holds only what opening the dialog loaded.
            atOpen = m->rowCount();
            current = d->userBox()->currentText();
            while (m->canFetchMore(QModelIndex()))
                m->fetchMore(QModelIndex());
            for (int i = 0; i < d->userBox()->count(); ++i)
                all << d->userBox()->itemText(i);
        });
        // With chosen at 50, between 51 and 251 rows may be loaded: the remembered user must be
        // among them, with at most 200 more. The last condition shows that the list was not yet
        // complete.
        QVERIFY2(atOpen > chosen && atOpen <= chosen + 1 + 200 && atOpen < listed.size(),
                 qPrintable(where + QStringLiteral(": %1 of %2 listed, chosen %3").arg(atOpen).arg(listed.size()).arg(chosen)));
        QCOMPARE(current, listed.at(chosen));
        QCOMPARE(all, listed);
    }
    QVERIFY(q.exec(QStringLiteral("delete from Users where Id >= 10")));
    QFile::remove(ini());
}

// The dialog is made of widgets, so this main creates a QApplication. The moc file is included
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestLogonDialog)
#include "tst_logondialog.moc"
