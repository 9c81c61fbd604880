#include "GroupCommands.h"

#include "AccountStore.h"
#include "CloudStandin.h"
#include "PayloadReader.h"
#include "PayloadWriter.h"
#include "StandinRequest.h"
#include "StandinSession.h"

#include <QDebug>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace {
enum : quint8 {
    Ok = 1,
    DeviceNoPermission = 10,
    GroupExists = 14,
    NoGroup = 15,
    ClaimOffline = 16,
    ClaimPassword = 17,
    NoGroupDevice = 18,
    NoUserDevice = 19,
    NoGroupUser = 20,
    NoPermission = 21,
    Failed = 22,
    GroupHasDevices = 124,
    Agree = 125,
    Refuse = 126,
    FormatError = 127,
    AlreadyMember = 128,
};

GroupCommands *s_active = nullptr;


bool parseHex16(const QString &text, quint16 *out)
{
    QString t = text;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok || v > 0xFFFF)
        return false;
    *out = quint16(v);
    return true;
}

QByteArray macFromText(const QString &text)
{
    QString hex = text;
    hex.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    const QByteArray mac = QByteArray::fromHex(hex.toLatin1());
    return (mac.size() == 6 && mac.toHex() == hex.toLower().toLatin1()) ? mac : QByteArray();
}

// Device id from its MAC: 01 00 then the six bytes, little-endian.
quint64 deviceIdFromMac(const QByteArray &mac)
{
    quint64 id = 0x01;
    for (int i = 0; i < 6; ++i)
        id |= quint64(quint8(mac.at(i))) << (16 + 8 * i);
    return id;
}

QString err(const QString &why) { return QStringLiteral("err ") + why; }
}

GroupCommands::GroupCommands(CloudStandin *server, const QString &dataDir) : m_server(server)
{
    QString error;
    m_open = m_store.open(dataDir, &error);
    if (!m_open)
        qWarning("group store: %s", qPrintable(error));
    s_active = this;
}

GroupCommands::~GroupCommands()
{
    if (s_active == this)
        s_active = nullptr;
}

QList<quint16> GroupCommands::commands() const
{
    return {0x1810, 0x1A00, 0x1A01, 0x1A03, 0x1A04, 0x1A05, 0x1A06, 0x1A07, 0x1A08, 0x1A09, 0x1A10,
            0x1A11, 0x1A12, 0x1A14, 0x1A15, 0x1A16, 0x1A21, 0x1A22, 0x1A23, 0x1A24, 0x1A30, 0x1A31,
            0x1A32, 0x1A33, 0x1A34, 0x1A35, 0x1A36, 0x1A37, 0x1A38, 0x1A40};
}

void GroupCommands::handle(StandinRequest &r)
{
    if (!r.session || !r.session->isSignedIn()) {
        r.reply(NoPermission);
        return;
    }
    if (!m_open) {
        r.reply(Failed);
        return;
    }
    const quint64 me = r.session->accountId();
    switch (r.command) {
    case 0x1810: myDevices(r, me); break;
    case 0x1A00: createGroup(r, me); break;
    case 0x1A01: deleteGroup(r, me); break;
    case 0x1A03: searchGroup(r); break;
    case 0x1A04: requestJoin(r, me); break;
    case 0x1A05: approveJoin(r, me); break;
    case 0x1A06: quitGroup(r, me); break;
    case 0x1A07: invite(r, me); break;
    case 0x1A08: approveInvite(r, me); break;
    case 0x1A09: removeUsers(r, me); break;
    case 0x1A10: groupInfo(r, me); break;
    case 0x1A11: groupList(r, me); break;
    case 0x1A12: groupDevices(r, me); break;
    case 0x1A14: usersOfDevice(r, me); break;
    case 0x1A15: groupUsers(r, me); break;
    case 0x1A16: devicesOfUser(r, me); break;
    case 0x1A21: requestTransferDevices(r, me); break;
    case 0x1A22: approveTransferDevices(r, me); break;
    case 0x1A23: requestTransferGroup(r, me); break;
    case 0x1A24: approveTransferGroup(r, me); break;
    case 0x1A30: setManager(r, me); break;
    case 0x1A31: modifyNote(r, me); break;
    case 0x1A32: modifyDescribe(r, me); break;
    case 0x1A33:
    case 0x1A34:
    case 0x1A35:
    case 0x1A36: authorise(r, me); break;
    case 0x1A37: removeMyDevices(r, me); break;
    case 0x1A38: removeDevicesFromGroup(r, me); break;
    case 0x1A40: claimDevice(r, me); break;
    default: r.reply(FormatError); break;
    }
}

// --- helpers -----------------------------------------------------------------

bool GroupCommands::resolveAccount(const QString &text, quint64 *id) const
{
    AccountStore::Account account;
    if (m_server->store().findByName(text, &account)) {
        *id = account.id;
        return true;
    }
    bool ok = false;
    const quint64 v = text.toULongLong(&ok);
    if (ok && m_server->store().findById(v, &account)) {
        *id = v;
        return true;
    }
    return false;
}

QString GroupCommands::accountName(quint64 id) const
{
    AccountStore::Account account;
    return m_server->store().findById(id, &account) ? account.name : QString();
}

