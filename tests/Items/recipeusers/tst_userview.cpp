/*
 * Drives the user administration view and its editor against a real SQLite "runtime.db" and checks
 * the result in the database as well as on screen. init() starts a project with four users plus a
 * placeholder row and opens the connection; cleanup() takes it all down again, so no test sees
 * another's data. Tests log somebody on, open the editor through slot_showUserDialog(), change
 * fields, click Ok and compare storedUsers(). The editor is reached through a static call and
 * shared by the views, so a test hides it before judging whether the next call shows it.
 */
#include "ComboBox.h"
#include "HMIService.h"
#include "LineEdit.h"
#include "PanelAnswerer.h"
#include "ProjectFixture.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "TagApi.h"
#include "UserDialog.h"
#include "UserModel.h"
#include "UserSight.h"
#include "UserTables.h"
#include "UserView.h"

#include <QDirIterator>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QtTest>

// The user administration item and its editor on a written "runtime.db".
class TestUserView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void visibility_data();
    void visibility();
    void passwordsNeverShown();
    void editStores();
    void touchPanelDeletes_data();
    void touchPanelDeletes();
    void addRowAddsUser();
    void groupListReadAsScrolled_data();
    void groupListReadAsScrolled();

private:
    UserView *makeView();
    QStringList storedUsers();
    void logon(const QString &who);

    ProjectFixture *f = nullptr;
    QList<UserView *> views;
    int prompts = 0;
};

namespace {
// In the order of users 1 to 4; init() and logon() pick them by index.
const QStringList Passwords = {"adm-secret", "anna-pw", "keeper-pw", "boss-pw"};
} // namespace

void TestUserView::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    // Administrators (3) and Keepers (1) share the low bit that Operators (2) lack. That bit is
    // the right the data rows speak of.
    w.authorizations << qMakePair(1, 1) << qMakePair(5, 2);
    w.groups << ProjectWriter::Group{1, 2, QStringLiteral("Operators")}
             << ProjectWriter::Group{2, 3, QStringLiteral("Administrators")}
             << ProjectWriter::Group{3, 1, QStringLiteral("Keepers")};
    // Id, name, password, group and logoff time, as storedUsers() reads them back: user 2 becomes
    // "2:anna:anna-pw:1:0".
    w.users << ProjectWriter::User{1, QStringLiteral("admin"), Passwords[0], 2, 0}
            << ProjectWriter::User{2, QStringLiteral("anna"), Passwords[1], 1, 0}
            << ProjectWriter::User{3, QStringLiteral("keeper"), Passwords[2], 3, 0}
            << ProjectWriter::User{4, QStringLiteral("boss"), Passwords[3], 2, 0}
            // The model's last row stands for the next user to be added.
            << ProjectWriter::User{5, QStringLiteral("next"), QString(), 1, 0};
    // Stands for the other rows an editor makes; unused here.
    w.recipes << ProjectWriter::Recipe{1, QStringLiteral("r"), 0, 0, {}, {}, {}, {}};
    QVERIFY(f->start());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    resetUserTables();
    loadUserTables();
    prompts = 0;
    // Counts requests for a logon instead of showing one; addRowAddsUser() reads the count.
    UserTables::setLogonPrompt([this] { ++prompts; });
}

void TestUserView::cleanup()
{
    // Views go before the model they show, and the model before the connection, because
    // removeDatabase() expects that nothing uses the connection any more.
    qDeleteAll(views);
    views.clear();
    deleteUserModel();
    resetUserTables();
    UserTables::setLogonPrompt({});
    UserTables::setRefreshViews({});
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
    // Some tests switch to device type 10; without the reset the next test would start on a touch
    // panel.
    setHMIDeviceType(0);
}

// The view is owned by the views list, so cleanup() deletes it even when a failed check leaves the
// test early.
UserView *TestUserView::makeView()
{
    auto *v = new UserView;
    v->resize(500, 300);
    v->show();
    views << v;
    return v;
}

