/*
 * Edits the Users table and keeps three places in step: the model's rows, the database and the
 * in-memory maps of UserTables with names, passwords, groups and logoff times. getUserModel loads
 * the tables and configures the model; setData checks the logged-on user's rights, then changes
 * row, map and stored column together. A timer started at logon calls logoffCurrentUser after the
 * user's logoff time. The last row is shown blank apart from its Id and cannot be edited.
 */
#include "UserModel.h"

#include "UserTables.h"

#include <QColor>
#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlRelation>
#include <QTimer>

namespace {
constexpr int MaxRows = 50;

UserTables &t()
{
    return UserTables::instance();
}

void updateUserColumn(const char *column, const QVariant &value, int id)
{
    QSqlQuery q;
    // A placeholder can bind a value but not a column name, so the name is put into the text; it
    // must be a fixed literal from the code, never user input.
    q.prepare(QStringLiteral("update Users set %1 = ? where Id = ?").arg(QLatin1String(column)));
    q.addBindValue(value);
    q.addBindValue(id);
    q.exec();
}

bool removeUserRow(int row, int id)
{
    UserTables &u = t();
    UserModel *m = u.model;
    if (!m || id == UserTables::BuiltInUserId)
        return false;
    // With manual submit removeRow only marks the row; submitAll deletes it, and revertAll takes
    // the mark back if that fails. The maps are cleaned only after the database has agreed.
    if (!m->removeRow(row))
        return false;
    if (!m->submitAll()) {
        m->revertAll();
        return false;
    }
    u.userNames.remove(id);
    u.userPasswords.remove(id);
    u.userLogoffTimes.remove(id);
    u.userGroups.remove(id);
    UserTables::refreshViews();
    // Comes last, so users who delete their own account are logged off only once the row is gone.
    if (id == u.currentUser)
        logoffUser();
    return true;
}
} // namespace

UserModel::UserModel(QObject *parent)
    : QSqlRelationalTableModel(parent)
    , timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &UserModel::slot_logOff);
}

UserModel::~UserModel()
{
    // A parent can destroy the model too, and the shared pointer must not outlive it.
    if (t().model == this)
        t().model = nullptr;
}

void UserModel::configure()
{
    if (configured)
        return;
    configured = true;
    setTable(QStringLiteral("Users"));
    // Has to precede select(), which builds the join. Column 3 then shows the group's DisplayName,
    // while edits still pass the group's Id.
    setRelation(3, QSqlRelation(QStringLiteral("Groups"), QStringLiteral("Id"), QStringLiteral("DisplayName")));
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (select()) {
        setHeaderData(0, Qt::Horizontal, QObject::tr("Id"));
        setHeaderData(1, Qt::Horizontal, tr("Name"));
        setHeaderData(2, Qt::Horizontal, tr("Password"));
        setHeaderData(3, Qt::Horizontal, tr("Group"));
        setHeaderData(4, Qt::Horizontal, tr("Logoff Time"));
    }
}

int UserModel::rowUserId(int row) const
{
    // Asks the base class directly: data() itself calls this function, and going through it could
    // recurse without end.
    return QSqlRelationalTableModel::data(index(row, 0), Qt::DisplayRole).toInt();
}

bool UserModel::cellEditable(int row, int column) const
{
    if (row < 0 || row >= rowCount() - 1)
        return false;
    const int id = rowUserId(row);
    if (id == UserTables::BuiltInUserId && isPlcUserLoggedOn())
        return false;
    switch (column) {
    case 1:
        return id != UserTables::BuiltInUserId;
    case 3:
        return hasUserAdministrationRight() && id != UserTables::BuiltInUserId;
    case 2:
    case 4:
        return true;
    default:
        // The Id keys the in-memory tables and the update statements.
        return false;
    }
}

