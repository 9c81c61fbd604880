#include "SceneCommands.h"

#include "AccountStore.h"
#include "CloudStandin.h"
#include "GroupCommands.h"
#include "PayloadReader.h"
#include "PayloadWriter.h"
#include "StandinRequest.h"
#include "StandinSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace {
enum : quint8 {
    Ok = 1,
    NoScene = 11,
    NoSceneOrUser = 12,
    SpaceFull = 13,
    NoPermission = 21,
    Failed = 22,
    FormatError = 127,
};

SceneCommands *s_active = nullptr;

QString err(const QString &why) { return QStringLiteral("err ") + why; }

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

// A file name the service stores: no folder part, nothing special.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString randomToken()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}
}

SceneCommands::SceneCommands(CloudStandin *server, const QString &dataDir, GroupCommands *paging)
    : m_server(server), m_paging(paging)
{
    QString error;
    m_open = m_store.open(dataDir, &error);
    if (!m_open)
        qWarning("scene store: %s", qPrintable(error));
    m_http.setGetResolver([this](const QString &p, const QString &t) { return getFile(p, t); });
    m_http.setPostResolver([this](const QString &p, const QString &t) { return postFile(p, t); });
    s_active = this;
}

SceneCommands::~SceneCommands()
{
    if (s_active == this)
        s_active = nullptr;
}

bool SceneCommands::startHttp(quint16 port, QString *error)
{
    return m_http.start(QHostAddress(m_server->hostText()), port, error);
}

QList<quint16> SceneCommands::commands() const
{
    return {0x1C01, 0x1C03, 0x1C04, 0x1C22, 0x1C07, 0x1C08, 0x1C09, 0x1C10, 0x1C11, 0x1C12, 0x1C13, 0x1C14, 0x1C15, 0x1C16,
            0x1C19, 0x1C20, 0x1C21, 0x1C23, 0x1C24, 0x1C25, 0x1C27, 0x1C28, 0x1C30};
}

void SceneCommands::handle(StandinRequest &r)
{
    if (!r.session || !r.session->isSignedIn()) {
        r.reply(NoPermission);
        return;
    }
    if (!m_open) {
        r.reply(Failed);
        return;
    }
    m_lastPayload.insert(r.command, r.payload);
    if (m_scripted.contains(r.command)) {
        const ScriptedReply s = m_scripted.take(r.command);
        r.reply(s.result, s.body);
        return;
    }
    if (m_monitorResults.contains(r.command)) {
        r.reply(m_monitorResults.value(r.command));
        return;
    }
    const quint64 me = r.session->accountId();
    switch (r.command) {
    case 0x1C01:
    case 0x1C03: m_relay.open(r, me); break;
    case 0x1C04: m_relay.close(r, me); break;
    case 0x1C22: m_relay.freshKey(r, me); break;
    case 0x1C07: alarmInfo(r, me); break;
    case 0x1C08: alarmSwitch(r, me, true); break;
    case 0x1C09: alarmSwitch(r, me, false); break;
    case 0x1C10: uploadRequest(r, me); break;
    case 0x1C11: downloadRequest(r, me); break;
    case 0x1C12:
    case 0x1C13:
    case 0x1C16: share(r, me); break;
    case 0x1C14: deleteScene(r, me); break;
    case 0x1C15: transfer(r, me); break;
    case 0x1C19: uploadEnd(r, me); break;
    case 0x1C20: sceneList(r, me, false); break;
    case 0x1C21: userList(r, me); break;
    case 0x1C23: modifyInfo(r, me); break;
    case 0x1C24: modifyRemark(r, me); break;
    case 0x1C25: sceneInfo(r, me); break;
    case 0x1C27: modifyDevices(r, me); break;
    case 0x1C28: devices(r, me); break;
    case 0x1C30: sceneList(r, me, true); break;
    default: r.reply(FormatError); break;
    }
}

// --- helpers -----------------------------------------------------------------

bool SceneCommands::resolveAccount(const QString &text, quint64 *id) const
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

QString SceneCommands::accountName(quint64 id) const
{
    AccountStore::Account account;
    return m_server->store().findById(id, &account) ? account.name : QString();
}

// Scenes made by the "scene" line without an account (owner 0) are open to
// every signed-in account.
bool SceneCommands::canRead(const SceneStore::Scene &s, quint64 me) const
{
    return s.owner == me || s.owner == 0 || s.shares.contains(me);
}

