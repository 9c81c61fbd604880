/*
 * Keeps the current logon and answers questions about users, groups and rights from maps in
 * memory. After loadUserTables() has switched on reading on demand, knowUser(), knowGroup() and
 * authorizationNumber() look in the maps first, then query the one row and keep it. What a map
 * holds therefore wins over the stored row until resetUserTables(). checkLogon() and
 * logonPlcUser() set the current user and group, and hasAuthorization() tests that group's rights.
 * Views and the logon dialog are reached through replaceable hooks.
 */
#include "UserTables.h"

#include "LogonDialog.h"
#include "PlcLogonPolicy.h"
#include "TagApi.h"
#include "TagRecord.h"
#include "UserModel.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {
// The hooks are function-local statics, so each exists from its first use, even if a setter is
// called during static initialization.
std::function<void()> &refreshHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()> &promptHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()> &hideHook()
{
    static std::function<void()> hook;
    return hook;
}
QString &newUserPasswordSetting()
{
    static QString password;
    return password;
}
UserTables &t()
{
    return UserTables::instance();
}
// Set once the tables are read from the scene database: its users, groups
// and authorizations are then read one at a time.
bool &usersOnDemand()
{
    static bool onDemand = false;
    return onDemand;
}
// Gives the first number of a comma-separated list: "12, 7" yields 12. Empty or non-numeric text
// yields 0.
int firstTagId(const QString &args)
{
    return args.split(QLatin1Char(',')).value(0).trimmed().toInt();
}
} // namespace

UserTables &UserTables::instance()
{
    static UserTables tables;
    return tables;
}

void UserTables::setRefreshViews(const std::function<void()> &refresh)
{
    refreshHook() = refresh;
}

void UserTables::setLogonPrompt(const std::function<void()> &prompt)
{
    promptHook() = prompt;
}

void UserTables::setLogonDialogHider(const std::function<void()> &hide)
{
    hideHook() = hide;
}

void UserTables::hideLogonDialog()
{
    if (hideHook())
        hideHook()();
    else
        hideShownLogonDialog();
}

// Unlike the prompt and the hider, this has no fallback: without a hook nothing is refreshed.
void UserTables::refreshViews()
{
    if (refreshHook())
        refreshHook()();
}

void UserTables::promptLogon()
{
    if (promptHook())
        promptHook()();
    else
        showLogonDialog();
}

void UserTables::setNewUserPassword(const QString &password)
{
    newUserPasswordSetting() = password;
}

QString UserTables::newUserPassword()
{
    return newUserPasswordSetting();
}

// Compares UTF-8 bytes up to the longer length and gathers the differences instead of stopping at
// the first. The lengths are mixed in as well, because a missing byte counts as 0 and a trailing
// zero byte would otherwise go unnoticed. Two empty texts are equal, so callers must rule that
// case out themselves.
bool UserTables::passwordsEqual(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const int n = qMax(x.size(), y.size());
    unsigned diff = unsigned(x.size() ^ y.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? uchar(x.at(i)) : 0;
        const unsigned char cy = i < y.size() ? uchar(y.at(i)) : 0;
        diff |= unsigned(cx ^ cy);
    }
    return diff == 0;
}

// May be called repeatedly, and the logon functions do so: once reading on demand is on, it
// returns at once. The model gets the application object as parent, so that object must exist
// before the first call.
void loadUserTables()
{
    UserTables &u = t();
    // Tables filled in by hand are kept as they are.
    if (usersOnDemand() || !u.groupRights.isEmpty())
        return;
    if (!u.model)
        u.model = new UserModel(QCoreApplication::instance());
    // The lookup reads the group before taking its rights, so it also works for a group not asked
    // for before. An unknown group gives 0, no rights.
    PlcLogonPolicy::setRightsLookup([](int group) {
        knowGroup(group);
        return UserTables::instance().groupRights.value(group);
    });
    // Nothing is read now: a scene database of any size costs the start
    // no more than one row when first asked for.
    usersOnDemand() = true;
}