Qt::ItemFlags UserModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlRelationalTableModel::flags(index) & ~Qt::ItemIsEditable;
    f |= Qt::ItemIsSelectable;
    if (index.isValid() && cellEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant UserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QSqlRelationalTableModel::data(index, role);
    const int row = index.row();
    const int column = index.column();
    const bool last = row == rowCount() - 1;
    if (role == Qt::DisplayRole) {
        // The Id stays readable in the blank row, as addDefaultUser and the removal functions read
        // it through data().
        if (last)
            return column == 0 ? QSqlRelationalTableModel::data(index, role) : QVariant(QString());
        if (column == 2)
            return QStringLiteral("********");
        if (isPlcUserLoggedOn() && rowUserId(row) == UserTables::BuiltInUserId) {
            if (column == 1)
                return tr("PLC user");
            if (column == 3) {
                knowGroup(currentRuntimeGroupNumber());
                return t().groupDisplayNames.value(currentRuntimeGroupNumber());
            }
            if (column == 4)
                return QStringLiteral("5");
        }
        return QSqlRelationalTableModel::data(index, role);
    }
    // The editor starts empty instead of showing the stored password.
    if (role == Qt::EditRole && column == 2)
        return QString();
    if (role == Qt::ForegroundRole && !cellEditable(row, column))
        return QColor(128, 128, 128, 255);
    return QSqlRelationalTableModel::data(index, role);
}

bool UserModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QSqlRelationalTableModel::setData(index, value, role);
    if (!index.isValid() || !cellEditable(index.row(), index.column()))
        return false;
    UserTables &u = t();
    const int id = rowUserId(index.row());
    const int column = index.column();
    // Only the logged-on user edits their own row; other rows need the right.
    if (u.currentUser == 0 || (id != u.currentUser && !hasUserAdministrationRight()))
        return false;
    if (column == 3) {
        const int g = value.toInt();
        if (!knowGroup(g))
            return false;
        // Only a member of the administrators group can hand that group out, even if another group
        // has the administration right.
        if (g == UserTables::AdministratorsGroup && u.currentGroup != UserTables::AdministratorsGroup)
            return false;
    }
    // With manual submit this only caches the edit in the model; updateUserColumn below sends it
    // to the database at once, as a later select() drops cached edits.
    if (!QSqlRelationalTableModel::setData(index, value, role))
        return false;
    if (id == 0)
        return true;
    // Read whole before one field of it changes.
    knowUser(id);
    switch (column) {
    case 1:
        u.userNames[id] = value.toString();
        updateUserColumn("Name", value.toString(), id);
        break;
    case 2:
        u.userPasswords[id] = value.toString();
        updateUserColumn("Password", value.toString(), id);
        break;
    case 3: {
        const int g = value.toInt();
        updateUserColumn("GroupNumber", g, id);
        if (id == u.currentUser) {
            // A change of the logged-on user's own group takes effect at once in currentGroup.
            // refreshViews runs only if the new group's rights lack bit 0: rights 6 trigger it, 7
            // do not.
            if (g != u.userGroups.value(id)) {
                u.currentGroup = g;
                u.userGroups[id] = g;
                if (!(u.groupRights.value(g) & 1u))
                    UserTables::refreshViews();
            }
        } else {
            u.userGroups[id] = g;
        }
        break;
    }
    case 4: {
        const int minutes = value.toInt();
        // The countdown restarts only for the logged-on user; for others notifyLogon picks the
        // time up at their next logon. 0 minutes means no automatic logoff, 5 starts a 300000 ms
        // timer.
        if (id == u.currentUser) {
            timer->stop();
            if (minutes != 0)
                timer->start(minutes * 60000);
        }
        u.userLogoffTimes[id] = minutes;
        updateUserColumn("LogoffTime", minutes, id);
        break;
    }
    default:
        break;
    }
    return true;
}

void UserModel::notifyLogon()
{
    emit userChanged();
    emit logon();
    timer->stop();
    knowUser(t().currentUser);
    const int minutes = t().userLogoffTimes.value(t().currentUser);
    if (minutes != 0)
        timer->start(minutes * 60000);
}