bool SceneCommands::canWrite(const SceneStore::Scene &s, quint64 me) const
{
    return s.owner == me || s.owner == 0 || s.shares.value(me) == 2;
}

// Share, unshare and access pushes carry the access byte; delete and
// transfer pushes do not (access < 0).
void SceneCommands::notify(quint64 to, quint16 type, quint64 me, const SceneStore::Scene &s, int access)
{
    if (!m_server->sessionForAccount(to))
        return;
    PayloadWriter w;
    w.u64(me).text(accountName(me)).u64(s.id).text(s.name);
    if (access >= 0)
        w.u8(quint8(access));
    m_server->pushFrame(to, type, w.data(), m_server->nextNotifyId(), 1, me, to);
}

QString SceneCommands::downloadToken(quint64 sceneId)
{
    if (!m_downloadTokens.contains(sceneId))
        m_downloadTokens.insert(sceneId, randomToken());
    return m_downloadTokens.value(sceneId);
}

QString SceneCommands::fileUrl(const QString &kind, quint64 id, const QString &name, const QString &token) const
{
    return m_http.baseUrl() + QLatin1Char('/') + kind + QLatin1Char('/') + QString::number(id) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("?t=") + token;
}

// "/scenes/<id>/<name>" with the scene's token.
QString SceneCommands::getFile(const QString &path, const QString &token)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 4 || !parts.at(0).isEmpty() || parts.at(1) != QLatin1String("scenes"))
        return QString();
    bool ok = false;
    const quint64 id = parts.at(2).toULongLong(&ok);
    const QString name = parts.at(3);
    if (!ok || !isBareName(name) || !m_store.scene(id, nullptr) || token != downloadToken(id))
        return QString();
    const QFileInfo fi(QDir(m_store.sceneDir(id)).filePath(name));
    if (!fi.isFile() || fi.isSymLink())
        return QString();
    return fi.absoluteFilePath();
}

// "/upload/<upload id>/<name>" with the upload's token, for a file the
// upload request named.
QString SceneCommands::postFile(const QString &path, const QString &token)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 4 || !parts.at(0).isEmpty() || parts.at(1) != QLatin1String("upload"))
        return QString();
    bool ok = false;
    const quint64 id = parts.at(2).toULongLong(&ok);
    const QString name = parts.at(3);
    SceneStore::Upload *u = ok ? m_store.upload(id) : nullptr;
    if (!u || !isBareName(name) || !u->files.contains(name) || token.toLatin1() != u->token)
        return QString();
    const QString dir = m_store.uploadDir(id);
    if (!QDir().mkpath(dir))
        return QString();
    return QDir(dir).filePath(name);
}

// --- alarm monitoring ----------------------------------------------------------

void SceneCommands::alarmInfo(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canRead(s, me)) {
        r.reply(NoScene);
        return;
    }
    const MonitorJob job = m_jobs.value(id);
    PayloadWriter w;
    w.u64(s.id).u8(s.monitored ? 1 : 0).text(s.phones).u16(quint16(job.alarms.size()));
    for (const MonitorAlarm &a : job.alarms)
        w.bytes(a.raw);
    r.reply(Ok, w.data());
}

// Start: scene id, phone text, alarm count and entries, then connections and
// variables (kept only as part of the payload). Stop: the scene id.
void SceneCommands::alarmSwitch(StandinRequest &r, quint64 me, bool on)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    QString phones;
    QList<MonitorAlarm> alarms;
    if (on) {
        phones = in.text();
        const quint16 n = in.u16();
        for (int i = 0; i < n && in.ok(); ++i) {
            const int start = r.payload.size() - in.remaining();
            MonitorAlarm a;
            a.number = in.u16();
            a.text = in.text();
            in.bytes(21); // kind to limit value
            a.raw = r.payload.mid(start, r.payload.size() - in.remaining() - start);
            alarms.append(a);
        }
    }
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canWrite(s, me)) {
        r.reply(NoScene);
        return;
    }
    s.monitored = on;
    if (on)
        s.phones = phones;
    if (!m_store.save(s)) {
        r.reply(Failed);
        return;
    }
    MonitorJob &job = m_jobs[id];
    job.account = me;
    if (on) {
        job.alarms = alarms;
        job.lastStart = r.payload;
    } else {
        job.alarms.clear();
    }
    r.reply(Ok);
    PayloadWriter w;
    w.u64(s.id).text(s.name);
    m_server->pushFrame(me, r.command, w.data(), m_server->nextNotifyId(), 1, 0, me);
}

