#pragma once

#include <QString>

// Where the running scene's connection files may be read and written, and
// which replacement addresses they may give. The files are edited by hand
// and shared with scenes from elsewhere, so neither a path nor an address
// in them is taken on trust.
class ConnectFileGuard
{
public:
    // The folder of a scene by the name its scene page gives it, relative
    // to the projects folder ("Local/<name>", "<account>/<id>/<name>"):
    // documents, "/Projects/", name. Every reader of a scene's files goes
    // through here, so none puts the projects folder in front twice. Empty
    // for an absolute name, which no scene page gives.
    static QString sceneFolder(const QString &sceneName);
    // resolve() of `fileName` in the folder of `sceneName`; empty for an
    // absolute name.
    static QString sceneFile(const QString &sceneName, const QString &fileName = QStringLiteral("connect.ini"));
    // `fileName` inside `sceneFolder`, or empty when the folder climbs out
    // with ".." or the file is a link that resolves outside the folder, or
    // no regular file of at most 16 MiB.
    static QString resolve(const QString &sceneFolder, const QString &fileName = QStringLiteral("connect.ini"));
    // True only for a dotted IPv4 address of four decimal parts up to 255.
    static bool isIPv4Text(const QString &text);
};
