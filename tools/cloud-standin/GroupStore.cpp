#include "GroupStore.h"

#include <QDir>

namespace {
// Every group id carries this bit, as the real service's do.
const quint64 GroupTag = 0x0200000000000000ULL;

QVariant id(quint64 v)
{
    return QVariant(qint64(v));
}
}

GroupStore::GroupStore() = default;

GroupStore::~GroupStore() = default;

bool GroupStore::open(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create data folder %1").arg(dir);
        return false;
    }
    if (!m_db.open(QDir(dir).filePath(QStringLiteral("groups.sqlite")), error))
        return false;
    // A killed stand-in keeps what it committed (it is in the system's
    // cache); only a crash of the machine could lose it. Without a sync per
    // write, a test's set-up of hundreds of rows takes milliseconds. The
    // write-ahead log appends each commit to one file, where a rollback
    // journal was created, written and deleted again for every statement.
    // First, or the switch to the log is itself synced.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    const char *schema[] = {
        "CREATE TABLE IF NOT EXISTS dgroups (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " describe TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS members (group_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
        " role INTEGER NOT NULL, remark TEXT NOT NULL DEFAULT '', joined INTEGER NOT NULL,"
        " PRIMARY KEY (group_id, user_id))",
        "CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY, owner INTEGER NOT NULL DEFAULT 0,"
        " group_id INTEGER NOT NULL DEFAULT 0, mac BLOB NOT NULL, name TEXT NOT NULL,"
        " type INTEGER NOT NULL DEFAULT 2, online INTEGER NOT NULL DEFAULT 0, password TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS auth (group_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
        " device_id INTEGER NOT NULL, flag INTEGER NOT NULL, PRIMARY KEY (group_id, user_id, device_id))",
        "CREATE TABLE IF NOT EXISTS pending (kind INTEGER NOT NULL, group_id INTEGER NOT NULL,"
        " from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, target INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY (kind, group_id, from_id, to_id, target))",
        "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    };
    // One transaction for the whole schema, not one per table.
    m_db.transaction();
    for (const char *sql : schema) {
        if (!exec(QString::fromLatin1(sql))) {
            m_db.rollback();
            *error = QStringLiteral("cannot create group tables");
            return false;
        }
    }
    if (!m_db.commit()) {
        *error = m_db.lastError();
        return false;
    }
    return true;
}

bool GroupStore::beginBatch()
{
    return m_db.transaction();
}

bool GroupStore::endBatch()
{
    return m_db.commit();
}

bool GroupStore::exec(const QString &sql, const QVariantList &args) const
{
    return m_db.exec(sql, args);
}

QList<QVariantList> GroupStore::rows(const QString &sql, const QVariantList &args) const
{
    return m_db.rows(sql, args);
}

quint64 GroupStore::createGroup(const QString &name, const QString &describe, quint64 admin)
{
    const auto r = rows(QStringLiteral("SELECT COALESCE(MAX(id & 0xFFFFFFFF), 0) + 1 FROM dgroups"));
    const quint64 gid = GroupTag | (r.isEmpty() ? 1 : r.first().value(0).toULongLong());
    if (!exec(QStringLiteral("INSERT INTO dgroups (id, name, describe) VALUES (?, ?, ?)"), {id(gid), name, describe}))
        return 0;
    if (!addMember(gid, admin, Admin))
        return 0;
    return gid;
}

bool GroupStore::group(quint64 gid, Group *out) const
{
    const auto r = rows(QStringLiteral("SELECT id, name, describe FROM dgroups WHERE id = ?"), {id(gid)});
    if (r.isEmpty())
        return false;
    out->id = r.first().value(0).toULongLong();
    out->name = r.first().value(1).toString();
    out->describe = r.first().value(2).toString();
    return true;
}

bool GroupStore::deleteGroup(quint64 gid)
{
    return exec(QStringLiteral("DELETE FROM auth WHERE group_id = ?"), {id(gid)})
        && exec(QStringLiteral("DELETE FROM members WHERE group_id = ?"), {id(gid)})
        && exec(QStringLiteral("DELETE FROM pending WHERE group_id = ?"), {id(gid)})
        && exec(QStringLiteral("DELETE FROM dgroups WHERE id = ?"), {id(gid)});
}

bool GroupStore::setDescribe(quint64 gid, const QString &describe)
{
    return exec(QStringLiteral("UPDATE dgroups SET describe = ? WHERE id = ?"), {describe, id(gid)});
}