// --- upload and download -------------------------------------------------------

void SceneCommands::uploadRequest(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const QString name = in.text();
    const quint64 id = in.u64();
    const quint16 n = in.u16();
    QStringList files;
    for (int i = 0; i < n && in.ok(); ++i) {
        in.u32();
        files.append(in.text());
    }
    if (!in.ok() || name.isEmpty()) {
        r.reply(FormatError);
        return;
    }
    for (const QString &f : files) {
        if (!isBareName(f)) {
            r.reply(FormatError);
            return;
        }
    }
    SceneStore::Upload u;
    u.owner = me;
    u.name = name;
    u.files = files;
    u.token = randomToken().toLatin1();
    if (id != 0) {
        SceneStore::Scene s;
        if (!m_store.scene(id, &s) || !canWrite(s, me)) {
            r.reply(NoScene);
            return;
        }
        u.id = id;
        u.overwrite = true;
    } else {
        u.id = m_store.nextId();
        if (u.id == 0) {
            r.reply(Failed);
            return;
        }
    }
    m_store.dropUpload(u.id);
    m_store.addUpload(u);
    PayloadWriter w;
    w.u64(u.id).u16(quint16(files.size()));
    for (const QString &f : files)
        w.text(fileUrl(QStringLiteral("upload"), u.id, f, QString::fromLatin1(u.token)));
    r.reply(Ok, w.data());
}

void SceneCommands::uploadEnd(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    in.u8();
    const quint8 outcome = in.u8();
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    SceneStore::Upload *u = m_store.upload(id);
    if (!u || u->owner != me) {
        r.reply(NoScene);
        return;
    }
    if (outcome != 1) {
        m_store.dropUpload(id);
        r.reply(Ok);
        return;
    }
    const QString dir = m_store.uploadDir(id);
    for (const QString &f : u->files) {
        if (!QFileInfo(QDir(dir).filePath(f)).isFile()) {
            m_store.dropUpload(id);
            r.reply(Failed);
            return;
        }
    }
    SceneStore::Scene s;
    if (u->overwrite && m_store.scene(id, &s)) {
        s.version = QString::number(s.version.toInt() + 1);
    } else {
        s = SceneStore::Scene();
        s.id = id;
        s.owner = me;
        s.name = u->name;
        s.version = QStringLiteral("1");
    }
    const bool ok = m_store.takeFiles(id, dir) && m_store.save(s);
    m_store.dropUpload(id);
    r.reply(ok ? Ok : Failed);
}

void SceneCommands::downloadRequest(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canRead(s, me)) {
        r.reply(NoScene);
        return;
    }
    QList<QPair<QString, QString>> pairs = m_downloadPairs.value(id);
    if (!m_downloadPairs.contains(id)) {
        for (const QString &f : m_store.files(id))
            pairs.append(qMakePair(fileUrl(QStringLiteral("scenes"), id, f, downloadToken(id)), f));
    }
    PayloadWriter w;
    w.u64(id).u16(quint16(pairs.size()));
    for (const auto &p : pairs)
        w.text(p.first).text(p.second);
    r.reply(Ok, w.data());
}

// --- sharing, deletion, ownership ------------------------------------------------

void SceneCommands::share(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    in.u8();
    const quint64 user = in.u64();
    const int access = r.command == 0x1C13 ? -1 : in.u8();
    SceneStore::Scene s;
    AccountStore::Account account;
    if (!in.ok() || (access >= 0 && access != 1 && access != 2)) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || s.owner != me) {
        r.reply(NoScene);
        return;
    }
    if (user == me || !m_server->store().findById(user, &account) ||
        (r.command != 0x1C12 && !s.shares.contains(user))) {
        r.reply(NoSceneOrUser);
        return;
    }
    const int old = s.shares.value(user);
    if (r.command == 0x1C13)
        s.shares.remove(user);
    else
        s.shares.insert(user, access);
    if (!m_store.save(s)) {
        r.reply(Failed);
        return;
    }
    r.reply(Ok);
    notify(user, r.command, me, s, r.command == 0x1C13 ? old : access);
}

