#pragma once

#include <QByteArray>
#include <QString>

// The files of a scene folder come from whoever sent the scene. A device,
// a pipe or a folder in place of one would make a read block or never end,
// and a link could lead anywhere, so a scene file is read only when it is
// a regular file of its own (no link), opened once and looked at through
// what was opened, and no larger than a file of its kind may be.
class SceneFileCheck
{
public:
    // No file of a scene comes near this many bytes: whichever way a scene
    // arrives (download, LAN, added from disk), a file past it is refused,
    // and the runtime reads none larger. Qt reads a resource file's offsets
    // as 32 bits, and a resource file is held in memory while it runs.
    static constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
    // "runtime.ini" and the connection files hold a few keys per connection.
    static constexpr qint64 MaxSettingsBytes = 16 * 1024 * 1024;

    // Whether `fileName` may be read as a file of the folder it lies in.
    static bool isUsable(const QString &fileName, qint64 maxBytes, QString *why = nullptr);
    // The whole of a usable file, opened once and never more than `maxBytes`
    // (nor MaxFileBytes) read.
    static bool read(const QString &fileName, qint64 maxBytes, QByteArray *bytes, QString *why = nullptr);
    // Every file the runtime reads from `folder` is either missing or usable.
    static bool folderUsable(const QString &folder, QString *why = nullptr);
};
