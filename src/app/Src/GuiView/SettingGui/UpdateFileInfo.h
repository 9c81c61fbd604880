#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One file of a published version.
struct UpdateFileInfo
{
    // Address relative to the update endpoint; its last component is the
    // local file name.
    QString url;
    // Folder relative to the program folder that receives the file.
    QString oldPath;
    // 0 an installer package to run, 1 a file to copy.
    int type = 0;
    // Published length and SHA-256 digest (raw 32 bytes) the downloaded file
    // must have; -1 and empty when the description gives none.
    qint64 size = -1;
    QByteArray sha256;

    bool hasDigest() const { return size >= 0 && sha256.size() == 32; }
};