void SceneCommands::deleteScene(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || s.owner != me) {
        r.reply(NoScene);
        return;
    }
    if (!m_store.remove(id)) {
        r.reply(Failed);
        return;
    }
    m_downloadPairs.remove(id);
    r.reply(Ok);
    for (auto it = s.shares.constBegin(); it != s.shares.constEnd(); ++it)
        notify(it.key(), 0x1C14, me, s, -1);
}

void SceneCommands::transfer(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const quint64 user = in.u64();
    SceneStore::Scene s;
    AccountStore::Account account;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || s.owner != me) {
        r.reply(NoScene);
        return;
    }
    if (user == me || !m_server->store().findById(user, &account)) {
        r.reply(NoSceneOrUser);
        return;
    }
    if (m_spaceFull.contains(user)) {
        r.reply(SpaceFull);
        return;
    }
    s.owner = user;
    s.shares.remove(user);
    if (!m_store.save(s)) {
        r.reply(Failed);
        return;
    }
    r.reply(Ok);
    notify(user, 0x1C15, me, s, -1);
}

// --- lists ---------------------------------------------------------------------

void SceneCommands::sceneList(StandinRequest &r, quint64 me, bool shared)
{
    PayloadReader in(r.payload);
    const quint16 start = in.u16();
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    QList<SceneStore::Scene> scenes = shared ? m_store.sharedWith(me) : m_store.scenesOf(me);
    QList<QByteArray> records;
    for (const SceneStore::Scene &s : scenes) {
        PayloadWriter w;
        w.u64(s.id).text(s.name);
        records.append(w.data());
    }
    m_paging->replyPage(r, QByteArray(), records, start);
}

void SceneCommands::userList(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const quint16 start = in.u16();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canRead(s, me)) {
        r.reply(NoScene);
        return;
    }
    QList<QByteArray> records;
    auto add = [&](quint64 user, int access) {
        AccountStore::Account a;
        m_server->store().findById(user, &a);
        PayloadWriter w;
        w.u64(user).text(a.name).text(a.email).u8(a.headImage).u8(0).u8(quint8(access));
        records.append(w.data());
    };
    add(s.owner, 0);
    for (auto it = s.shares.constBegin(); it != s.shares.constEnd(); ++it)
        add(it.key(), it.value());
    m_paging->replyPage(r, QByteArray(), records, start);
}

// --- texts, information, devices ---------------------------------------------------

void SceneCommands::modifyInfo(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const QString version = in.text();
    const QString description = in.text();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canWrite(s, me)) {
        r.reply(NoScene);
        return;
    }
    s.version = version;
    s.description = description;
    r.reply(m_store.save(s) ? Ok : Failed);
}

void SceneCommands::modifyRemark(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const QString remark = in.text();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canWrite(s, me)) {
        r.reply(NoScene);
        return;
    }
    s.remark = remark;
    r.reply(m_store.save(s) ? Ok : Failed);
}

void SceneCommands::sceneInfo(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canRead(s, me)) {
        r.reply(NoScene);
        return;
    }
    PayloadWriter w;
    w.u64(s.id).u8(quint8(s.owner == me ? 2 : s.shares.value(me)));
    w.text(s.remark).text(s.name).text(s.version).text(s.description).u64(s.owner).text(accountName(s.owner));
    r.reply(Ok, w.data());
}

void SceneCommands::modifyDevices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    const quint16 n = in.u16();
    QMap<quint16, quint64> devices;
    for (int i = 0; i < n && in.ok(); ++i) {
        const quint16 connection = in.u16();
        devices.insert(connection, in.u64());
    }
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canWrite(s, me)) {
        r.reply(NoScene);
        return;
    }
    s.devices = devices;
    r.reply(m_store.save(s) ? Ok : Failed);
}

void SceneCommands::devices(StandinRequest &r, quint64 me)
{
    PayloadReader in(r.payload);
    const quint64 id = in.u64();
    SceneStore::Scene s;
    if (!in.ok()) {
        r.reply(FormatError);
        return;
    }
    if (!m_store.scene(id, &s) || !canRead(s, me)) {
        r.reply(NoScene);
        return;
    }
    PayloadWriter w;
    w.u64(0).u64(s.id).u16(quint16(s.devices.size()));
    for (auto it = s.devices.constBegin(); it != s.devices.constEnd(); ++it)
        w.u16(it.key()).u64(it.value());
    r.reply(Ok, w.data());
}