QList<GroupStore::Group> GroupStore::searchGroups(const QString &text) const
{
    QList<Group> out;
    for (const auto &r : rows(QStringLiteral("SELECT id, name, describe FROM dgroups WHERE instr(name, ?) > 0 ORDER BY id"),
                              {text})) {
        Group g;
        g.id = r.value(0).toULongLong();
        g.name = r.value(1).toString();
        g.describe = r.value(2).toString();
        out.append(g);
    }
    return out;
}

bool GroupStore::adminHasGroupNamed(quint64 admin, const QString &name) const
{
    return !rows(QStringLiteral("SELECT 1 FROM dgroups g JOIN members m ON m.group_id = g.id"
                                " WHERE m.user_id = ? AND m.role = 1 AND g.name = ?"),
                 {id(admin), name})
                .isEmpty();
}

QList<quint64> GroupStore::groupsOf(quint64 userId) const
{
    QList<quint64> out;
    for (const auto &r : rows(QStringLiteral("SELECT group_id FROM members WHERE user_id = ? ORDER BY group_id"),
                              {id(userId)}))
        out.append(r.value(0).toULongLong());
    return out;
}

int GroupStore::role(quint64 gid, quint64 userId) const
{
    const auto r = rows(QStringLiteral("SELECT role FROM members WHERE group_id = ? AND user_id = ?"),
                        {id(gid), id(userId)});
    return r.isEmpty() ? NoRole : r.first().value(0).toInt();
}

quint64 GroupStore::adminOf(quint64 gid) const
{
    const auto r = rows(QStringLiteral("SELECT user_id FROM members WHERE group_id = ? AND role = 1"), {id(gid)});
    return r.isEmpty() ? 0 : r.first().value(0).toULongLong();
}

QList<GroupStore::Member> GroupStore::members(quint64 gid) const
{
    QList<Member> out;
    for (const auto &r : rows(QStringLiteral("SELECT user_id, role, remark FROM members WHERE group_id = ?"
                                             " ORDER BY joined, user_id"),
                              {id(gid)})) {
        Member m;
        m.userId = r.value(0).toULongLong();
        m.role = r.value(1).toInt();
        m.remark = r.value(2).toString();
        out.append(m);
    }
    return out;
}

bool GroupStore::addMember(quint64 gid, quint64 userId, int role)
{
    const auto r = rows(QStringLiteral("SELECT COALESCE(MAX(joined), 0) + 1 FROM members"));
    return exec(QStringLiteral("INSERT OR REPLACE INTO members (group_id, user_id, role, joined) VALUES (?, ?, ?, ?)"),
                {id(gid), id(userId), role, r.isEmpty() ? 1 : r.first().value(0)});
}

bool GroupStore::setRole(quint64 gid, quint64 userId, int role)
{
    return exec(QStringLiteral("UPDATE members SET role = ? WHERE group_id = ? AND user_id = ?"),
                {role, id(gid), id(userId)});
}

bool GroupStore::setRemark(quint64 gid, quint64 userId, const QString &remark)
{
    return exec(QStringLiteral("UPDATE members SET remark = ? WHERE group_id = ? AND user_id = ?"),
                {remark, id(gid), id(userId)});
}

QString GroupStore::remark(quint64 gid, quint64 userId) const
{
    const auto r = rows(QStringLiteral("SELECT remark FROM members WHERE group_id = ? AND user_id = ?"),
                        {id(gid), id(userId)});
    return r.isEmpty() ? QString() : r.first().value(0).toString();
}

bool GroupStore::removeMember(quint64 gid, quint64 userId)
{
    return dropAuthorisationsOfUser(gid, userId)
        && exec(QStringLiteral("DELETE FROM members WHERE group_id = ? AND user_id = ?"), {id(gid), id(userId)});
}

bool GroupStore::addDevice(const Device &d)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO devices (id, owner, group_id, mac, name, type, online, password)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {id(d.id), id(d.owner), id(d.groupId), d.mac, d.name, d.type, d.online, d.password});
}

static GroupStore::Device deviceFrom(const QVariantList &r)
{
    GroupStore::Device d;
    d.id = r.value(0).toULongLong();
    d.owner = r.value(1).toULongLong();
    d.groupId = r.value(2).toULongLong();
    d.mac = r.value(3).toByteArray();
    d.name = r.value(4).toString();
    d.type = r.value(5).toInt();
    d.online = r.value(6).toInt();
    d.password = r.value(7).toString();
    return d;
}

#define DEVICE_COLUMNS "id, owner, group_id, mac, name, type, online, password"

