#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class UserModel;

// The runtime's operator accounts: groups, rights, users and the one
// current logon. Process-wide, GUI thread only.
class UserTables
{
public:
    static constexpr int PlcUserId = 10000;
    static constexpr int PlcUserLogoffTime = 5;
    static constexpr int AdministratorsGroup = 2;
    static constexpr int BuiltInUserId = 1;

    QMap<int, int> authorizationNumbers;
    QMap<int, quint32> groupRights;
    QMap<int, QString> groupDisplayNames;
    QMap<int, QString> userNames;
    QMap<int, QString> userPasswords;
    QMap<int, int> userGroups;
    QMap<int, int> userLogoffTimes;

    int currentUser = 0;
    int currentGroup = 0;
    UserModel *model = nullptr;

    static UserTables &instance();

    // Hooks into the view layer: re-applying user view rows, asking for a logon.
    static void setRefreshViews(const std::function<void()> &refresh);
    static void setLogonPrompt(const std::function<void()> &prompt);
    static void setLogonDialogHider(const std::function<void()> &hide);
    static void refreshViews();
    static void promptLogon();
    static void hideLogonDialog();

    // Password of users added at run time. Empty (the default) means such
    // a user cannot log on until an administrator sets a password.
    static void setNewUserPassword(const QString &password);
    static QString newUserPassword();

    // Length-independent comparison so timing tells nothing about the stored text.
    static bool passwordsEqual(const QString &a, const QString &b);
};

void loadUserTables();
void resetUserTables();
int currentRuntimeUserId();
int currentRuntimeGroupNumber();
int getCurrentUserGroupNumber();
QString getCurrentUserName();
QString getCurrentUserPassword();
bool hasAuthorization(int authorizationId, bool *denied = nullptr);
bool checkLogon(const QString &name, const QString &password);
void logonFromTags(int userNameTag, int passwordTag);
void logonPlcUser(int group);
void logoffUser();
void setCurrentUserPassword(const QString &password);
bool isAdministratorUser(int userId);
// Users are read from the scene database when first needed, not all at the
// start: whether the tables hold user `id` (read now if need be), the
// lowest-numbered user of that name (0 for none), and every user's name in
// number order.
bool knowUser(int id);
int userIdByName(const QString &name);
QStringList userNamesInOrder();
// The same a page at a time: the users numbered above `after` in number
// order, at most `limit` of them (-1: all), with the name each is listed
// by; and the highest user number there is (0 for none).
QList<QPair<int, QString>> userNamesAfter(int after, int limit);
int lastUserId();
// Groups and authorizations likewise: whether the tables hold group `id`
// (its rights and name then in groupRights and groupDisplayNames), and the
// right's bit number (1-32) of authorization `id`, 0 for none.
bool knowGroup(int id);
int authorizationNumber(int id);
// Every group's name by number: all of the table, read now.
QMap<int, QString> groupNamesInOrder();
bool hasUserAdministrationRight();
bool isPlcUserLoggedOn();

// The user-related system functions; each takes the project's argument text.
void userGetGroupNumber(const QString &args);
void userGetPassword(const QString &args);
void userGetUserName(const QString &args);
void userLogoff(const QString &args);
void userLogon(const QString &args);
void userRemoveUser(const QString &args);
void userSetPassword(const QString &args);