// --- control lines -----------------------------------------------------------------

QString SceneCommands::controlSummary()
{
    return QStringLiteral(
        "  addscene <account> <name> <dir>               ok <scene-id>   files of dir as a cloud scene\n"
        "  share <scene-id> <account> 1|2                ok   pushes 1C12 (1C16 for a new access)\n"
        "  scenefiles <scene-id>                         ok <name>:<size>:<sha256> ...\n"
        "  sceneurls <scene-id>                          ok <url> ...     download URLs\n"
        "  downloadpairs <scene-id> <url> <name> ...|-   ok   0x1C11 lists these (\"\" an empty text; - undo)\n"
        "  scenemonitor <scene-id> on|off                ok\n"
        "  scenedevice <scene-id> <connection> <device-id>   ok   bind (device 0: unbind) as 0x1C27 does\n"
        "  scene <id> <name> [<account>]                 ok   that scene (no account: open to all)\n"
        "  monitor <scene-id>                            ok <running> <phones|-> <alarm-count> <last-start-hex|->\n"
        "  monitor-result <cmd> <n|off>                  ok   answer 1C07-1C09 with result n only\n"
        "  monitor-alarm <scene-id> <number> <0|1> <time>   ok <n>   push 1C0A for that started alarm\n"
        "  scenespace <account> full|ok                  ok   0x1C15 to the account gives 13\n"
        "  http-fault <path|name> 404|500|302|stall|chunked|cut|half|clear   ok\n"
        "  http-log                                      ok <method>:<path>:<status> ...\n"
        "  httpport                                      ok <port>\n"
        "  scenerequest <cmd>                            ok <hex>   last payload of that command\n"
        "  scenereply <cmd> <result> <hex|->             ok   next reply to that command\n"
        "  upload-urls <id> <url> ...|-                  ok   next 0x1C10 gives this id and these URLs\n"
        "  download-urls <scene-id> <url>=<name> ...|-   ok   0x1C11 lists these pairs\n"
        "  scenegot 1c10|1c11|1c19                       ok <fields>   last request of that command, read\n")
        + ChannelRelay::controlSummary();
}

QString SceneCommands::control(const QStringList &args)
{
    static const QStringList verbs{
        QStringLiteral("addscene"),     QStringLiteral("share"),        QStringLiteral("scenefiles"),
        QStringLiteral("sceneurls"),    QStringLiteral("downloadpairs"), QStringLiteral("scenemonitor"),
        QStringLiteral("scenedevice"),
        QStringLiteral("scenespace"),   QStringLiteral("http-fault"),   QStringLiteral("http-log"),
        QStringLiteral("httpport"),     QStringLiteral("scenerequest"), QStringLiteral("scenereply"),
        QStringLiteral("upload-urls"),  QStringLiteral("download-urls"), QStringLiteral("scenegot"),
        QStringLiteral("scene"),        QStringLiteral("monitor"),      QStringLiteral("monitor-result"),
        QStringLiteral("monitor-alarm")};
    if (args.isEmpty() || (!verbs.contains(args.first()) && !ChannelRelay::verbs().contains(args.first())))
        return QString();
    if (!s_active)
        return err(QStringLiteral("no scene store"));
    if (ChannelRelay::verbs().contains(args.first()))
        return s_active->m_relay.controlLine(args);
    return s_active->controlLine(args);
}