void GroupCommands::push(quint64 to, quint16 type, const QByteArray &payload, quint64 srcId, quint64 destId)
{
    // Ids are handed out only for pushes that go somewhere (a member added
    // by number is no account).
    if (!m_server->sessionForAccount(to))
        return;
    m_server->pushFrame(to, type, payload, m_server->nextNotifyId(), 1, srcId, destId);
}

void GroupCommands::pushToMembers(quint64 groupId, quint64 except1, quint64 except2, quint16 type,
                                  const QByteArray &payload)
{
    for (const GroupStore::Member &m : m_store.members(groupId)) {
        if (m.userId != except1 && m.userId != except2)
            push(m.userId, type, payload, 0, m.userId);
    }
}

void GroupCommands::pushDeviceState(const GroupStore::Device &d)
{
    QList<quint64> to;
    if (d.owner)
        to.append(d.owner);
    if (d.groupId) {
        for (const GroupStore::Member &m : m_store.members(d.groupId)) {
            if (!to.contains(m.userId))
                to.append(m.userId);
        }
    }
    PayloadWriter w;
    w.u64(d.groupId).u64(d.id).u8(quint8(d.online));
    for (quint64 user : qAsConst(to))
        push(user, 0x2000, w.data(), 0, user);
}

void GroupCommands::replyPage(StandinRequest &r, const QByteArray &header, const QList<QByteArray> &records,
                              quint16 start)
{
    const FaultRule rule = m_faults.value(r.command);
    if (rule.fault == FaultLose && start == rule.start) {
        r.noReply();
        return;
    }
    int total = records.size();
    if (rule.fault == FaultShort)
        total += 3; // announces records that never come
    int from = start;
    if (rule.fault == FaultRepeat && start > 0)
        from = 0; // the first page again
    PayloadWriter w;
    w.bytes(header).u16(quint16(total));
    QByteArray body;
    quint16 n = 0;
    for (int i = from; i < records.size() && n < m_pageSize; ++i, ++n)
        body += records.at(i);
    w.u16(n).bytes(body);
    r.reply(Ok, w.data());
}

static quint16 startIndex(PayloadReader &in) { return in.u16(); }

// --- own devices and group lists -----------------------------------------------

void GroupCommands::myDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint16 start = startIndex(in);
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    QList<QByteArray> records;
    for (const GroupStore::Device &d : m_store.devicesOfOwner(me)) {
        PayloadWriter w;
        w.u64(d.id).u64(d.groupId).bytes(d.mac).u8(quint8(d.type)).u8(quint8(d.online)).text(d.name);
        records.append(w.data());
    }
    replyPage(r, QByteArray(), records, start);
}

void GroupCommands::groupList(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint16 start = startIndex(in);
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    QList<QByteArray> records;
    for (quint64 gid : m_store.groupsOf(me)) {
        GroupStore::Group g;
        if (!m_store.group(gid, &g))
            continue;
        PayloadWriter w;
        w.u8(quint8(m_store.role(gid, me))).u64(g.id).text(g.name).text(m_store.remark(gid, me));
        records.append(w.data());
    }
    replyPage(r, QByteArray(), records, start);
}