void UserModel::logoffCurrentUser()
{
    UserTables &u = t();
    if (u.currentUser == 0 && u.currentGroup == 0)
        return;
    // Emitted while currentUser and currentGroup are still set, so a directly connected receiver
    // can still see who is leaving.
    emit userChanged();
    timer->stop();
    UserTables::hideLogonDialog();
    u.currentGroup = 0;
    u.currentUser = 0;
    UserTables::refreshViews();
}

void UserModel::slot_logOff()
{
    logoffCurrentUser();
}

UserModel *getUserModel()
{
    // The tables are loaded first; the result is null if no model exists afterwards.
    loadUserTables();
    UserModel *m = t().model;
    if (m)
        m->configure();
    return m;
}

QMap<int, QString> getUserTables()
{
    return groupNamesInOrder();
}

bool addDefaultUser()
{
    UserModel *m = getUserModel();
    // 50 rows still pass, so the table can reach 51, the last of them shown blank.
    if (!m || m->rowCount() > MaxRows || !hasUserAdministrationRight())
        return false;
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into Users (Name) values (?)"));
    q.addBindValue(QStringLiteral("user"));
    if (!q.exec())
        return false;
    const int created = q.lastInsertId().toInt();
    m->select();
    qDebug() << "user rows" << m->rowCount();
    UserTables &u = t();
    const QString password = UserTables::newUserPassword();
    // Looks at the last two rows: the former blank row and the new one that takes its place. With
    // rows in Id order, 3 a bare insert and 4 just created, they become user3 and user4, and 4 is
    // now the blank row.
    for (int row = m->rowCount() - 2; row < m->rowCount(); ++row) {
        if (row < 0)
            continue;
        const int id = m->data(m->index(row, 0), Qt::DisplayRole).toInt();
        const QString name = QStringLiteral("user") + QString::number(id);
        // Only the new row, or a placeholder still holding the bare insert's
        // name, becomes a default user: a real user in that place keeps its row.
        if (id != created && m->record(row).value(1).toString() != QLatin1String("user"))
            continue;
        u.userNames[id] = name;
        u.userPasswords[id] = password;
        u.userGroups[id] = 1;
        u.userLogoffTimes[id] = 5;
        // Keep the stored row the same as what logon uses.
        QSqlQuery up;
        up.prepare(QStringLiteral("update Users set Name = ?, Password = ?, GroupNumber = ?, LogoffTime = ? where Id = ?"));
        up.addBindValue(name);
        up.addBindValue(password);
        up.addBindValue(1);
        up.addBindValue(5);
        up.addBindValue(id);
        up.exec();
    }
    m->select();
    UserTables::refreshViews();
    return true;
}

bool removeUserAtRow(int row)
{
    UserModel *m = t().model;
    // Removal asks for the administrators group itself; the administration right that is enough
    // for adding is not enough here.
    if (!m || t().currentGroup != UserTables::AdministratorsGroup)
        return false;
    if (row < 0 || row >= m->rowCount())
        return false;
    const int id = m->data(m->index(row, 0), Qt::DisplayRole).toInt();
    return removeUserRow(row, id);
}

bool removeUserByName(const QString &name)
{
    UserModel *m = t().model;
    if (!m || t().currentGroup != UserTables::AdministratorsGroup)
        return false;
    const int id = userIdByName(name);
    if (id == 0 || id == UserTables::BuiltInUserId)
        return false;
    for (int row = 0; row < m->rowCount(); ++row) {
        if (m->data(m->index(row, 0), Qt::DisplayRole).toInt() == id)
            return removeUserRow(row, id);
    }
    return false;
}

void deleteUserModel()
{
    UserModel *m = t().model;
    // Cleared before the delete, so nothing reached from the destructor finds a half-destroyed
    // model through it.
    t().model = nullptr;
    delete m;
}