QString SceneCommands::controlLine(const QStringList &a)
{
    const QString &verb = a.first();
    bool ok = false;
    const quint64 sceneId = a.value(1).toULongLong(&ok);
    SceneStore::Scene s;
    const bool known = ok && m_store.scene(sceneId, &s);

    if (verb == QLatin1String("scene") || verb.startsWith(QLatin1String("monitor")))
        return monitorLine(a);
    if (verb == QLatin1String("addscene")) {
        quint64 owner = 0;
        if (a.size() != 4)
            return err(QStringLiteral("usage: addscene <account> <name> <dir>"));
        if (!resolveAccount(a.at(1), &owner))
            return err(QStringLiteral("unknown account"));
        if (!QFileInfo(a.at(3)).isDir())
            return err(QStringLiteral("no such folder"));
        s = SceneStore::Scene();
        s.id = m_store.nextId();
        if (s.id == 0)
            return err(QStringLiteral("store failed"));
        s.owner = owner;
        s.name = a.at(2);
        s.version = QStringLiteral("1");
        if (!m_store.takeFiles(s.id, a.at(3)) || !m_store.save(s))
            return err(QStringLiteral("store failed"));
        return QStringLiteral("ok %1").arg(s.id);
    }
    if (verb == QLatin1String("share")) {
        quint64 user = 0;
        const int access = a.value(3).toInt();
        if (a.size() != 4 || (access != 1 && access != 2))
            return err(QStringLiteral("usage: share <scene-id> <account> 1|2"));
        if (!known)
            return err(QStringLiteral("unknown scene"));
        if (!resolveAccount(a.at(2), &user))
            return err(QStringLiteral("unknown account"));
        const bool wasShared = s.shares.contains(user);
        s.shares.insert(user, access);
        if (!m_store.save(s))
            return err(QStringLiteral("store failed"));
        // As a share by the owner's client: the account hears of it.
        notify(user, wasShared ? 0x1C16 : 0x1C12, s.owner, s, access);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("scenefiles") || verb == QLatin1String("sceneurls")) {
        if (a.size() != 2 || !known)
            return err(QStringLiteral("usage: %1 <scene-id>").arg(verb));
        QStringList out;
        for (const QString &f : m_store.files(sceneId)) {
            if (verb == QLatin1String("sceneurls")) {
                out.append(fileUrl(QStringLiteral("scenes"), sceneId, f, downloadToken(sceneId)));
                continue;
            }
            QFile file(QDir(m_store.sceneDir(sceneId)).filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                return err(QStringLiteral("cannot read ") + f);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&file);
            out.append(QStringLiteral("%1:%2:%3").arg(f).arg(file.size()).arg(QString::fromLatin1(hash.result().toHex())));
        }
        return QStringLiteral("ok ") + out.join(QLatin1Char(' '));
    }
    if (verb == QLatin1String("downloadpairs")) {
        if (!known)
            return err(QStringLiteral("unknown scene"));
        if (a.size() == 3 && a.at(2) == QLatin1String("-")) {
            m_downloadPairs.remove(sceneId);
            return QStringLiteral("ok");
        }
        if (a.size() % 2 != 0)
            return err(QStringLiteral("usage: downloadpairs <scene-id> <url> <name> ...|-"));
        auto text = [](const QString &t) { return t == QLatin1String("\"\"") ? QString() : t; };
        QList<QPair<QString, QString>> pairs;
        for (int i = 2; i + 1 < a.size(); i += 2)
            pairs.append(qMakePair(text(a.at(i)), text(a.at(i + 1))));
        m_downloadPairs.insert(sceneId, pairs);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("scenemonitor")) {
        if (a.size() != 3 || !known || (a.at(2) != QLatin1String("on") && a.at(2) != QLatin1String("off")))
            return err(QStringLiteral("usage: scenemonitor <scene-id> on|off"));
        s.monitored = a.at(2) == QLatin1String("on");
        return m_store.save(s) ? QStringLiteral("ok") : err(QStringLiteral("store failed"));
    }
    if (verb == QLatin1String("scenedevice")) {
        bool okConnection = false;
        bool okDevice = false;
        const uint connection = a.value(2).toUInt(&okConnection);
        const quint64 device = a.value(3).toULongLong(&okDevice);
        if (a.size() != 4 || !known || !okConnection || connection > 0xFFFF || !okDevice)
            return err(QStringLiteral("usage: scenedevice <scene-id> <connection> <device-id>"));
        if (device == 0)
            s.devices.remove(quint16(connection));
        else
            s.devices.insert(quint16(connection), device);
        return m_store.save(s) ? QStringLiteral("ok") : err(QStringLiteral("store failed"));
    }
    if (verb == QLatin1String("scenespace")) {
        quint64 user = 0;
        if (a.size() != 3 || (a.at(2) != QLatin1String("full") && a.at(2) != QLatin1String("ok")))
            return err(QStringLiteral("usage: scenespace <account> full|ok"));
        if (!resolveAccount(a.at(1), &user))
            return err(QStringLiteral("unknown account"));
        if (a.at(2) == QLatin1String("full"))
            m_spaceFull.insert(user);
        else
            m_spaceFull.remove(user);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("http-fault")) {
        static const QHash<QString, SceneHttpServer::Fault> faults{
            {QStringLiteral("404"), SceneHttpServer::NotFound},  {QStringLiteral("500"), SceneHttpServer::ServerError},
            {QStringLiteral("302"), SceneHttpServer::Redirect},  {QStringLiteral("stall"), SceneHttpServer::Stall},
            {QStringLiteral("chunked"), SceneHttpServer::Chunked}, {QStringLiteral("cut"), SceneHttpServer::Cut},
            {QStringLiteral("half"), SceneHttpServer::Half},       {QStringLiteral("clear"), SceneHttpServer::None}};
        if (a.size() != 3 || !faults.contains(a.at(2)))
            return err(QStringLiteral("usage: http-fault <path|name> 404|500|302|stall|chunked|cut|half|clear"));
        m_http.setFault(a.at(1), faults.value(a.at(2)));
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("http-log")) {
        QStringList out;
        for (QString entry : m_http.log())
            out.append(entry.replace(QLatin1Char(' '), QLatin1Char(':')));
        return QStringLiteral("ok ") + out.join(QLatin1Char(' '));
    }
    if (verb == QLatin1String("httpport"))
        return QStringLiteral("ok %1").arg(m_http.port());
    if (verb == QLatin1String("scenerequest")) {
        quint16 cmd = 0;
        if (a.size() != 2 || !parseHex16(a.at(1), &cmd))
            return err(QStringLiteral("usage: scenerequest <cmd>"));
        return QStringLiteral("ok ") + QString::fromLatin1(m_lastPayload.value(cmd).toHex());
    }
    if (verb == QLatin1String("scenereply")) {
        quint16 cmd = 0;
        ScriptedReply reply;
        const uint result = a.value(2).toUInt(&ok);
        if (a.size() != 4 || !parseHex16(a.at(1), &cmd) || !ok || result > 0xFF)
            return err(QStringLiteral("usage: scenereply <cmd> <result> <hex|->"));
        reply.result = quint8(result);
        if (a.at(3) != QLatin1String("-")) {
            const QByteArray hex = a.at(3).toLatin1();
            reply.body = QByteArray::fromHex(hex);
            if (hex.size() % 2 != 0 || reply.body.toHex() != hex.toLower())
                return err(QStringLiteral("bad hex"));
        }
        m_scripted.insert(cmd, reply);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("upload-urls")) {
        if (a.size() == 2 && a.at(1) == QLatin1String("-")) {
            m_scripted.remove(0x1C10);
            return QStringLiteral("ok");
        }
        if (a.size() < 2 || !ok)
            return err(QStringLiteral("usage: upload-urls <id> <url> ...|-"));
        PayloadWriter w;
        w.u64(sceneId).u16(quint16(a.size() - 2));
        for (int i = 2; i < a.size(); ++i)
            w.text(a.at(i));
        ScriptedReply reply;
        reply.body = w.data();
        m_scripted.insert(0x1C10, reply);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("download-urls")) {
        if (!known)
            return err(QStringLiteral("unknown scene"));
        if (a.size() == 3 && a.at(2) == QLatin1String("-")) {
            m_downloadPairs.remove(sceneId);
            return QStringLiteral("ok");
        }
        QList<QPair<QString, QString>> pairs;
        for (int i = 2; i < a.size(); ++i) {
            // URLs may carry a query; the name follows the last "=".
            const int eq = a.at(i).lastIndexOf(QLatin1Char('='));
            if (eq < 0)
                return err(QStringLiteral("usage: download-urls <scene-id> <url>=<name> ...|-"));
            pairs.append(qMakePair(a.at(i).left(eq), a.at(i).mid(eq + 1)));
        }
        m_downloadPairs.insert(sceneId, pairs);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("scenegot")) {
        quint16 cmd = 0;
        if (a.size() != 2 || !parseHex16(a.at(1), &cmd) || (cmd != 0x1C10 && cmd != 0x1C11 && cmd != 0x1C19))
            return err(QStringLiteral("usage: scenegot 1c10|1c11|1c19"));
        if (!m_lastPayload.contains(cmd))
            return err(QStringLiteral("nothing received"));
        return QStringLiteral("ok ") + readRequest(cmd, m_lastPayload.value(cmd));
    }
    return err(QStringLiteral("unknown command ") + verb);
}

