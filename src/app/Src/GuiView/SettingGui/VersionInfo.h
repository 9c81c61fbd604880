#pragma once

#include "UpdateFileInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One version of the update description.
struct VersionInfo
{
    quint64 allFileSize = 0;
    quint32 verNum = 0;
    // 1 a mandatory update.
    quint8 level = 0;
    QString desc;
    QList<UpdateFileInfo> files;
    // A file entry named a place outside its folder; it is not in files.
    bool unsafePaths = false;
};

Q_DECLARE_METATYPE(VersionInfo)