// Only the names tested below log somebody on; any other name just refreshes. A failing QVERIFY
// returns from this helper alone: the test is marked as failed, but its caller runs on.
void TestUserView::logon(const QString &who)
{
    if (who == QLatin1String("plc"))
        logonPlcUser(1);
    else if (who == QLatin1String("admin"))
        QVERIFY(checkLogon(who, Passwords[0]));
    else if (who == QLatin1String("anna"))
        QVERIFY(checkLogon(who, Passwords[1]));
    else if (who == QLatin1String("keeper"))
        QVERIFY(checkLogon(who, Passwords[2]));
    // Both calls follow the logon so that views made earlier pick up the new user's rights.
    getUserModel()->notifyLogon();
    UserTables::refreshViews();
}

// Reads the table itself rather than the model, so the tests see what was really written. The
// placeholder user counts too, which makes five entries at the start. Entries sit at id - 1 only
// as long as nobody has been deleted.
QStringList TestUserView::storedUsers()
{
    QStringList out;
    // The order by keeps list positions stable for the at(1) checks.
    QSqlQuery q(QStringLiteral("select Id, Name, Password, GroupNumber, LogoffTime from Users order by Id"));
    while (q.next())
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    return out;
}

void TestUserView::visibility_data()
{
    // The visible column lists the user ids, read from hidden column 0, whose rows must show.
    // Keeper has the right but is not in group 2, so users 1 and 4, both of that group, stay
    // hidden; anna sees only herself.
    QTest::addColumn<QString>("who");
    QTest::addColumn<QList<int>>("visible");
    QTest::newRow("nobody") << "" << QList<int>{};
    QTest::newRow("group 2") << "admin" << QList<int>{1, 2, 3, 4};
    QTest::newRow("the right without group 2") << "keeper" << QList<int>{2, 3};
    QTest::newRow("no right") << "anna" << QList<int>{2};
    QTest::newRow("PLC user") << "plc" << QList<int>{1};
}

void TestUserView::visibility()
{
    QFETCH(QString, who);
    QFETCH(QList<int>, visible);
    UserView *v = makeView();
    // Both views exist before the logon, so the refresh has to reach more than the latest one.
    UserView *second = makeView();
    if (!who.isEmpty())
        logon(who);
    QAbstractItemModel *m = v->model();
    QCOMPARE(m->rowCount(), 5);
    // The last row is the add row: its name is blank although the table stores "next" for it.
    QCOMPARE(m->index(4, 1).data().toString(), QString());
    for (UserView *view : {v, second}) {
        QList<int> shown;
        // The loop stops before the add row, which is checked on its own below because it stays
        // visible for everybody, even with nobody logged on.
        for (int r = 0; r < m->rowCount() - 1; ++r)
            if (!view->isRowHidden(r))
                shown << m->index(r, 0).data().toInt();
        QCOMPARE(shown, visible);
        QVERIFY(!view->isRowHidden(m->rowCount() - 1));
        QVERIFY(view->isColumnHidden(0));
    }
    // Logging off hides every user row again.
    if (!who.isEmpty()) {
        logoffUser();
        UserTables::refreshViews();
        for (int r = 0; r < m->rowCount() - 1; ++r)
            QVERIFY(v->isRowHidden(r));
    }
}