// Texts are percent-encoded so that a field never holds a space.
QString SceneCommands::readRequest(quint16 cmd, const QByteArray &payload)
{
    auto text = [](const QString &t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    PayloadReader in(payload);
    QStringList out;
    if (cmd == 0x1C10) {
        const QString label = in.text();
        out << QString::number(in.u64()) << text(label);
        const quint16 n = in.u16();
        for (int i = 0; i < n && in.ok(); ++i) {
            const quint32 size = in.u32();
            out << text(in.text()) + QLatin1Char(':') + QString::number(size);
        }
    } else if (cmd == 0x1C11) {
        out << QString::number(in.u64());
    } else {
        out << QString::number(in.u64());
        out << QString::number(in.u8());
        out << QString::number(in.u8());
    }
    if (!in.ok() || !in.atEnd())
        out << QStringLiteral("malformed");
    return out.join(QLatin1Char(' '));
}

QString SceneCommands::monitorLine(const QStringList &a)
{
    const QString &verb = a.first();
    bool ok = false;
    if (verb == QLatin1String("monitor-result")) {
        quint16 cmd = 0;
        if (a.size() != 3 || !parseHex16(a.at(1), &cmd) || cmd < 0x1C07 || cmd > 0x1C09)
            return err(QStringLiteral("usage: monitor-result <cmd> <n|off>"));
        if (a.at(2) == QLatin1String("off")) {
            m_monitorResults.remove(cmd);
            return QStringLiteral("ok");
        }
        const uint n = a.at(2).toUInt(&ok);
        if (!ok || n > 255)
            return err(QStringLiteral("usage: monitor-result <cmd> <n|off>"));
        m_monitorResults.insert(cmd, quint8(n));
        return QStringLiteral("ok");
    }
    const quint64 sceneId = a.value(1).toULongLong(&ok);
    if (!ok || sceneId == 0)
        return err(QStringLiteral("usage: %1 <scene-id> ...").arg(verb));
    SceneStore::Scene s;
    const bool known = m_store.scene(sceneId, &s);
    if (verb == QLatin1String("scene")) {
        quint64 owner = 0;
        if (a.size() != 3 && a.size() != 4)
            return err(QStringLiteral("usage: scene <id> <name> [<account>]"));
        if (a.size() == 4 && !resolveAccount(a.at(3), &owner))
            return err(QStringLiteral("unknown account"));
        if (!known) {
            s = SceneStore::Scene();
            s.id = sceneId;
            s.version = QStringLiteral("1");
        }
        s.name = a.at(2);
        s.owner = owner;
        return m_store.save(s) ? QStringLiteral("ok") : err(QStringLiteral("store failed"));
    }
    if (!known)
        return err(QStringLiteral("unknown scene"));
    const MonitorJob job = m_jobs.value(sceneId);
    if (verb == QLatin1String("monitor")) {
        if (a.size() != 2)
            return err(QStringLiteral("usage: monitor <scene-id>"));
        return QStringLiteral("ok %1 %2 %3 %4")
            .arg(s.monitored ? 1 : 0)
            .arg(s.phones.isEmpty() ? QStringLiteral("-") : s.phones)
            .arg(job.alarms.size())
            .arg(job.lastStart.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(job.lastStart.toHex()));
    }
    if (verb == QLatin1String("monitor-alarm")) {
        const uint number = a.value(2).toUInt(&ok);
        bool stateOk = false, timeOk = false;
        const uint state = a.value(3).toUInt(&stateOk);
        const quint64 time = a.value(4).toULongLong(&timeOk);
        if (a.size() != 5 || !ok || !stateOk || !timeOk || state > 1 || number > 0xFFFF)
            return err(QStringLiteral("usage: monitor-alarm <scene-id> <alarm-number> <0|1> <time>"));
        for (const MonitorAlarm &m : job.alarms) {
            if (m.number != number)
                continue;
            PayloadWriter w;
            w.u64(sceneId).u16(m.number).text(m.text).u64(time).u8(quint8(state)).text(s.name);
            const quint64 notifyId = m_server->nextNotifyId();
            const int n = m_server->pushFrame(job.account, 0x1C0A, w.data(), notifyId, 1, 0, job.account);
            return QStringLiteral("ok %1").arg(n);
        }
        return err(QStringLiteral("no such started alarm"));
    }
    return err(QStringLiteral("unknown"));
}