// A group that is not found is not remembered, so the next call queries again.
bool knowGroup(int id)
{
    UserTables &u = t();
    if (u.groupRights.contains(id))
        return true;
    if (!usersOnDemand())
        return false;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select authorizationsvalue,displayname from groups where id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return false;
    // The last row of the number, as a reading of the whole table kept it.
    bool found = false;
    while (q.next()) {
        // Read as 64 bits and then cut to 32, so a mask with the top bit set survives whether
        // stored signed or unsigned: -1 and 4294967295 both become 0xFFFFFFFF.
        u.groupRights[id] = quint32(q.value(0).toLongLong());
        u.groupDisplayNames[id] = q.value(1).toString();
        found = true;
    }
    return found;
}

// Only numbers found are kept. A missing row or a failed query gives 0, which hasAuthorization()
// treats as refused, and is tried again next time.
int authorizationNumber(int id)
{
    UserTables &u = t();
    const auto known = u.authorizationNumbers.constFind(id);
    if (known != u.authorizationNumbers.cend())
        return known.value();
    if (!usersOnDemand() || id <= 0)
        return 0;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select number from authorizations where id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return 0;
    // The last row of the number, as in knowGroup.
    bool found = false;
    int number = 0;
    while (q.next()) {
        number = q.value(0).toInt();
        found = true;
    }
    if (found)
        u.authorizationNumbers[id] = number;
    return number;
}

// The name map alone decides whether a user counts as read, so the four maps are filled together
// here. Number 0 stands for nobody and is never looked up.
bool knowUser(int id)
{
    UserTables &u = t();
    if (u.userNames.contains(id))
        return true;
    if (!usersOnDemand() || id == 0)
        return false;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select name,password,groupnumber,logofftime from users where id = ? limit 1"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return false;
    u.userNames[id] = q.value(0).toString();
    u.userPasswords[id] = q.value(1).toString();
    u.userGroups[id] = q.value(2).toInt();
    u.userLogoffTimes[id] = q.value(3).toInt();
    return true;
}

// Finds the lowest-numbered match over memory and database. Say Ann is 7 in the maps and stored
// under 3 and 7: row 3 is read and 3 returned. If 3 is already in the maps as Bob, it is passed
// over, the loop stops at 7, and 7 is the result. A stored match is loaded on the way.
int userIdByName(const QString &name)
{
    UserTables &u = t();
    int id = 0;
    for (auto it = u.userNames.cbegin(); it != u.userNames.cend(); ++it) {
        if (it.value() == name) {
            id = it.key();
            break;
        }
    }
    if (!usersOnDemand())
        return id;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select id from users where name = ? order by id"));
    q.addBindValue(name);
    if (!q.exec())
        return id;
    // The first of the name as the tables hold it: a row read before keeps
    // the name it was given since.
    while (q.next()) {
        const int stored = q.value(0).toInt();
        if (id != 0 && stored >= id)
            break;
        if (knowUser(stored) && u.userNames.value(stored) == name)
            return stored;
    }
    return id;
}

// The names read here go into a copy, so listing all users does not fill the maps. If the query
// fails, only the names in memory are returned.
QStringList userNamesInOrder()
{
    QMap<int, QString> names = t().userNames;
    if (usersOnDemand()) {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select id,name from users order by id"))) {
            while (q.next()) {
                const int id = q.value(0).toInt();
                if (!names.contains(id))
                    names.insert(id, q.value(1).toString());
            }
        }
    }
    return names.values();
}

// With after 5, limit 2, users 9 and 12 in memory and 6, 7 and 9 stored, the merge holds 6, 7, 9
// and 12 and the page is 6 and 7. Taking `limit` from each source is needed because either one may
// supply the whole page. A negative limit is passed to the query unchanged.
QList<QPair<int, QString>> userNamesAfter(int after, int limit)
{
    const UserTables &u = t();
    // The first `limit` of the tables' names and of the stored ones hold the
    // first `limit` of both; a name in the tables is the one listed.
    QMap<int, QString> both;
    for (auto it = u.userNames.upperBound(after); it != u.userNames.cend() && (limit < 0 || both.size() < limit); ++it)
        both.insert(it.key(), it.value());
    if (usersOnDemand()) {
        QSqlQuery q;
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select id,name from users where id > ? order by id limit ?"));
        q.addBindValue(after);
        q.addBindValue(limit);
        if (q.exec()) {
            while (q.next()) {
                const int id = q.value(0).toInt();
                if (!both.contains(id))
                    both.insert(id, q.value(1).toString());
            }
        }
    }
    QList<QPair<int, QString>> page;
    for (auto it = both.cbegin(); it != both.cend() && (limit < 0 || page.size() < limit); ++it)
        page << qMakePair(it.key(), it.value());
    return page;
}