void GroupCommands::groupInfo(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    GroupStore::Group g;
    if (!in.ok() || !m_store.group(gid, &g) || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    PayloadWriter w;
    w.u8(quint8(m_store.role(gid, me))).u64(g.id).text(g.name).text(m_store.remark(gid, me)).text(g.describe).u8(0);
    r.reply(Ok, w.data());
}

void GroupCommands::groupDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint16 start = startIndex(in);
    if (!in.ok() || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    QList<QByteArray> records;
    for (const GroupStore::Device &d : m_store.devicesOfGroup(gid)) {
        PayloadWriter w;
        w.u64(d.id).u8(quint8(d.online)).bytes(d.mac).u8(quint8(d.type)).text(d.name);
        records.append(w.data());
    }
    PayloadWriter header;
    header.u64(gid);
    replyPage(r, header.data(), records, start);
}

void GroupCommands::groupUsers(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint16 start = startIndex(in);
    if (!in.ok() || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    QList<QByteArray> records;
    for (const GroupStore::Member &m : m_store.members(gid)) {
        AccountStore::Account a;
        m_server->store().findById(m.userId, &a);
        const quint8 online = m_server->sessionForAccount(m.userId) ? 1 : 0;
        PayloadWriter w;
        w.u8(quint8(m.role)).u64(m.userId).u8(online).text(a.name).text(a.signature).u8(a.headImage);
        records.append(w.data());
    }
    PayloadWriter header;
    header.u64(gid);
    replyPage(r, header.data(), records, start);
}

void GroupCommands::devicesOfUser(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint64 user = in.u64();
    const quint16 start = startIndex(in);
    if (!in.ok() || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    QList<QByteArray> records;
    for (quint64 id : m_store.authorisedDevices(gid, user)) {
        GroupStore::Device d;
        if (!m_store.device(id, &d))
            continue;
        PayloadWriter w;
        w.u64(d.id).u8(2).text(d.name).bytes(d.mac).u8(quint8(d.type)).u8(quint8(d.online));
        records.append(w.data());
    }
    PayloadWriter header;
    header.u64(gid).u64(user);
    replyPage(r, header.data(), records, start);
}

void GroupCommands::usersOfDevice(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint64 device = in.u64();
    const quint16 start = startIndex(in);
    if (!in.ok() || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    QList<QByteArray> records;
    for (quint64 id : m_store.authorisedUsers(gid, device)) {
        AccountStore::Account a;
        m_server->store().findById(id, &a);
        const quint8 online = m_server->sessionForAccount(id) ? 1 : 0;
        PayloadWriter w;
        w.u64(id).text(a.name).text(a.nickName).u8(a.headImage).u8(online).u8(2);
        records.append(w.data());
    }
    PayloadWriter header;
    header.u64(gid).u64(device);
    replyPage(r, header.data(), records, start);
}

void GroupCommands::searchGroup(StandinRequest &r)
{
    PayloadReader in(r.payload);
    const QString text = in.text();
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    const QList<GroupStore::Group> found = m_store.searchGroups(text);
    PayloadWriter w;
    w.u16(quint16(found.size()));
    for (const GroupStore::Group &g : found)
        w.u64(g.id).text(g.name).text(g.describe);
    r.reply(Ok, w.data());
}

// --- groups ----------------------------------------------------------------------

void GroupCommands::createGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const QString name = in.text();
    const QString describe = in.text();
    if (!in.ok() || name.isEmpty()) {
        r.reply(FormatError);
        return;
    }
    if (m_store.adminHasGroupNamed(me, name)) {
        r.reply(GroupExists);
        return;
    }
    const quint64 gid = m_store.createGroup(name, describe, me);
    if (!gid) {
        r.reply(Failed);
        return;
    }
    PayloadWriter w;
    w.u64(gid);
    r.reply(Ok, w.data());
}

void GroupCommands::deleteGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    GroupStore::Group g;
    if (!in.ok() || !m_store.group(gid, &g) || m_store.role(gid, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    if (!m_store.devicesOfGroup(gid).isEmpty()) {
        r.reply(GroupHasDevices);
        return;
    }
    PayloadWriter w;
    w.u64(gid).text(g.name).u64(me).text(accountName(me));
    const QList<GroupStore::Member> members = m_store.members(gid);
    m_store.deleteGroup(gid);
    r.reply(Ok);
    for (const GroupStore::Member &m : members) {
        if (m.userId != me)
            push(m.userId, 0x1A01, w.data(), me, m.userId);
    }
}

void GroupCommands::modifyNote(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const QString remark = in.text();
    if (!in.ok() || m_store.role(gid, me) == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    r.reply(m_store.setRemark(gid, me, remark) ? Ok : Failed);
}

void GroupCommands::modifyDescribe(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const QString describe = in.text();
    const int role = m_store.role(gid, me);
    if (!in.ok() || role == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    if (role != GroupStore::Admin && role != GroupStore::Manager) {
        r.reply(NoPermission);
        return;
    }
    r.reply(m_store.setDescribe(gid, describe) ? Ok : Failed);
}

// --- membership ----------------------------------------------------------------------

void GroupCommands::requestJoin(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    GroupStore::Group g;
    if (!in.ok() || !m_store.group(gid, &g)) {
        r.reply(NoGroup);
        return;
    }
    if (m_store.role(gid, me) != GroupStore::NoRole) {
        r.reply(AlreadyMember);
        return;
    }
    const quint64 admin = m_store.adminOf(gid);
    m_store.addPending(GroupStore::JoinRequest, gid, me, admin);
    r.reply(Ok);
    PayloadWriter w;
    w.u64(gid).text(g.name).u64(me).text(accountName(me));
    push(admin, 0x1A04, w.data(), me, admin);
}

void GroupCommands::approveJoin(StandinRequest &r, quint64 me)
{
    // The first two ids travel in the frame: destination = the applicant.
    PayloadReader in(r.payload);
    const quint8 decision = in.u8();
    const quint64 gid = in.u64();
    const quint64 user = in.u64();
    GroupStore::Group g;
    if (!in.ok() || (decision != Agree && decision != Refuse)) {
        r.reply(FormatError);
        return;
    }
    const int role = m_store.role(gid, me);
    if (!m_store.group(gid, &g) || (role != GroupStore::Admin && role != GroupStore::Manager)) {
        r.reply(NoGroup);
        return;
    }
    if (!m_store.takePending(GroupStore::JoinRequest, gid, user, m_store.adminOf(gid))) {
        r.reply(NoGroupUser);
        return;
    }
    if (decision == Agree)
        m_store.addMember(gid, user, GroupStore::Operator);
    r.reply(Ok);
    PayloadWriter answer;
    answer.u8(decision).u64(gid).text(g.name);
    push(user, 0x1A05, answer.data(), me, user);
    if (decision == Agree) {
        PayloadWriter joined;
        joined.u64(gid).text(g.name).u64(user).text(accountName(user));
        pushToMembers(gid, user, 0, 0x1A0B, joined.data());
    }
}

void GroupCommands::invite(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint64 user = in.u64();
    GroupStore::Group g;
    const int role = m_store.role(gid, me);
    if (!in.ok() || !m_store.group(gid, &g) || (role != GroupStore::Admin && role != GroupStore::Manager)) {
        r.reply(NoGroup);
        return;
    }
    if (accountName(user).isEmpty()) {
        r.reply(NoGroupUser);
        return;
    }
    if (m_store.role(gid, user) != GroupStore::NoRole) {
        r.reply(AlreadyMember);
        return;
    }
    m_store.addPending(GroupStore::Invitation, gid, me, user);
    r.reply(Ok);
    PayloadWriter w;
    w.u64(gid).text(g.name).u64(me).text(accountName(me));
    push(user, 0x1A07, w.data(), me, user);
}

void GroupCommands::approveInvite(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint8 decision = in.u8();
    const quint64 gid = in.u64();
    const quint64 inviter = in.u64();
    GroupStore::Group g;
    if (!in.ok() || (decision != Agree && decision != Refuse)) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g)) {
        r.reply(NoGroup);
        return;
    }
    if (!m_store.takePending(GroupStore::Invitation, gid, inviter, me)) {
        r.reply(NoGroupUser);
        return;
    }
    if (decision == Agree)
        m_store.addMember(gid, me, GroupStore::Operator);
    r.reply(Ok);
    PayloadWriter answer;
    answer.u8(decision).u64(gid).text(g.name).u64(me).text(accountName(me));
    push(inviter, 0x1A08, answer.data(), me, inviter);
    if (decision == Agree) {
        PayloadWriter joined;
        joined.u64(gid).text(g.name).u64(me).text(accountName(me));
        pushToMembers(gid, me, inviter, 0x1A0B, joined.data());
    }
}

void GroupCommands::quitGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    GroupStore::Group g;
    const int role = m_store.role(gid, me);
    if (!in.ok() || !m_store.group(gid, &g) || role == GroupStore::NoRole) {
        r.reply(NoGroup);
        return;
    }
    if (role == GroupStore::Admin) {
        r.reply(NoPermission); // the administrator dissolves or hands over
        return;
    }
    const QList<quint64> lost = m_store.authorisedDevices(gid, me);
    m_store.removeMember(gid, me);
    PayloadWriter w;
    w.u16(quint16(lost.size()));
    for (quint64 id : lost)
        w.u64(id);
    r.reply(Ok, w.data());
    PayloadWriter left;
    left.u64(gid).text(g.name).u64(me).text(accountName(me));
    pushToMembers(gid, me, 0, 0x1A06, left.data());
}

void GroupCommands::removeUsers(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint16 n = in.u16();
    QList<quint64> users;
    for (int i = 0; i < n && in.ok(); ++i)
        users.append(in.u64());
    GroupStore::Group g;
    const int role = m_store.role(gid, me);
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g) || (role != GroupStore::Admin && role != GroupStore::Manager)) {
        r.reply(NoGroup);
        return;
    }
    for (quint64 user : users) {
        const int theirs = m_store.role(gid, user);
        if (theirs == GroupStore::NoRole || theirs <= role) {
            r.reply(NoGroupUser); // not a member, or not below the remover
            return;
        }
    }
    for (quint64 user : users) {
        m_store.removeMember(gid, user);
        PayloadWriter removed;
        removed.u64(gid).text(g.name).u64(me).text(accountName(me)).u16(0);
        push(user, 0x1A09, removed.data(), me, user);
        PayloadWriter others;
        others.u64(gid).text(g.name).u64(user).text(accountName(user));
        pushToMembers(gid, me, 0, 0x1A0C, others.data());
    }
    r.reply(Ok);
}

void GroupCommands::setManager(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint8 role = in.u8();
    const quint64 user = in.u64();
    GroupStore::Group g;
    if (!in.ok() || (role != GroupStore::Manager && role != GroupStore::Operator)) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g) || m_store.role(gid, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    const int theirs = m_store.role(gid, user);
    if (theirs == GroupStore::NoRole || theirs == GroupStore::Admin) {
        r.reply(NoGroupUser);
        return;
    }
    m_store.setRole(gid, user, role);
    r.reply(Ok);
    PayloadWriter w;
    w.u64(gid).text(g.name).u8(role);
    push(user, 0x1A30, w.data(), me, user);
}

void GroupCommands::requestTransferGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint64 user = in.u64();
    GroupStore::Group g;
    if (!in.ok() || !m_store.group(gid, &g) || m_store.role(gid, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    if (user == me || m_store.role(gid, user) == GroupStore::NoRole) {
        r.reply(NoGroupUser);
        return;
    }
    m_store.addPending(GroupStore::GroupTransfer, gid, me, user);
    r.reply(Ok);
    PayloadWriter w;
    w.u64(gid).text(g.name).u64(me).text(accountName(me));
    push(user, 0x1A23, w.data(), me, user);
}

void GroupCommands::approveTransferGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint8 decision = in.u8();
    const quint64 gid = in.u64();
    const quint64 owner = in.u64();
    GroupStore::Group g;
    if (!in.ok() || (decision != Agree && decision != Refuse)) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g)) {
        r.reply(NoGroup);
        return;
    }
    if (!m_store.takePending(GroupStore::GroupTransfer, gid, owner, me)
        || m_store.role(gid, owner) != GroupStore::Admin) {
        r.reply(NoGroupUser);
        return;
    }
    if (decision == Agree) {
        m_store.setRole(gid, owner, GroupStore::Manager);
        m_store.setRole(gid, me, GroupStore::Admin);
    }
    r.reply(Ok);
    PayloadWriter w;
    w.u8(decision).u64(gid).text(g.name).u64(me).text(accountName(me));
    push(owner, 0x1A24, w.data(), me, owner);
}

