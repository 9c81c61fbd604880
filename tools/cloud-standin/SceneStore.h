#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The cloud scenes: owner, texts, shares, bound devices and alarm
// monitoring in "scenes.json", each scene's files in a folder of its own
// under the data folder. Uploads wait in a folder per upload until they are
// confirmed.
class SceneStore
{
public:
    struct Scene {
        quint64 id = 0;
        quint64 owner = 0;
        QString name;
        QString remark;
        QString version;
        QString description;
        QMap<quint64, int> shares;      // user id to access (1 read only, 2 read-write)
        QMap<quint16, quint64> devices; // connection number to device id
        bool monitored = false;
        QString phones;
    };
    struct Upload {
        quint64 id = 0;        // the scene id the upload will have
        quint64 owner = 0;
        bool overwrite = false;
        QString name;
        QStringList files;
        QByteArray token;
    };

    bool open(const QString &dataDir, QString *error);

    bool scene(quint64 id, Scene *out) const;
    QList<Scene> scenesOf(quint64 owner) const;
    QList<Scene> sharedWith(quint64 user) const;
    // False when the disk refused the store; the scenes then stay as they
    // were.
    bool save(const Scene &scene);
    bool remove(quint64 id);
    // 0 when the store could not be written.
    quint64 nextId();

    // The folder of a scene's files (not created).
    QString sceneDir(quint64 id) const;
    QString uploadDir(quint64 uploadId) const;
    // Bare file names stored for the scene, sorted.
    QStringList files(quint64 id) const;
    // Replaces the scene's files by those of the folder (plain files only);
    // false, with the old files kept, when they could not all be copied.
    bool takeFiles(quint64 id, const QString &fromDir);

    Upload *upload(quint64 id) { return m_uploads.contains(id) ? &m_uploads[id] : nullptr; }
    void addUpload(const Upload &upload) { m_uploads.insert(upload.id, upload); }
    void dropUpload(quint64 id);

    void clear();

private:
    bool write() const;

    QString m_dir;
    QMap<quint64, Scene> m_scenes;
    QHash<quint64, Upload> m_uploads;
    quint64 m_nextId = 7001;
};
