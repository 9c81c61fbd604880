#pragma once

#include <QString>

// Where scenes lie on the PC, and the one way they are removed.
namespace SceneFolder {

// The user's documents + "/Projects/".
QString projectsDir();

// A scene or account name as one folder name: "%", "/", "\", ":", NUL,
// control characters and a leading "." are percent-encoded, so a cloud name
// never leaves or names a folder of its own. Empty for an empty name.
QString folderName(const QString& name);

// "Local/" + the folder name of a local scene, as it lies on the disk;
// empty for a name that is no single folder name.
QString localSceneDir(const QString& folder);
// The folder of a cloud scene's id: account (lower case) + "/" + id.
QString cloudIdDir(const QString& account, quint64 sceneId);
// The local copy of a cloud scene; empty when a name is empty.
QString cloudSceneDir(const QString& account, quint64 sceneId, const QString& sceneName);

// Deletes path with everything in it, only when it is, or lies inside,
// "Projects/Local/<name>" or "Projects/<account>/<id>" (compared on
// canonical paths). Links inside are removed, never followed; a link given
// as path is removed itself. False when nothing was removed.
bool remove(const QString& path);

} // namespace SceneFolder
