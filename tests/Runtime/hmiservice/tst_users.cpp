/*
 * Exercises the operator accounts against a real SQLite database, from logon and rights to the
 * editable user table. initTestCase opens the database once and installs counting hooks; init
 * rebuilds the three tables and clears the memory copy before each test or data row. The tests act
 * through the free functions or the UserModel and then compare memory, database rows and the hook
 * counters. The last three tests fill the tables at random and compare the lookups, which read
 * rows on demand, with maps built alongside.
 */
#include "PlcLogonPolicy.h"
#include "UserModel.h"
#include "UserTables.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>

// Operator accounts on a "runtime.db": rights, logon, logoff, the user table.
class TestUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rights_data();
    void rights();
    void deniedAsksForLogon();
    void logonRules_data();
    void logonRules();
    void logonSignalsAndTimer();
    void plcUser();
    void passwordChangeBound();
    void modelDisplay();
    void modelEditRules();
    void groupGrants();
    void addUser_data();
    void addUser();
    void addRefusedWhenFull();
    void removeUsers();
    void constantTimeCompare();
    void usersReadWhenFirstNeeded();
    void groupsAndAuthorizationsReadWhenFirstNeeded();
    void userNamesPageByPage();

private:
    QTemporaryDir dir;
    QSqlDatabase db;
    // Raised by the hooks set in initTestCase and zeroed in init(), so a test sees its own calls.
    int prompts = 0;
    int refreshes = 0;
};

void TestUsers::initTestCase()
{
    // This is the default connection, which a QSqlQuery built without a database uses.
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("runtime.db")));
    QVERIFY(db.open());
    UserTables::setLogonPrompt([this] { ++prompts; });
    UserTables::setRefreshViews([this] { ++refreshes; });
}

// Runs before each data row too, so a row may delete or rename users without affecting the next.
void TestUsers::init()
{
    QSqlQuery q;
    q.exec(QStringLiteral("drop table if exists authorizations"));
    q.exec(QStringLiteral("drop table if exists Groups"));
    q.exec(QStringLiteral("drop table if exists Users"));
    QVERIFY(q.exec(QStringLiteral("create table authorizations (id integer, number integer)")));
    QVERIFY(q.exec(QStringLiteral("create table Groups (Id integer, authorizationsvalue integer, DisplayName text)")));
    QVERIFY(q.exec(QStringLiteral("create table Users (Id integer primary key autoincrement, Name text default 'x', "
                                  "Password text default '', GroupNumber integer default 1, LogoffTime integer default 0)")));
    // Maps authorization ids to right numbers: 5 to 1, 6 to 2, 7 to 3 and 8 to 32.
    q.exec(QStringLiteral("insert into authorizations values (5, 1), (6, 2), (7, 3), (8, 32)"));
    // The second column is a bit mask in which right n is bit n - 1. Group 2 with mask 5 holds
    // rights 1 and 3, group 3 with mask 1 holds right 1, and group 1 holds none.
    q.exec(QStringLiteral("insert into Groups values (1, 0, 'Operators'), (2, 5, 'Administrators'), (3, 1, 'Keepers')"));
    // The rows cover the special cases: two users named anna, one account without a password, and
    // keeper, who holds right 1 without being in group 2. Tests address users by row, which is id
    // - 1 while nobody has been removed.
    q.exec(QStringLiteral("insert into Users values (1, 'admin', 'adm', 2, 0), (2, 'anna', 'it''s', 1, 2), "
                          "(3, 'anna', 'two', 3, 0), (4, 'empty', '', 1, 0), (5, 'keeper', 'k', 3, 0), (6, 'next', '', 1, 5)"));
    // The memory copy must go after the rows are replaced, or lookups would answer from the
    // previous test.
    resetUserTables();
    prompts = refreshes = 0;
}

void TestUsers::cleanup()
{
    deleteUserModel();
    resetUserTables();
}

// The rows are authorization ids, checked for admin in group 2: mask 5 is binary 101, so rights 1
// and 3 are granted while 2 and 32 are not. An id without a table row is denied.
void TestUsers::rights_data()
{
    QTest::addColumn<int>("authorization");
    QTest::addColumn<bool>("granted");
    QTest::newRow("number 1") << 5 << true;
    QTest::newRow("number 2") << 6 << false;
    QTest::newRow("number 3") << 7 << true;
    QTest::newRow("number 32") << 8 << false;
    QTest::newRow("unknown id") << 99 << false;
    QTest::newRow("id 0") << 0 << false;
}

