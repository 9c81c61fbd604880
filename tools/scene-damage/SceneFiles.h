#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing the files of a scene copy: the folder's own files
// and those packed into its runtime.rcc, which "data/" of the folder holds
// as they were before packing (with "data/project.qrc" naming them).
class SceneFiles
{
public:
    static QByteArray read(const QString &path);
    static bool write(const QString &path, const QByteArray &bytes, QString *why = nullptr);
    static bool copyFolder(const QString &from, const QString &to);
    // The packed files, as "data/project.qrc" lists them.
    static QStringList packed(const QString &scene);
    // The packed screens: every ".sr" but the project's index "0.sr".
    static QStringList screens(const QString &scene);
    // Packs the files "data/project.qrc" lists into runtime.rcc again.
    static bool repack(const QString &scene, QString *why = nullptr);
    // Adds a packed file (or replaces its bytes), or takes one out, and packs.
    static bool addPacked(const QString &scene, const QString &name, const QByteArray &bytes, QString *why = nullptr);
    static bool removePacked(const QString &scene, const QString &name, QString *why = nullptr);
    // Writes `bytes` as `file` of the scene ("runtime.ini", "data/1.sr") and
    // packs again when the file is a packed one.
    static bool replace(const QString &scene, const QString &file, const QByteArray &bytes, QString *why = nullptr);
    // A file, folder, link or FIFO at `path` is gone.
    static void remove(const QString &path);
    // A folder and all below it gone, names that are no UTF-8 included
    // (QDir does not reach them); links are not followed.
    static void removeTree(const QString &path);
    // Sets `why` (when given) to `text` and is false, for a failing return.
    static bool fail(QString *why, const QString &text);
};