int lastUserId()
{
    const UserTables &u = t();
    bool any = !u.userNames.isEmpty();
    int last = any ? u.userNames.lastKey() : 0;
    if (usersOnDemand()) {
        QSqlQuery q;
        q.setForwardOnly(true);
        // max() over an empty table still returns one row, holding null, so the null test is what
        // detects that no user is stored.
        if (q.exec(QStringLiteral("select max(id) from users")) && q.next() && !q.value(0).isNull()) {
            const int stored = q.value(0).toInt();
            // Without names in memory the stored number is taken as it is; comparing it with the
            // initial 0 would hide a negative one.
            last = any ? qMax(last, stored) : stored;
        }
    }
    return last;
}

QMap<int, QString> groupNamesInOrder()
{
    QMap<int, QString> names = t().groupDisplayNames;
    if (usersOnDemand()) {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select id,displayname from groups"))) {
            // Later rows of a number win, as in knowGroup.
            QMap<int, QString> stored;
            while (q.next())
                stored.insert(q.value(0).toInt(), q.value(1).toString());
            // Merged only after all rows are read: testing `names` while reading would keep the
            // first row of a number instead of the last. Names already in memory still win.
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                if (!names.contains(it.key()))
                    names.insert(it.key(), it.value());
            }
        }
    }
    return names;
}

// Switching off reading on demand and emptying groupRights lets the next loadUserTables() run in
// full. The hooks and the password for new users are left as set.
void resetUserTables()
{
    UserTables &u = t();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.groupDisplayNames.clear();
    u.userNames.clear();
    u.userPasswords.clear();
    u.userGroups.clear();
    u.userLogoffTimes.clear();
    usersOnDemand() = false;
    u.currentUser = 0;
    u.currentGroup = 0;
    u.model = nullptr;
    forgetLogonDialog();
}

int currentRuntimeUserId()
{
    return t().currentUser;
}

int currentRuntimeGroupNumber()
{
    return t().currentGroup;
}

// Takes the group from the user's own entry, whereas currentRuntimeGroupNumber() returns the one
// fixed at logon.
int getCurrentUserGroupNumber()
{
    if (t().currentUser == 0)
        return 0;
    knowUser(t().currentUser);
    return t().userGroups.value(t().currentUser);
}

QString getCurrentUserName()
{
    if (t().currentUser == 0)
        return QString();
    knowUser(t().currentUser);
    return t().userNames.value(t().currentUser);
}

QString getCurrentUserPassword()
{
    if (t().currentUser == 0)
        return QString();
    knowUser(t().currentUser);
    return t().userPasswords.value(t().currentUser);
}

// A refusal also asks for a logon, so this is not a silent query. `denied` is only ever set to
// true; the caller must initialize it to false.
bool hasAuthorization(int authorizationId, bool *denied)
{
    const UserTables &u = t();
    bool granted = false;
    if (u.currentGroup != 0) {
        const int n = authorizationNumber(authorizationId);
        // Number 3 tests mask 4: rights 5 grant it, rights 3 do not. The range check keeps 0
        // (none) out and the shift below 32, beyond which it would be undefined.
        if (n >= 1 && n <= 32 && knowGroup(u.currentGroup))
            granted = (u.groupRights.value(u.currentGroup) & (quint32(1) << (n - 1))) != 0;
    }
    if (granted)
        return true;
    if (denied)
        *denied = true;
    UserTables::promptLogon();
    return false;
}