// --- devices -------------------------------------------------------------------------

static QList<quint64> readIds(PayloadReader &in)
{
    QList<quint64> ids;
    const quint16 n = in.u16();
    for (int i = 0; i < n && in.ok(); ++i)
        ids.append(in.u64());
    return ids;
}

void GroupCommands::requestTransferDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 source = in.u64();
    const quint64 target = in.u64();
    const QList<quint64> ids = readIds(in);
    GroupStore::Group src, dst;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(source, &src) || !m_store.group(target, &dst) || source == target
        || m_store.role(source, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    PayloadWriter w;
    w.u64(me).text(accountName(me)).u64(source).text(src.name).u64(target).text(dst.name).u16(quint16(ids.size()));
    for (quint64 id : ids) {
        GroupStore::Device d;
        if (!m_store.device(id, &d) || d.groupId != source) {
            r.reply(NoGroupDevice);
            return;
        }
        w.u64(id).text(d.name);
    }
    const quint64 admin = m_store.adminOf(target);
    for (quint64 id : ids)
        m_store.addPending(GroupStore::DeviceTransfer, source, me, admin, id);
    r.reply(Ok);
    push(admin, 0x1A21, w.data(), me, admin);
}

void GroupCommands::approveTransferDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint8 decision = in.u8();
    const quint64 requester = in.u64();
    const quint64 source = in.u64();
    const quint64 target = in.u64();
    const QList<quint64> ids = readIds(in);
    GroupStore::Group src, dst;
    if (!in.ok() || (decision != Agree && decision != Refuse)) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(source, &src) || !m_store.group(target, &dst) || m_store.role(target, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    for (quint64 id : ids) {
        if (!m_store.takePending(GroupStore::DeviceTransfer, source, requester, me, id)) {
            r.reply(NoGroupDevice);
            return;
        }
    }
    PayloadWriter answer;
    answer.u8(decision).u64(source).text(src.name).u64(target).text(dst.name).u16(quint16(ids.size()));
    PayloadWriter moved;
    moved.u64(source).text(src.name).u64(target).text(dst.name).u16(quint16(ids.size()));
    for (quint64 id : ids) {
        GroupStore::Device d;
        m_store.device(id, &d);
        answer.u64(id).text(d.name);
        moved.u64(id);
        if (decision == Agree) {
            m_store.dropAuthorisationsOfDevice(id);
            m_store.setDeviceGroup(id, target);
        }
    }
    r.reply(Ok);
    push(requester, 0x1A22, answer.data(), me, requester);
    if (decision == Agree) {
        pushToMembers(target, me, 0, 0x1A0A, moved.data());
        PayloadWriter out = moved;
        out.u16(0);
        pushToMembers(source, requester, 0, 0x1A0D, out.data());
    }
}

