#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// One damaged copy of a demo scene: the family of damage, the file it is
// done to, what was done, and how the copy is made from the scene's own
// files. `prepare` changes the copy; it fails with the reason when it
// cannot.
class DamageCase
{
public:
    struct Place
    {
        QString scene;     // the copy's folder
        QString outside;   // a folder beside it, for links to point into
        QString sceneHome; // the user's folder of the scene (its connect.ini)
    };
    using Prepare = std::function<bool(const Place &place, QString *why)>;
    // Work of a second thread while the runtime runs on the copy, until
    // `stop` is set.
    using During = std::function<void(const Place &place, const std::atomic<bool> &stop)>;

    QString scene;
    QString family;
    QString file;
    QString damage;
    Prepare prepare;
    During during;
    // Runs with a home folder of the case's own, listed with the files
    // outside (the program's own dot folders and the scenes' folders of
    // the user aside), for cases that may reach the user's files.
    bool ownHome = false;
    // The files outside the scene folder are listed before and after the run.
    bool watchOutside = false;
    // Runs of large files may take this many times the time bound.
    int timeFactor = 1;
    // Bytes after the case's number in the copy's folder name: some cases
    // give it a name that is no UTF-8.
    QByteArray folderName;

    // A case of `family` on `file` of `scene`, to be prepared by the caller.
    static DamageCase named(const QString &scene, const QString &family, const QString &file, const QString &damage);
    // A case that writes `bytes` in place of `file`, a path of the scene
    // folder such as "runtime.ini" or "data/0.sr" (the packed ones are
    // packed again); "connect.ini" is the one of the user's folder.
    static DamageCase bytes(const QString &scene, const QString &family, const QString &file, const QString &damage,
                            const QByteArray &bytes);
};