bool checkLogon(const QString &name, const QString &password)
{
    if (name.isEmpty() || password.isEmpty())
        return false;
    loadUserTables();
    UserTables &u = t();
    const int id = userIdByName(name);
    // A user who is already logged on gets false even with the right password, and neither refresh
    // nor logon signal follows.
    if (id == 0 || id == u.currentUser)
        return false;
    // No knowUser() is needed, as userIdByName() has already loaded a stored row it returns.
    const QString stored = u.userPasswords.value(id);
    // An empty stored password never matches: such an account is locked.
    if (stored.isEmpty() || !UserTables::passwordsEqual(stored, password))
        return false;
    // User and group are set before the refresh and the signal, since both may lead to code that
    // asks for the current rights.
    u.currentUser = id;
    u.currentGroup = u.userGroups.value(id);
    UserTables::refreshViews();
    if (u.model)
        u.model->notifyLogon();
    return true;
}

void logonFromTags(int userNameTag, int passwordTag)
{
    const QString name = getTagValue(userNameTag).toString();
    const QString password = getTagValue(passwordTag).toString();
    checkLogon(name, password);
    // Never leave a typed password behind, whether or not it was right.
    if (passwordTag > 0)
        setTagValue(passwordTag, QString());
}

// Logs on the fixed PLC user with the given group and no password. An unknown group leaves the
// present logon untouched. The group and logoff time are written into the maps so that lookups by
// user number find them.
void logonPlcUser(int group)
{
    loadUserTables();
    UserTables &u = t();
    if (!knowGroup(group))
        return;
    u.currentUser = UserTables::PlcUserId;
    u.currentGroup = group;
    u.userGroups[UserTables::PlcUserId] = group;
    u.userLogoffTimes[UserTables::PlcUserId] = UserTables::PlcUserLogoffTime;
    UserTables::refreshViews();
}

// Clearing the logon is left to the model, so without a model nothing happens. Either number being
// set counts as logged on.
void logoffUser()
{
    UserTables &u = t();
    if ((u.currentUser != 0 || u.currentGroup != 0) && u.model)
        u.model->logoffCurrentUser();
}

void setCurrentUserPassword(const QString &password)
{
    UserTables &u = t();
    if (u.currentUser == 0)
        return;
    // Read the row before changing it: a later first read would fill the maps from the database
    // and replace the password set here.
    knowUser(u.currentUser);
    u.userPasswords[u.currentUser] = password;
    QSqlQuery q;
    q.prepare(QStringLiteral("update Users set Password = ? where Id = ?"));
    q.addBindValue(password);
    q.addBindValue(u.currentUser);
    q.exec();
}

bool isAdministratorUser(int userId)
{
    knowUser(userId);
    return t().userGroups.value(userId) == UserTables::AdministratorsGroup;
}

// Tests bit 0, which is authorization number 1 in hasAuthorization(), but without prompting for a
// logon.
bool hasUserAdministrationRight()
{
    knowGroup(t().currentGroup);
    return (t().groupRights.value(t().currentGroup) & 1u) != 0;
}

bool isPlcUserLoggedOn()
{
    return t().currentUser == UserTables::PlcUserId;
}

void userGetGroupNumber(const QString &args)
{
    setTagValue(firstTagId(args), getCurrentUserGroupNumber());
}

void userGetPassword(const QString &args)
{
    const int tagId = firstTagId(args);
    const TagRecord *tag = findTag(tagId);
    // A password must not travel to a PLC or into a log file.
    if (!tag || tag->external != 0 || getLogIdOfTag(tagId) > 0)
        return;
    setTagValue(tagId, getCurrentUserPassword());
}

void userGetUserName(const QString &args)
{
    setTagValue(firstTagId(args), getCurrentUserName());
}

void userLogoff(const QString &)
{
    logoffUser();
}

// The password tag comes first in the text and the name tag second: "5,8" takes the password from
// tag 5 and the name from tag 8. Fewer than two parts do nothing.
void userLogon(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    logonFromTags(parts.at(1).trimmed().toInt(), parts.at(0).trimmed().toInt());
}

// The argument names a tag whose value is the user's name, not the name itself.
void userRemoveUser(const QString &args)
{
    removeUserByName(getTagValue(firstTagId(args)).toString());
}

void userSetPassword(const QString &args)
{
    setCurrentUserPassword(getTagValue(firstTagId(args)).toString());
}