void GroupCommands::authorise(StandinRequest &r, quint64 me)
{
    // 0x1A33/0x1A34: one member, several devices; 0x1A35/0x1A36: one
    // device, several members.
    const bool byMember = r.command == 0x1A33 || r.command == 0x1A34;
    const bool add = r.command == 0x1A33 || r.command == 0x1A35;
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const quint64 subject = in.u64();
    const quint16 n = in.u16();
    QList<QPair<quint64, quint8>> entries;
    for (int i = 0; i < n && in.ok(); ++i) {
        const quint64 id = in.u64();
        const quint8 flag = in.u8();
        entries.append(qMakePair(id, flag));
    }
    GroupStore::Group g;
    const int role = m_store.role(gid, me);
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g) || (role != GroupStore::Admin && role != GroupStore::Manager)) {
        r.reply(NoGroup);
        return;
    }
    auto deviceInGroup = [&](quint64 id, GroupStore::Device *d) { return m_store.device(id, d) && d->groupId == gid; };
    GroupStore::Device subjectDevice;
    if (byMember ? m_store.role(gid, subject) == GroupStore::NoRole : !deviceInGroup(subject, &subjectDevice)) {
        r.reply(byMember ? NoGroupUser : NoGroupDevice);
        return;
    }
    for (const auto &e : entries) {
        GroupStore::Device d;
        if (byMember ? !deviceInGroup(e.first, &d) : m_store.role(gid, e.first) == GroupStore::NoRole) {
            r.reply(byMember ? NoGroupDevice : NoGroupUser);
            return;
        }
    }
    // One transaction for the whole request: a batch of 500 rows written
    // one by one outlasts the client's wait.
    m_store.beginBatch();
    for (const auto &e : entries) {
        const quint64 user = byMember ? subject : e.first;
        const quint64 device = byMember ? e.first : subject;
        if (add)
            m_store.authorise(gid, user, device, e.second);
        else
            m_store.deauthorise(gid, user, device);
    }
    m_store.endBatch();
    r.reply(Ok);
    PayloadWriter head;
    head.u64(me).text(accountName(me)).u64(gid).text(g.name);
    if (byMember) {
        PayloadWriter w = head;
        w.u16(quint16(entries.size()));
        for (const auto &e : entries) {
            GroupStore::Device d;
            m_store.device(e.first, &d);
            w.u64(e.first).text(d.name);
        }
        if (!add)
            w.u16(0);
        push(subject, r.command, w.data(), me, subject);
    } else {
        for (const auto &e : entries) {
            PayloadWriter w = head;
            w.u64(subject).text(subjectDevice.name);
            if (!add)
                w.u16(0);
            push(e.first, r.command, w.data(), me, e.first);
        }
    }
}

