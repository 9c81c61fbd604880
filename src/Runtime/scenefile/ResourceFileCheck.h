#pragma once

#include <QByteArray>
#include <QString>
#include "ScenePictureCheck.h"

// Checks a binary resource file ("rcc -binary", format versions 1 to 3)
// before it is registered. Qt's resource code checks only the header and
// then trusts every offset in the tree, so a damaged scene file would make
// it read outside the file. A file passes when every node, name and data
// block lies inside it, the tree has no loops or shared nodes and each
// compressed size is one its data could unpack to.
class ResourceFileCheck
{
public:
    static bool check(const QByteArray &bytes, QString *why = nullptr);
    // A scene's resource file: a regular file (SceneFileCheck) that passes.
    static bool checkFile(const QString &fileName, QString *why = nullptr);
    static bool readChecked(const QString &fileName, QByteArray *bytes, QString *why = nullptr);
    // Registers under ":/" the bytes read from the file, only when they pass
    // the check, with every picture past ScenePictureCheck's bound emptied,
    // and keeps them while they are registered. Registering a
    // file again counts; it is unregistered when each was unregistered.
    static bool registerChecked(const QString &fileName);
    static bool unregisterChecked(const QString &fileName);
    static bool isRegistered(const QString &fileName);
    // The pictures of a registered file that were emptied.
    static QVector<ScenePictureCheck::Emptied> emptiedPictures(const QString &fileName);
};