void TestUsers::rights()
{
    QFETCH(int, authorization);
    QFETCH(bool, granted);
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("adm")));
    bool denied = false;
    QCOMPARE(hasAuthorization(authorization, &denied), granted);
    QCOMPARE(denied, !granted);
    // A refusal asks for a logon once; a granted right does not ask.
    QCOMPARE(prompts, granted ? 0 : 1);
    QVERIFY(hasUserAdministrationRight());
}

// Without a user even an existing authorization is refused, and the prompt comes although no
// denied flag is passed.
void TestUsers::deniedAsksForLogon()
{
    loadUserTables();
    QVERIFY(!hasAuthorization(5));
    QCOMPARE(prompts, 1);
}

void TestUsers::logonRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("user");
    QTest::newRow("right") << "admin" << "adm" << 1;
    QTest::newRow("wrong") << "admin" << "ad" << 0;
    QTest::newRow("longer") << "admin" << "admx" << 0;
    QTest::newRow("case matters") << "Admin" << "adm" << 0;
    // For a shared name the lowest id alone answers: anna is user 2, so the password of user 3 in
    // the next row fails.
    QTest::newRow("quote, lowest id of a shared name") << "anna" << "it's" << 2;
    QTest::newRow("higher id of a shared name") << "anna" << "two" << 0;
    // An account without a stored password cannot be entered, not even by typing nothing.
    QTest::newRow("empty stored password") << "empty" << "" << 0;
    QTest::newRow("unknown") << "bob" << "x" << 0;
}

void TestUsers::logonRules()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, user);
    QCOMPARE(checkLogon(name, password), user != 0);
    QCOMPARE(currentRuntimeUserId(), user);
    if (user) // logging on again as the same user fails
        QVERIFY(!checkLogon(name, password));
}

void TestUsers::logonSignalsAndTimer()
{
    UserModel *m = getUserModel();
    QList<int> seen;
    // Notes who is current at the moment of the signal, which shows whether it comes before or
    // after the change.
    connect(m, &UserModel::userChanged, this, [&] { seen << currentRuntimeUserId(); });
    QSignalSpy logons(m, &UserModel::logon);
    QVERIFY(checkLogon(QStringLiteral("anna"), QStringLiteral("it's")));
    // At logon the new user is already current when the signal arrives.
    QCOMPARE(seen, QList<int>{2});
    QCOMPARE(logons.count(), 1);
    QVERIFY(m->logoffTimer()->isActive());
    // The stored logoff time is in minutes: anna's 2 gives 2 * 60 * 1000 ms.
    QCOMPARE(m->logoffTimer()->interval(), 120000);
    // The timer firing logs off; userChanged comes while the old user is current.
    m->slot_logOff();
    QCOMPARE(seen, (QList<int>{2, 2}));
    QCOMPARE(currentRuntimeUserId(), 0);
    QCOMPARE(currentRuntimeGroupNumber(), 0);
    QVERIFY(!m->logoffTimer()->isActive());
}

void TestUsers::plcUser()
{
    // Group 9 does not exist, so nobody is logged on.
    logonPlcUser(9);
    QCOMPARE(currentRuntimeUserId(), 0);
    logonPlcUser(2);
    QVERIFY(isPlcUserLoggedOn());
    QCOMPARE(getCurrentUserGroupNumber(), 2);
    // The controller supplies a group and no account, so there is no name to show.
    QCOMPARE(getCurrentUserName(), QString());
    // The PLC job policy now sees the groups' rights.
    PlcLogonPolicy::setHighestGroup(3);
    // Group 1 has no rights, so it holds none that group 3 lacks and is allowed.
    QVERIFY(PlcLogonPolicy::allows(1));
    // The highest group is static and would otherwise carry over into later tests.
    PlcLogonPolicy::setHighestGroup(PlcLogonPolicy::NoHighestGroup);
    logoffUser();
    QVERIFY(!isPlcUserLoggedOn());
}