void GroupCommands::removeMyDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const QList<quint64> ids = readIds(in);
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    // One look-up of the account's devices, not one per id: a request holds
    // thousands of ids, which took a sanitizer build longer than the client
    // waits.
    QSet<quint64> owned;
    for (const GroupStore::Device &d : m_store.devicesOfOwner(me))
        owned.insert(d.id);
    QList<quint64> removed;
    m_store.beginBatch();
    for (quint64 id : ids) {
        if (owned.remove(id) && m_store.removeDevice(id))
            removed.append(id);
    }
    m_store.endBatch();
    PayloadWriter w;
    w.u16(quint16(removed.size()));
    for (quint64 id : removed)
        w.u64(id);
    r.reply(removed.isEmpty() && !ids.isEmpty() ? DeviceNoPermission : Ok, w.data());
}

void GroupCommands::removeDevicesFromGroup(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 gid = in.u64();
    const QList<quint64> ids = readIds(in);
    GroupStore::Group g;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.group(gid, &g) || m_store.role(gid, me) != GroupStore::Admin) {
        r.reply(NoGroup);
        return;
    }
    for (quint64 id : ids) {
        GroupStore::Device d;
        if (!m_store.device(id, &d) || d.groupId != gid) {
            r.reply(NoGroupDevice);
            return;
        }
    }
    PayloadWriter w;
    w.u64(gid).text(g.name).u64(me).text(accountName(me)).u16(quint16(ids.size()));
    for (quint64 id : ids) {
        m_store.dropAuthorisationsOfDevice(id);
        m_store.setDeviceGroup(id, 0);
        w.u64(id);
    }
    w.u16(0);
    r.reply(Ok);
    pushToMembers(gid, me, 0, 0x1A38, w.data());
}

void GroupCommands::claimDevice(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const QString password = in.text();
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    GroupStore::Device d;
    if (!m_store.device(id, &d) || d.online != 1 || (d.owner != 0 && d.owner != me)) {
        r.reply(ClaimOffline);
        return;
    }
    if (m_claimMode == ClaimDirect) {
        if (d.password != password) {
            r.reply(ClaimPassword);
            return;
        }
        r.reply(m_store.setDeviceOwner(id, me) ? Ok : Failed);
        return;
    }
    // The device checks the password itself; its verdict follows as a push.
    r.reply(Ok);
    if (m_claimMode == ClaimWithhold)
        return;
    quint8 verdict = ClaimPassword;
    if (d.password == password)
        verdict = m_store.setDeviceOwner(id, me) ? quint8(Ok) : quint8(Failed);
    PayloadWriter w;
    w.u64(id).u8(verdict).text(d.name);
    const QByteArray payload = w.data();
    QTimer::singleShot(m_claimDelayMs, m_server, [this, me, payload] { push(me, 0x1A40, payload, 0, me); });
}

// --- control lines -----------------------------------------------------------------------

QString GroupCommands::controlSummary()
{
    return QStringLiteral(
        "  adddevice <account|-> <mac> <name> [online] [group-id] [password]   ok <device-id>\n"
        "  adddevices <account|-> <count> <online> <name-prefix> [first-number] [group-id]   ok <first-id> <last-id>\n"
        "  deviceonline <device-id> <0|1>                ok\n"
        "    (adddevice, adddevices and deviceonline push the state (2000) to the owner and the group)\n"
        "  groupof <account> <name>                      ok <group-id>\n"
        "  members <group-id>                            ok <user-id>:<role> ...\n"
        "  addgroup <account> <name> [describe]          ok <group-id>   a group the account owns\n"
        "  addmember <group-id> <account> <role>         ok   put an account into a group (2 manager, 3 member);\n"
        "                                                     pushes 1A0B to the members, the new one too\n"
        "  addmember <group-id> <first-id> <role> <count> ok  that many numbered members at once\n"
        "  groupinfo <group-id> [account]                ok =<name> =<describe> =<remark>  percent-encoded\n"
        "  authorised <group-id> <user-id>               ok <device-id> ...\n"
        "  pagesize <n>                                  ok   records per page of the paged lists\n"
        "  pagefault <cmd> none|repeat|short|lose <start> ok   misbehave on a paged list\n"
        "  groupreset                                    ok   forget groups, devices and faults\n"
        "  claimmode direct|push <ms>|withhold           ok   how an accepted claim (1A40) ends\n");
}

QString GroupCommands::control(CloudStandin *server, const QStringList &args)
{
    Q_UNUSED(server)
    static const QStringList verbs{QStringLiteral("adddevice"), QStringLiteral("adddevices"), QStringLiteral("deviceonline"),
                                   QStringLiteral("groupof"),   QStringLiteral("members"), QStringLiteral("groupinfo"), QStringLiteral("addmember"), QStringLiteral("addgroup"),
                                   QStringLiteral("authorised"), QStringLiteral("pagesize"),
                                   QStringLiteral("pagefault"), QStringLiteral("groupreset"),
                                   QStringLiteral("claimmode")};
    if (args.isEmpty() || !verbs.contains(args.first()))
        return QString();
    if (!s_active)
        return err(QStringLiteral("no group store"));
    return s_active->controlLine(args);
}

