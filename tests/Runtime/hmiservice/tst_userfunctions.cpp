/*
 * Calls the user functions by name, with tag numbers as text arguments, and reads the outcome back
 * from tags and the current user. init() starts a project with five tags, opens a database beside
 * it with two groups and two users, and fills the function table; cleanup() undoes this after each
 * test or data row. Logon takes its input from tags, while the readings of name, group and
 * password are written into tags.
 */
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RuntimeServiceFunctions.h"
#include "SystemFunctionTable.h"
#include "TagApi.h"
#include "UserModel.h"
#include "UserTables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The user system functions through the runtime's function table and tags.
class TestUserFunctions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void logonFromTags_data();
    void logonFromTags();
    void passwordOnlyToPlainTags_data();
    void passwordOnlyToPlainTags();
    void plcUserReadings();

private:
    // Made by init() and deleted by cleanup(), so no project outlives its test. The table beside
    // it stays for the whole class and is filled again each time.
    ProjectFixture *f = nullptr;
    SystemFunctionTable table;
};

namespace {
// Connection 0 makes an internal tag; the tag given connection 1 belongs to the "plc" connection
// of init().
ProjectWriter::Tag tag(int id, const char *name, int conn, int type, int len, const char *addr = "")
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QString::fromLatin1(name);
    t.connection = conn;
    t.dataType = qint8(type);
    t.length = len;
    t.address = QString::fromLatin1(addr);
    return t;
}
} // namespace

void TestUserFunctions::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    w.withLog = true;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    ProjectWriter::Tag logged = tag(14, "logged", 0, 10, 20);
    // The log number is what sets this tag apart from the plain text tags, for the "logged tag"
    // row.
    logged.logNumber = 3;
    w.tags << tag(11, "name", 0, 10, 20) << tag(12, "pass", 0, 10, 20) << tag(13, "plcText", 1, 10, 20, "VB 100")
           << logged << tag(15, "group", 0, 5, 4);
    QVERIFY(f->start());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(f->dir() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("insert into groups values (1, 1, 'Op'), (2, 1, 'Admins')")));
    QVERIFY(q.exec(QStringLiteral("insert into users values (1, 'admin', 'secret', 2, 0), (2, 'next', '', 1, 0)")));
    // Drops what an earlier test left in memory, so that the rows just inserted are the ones used.
    resetUserTables();
    // A prompt that does nothing keeps a refused right from opening anything during the test.
    UserTables::setLogonPrompt([] {});
    RuntimeServiceFunctions::addTo(table, nullptr);
}

void TestUserFunctions::cleanup()
{
    UserTables::setLogonPrompt({});
    deleteUserModel();
    resetUserTables();
    // The connection is closed before its name is removed, and both come before the project whose
    // directory holds the database file is stopped.
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    f->stop();
    delete f;
    f = nullptr;
}

void TestUserFunctions::logonFromTags_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("user");
    QTest::newRow("right") << "secret" << 1;
    QTest::newRow("wrong") << "guess" << 0;
}

void TestUserFunctions::logonFromTags()
{
    QFETCH(QString, password);
    QFETCH(int, user);
    setTagValue(11, QStringLiteral("admin"));
    setTagValue(12, password);
    // The password tag comes first in the argument, then the name tag. The call returns true for
    // the wrong password too: it reports that the function ran, not that the logon succeeded.
    QVERIFY(table.call(QStringLiteral("Logon"), QStringLiteral("12,11")));
    QCOMPARE(currentRuntimeUserId(), user);
    // The typed password never stays in its tag.
    QCOMPARE(getTagValue(12).toString(), QString());
    table.call(QStringLiteral("GetGroupNumber"), QStringLiteral("15"));
    // With nobody logged on the group tag receives 0.
    QCOMPARE(getTagValue(15).toInt(), user ? 2 : 0);
    table.call(QStringLiteral("Logoff"), QString());
    QCOMPARE(currentRuntimeUserId(), 0);
}

// The password may go to a tag that is neither connected to a controller nor logged, because those
// would pass it on or keep it. Tag 11 is plain, 13 has a connection and 14 a log number.
void TestUserFunctions::passwordOnlyToPlainTags_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<bool>("written");
    QTest::newRow("internal tag") << 11 << true;
    QTest::newRow("PLC tag") << 13 << false;
    QTest::newRow("logged tag") << 14 << false;
}

void TestUserFunctions::passwordOnlyToPlainTags()
{
    QFETCH(int, tagId);
    QFETCH(bool, written);
    QVERIFY(checkLogon(QStringLiteral("admin"), QStringLiteral("secret")));
    // Gives the tag a known other text, so that a password found afterwards was written by this
    // call.
    setTagValue(tagId, QStringLiteral("-"), true);
    table.call(QStringLiteral("GetPassword"), QString::number(tagId));
    QCOMPARE(getTagValue(tagId).toString() == QStringLiteral("secret"), written);
}

// A logon from the controller names a group and no account: the user name is empty and replaces
// the "x", while the group number reads 2.
void TestUserFunctions::plcUserReadings()
{
    logonPlcUser(2);
    setTagValue(11, QStringLiteral("x"));
    QVERIFY(table.call(QStringLiteral("GetUserName"), QStringLiteral("11")));
    QCOMPARE(getTagValue(11).toString(), QString());
    table.call(QStringLiteral("GetGroupNumber"), QStringLiteral("15"));
    QCOMPARE(getTagValue(15).toInt(), 2);
}

QTEST_MAIN(TestUserFunctions)
#include "tst_userfunctions.moc"