// A password with a quote and SQL text must be stored as plain data. It is read back from the row
// unchanged and then has to work for a new logon.
void TestUsers::passwordChangeBound()
{
    QVERIFY(checkLogon(QStringLiteral("keeper"), QStringLiteral("k")));
    const QString tricky = QStringLiteral("a'; drop table Users; --");
    setCurrentUserPassword(tricky);
    QSqlQuery q(QStringLiteral("select Password from Users where Id = 5"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), tricky);
    logoffUser();
    QVERIFY(checkLogon(QStringLiteral("keeper"), tricky));
}

// The columns are id, name, password, group and logoff time. Row 5 is the user called "next",
// whose name is shown empty.
void TestUsers::modelDisplay()
{
    UserModel *m = getUserModel();
    QCOMPARE(m->rowCount(), 6);
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Logoff Time"));
    // The mask is the same for row 3, which has no password, so its length or absence does not
    // show.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(m->data(m->index(row, 2)).toString(), QStringLiteral("********"));
    // The edit role must not hand out the stored password either.
    QCOMPARE(m->data(m->index(0, 2), Qt::EditRole).toString(), QString());
    QCOMPARE(m->data(m->index(5, 0)).toInt(), 6);
    QCOMPARE(m->data(m->index(5, 1)).toString(), QString());
    QCOMPARE(m->data(m->index(1, 3)).toString(), QStringLiteral("Operators"));
    // While a controller user is logged on, row 0 shows that user in place of admin: another name,
    // the group that was sent, a logoff time of 5, gray text and no password editing.
    logonPlcUser(2);
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("PLC user"));
    QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("Administrators"));
    QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("5"));
    QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128, 255));
    QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsEditable));
}