void TestUserView::passwordsNeverShown()
{
    setHMIDeviceType(10);
    // Must exist before a field is clicked, since the field's keypad calls are read from it.
    RecordingKeypad keypad;
    logon(QStringLiteral("admin"));
    UserView *v = makeView();
    QAbstractItemModel *m = v->model();
    for (int r = 0; r < m->rowCount() - 1; ++r) {
        // Column 2 opens the editor for user 1 too, so the loop can cover all four users.
        v->slot_showUserDialog(m->index(r, 2));
        UserDialog *d = UserView::editor();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        for (const QLineEdit *e : d->findChildren<QLineEdit *>())
            for (const QString &p : Passwords)
                QVERIFY2(e->text() != p, qPrintable(e->text()));
        // Covers every column of the row, so a password cannot turn up under another heading
        // either.
        for (int c = 0; c < m->columnCount(); ++c)
            QVERIFY(!Passwords.contains(m->index(r, c).data(Qt::DisplayRole).toString()));
        QCOMPARE(d->passwordEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(d->confirmEdit->echoMode(), QLineEdit::Password);
        // The keypad gets the field's empty text and masks its echo.
        keypad.calls.clear();
        USER_CLICK(d->passwordEdit);
        QVERIFY(keypad.calls.contains(QStringLiteral("text ")));
        QVERIFY(keypad.calls.contains(QStringLiteral("password 1")));
        for (const QString &call : qAsConst(keypad.calls))
            for (const QString &p : Passwords)
                QVERIFY(!call.contains(p));
        d->hide();
    }
    // User 1's name cannot change: the editor opens with the name disabled.
    v->slot_showUserDialog(m->index(0, 2));
    QVERIFY(!UserView::editor()->nameEdit->isEnabled());
    UserView::editor()->hide();
    // On user 1's row the name column opens nothing, while column 2 has just opened the editor.
    // The hide() above is needed for isVisible() to show the outcome of this call.
    v->slot_showUserDialog(m->index(0, 1));
    QVERIFY(!UserView::editor()->isVisible());
}

void TestUserView::editStores()
{
    logon(QStringLiteral("admin"));
    UserView *v = makeView();
    QAbstractItemModel *m = v->model();
    // Has to be in place before the first Ok, as its texts must hold the mismatch message
    // afterwards.
    PanelAnswerer answerer;
    // Row 1 is anna: a mismatch keeps the editor open and writes nothing.
    v->slot_showUserDialog(m->index(1, 1));
    UserDialog *d = UserView::editor();
    d->passwordEdit->setText(QStringLiteral("one"));
    d->confirmEdit->setText(QStringLiteral("two"));
    USER_CLICK(d->buttons->button(QDialogButtonBox::Ok));
    QCOMPARE(answerer.texts, QStringList{"confirm password is not equal with password!"});
    QVERIFY(d->isVisible());
    QCOMPARE(storedUsers().at(1), QStringLiteral("2:anna:anna-pw:1:0"));
    // Empty fields keep the stored password; name, group and time are written.
    d->passwordEdit->clear();
    d->confirmEdit->clear();
    // The blanks around the name are expected to be trimmed: "  hanna " is stored as "hanna".
    d->nameEdit->setText(QStringLiteral("  hanna "));
    // Looks the group up by its number, since its position depends on which groups are listed.
    d->groupSelector->setCurrentIndex(d->groupSelector->findData(3));
    d->logoffTime->setValue(7);
    USER_CLICK(d->buttons->button(QDialogButtonBox::Ok));
    QVERIFY(!d->isVisible());
    QCOMPARE(storedUsers().at(1), QStringLiteral("2:hanna:anna-pw:3:7"));
    // An administrator renaming somebody else stores no default name.
    const QString ini = projectDirectory() + QStringLiteral("/runtime.ini");
    // A new QSettings object is made for each check so that it reads the state after the latest
    // save.
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("SCR/DefaultUsername")).toString(), QString());
    // A taken name is kept silently; a new password is stored.
    v->slot_showUserDialog(m->index(1, 1));
    // User 3 already has this name. Only the rename is dropped: the same Ok still writes the
    // password, so the row turns from 2:hanna:anna-pw:3:7 into 2:hanna:fresh:3:7.
    d->nameEdit->setText(QStringLiteral("keeper"));
    d->passwordEdit->setText(QStringLiteral("fresh"));
    d->confirmEdit->setText(QStringLiteral("fresh"));
    USER_CLICK(d->buttons->button(QDialogButtonBox::Ok));
    QCOMPARE(storedUsers().at(1), QStringLiteral("2:hanna:fresh:3:7"));
    // Renaming one's own account remembers it for the logon dialog.
    v->slot_showUserDialog(m->index(3, 1));
    QCOMPARE(d->nameEdit->text(), QStringLiteral("boss"));
    // Group 2 must be on offer while an administrator is logged on.
    QVERIFY(d->groupSelector->findData(2) >= 0);
    d->hide();
    // logon() has no branch for boss, so the check is called directly. From here on row 3 is the
    // logged-on user's own account.
    QVERIFY(checkLogon(QStringLiteral("boss"), Passwords[3]));
    v->slot_showUserDialog(m->index(3, 1));
    d->nameEdit->setText(QStringLiteral("chief"));
    USER_CLICK(d->buttons->button(QDialogButtonBox::Ok));
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("SCR/DefaultUsername")).toString(),
             QStringLiteral("chief"));
    // The remembered name belongs in the project's runtime.ini, not in a file beside the program.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/setting.ini")));
}

