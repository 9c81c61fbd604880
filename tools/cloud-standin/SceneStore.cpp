#include "SceneStore.h"

#include "WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString idText(quint64 v) { return QString::number(v); }
quint64 idOf(const QJsonValue &v) { return v.toString().toULongLong(); }

bool copyPlainFiles(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        const QString target = QDir(to).filePath(fi.fileName());
        QFile::remove(target);
        if (!QFile::copy(fi.absoluteFilePath(), target))
            return false;
    }
    return true;
}
}

bool SceneStore::open(const QString &dataDir, QString *error)
{
    m_dir = QDir(dataDir).filePath(QStringLiteral("scenes"));
    if (!QDir().mkpath(m_dir)) {
        *error = QStringLiteral("cannot create %1").arg(m_dir);
        return false;
    }
    QFile f(QDir(m_dir).filePath(QStringLiteral("scenes.json")));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    m_nextId = qMax<quint64>(m_nextId, idOf(root.value(QStringLiteral("next"))));
    for (const QJsonValue &v : root.value(QStringLiteral("scenes")).toArray()) {
        const QJsonObject o = v.toObject();
        Scene s;
        s.id = idOf(o.value(QStringLiteral("id")));
        s.owner = idOf(o.value(QStringLiteral("owner")));
        s.name = o.value(QStringLiteral("name")).toString();
        s.remark = o.value(QStringLiteral("remark")).toString();
        s.version = o.value(QStringLiteral("version")).toString();
        s.description = o.value(QStringLiteral("description")).toString();
        s.monitored = o.value(QStringLiteral("monitored")).toBool();
        s.phones = o.value(QStringLiteral("phones")).toString();
        const QJsonObject shares = o.value(QStringLiteral("shares")).toObject();
        for (auto it = shares.begin(); it != shares.end(); ++it)
            s.shares.insert(it.key().toULongLong(), it.value().toInt());
        const QJsonObject devices = o.value(QStringLiteral("devices")).toObject();
        for (auto it = devices.begin(); it != devices.end(); ++it)
            s.devices.insert(quint16(it.key().toUInt()), idOf(it.value()));
        m_scenes.insert(s.id, s);
    }
    return true;
}

bool SceneStore::write() const
{
    QJsonArray scenes;
    for (const Scene &s : m_scenes) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), idText(s.id));
        o.insert(QStringLiteral("owner"), idText(s.owner));
        o.insert(QStringLiteral("name"), s.name);
        o.insert(QStringLiteral("remark"), s.remark);
        o.insert(QStringLiteral("version"), s.version);
        o.insert(QStringLiteral("description"), s.description);
        o.insert(QStringLiteral("monitored"), s.monitored);
        o.insert(QStringLiteral("phones"), s.phones);
        QJsonObject shares, devices;
        for (auto it = s.shares.begin(); it != s.shares.end(); ++it)
            shares.insert(idText(it.key()), it.value());
        for (auto it = s.devices.begin(); it != s.devices.end(); ++it)
            devices.insert(QString::number(it.key()), idText(it.value()));
        o.insert(QStringLiteral("shares"), shares);
        o.insert(QStringLiteral("devices"), devices);
        scenes.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("next"), idText(m_nextId));
    root.insert(QStringLiteral("scenes"), scenes);
    QString error;
    if (WholeFileWriter::write(QDir(m_dir).filePath(QStringLiteral("scenes.json")), QJsonDocument(root).toJson(),
                               &error))
        return true;
    qWarning("scene store: scenes.json not written: %s", qPrintable(error));
    return false;
}

bool SceneStore::scene(quint64 id, Scene *out) const
{
    auto it = m_scenes.constFind(id);
    if (it == m_scenes.constEnd())
        return false;
    if (out)
        *out = *it;
    return true;
}

QList<SceneStore::Scene> SceneStore::scenesOf(quint64 owner) const
{
    QList<Scene> out;
    for (const Scene &s : m_scenes)
        if (s.owner == owner)
            out.append(s);
    return out;
}

QList<SceneStore::Scene> SceneStore::sharedWith(quint64 user) const
{
    QList<Scene> out;
    for (const Scene &s : m_scenes)
        if (s.shares.contains(user))
            out.append(s);
    return out;
}

bool SceneStore::save(const Scene &scene)
{
    // A write the disk refused leaves the scenes as the file still has them.
    const QMap<quint64, Scene> before = m_scenes;
    m_scenes.insert(scene.id, scene);
    if (write())
        return true;
    m_scenes = before;
    return false;
}

bool SceneStore::remove(quint64 id)
{
    const QMap<quint64, Scene> before = m_scenes;
    m_scenes.remove(id);
    if (!write()) {
        m_scenes = before;
        return false;
    }
    QDir(sceneDir(id)).removeRecursively();
    return true;
}

quint64 SceneStore::nextId()
{
    // An id handed out is one the file has counted past, so a restart
    // cannot give it again.
    const quint64 id = m_nextId++;
    if (write())
        return id;
    --m_nextId;
    return 0;
}

QString SceneStore::sceneDir(quint64 id) const
{
    return QDir(m_dir).filePath(idText(id));
}

QString SceneStore::uploadDir(quint64 uploadId) const
{
    return QDir(m_dir).filePath(QStringLiteral("upload-") + idText(uploadId));
}

QStringList SceneStore::files(quint64 id) const
{
    QStringList names = QDir(sceneDir(id)).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    names.sort();
    return names;
}

bool SceneStore::takeFiles(quint64 id, const QString &fromDir)
{
    // The new files are copied beside the old ones first: where the disk
    // refuses them, the scene keeps the files it had.
    const QString target = sceneDir(id);
    const QString fresh = target + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    if (!copyPlainFiles(fromDir, fresh)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    QDir(target).removeRecursively();
    return QDir().rename(fresh, target);
}

void SceneStore::dropUpload(quint64 id)
{
    m_uploads.remove(id);
    QDir(uploadDir(id)).removeRecursively();
}

void SceneStore::clear()
{
    for (const Scene &s : m_scenes)
        QDir(sceneDir(s.id)).removeRecursively();
    for (const Upload &u : m_uploads)
        QDir(uploadDir(u.id)).removeRecursively();
    m_scenes.clear();
    m_uploads.clear();
    write();
}