QString GroupCommands::controlLine(const QStringList &a)
{
    const QString &verb = a.first();
    if (verb == QLatin1String("adddevice")) {
        if (a.size() < 4 || a.size() > 7)
            return err(QStringLiteral("usage: adddevice <account|-> <mac> <name> [online] [group-id] [password]"));
        GroupStore::Device d;
        if (a.at(1) != QLatin1String("-") && !resolveAccount(a.at(1), &d.owner))
            return err(QStringLiteral("unknown account"));
        d.mac = macFromText(a.at(2));
        if (d.mac.isEmpty())
            return err(QStringLiteral("bad mac"));
        d.id = deviceIdFromMac(d.mac);
        d.name = a.at(3);
        bool ok = true;
        d.online = a.size() > 4 ? a.at(4).toInt(&ok) : 1;
        if (!ok)
            return err(QStringLiteral("bad online flag"));
        if (a.size() > 5) {
            d.groupId = a.at(5).toULongLong(&ok);
            GroupStore::Group g;
            if (!ok || (d.groupId && !m_store.group(d.groupId, &g)))
                return err(QStringLiteral("unknown group"));
        }
        d.password = a.value(6);
        if (!m_store.addDevice(d))
            return err(QStringLiteral("store failed"));
        pushDeviceState(d);
        return QStringLiteral("ok %1").arg(d.id);
    }
    if (verb == QLatin1String("adddevices")) {
        // Numbered devices with made-up MACs 02:00:xx:xx:xx:xx, one batch.
        GroupStore::Device d;
        bool ok = false, onOk = false;
        const int count = a.value(2).toInt(&ok);
        const int online = a.value(3).toInt(&onOk);
        bool startOk = true, groupOk = true;
        const int start = a.size() > 5 ? a.at(5).toInt(&startOk) : 0;
        d.groupId = a.size() > 6 ? a.at(6).toULongLong(&groupOk) : 0;
        GroupStore::Group g;
        if (a.size() < 5 || a.size() > 7 || (a.at(1) != QLatin1String("-") && !resolveAccount(a.at(1), &d.owner))
            || !ok || !onOk || !startOk || !groupOk || (d.groupId && !m_store.group(d.groupId, &g)) || count <= 0
            || start < 0 || count > 100000 || start > 100000)
            return err(QStringLiteral(
                "usage: adddevices <account|-> <count> <online> <name-prefix> [first-number] [group-id]"));
        quint64 first = 0, last = 0;
        QList<GroupStore::Device> added;
        m_store.beginBatch();
        for (int i = start; i < start + count; ++i) {
            d.mac = macFromText(QStringLiteral("02-00-%1-%2-%3-%4")
                                    .arg((i >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
                                    .arg((i >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                    .arg((i >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                    .arg(i & 0xFF, 2, 16, QLatin1Char('0')));
            d.id = deviceIdFromMac(d.mac);
            d.name = a.at(4) + QString::number(i);
            d.online = online;
            m_store.addDevice(d);
            added.append(d);
            if (i == start)
                first = d.id;
            last = d.id;
        }
        if (!m_store.endBatch())
            return err(QStringLiteral("store failed"));
        for (const GroupStore::Device &one : qAsConst(added))
            pushDeviceState(one);
        return QStringLiteral("ok %1 %2").arg(first).arg(last);
    }
    if (verb == QLatin1String("deviceonline")) {
        bool ok = false, onOk = false;
        const quint64 id = a.value(1).toULongLong(&ok);
        const int on = a.value(2).toInt(&onOk);
        GroupStore::Device d;
        if (a.size() != 3 || !ok || !onOk || !m_store.device(id, &d))
            return err(QStringLiteral("usage: deviceonline <device-id> <0|1>"));
        m_store.setDeviceOnline(id, on);
        d.online = on;
        pushDeviceState(d);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("groupof")) {
        quint64 account = 0;
        if (a.size() != 3 || !resolveAccount(a.at(1), &account))
            return err(QStringLiteral("usage: groupof <account> <name>"));
        for (quint64 gid : m_store.groupsOf(account)) {
            GroupStore::Group g;
            if (m_store.group(gid, &g) && g.name == a.at(2))
                return QStringLiteral("ok %1").arg(gid);
        }
        return err(QStringLiteral("no such group"));
    }
    if (verb == QLatin1String("members")) {
        bool ok = false;
        const quint64 gid = a.value(1).toULongLong(&ok);
        if (a.size() != 2 || !ok)
            return err(QStringLiteral("usage: members <group-id>"));
        QStringList out;
        for (const GroupStore::Member &m : m_store.members(gid))
            out << QStringLiteral("%1:%2").arg(m.userId).arg(m.role);
        return QStringLiteral("ok ") + out.join(QLatin1Char(' '));
    }
    if (verb == QLatin1String("addgroup")) {
        quint64 account = 0;
        if (a.size() < 3 || a.size() > 4 || !resolveAccount(a.at(1), &account))
            return err(QStringLiteral("usage: addgroup <account> <name> [describe]"));
        if (m_store.adminHasGroupNamed(account, a.at(2)))
            return err(QStringLiteral("group exists"));
        const quint64 gid = m_store.createGroup(a.at(2), a.size() > 3 ? a.at(3) : QStringLiteral(""), account);
        return gid ? QStringLiteral("ok %1").arg(gid) : err(QStringLiteral("store failed"));
    }
    if (verb == QLatin1String("addmember")) {
        bool ok = false, roleOk = false;
        const quint64 gid = a.value(1).toULongLong(&ok);
        quint64 account = 0;
        const int role = a.value(3).toInt(&roleOk);
        if (a.size() == 5) {
            // Many members at once, numbered from the first id; they need
            // not be accounts.
            bool firstOk = false, countOk = false;
            const quint64 first = a.at(2).toULongLong(&firstOk);
            const int count = a.at(4).toInt(&countOk);
            GroupStore::Group g;
            if (!ok || !firstOk || !countOk || !roleOk || role < 2 || role > 3 || count <= 0 || count > 100000)
                return err(QStringLiteral("usage: addmember <group-id> <first-id> <2|3> <count>"));
            if (!m_store.group(gid, &g))
                return err(QStringLiteral("no such group"));
            m_store.beginBatch();
            for (int i = 0; i < count; ++i)
                m_store.addMember(gid, first + quint64(i), role);
            return m_store.endBatch() ? QStringLiteral("ok") : err(QStringLiteral("store failed"));
        }
        if (a.size() != 4 || !ok || !roleOk || !resolveAccount(a.at(2), &account) || role < 2 || role > 3)
            return err(QStringLiteral("usage: addmember <group-id> <account> <2|3> | <group-id> <first-id> <2|3> <count>"));
        GroupStore::Group g;
        if (!m_store.group(gid, &g))
            return err(QStringLiteral("no such group"));
        if (!m_store.addMember(gid, account, role))
            return err(QStringLiteral("store failed"));
        // Every member hears of it, the new one too: its client then
        // fetches its group list again.
        PayloadWriter joined;
        joined.u64(gid).text(g.name).u64(account).text(accountName(account));
        pushToMembers(gid, 0, 0, 0x1A0B, joined.data());
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("groupinfo")) {
        bool ok = false;
        const quint64 gid = a.value(1).toULongLong(&ok);
        quint64 account = 0;
        if (a.size() < 2 || a.size() > 3 || !ok || (a.size() == 3 && !resolveAccount(a.at(2), &account)))
            return err(QStringLiteral("usage: groupinfo <group-id> [account]"));
        GroupStore::Group g;
        if (!m_store.group(gid, &g))
            return err(QStringLiteral("no such group"));
        QString remark;
        for (const GroupStore::Member &m : m_store.members(gid)) {
            if (m.userId == account)
                remark = m.remark;
        }
        auto enc = [](const QString &t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
        // Each text after "=", so that an empty one still takes its place.
        auto field = [&](const QString &t) { return QStringLiteral("=") + enc(t); };
        return QStringLiteral("ok %1 %2 %3").arg(field(g.name), field(g.describe), field(remark));
    }
    if (verb == QLatin1String("authorised")) {
        bool ok = false, userOk = false;
        const quint64 gid = a.value(1).toULongLong(&ok);
        const quint64 user = a.value(2).toULongLong(&userOk);
        if (a.size() != 3 || !ok || !userOk)
            return err(QStringLiteral("usage: authorised <group-id> <user-id>"));
        QStringList out;
        for (quint64 id : m_store.authorisedDevices(gid, user))
            out << QString::number(id);
        return QStringLiteral("ok ") + out.join(QLatin1Char(' '));
    }
    if (verb == QLatin1String("pagesize")) {
        bool ok = false;
        const int n = a.value(1).toInt(&ok);
        if (a.size() != 2 || !ok || n < 1 || n > 1000)
            return err(QStringLiteral("usage: pagesize <1-1000>"));
        m_pageSize = n;
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("pagefault")) {
        quint16 cmd = 0;
        const QString mode = a.value(2);
        FaultRule rule;
        if (a.size() < 3 || !parseHex16(a.at(1), &cmd))
            return err(QStringLiteral("usage: pagefault <cmd> none|repeat|short|lose <start>"));
        if (mode == QLatin1String("none"))
            rule.fault = FaultNone;
        else if (mode == QLatin1String("repeat"))
            rule.fault = FaultRepeat;
        else if (mode == QLatin1String("short"))
            rule.fault = FaultShort;
        else if (mode == QLatin1String("lose") && a.size() == 4) {
            bool ok = false;
            rule.fault = FaultLose;
            rule.start = a.at(3).toInt(&ok);
            if (!ok || rule.start < 0)
                return err(QStringLiteral("bad start index"));
        } else {
            return err(QStringLiteral("usage: pagefault <cmd> none|repeat|short|lose <start>"));
        }
        m_faults.insert(cmd, rule);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("claimmode")) {
        const QString mode = a.value(1);
        bool ok = true;
        const int ms = mode == QLatin1String("push") ? a.value(2).toInt(&ok) : 0;
        const int wanted = mode == QLatin1String("push") ? 3 : 2;
        if (a.size() != wanted || !ok || ms < 0
            || (mode != QLatin1String("direct") && mode != QLatin1String("push") && mode != QLatin1String("withhold")))
            return err(QStringLiteral("usage: claimmode direct|push <ms>|withhold"));
        m_claimMode = mode == QLatin1String("push") ? ClaimPush
                      : mode == QLatin1String("withhold") ? ClaimWithhold : ClaimDirect;
        m_claimDelayMs = ms;
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("groupreset")) {
        m_store.clear();
        m_faults.clear();
        m_pageSize = 20;
        m_claimMode = ClaimDirect;
        m_claimDelayMs = 0;
        return QStringLiteral("ok");
    }
    return err(QStringLiteral("unknown command ") + verb);
}