void TestUserView::touchPanelDeletes_data()
{
    // Deleting takes both a touch panel (type 10) and a user of group 2; the second and third rows
    // each lack one of the two.
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("touch panel, group 2") << 10 << "admin" << true;
    QTest::newRow("touch panel, right without group 2") << 10 << "keeper" << false;
    QTest::newRow("desktop, group 2") << 0 << "admin" << false;
}

void TestUserView::touchPanelDeletes()
{
    QFETCH(int, deviceType);
    QFETCH(QString, who);
    QFETCH(bool, deleted);
    setHMIDeviceType(deviceType);
    logon(who);
    UserView *v = makeView();
    QAbstractItemModel *m = v->model();
    v->slot_showUserDialog(m->index(1, 4));
    UserDialog *d = UserView::editor();
    QCOMPARE(d->nameEdit->text(), QStringLiteral("anna"));
    // Ok with an empty name is the request to delete. Where deleting is not allowed, the old name
    // stays and the other fields are still saved, which the logoff time of 9 makes visible.
    d->nameEdit->clear();
    d->logoffTime->setValue(9);
    USER_CLICK(d->buttons->button(QDialogButtonBox::Ok));
    QVERIFY(!d->isVisible());
    const QStringList users = storedUsers();
    QCOMPARE(users.size(), deleted ? 4 : 5);
    // After a deletion at(1) would be user 3, so the row is compared only when anna is still
    // there.
    if (!deleted)
        QCOMPARE(users.at(1), QStringLiteral("2:anna:anna-pw:1:9"));
}

void TestUserView::addRowAddsUser()
{
    UserView *v = makeView();
    QAbstractItemModel *m = v->model();
    // Nobody logged on: the add row asks for a logon and adds nothing.
    v->setCurrentIndex(m->index(m->rowCount() - 1, 1));
    v->activateCurrentRow();
    // The count comes from the prompt set in init(); the unchanged five rows show that the request
    // alone adds nobody.
    QCOMPARE(prompts, 1);
    QCOMPARE(storedUsers().size(), 5);
    logon(QStringLiteral("admin"));
    v->setCurrentIndex(m->index(m->rowCount() - 1, 1));
    // Return on the add row has to do what activateCurrentRow() did above, this time with a user
    // who may add.
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(storedUsers().size(), 6);
    // The add row stays last, so the new user is in the row before it, with the cursor on the
    // name.
    QCOMPARE(v->currentIndex().row(), m->rowCount() - 2);
    QCOMPARE(v->currentIndex().column(), 1);
    // Digits do nothing; Home and End move to the first name and the add row.
    QTest::keyClick(v, Qt::Key_5);
    QCOMPARE(v->currentIndex().row(), m->rowCount() - 2);
    QTest::keyClick(v, Qt::Key_Home);
    QCOMPARE(v->currentIndex(), m->index(0, 1));
    QTest::keyClick(v, Qt::Key_End);
    QCOMPARE(v->currentIndex(), m->index(m->rowCount() - 1, 0));
}