bool GroupStore::device(quint64 deviceId, Device *out) const
{
    const auto r = rows(QStringLiteral("SELECT " DEVICE_COLUMNS " FROM devices WHERE id = ?"), {id(deviceId)});
    if (r.isEmpty())
        return false;
    *out = deviceFrom(r.first());
    return true;
}

QList<GroupStore::Device> GroupStore::devicesOfOwner(quint64 owner) const
{
    QList<Device> out;
    for (const auto &r : rows(QStringLiteral("SELECT " DEVICE_COLUMNS " FROM devices WHERE owner = ? ORDER BY id"),
                              {id(owner)}))
        out.append(deviceFrom(r));
    return out;
}

QList<GroupStore::Device> GroupStore::devicesOfGroup(quint64 gid) const
{
    QList<Device> out;
    for (const auto &r : rows(QStringLiteral("SELECT " DEVICE_COLUMNS " FROM devices WHERE group_id = ? ORDER BY id"),
                              {id(gid)}))
        out.append(deviceFrom(r));
    return out;
}

bool GroupStore::setDeviceGroup(quint64 deviceId, quint64 gid)
{
    return exec(QStringLiteral("UPDATE devices SET group_id = ? WHERE id = ?"), {id(gid), id(deviceId)});
}

bool GroupStore::setDeviceOwner(quint64 deviceId, quint64 owner)
{
    return exec(QStringLiteral("UPDATE devices SET owner = ? WHERE id = ?"), {id(owner), id(deviceId)});
}

bool GroupStore::setDeviceOnline(quint64 deviceId, int online)
{
    return exec(QStringLiteral("UPDATE devices SET online = ? WHERE id = ?"), {online, id(deviceId)});
}

bool GroupStore::removeDevice(quint64 deviceId)
{
    return dropAuthorisationsOfDevice(deviceId)
        && exec(QStringLiteral("DELETE FROM devices WHERE id = ?"), {id(deviceId)});
}

bool GroupStore::authorise(quint64 gid, quint64 userId, quint64 deviceId, int flag)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO auth (group_id, user_id, device_id, flag) VALUES (?, ?, ?, ?)"),
                {id(gid), id(userId), id(deviceId), flag});
}

bool GroupStore::deauthorise(quint64 gid, quint64 userId, quint64 deviceId)
{
    return exec(QStringLiteral("DELETE FROM auth WHERE group_id = ? AND user_id = ? AND device_id = ?"),
                {id(gid), id(userId), id(deviceId)});
}

QList<quint64> GroupStore::authorisedDevices(quint64 gid, quint64 userId) const
{
    QList<quint64> out;
    for (const auto &r : rows(QStringLiteral("SELECT device_id FROM auth WHERE group_id = ? AND user_id = ?"
                                             " ORDER BY device_id"),
                              {id(gid), id(userId)}))
        out.append(r.value(0).toULongLong());
    return out;
}

QList<quint64> GroupStore::authorisedUsers(quint64 gid, quint64 deviceId) const
{
    QList<quint64> out;
    for (const auto &r : rows(QStringLiteral("SELECT user_id FROM auth WHERE group_id = ? AND device_id = ?"
                                             " ORDER BY user_id"),
                              {id(gid), id(deviceId)}))
        out.append(r.value(0).toULongLong());
    return out;
}

bool GroupStore::dropAuthorisationsOfUser(quint64 gid, quint64 userId)
{
    return exec(QStringLiteral("DELETE FROM auth WHERE group_id = ? AND user_id = ?"), {id(gid), id(userId)});
}

bool GroupStore::dropAuthorisationsOfDevice(quint64 deviceId)
{
    return exec(QStringLiteral("DELETE FROM auth WHERE device_id = ?"), {id(deviceId)});
}

bool GroupStore::addPending(int kind, quint64 gid, quint64 from, quint64 to, quint64 target)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO pending (kind, group_id, from_id, to_id, target)"
                               " VALUES (?, ?, ?, ?, ?)"),
                {kind, id(gid), id(from), id(to), id(target)});
}

bool GroupStore::takePending(int kind, quint64 gid, quint64 from, quint64 to, quint64 target)
{
    const QVariantList key{kind, id(gid), id(from), id(to), id(target)};
    const QString where = QStringLiteral(" FROM pending WHERE kind = ? AND group_id = ? AND from_id = ? AND to_id = ?"
                                         " AND target = ?");
    if (rows(QStringLiteral("SELECT 1") + where, key).isEmpty())
        return false;
    return exec(QStringLiteral("DELETE") + where, key);
}

void GroupStore::clear()
{
    for (const char *t : {"auth", "members", "pending", "devices", "dgroups"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}