// Anna is user 2 in row 1, and her group has no rights. She may change her own name and logoff
// time, but not her group, nor the row of another user; ids are not editable.
void TestUsers::modelEditRules()
{
    UserModel *m = getUserModel();
    // Nobody logged on: nothing is written.
    QVERIFY(!m->setData(m->index(1, 1), QStringLiteral("zed")));
    QVERIFY(checkLogon(QStringLiteral("anna"), QStringLiteral("it's")));
    QVERIFY(!(m->flags(m->index(1, 3)) & Qt::ItemIsEditable));
    QVERIFY(!m->setData(m->index(1, 3), 3));
    // Another user's row needs the user administration right.
    QVERIFY(!m->setData(m->index(4, 1), QStringLiteral("zed")));
    QVERIFY(!(m->flags(m->index(5, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(m->flags(m->index(1, 0)) & Qt::ItemIsEditable));
    // Own name and logoff time: memory and the database row agree.
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("o'hara")));
    QVERIFY(m->setData(m->index(1, 4), 3));
    // The running timer takes the new time at once: 3 minutes are 180000 ms.
    QCOMPARE(m->logoffTimer()->interval(), 180000);
    QSqlQuery q(QStringLiteral("select Name, LogoffTime from Users where Id = 2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("o'hara"));
    QCOMPARE(q.value(1).toInt(), 3);
    // Read from memory, after the query above has shown the database row.
    QCOMPARE(getCurrentUserName(), QStringLiteral("o'hara"));
}

void TestUsers::groupGrants()
{
    UserModel *m = getUserModel();
    QVERIFY(checkLogon(QStringLiteral("keeper"), QStringLiteral("k"))); // group 3 holds the right, not admin
    QVERIFY(m->flags(m->index(1, 3)) & Qt::ItemIsEditable);
    // Keeper may manage users but cannot put someone into group 2 without belonging to it; group
    // 77 is refused because it does not exist.
    QVERIFY(!m->setData(m->index(1, 3), 2));
    QVERIFY(!m->setData(m->index(1, 3), 77));
    // Keeper's own group 3 may be given.
    QVERIFY(m->setData(m->index(1, 3), 3));
    // Own group to one without the right: the views are refreshed at once.
    refreshes = 0;
    QVERIFY(m->setData(m->index(4, 3), 1));
    // The session follows the edited row at once, so keeper loses the administration right without
    // logging on again.
    QCOMPARE(currentRuntimeGroupNumber(), 1);
    QCOMPARE(refreshes, 1);
    QSqlQuery q(QStringLiteral("select GroupNumber from Users where Id = 5"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    logoffUser();
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("adm")));
    // Admin is in group 2 and may therefore assign it.
    QVERIFY(m->setData(m->index(4, 3), 2));
}

namespace {
// Reads the database past the model and the memory copy. The order by id lets addUser() compare
// the rows before and after by index.
QList<QVariantList> userRows()
{
    QList<QVariantList> rows;
    QSqlQuery q(QStringLiteral("select Id, Name, Password, GroupNumber, LogoffTime from Users order by Id"));
    while (q.next())
        rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    return rows;
}
} // namespace

// A successful call appends a user. If row 6 has exactly the name "user", that row is also turned
// into a real account, which is what converted means; "next" and "user6" are left alone. The last
// two rows lack the administration right, so nothing may change.
void TestUsers::addUser_data()
{
    QTest::addColumn<QString>("logon");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("lastName"); // row 6; empty: no such row
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("converted");
    QTest::newRow("no placeholder row") << "admin" << "adm" << "" << true << false;
    QTest::newRow("a real user last") << "admin" << "adm" << "next" << true << false;
    QTest::newRow("a real user named like a new one") << "admin" << "adm" << "user6" << true << false;
    QTest::newRow("bare placeholder") << "admin" << "adm" << "user" << true << true;
    QTest::newRow("right of a non-admin group") << "keeper" << "k" << "user" << true << true;
    QTest::newRow("no user administration right") << "anna" << "it's" << "user" << false << false;
    QTest::newRow("nobody logged on") << "" << "" << "user" << false << false;
}

void TestUsers::addUser()
{
    QFETCH(QString, logon);
    QFETCH(QString, password);
    QFETCH(QString, lastName);
    QFETCH(bool, added);
    QFETCH(bool, converted);
    QSqlQuery q;
    // Row 6 is shaped before the model is created and anything is read, so both start from the
    // changed table.
    if (lastName.isEmpty()) {
        QVERIFY(q.exec(QStringLiteral("delete from Users where Id = 6")));
    } else {
        q.prepare(QStringLiteral("update Users set Name = ? where Id = 6"));
        q.addBindValue(lastName);
        QVERIFY(q.exec());
    }
    UserModel *m = getUserModel();
    if (!logon.isEmpty())
        QVERIFY(checkLogon(logon, password));
    // The snapshots are taken after the logon, so what the logon itself loaded does not count as a
    // change.
    const QList<QVariantList> before = userRows();
    const QMap<int, QString> namesBefore = UserTables::instance().userNames;
    const QMap<int, QString> passwordsBefore = UserTables::instance().userPasswords;
    // Set before the call so that the test knows the password the new account receives.
    UserTables::setNewUserPassword(QStringLiteral("482604"));
    QCOMPARE(addDefaultUser(), added);
    UserTables::setNewUserPassword(QString());
    QCOMPARE(m->rowCount(), before.size() + (added ? 1 : 0));

    const QList<QVariantList> after = userRows();
    for (int i = 0; i < before.size(); ++i) {
        const QVariantList &row = before.at(i);
        const int id = row.at(0).toInt();
        const QVariantList now = after.value(i);
        // The converted row takes its id into the name, here user6, with group 1, a logoff time of
        // 5 and the preset password.
        if (converted && id == 6) {
            QCOMPARE(now.at(1).toString(), QStringLiteral("user6"));
            QCOMPARE(now.at(3).toInt(), 1);
            QCOMPARE(now.at(4).toInt(), 5);
            QCOMPARE(UserTables::instance().userPasswords.value(6), QStringLiteral("482604"));
            continue;
        }
        // Apart from a converted row, the older users stay as they were, in the database as well
        // as in memory.
        QCOMPARE(now, row);
        QCOMPARE(UserTables::instance().userNames.value(id), namesBefore.value(id));
        QCOMPARE(UserTables::instance().userPasswords.value(id), passwordsBefore.value(id));
    }
    if (!added)
        return;
    // The new row is stored as logon uses it.
    const QVariantList created = after.last();
    const int id = created.at(0).toInt();
    // The new id lies above all the earlier ones, so the new row sorts last and no earlier id is
    // given out again.
    QVERIFY(id > before.last().at(0).toInt());
    QCOMPARE(created.at(1).toString(), QStringLiteral("user%1").arg(id));
    QCOMPARE(created.at(2).toString(), QStringLiteral("482604"));
    QCOMPARE(created.at(3).toInt(), 1);
    QCOMPARE(created.at(4).toInt(), 5);
    // The new account has to work at once, with its name built from its own id.
    logoffUser();
    QVERIFY(checkLogon(QStringLiteral("user%1").arg(id), QStringLiteral("482604")));
}

// 6 users plus 44 make 50. One more still fits and gives 51; at 51 the next is refused.
void TestUsers::addRefusedWhenFull()
{
    QSqlQuery q;
    for (int i = 0; i < 44; ++i)
        q.exec(QStringLiteral("insert into Users (Name) values ('u')"));
    UserModel *m = getUserModel();
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("adm")));
    QCOMPARE(m->rowCount(), 50);
    QVERIFY(addDefaultUser());
    QCOMPARE(m->rowCount(), 51);
    QVERIFY(!addDefaultUser());
}

void TestUsers::removeUsers()
{
    UserModel *m = getUserModel();
    QVERIFY(checkLogon(QStringLiteral("keeper"), QStringLiteral("k")));
    // Keeper holds the administration right, yet removing users takes membership in group 2.
    QVERIFY(!removeUserAtRow(1)); // not an administrator
    logoffUser();
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("adm")));
    QVERIFY(!removeUserAtRow(0)); // the built-in user
    // With two annas the lowest id goes: user 2 is removed, and row 1 then shows user 3.
    QVERIFY(removeUserByName(QStringLiteral("anna")));
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(m->data(m->index(1, 0)).toInt(), 3);
    QSqlQuery q(QStringLiteral("select count(*) from Users where Id = 2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The built-in user is protected when addressed by name as well as by row.
    QVERIFY(!removeUserByName(QStringLiteral("admin")));
    // Removing the logged-on user logs off.
    logoffUser();
    // Raises keeper in memory alone; the next logon takes the group from there, which gives him
    // the right to remove himself.
    UserTables::instance().userGroups[5] = 2;
    QVERIFY(checkLogon(QStringLiteral("keeper"), QStringLiteral("k")));
    QVERIFY(removeUserByName(QStringLiteral("keeper")));
    QCOMPARE(currentRuntimeUserId(), 0);
}

void TestUsers::constantTimeCompare()
{
    QVERIFY(UserTables::passwordsEqual(QStringLiteral("abc"), QStringLiteral("abc")));
    QVERIFY(!UserTables::passwordsEqual(QStringLiteral("abc"), QStringLiteral("abd")));
    // A trailing zero character makes the lengths 3 and 4. A comparison that pads the shorter text
    // with zeros must still find them different.
    QVERIFY(!UserTables::passwordsEqual(QStringLiteral("abc"), QString::fromUtf8("abc\0", 4)));
    QVERIFY(!UserTables::passwordsEqual(QString(), QStringLiteral("a")));
}

// Generated user tables: the start reads no user, and each look-up answers
// as a reading of the whole table would (the lowest number of a name, every
// name in number order, a logon of any of them).
void TestUsers::usersReadWhenFirstNeeded()
{
    // The fixed seed repeats the same tables on each run, and the case number in the messages
    // tells which one failed.
    QRandomGenerator random(80052);
    QSqlQuery q;
    for (int run = 0; run < 10; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        deleteUserModel();
        resetUserTables();
        QVERIFY(q.exec(QStringLiteral("delete from Users")));
        // The expected content, kept beside the inserts; a QMap iterates by key, which gives the
        // number order that the checks need.
        QMap<int, QString> names;
        QMap<int, QString> passwords;
        const int count = random.bounded(400);
        // One transaction around the inserts spares SQLite a commit per row.
        QVERIFY(db.transaction());
        for (int k = 0; k < count; ++k) {
            const int id = 1 + random.bounded(2000);
            if (names.contains(id))
                continue;
            // Few names, so that some are shared.
            names.insert(id, QStringLiteral("op%1").arg(random.bounded(60)));
            passwords.insert(id, QStringLiteral("pw%1").arg(id));
            q.prepare(QStringLiteral("insert into Users values (?, ?, ?, 1, 0)"));
            q.addBindValue(id);
            q.addBindValue(names.value(id));
            q.addBindValue(passwords.value(id));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        loadUserTables();
        // Loading must leave the user map empty; the lookups below then fetch what they need.
        QVERIFY2(UserTables::instance().userNames.isEmpty(), qPrintable(where));
        QVERIFY2(userNamesInOrder() == names.values(), qPrintable(where));
        for (int ask = 0; ask < 20; ++ask) {
            // Names go up to op69 but the table stops at op59, so unknown names are asked too.
            const QString name = QStringLiteral("op%1").arg(random.bounded(70));
            // QMap::key searches in key order and so gives the lowest id of the name, or 0 if
            // there is none.
            const int expected = names.key(name, 0);
            QVERIFY2(userIdByName(name) == expected, qPrintable(where + QLatin1Char(' ') + name));
            const int id = 1 + random.bounded(2000);
            QVERIFY2(knowUser(id) == names.contains(id), qPrintable(where + QStringLiteral(" user %1").arg(id)));
        }
        if (names.isEmpty())
            continue;
        // The logon of the first of a name, read when it logs on.
        const int id = names.keys().at(random.bounded(names.size()));
        // The user drawn may share a name with a lower id, and then it is that user's password
        // that logs on.
        const int first = names.key(names.value(id));
        QVERIFY2(checkLogon(names.value(id), passwords.value(first)), qPrintable(where));
        QCOMPARE(currentRuntimeUserId(), first);
        QCOMPARE(getCurrentUserName(), names.value(id));
        QCOMPARE(getCurrentUserPassword(), passwords.value(first));
    }
}

// Generated group and authorization tables (numbers repeated, missing and
// out of range): the start reads no row of either, and each right, logon,
// name and PLC policy answers as a reading of the whole table would, where
// the last row of a number wins and authorization numbers below 1 are none.
void TestUsers::groupsAndAuthorizationsReadWhenFirstNeeded()
{
    QRandomGenerator random(80053);
    QSqlQuery q;
    UserTables &u = UserTables::instance();
    for (int run = 0; run < 12; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        deleteUserModel();
        resetUserTables();
        QVERIFY(q.exec(QStringLiteral("delete from authorizations")));
        QVERIFY(q.exec(QStringLiteral("delete from Groups")));
        // insert() replaces an earlier value, so these maps keep the last row of a repeated
        // number, as the tables are expected to.
        QMap<int, int> numbers;
        QMap<int, quint32> rights;
        QMap<int, QString> names;
        QVERIFY(db.transaction());
        for (int k = random.bounded(300); k > 0; --k) {
            const int id = random.bounded(-3, 120);
            const int number = random.bounded(-2, 40);
            q.prepare(QStringLiteral("insert into authorizations values (?, ?)"));
            q.addBindValue(id);
            q.addBindValue(number);
            QVERIFY(q.exec());
            // Rows with an id below 1 are written but not expected, so asking for such an id must
            // be refused.
            if (id > 0)
                numbers.insert(id, number);
        }
        for (int k = random.bounded(120); k > 0; --k) {
            const int id = random.bounded(1, 50);
            // Uses all 32 bits; the value is bound as 64-bit so that a set top bit does not make
            // it negative.
            const quint32 value = random.generate();
            // The counter in the name shows which of several rows with one number was used.
            const QString name = QStringLiteral("g%1-%2").arg(id).arg(k);
            q.prepare(QStringLiteral("insert into Groups values (?, ?, ?)"));
            q.addBindValue(id);
            q.addBindValue(qint64(value));
            q.addBindValue(name);
            QVERIFY(q.exec());
            rights.insert(id, value);
            names.insert(id, name);
        }
        QVERIFY(db.commit());
        loadUserTables();
        QVERIFY2(u.groupRights.isEmpty() && u.groupDisplayNames.isEmpty() && u.authorizationNumbers.isEmpty(),
                 qPrintable(where));
        for (int ask = 0; ask < 8; ++ask) {
            // Groups are stored as 1 to 49 but asked from 0 to 54, so some do not exist.
            const int group = random.bounded(0, 55);
            // Ends the previous logon, so that the next check speaks for this group alone.
            logoffUser();
            logonPlcUser(group);
            QVERIFY2(isPlcUserLoggedOn() == rights.contains(group), qPrintable(where + QStringLiteral(" group %1").arg(group)));
            if (!isPlcUserLoggedOn())
                continue;
            QCOMPARE(currentRuntimeGroupNumber(), group);
            QVERIFY2(hasUserAdministrationRight() == bool(rights.value(group) & 1u), qPrintable(where));
            for (int a = 0; a < 10; ++a) {
                const int id = random.bounded(-3, 125);
                const int n = numbers.value(id);
                // The range is tested before the shift, since shifting 32 bits by 32 or more is
                // undefined. Right 3 tests bit 2; a missing id gives n = 0 and is refused.
                const bool expected = n >= 1 && n <= 32 && (rights.value(group) & (quint32(1) << (n - 1)));
                QVERIFY2(hasAuthorization(id) == expected,
                         qPrintable(where + QStringLiteral(" group %1 authorization %2").arg(group).arg(id)));
            }
            // A highest group's rights bound the others'.
            const int other = random.bounded(1, 55);
            PlcLogonPolicy::setHighestGroup(group);
            // The highest group itself is allowed. Another one must not be the administrators
            // group, and its rights must all be held by the highest: mask 1 under 5 passes, while
            // 5 under 1 leaves 4 and is refused.
            const bool allowed = other == group
                || (other != PlcLogonPolicy::AdministratorsGroup && (rights.value(other) & ~rights.value(group)) == 0);
            QVERIFY2(PlcLogonPolicy::allows(other) == allowed,
                     qPrintable(where + QStringLiteral(" highest %1 other %2").arg(group).arg(other)));
            // Static state again, reset before the next round.
            PlcLogonPolicy::setHighestGroup(PlcLogonPolicy::NoHighestGroup);
            // The built-in user's row shows the PLC user's group, where the
            // model lists that row (it is joined to its own group, 2).
            UserModel *m = getUserModel();
            QVERIFY(m);
            // The groups were replaced, so the joined rows are read anew before row 0 is examined.
            m->select();
            if (m->rowCount() > 0 && m->index(0, 0).data().toInt() == UserTables::BuiltInUserId)
                QCOMPARE(m->data(m->index(0, 3)).toString(), names.value(group));
            else
                QVERIFY2(!rights.contains(UserTables::AdministratorsGroup), qPrintable(where));
        }
        // Asks for the whole group list at last, after single groups were loaded on demand; the
        // two must agree.
        QVERIFY2(getUserTables() == names, qPrintable(where));
        logoffUser();
    }
}

// Generated user tables, some users renamed in memory since they were read:
// pages of any size, one after another, give every name in number order as
// the tables list them, and the highest number is the last one's.
void TestUsers::userNamesPageByPage()
{
    QRandomGenerator random(80057);
    QSqlQuery q;
    for (int run = 0; run < 10; ++run) {
        const QString where = QStringLiteral("case %1").arg(run);
        deleteUserModel();
        resetUserTables();
        QVERIFY(q.exec(QStringLiteral("delete from Users")));
        QMap<int, QString> names;
        QVERIFY(db.transaction());
        for (int k = random.bounded(600); k > 0; --k) {
            const int id = 1 + random.bounded(5000);
            if (names.contains(id))
                continue;
            names.insert(id, QStringLiteral("op%1").arg(random.bounded(100)));
            q.prepare(QStringLiteral("insert into Users values (?, ?, 'pw', 1, 0)"));
            q.addBindValue(id);
            q.addBindValue(names.value(id));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        loadUserTables();
        for (auto it = names.begin(); it != names.end(); ++it) {
            // knowUser loads the user before the entry is changed. About one in eight is renamed
            // in memory alone, so the pages must prefer that name to the one in the database.
            if (random.bounded(8) == 0 && knowUser(it.key())) {
                it.value() = QStringLiteral("renamed%1").arg(it.key());
                UserTables::instance().userNames[it.key()] = it.value();
            }
        }
        QStringList read;
        // Starts below every possible id, so that the first page begins with the first user.
        int after = std::numeric_limits<int>::min();
        for (;;) {
            // A new size for each page moves the boundaries about.
            const int limit = 1 + random.bounded(150);
            const QList<QPair<int, QString>> page = userNamesAfter(after, limit);
            QVERIFY2(page.size() <= limit, qPrintable(where));
            for (const auto &user : page) {
                // Ids must rise across page boundaries too, so no user comes twice.
                QVERIFY2(user.first > after, qPrintable(where));
                after = user.first;
                read << user.second;
            }
            // A page that is not full is the last. If the users end exactly with a full page, an
            // empty one follows and ends the loop.
            if (page.size() < limit)
                break;
        }
        QVERIFY2(read == names.values(), qPrintable(where));
        // Without users the highest number is 0.
        QCOMPARE(lastUserId(), names.isEmpty() ? 0 : names.lastKey());
    }
}

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