void TestUserView::groupListReadAsScrolled_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("administrators");
    QTest::newRow("an administrator") << "admin" << true;
    QTest::newRow("a user administrator") << "keeper" << false;
}

// A groups table of generated length: the editor opens with its group list
// read no further than a page past the group of the user edited (chosen),
// and scrolled to its end the list holds every group in number order, the
// administrators' only for an administrator.
void TestUserView::groupListReadAsScrolled()
{
    QFETCH(QString, who);
    QFETCH(bool, administrators);
    // The fixed seed repeats the same table on every run. An extra draw anywhere below shifts all
    // later values, chosen included.
    QRandomGenerator random(80058);
    // QMap sorts by key, so keys() and values() give the number order the list is compared with.
    QMap<int, QString> expected{{1, QStringLiteral("Operators")}, {3, QStringLiteral("Keepers")}};
    if (administrators)
        expected.insert(2, QStringLiteral("Administrators"));
    QSqlQuery q;
    // One transaction for all the inserts spares SQLite a commit per row.
    QVERIFY(QSqlDatabase::database().transaction());
    // Makes 600 to 1799 attempts; a number drawn twice is skipped, so slightly fewer groups may
    // result. Numbers start at 10 and cannot meet groups 1 to 3.
    for (int k = 600 + random.bounded(1200); k > 0; --k) {
        const int id = 10 + random.bounded(100000);
        if (expected.contains(id))
            continue;
        expected.insert(id, QStringLiteral("Shift %1").arg(id));
        q.prepare(QStringLiteral("insert into Groups values (?, 1, ?)"));
        q.addBindValue(id);
        q.addBindValue(expected.value(id));
        QVERIFY(q.exec());
    }
    // Anna's group lies somewhere past the first page.
    const QList<int> ids = expected.keys();
    // An index into the sorted numbers, from 250 up to the last one. For keeper, group 2 is not
    // counted, as his list leaves it out.
    const int chosen = 250 + random.bounded(ids.size() - 250);
    q.prepare(QStringLiteral("update Users set GroupNumber = ? where Id = 2"));
    q.addBindValue(ids.at(chosen));
    QVERIFY(q.exec());
    QVERIFY(QSqlDatabase::database().commit());
    logon(who);
    UserView *v = makeView();
    v->slot_showUserDialog(v->model()->index(1, 1));
    UserDialog *d = UserView::editor();
    QVERIFY(d && d->isVisible());
    QAbstractItemModel *groups = d->groupSelector->model();
    const int atOpen = groups->rowCount();
    // The list must reach the chosen group, go at most 200 rows further and not be complete yet.
    // With chosen at 250, that allows 251 to 451 rows.
    QVERIFY2(atOpen > chosen && atOpen <= chosen + 1 + 200 && atOpen < expected.size(),
             qPrintable(QStringLiteral("%1 of %2 listed, chosen %3").arg(atOpen).arg(expected.size()).arg(chosen)));
    QCOMPARE(d->groupSelector->currentData().toInt(), ids.at(chosen));
    QCOMPARE(d->groupSelector->currentText(), expected.value(ids.at(chosen)));
    // Fetches the remaining pages as scrolling to the end would; the full comparison makes sense
    // only after that.
    while (groups->canFetchMore(QModelIndex()))
        groups->fetchMore(QModelIndex());
    QList<int> listedIds;
    QStringList listedNames;
    for (int i = 0; i < d->groupSelector->count(); ++i) {
        listedIds << d->groupSelector->itemData(i).toInt();
        listedNames << d->groupSelector->itemText(i);
    }
    QCOMPARE(listedIds, expected.keys());
    QCOMPARE(listedNames, expected.values());
    d->hide();
}

QTEST_MAIN(TestUserView)
#include "tst_userview.moc"
