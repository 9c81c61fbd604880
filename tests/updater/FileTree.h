#pragma once

#include <QMap>
#include <QString>

// Test helper: the state of a folder tree, for "nothing changed" checks.
class FileTree
{
public:
    // Relative path -> "dir", "link:<target>" or "file:<mode>:<content>",
    // links not followed.
    static QMap<QString, QString> snapshot(const QString &root);

    static bool writeFile(const QString &path, const QByteArray &content, bool executable = false);
    static QByteArray readFile(const QString &path);
};
