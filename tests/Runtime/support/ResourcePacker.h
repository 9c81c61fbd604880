#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Builds a binary resource file, as "rcc -binary" makes it, in the test's own
// process: starting rcc for every project a suite writes costs far more than
// the packing. Files are stored uncompressed. Test use only.
class ResourcePacker
{
public:
    // Adds the file at `path` under ":/" ("images/a.png"), or replaces its
    // bytes. Fails for an empty path, "." or ".." in it, and for a name that
    // would be both a file and a folder.
    bool addFile(const QString &path, const QByteArray &data, QString *error = nullptr);
    bool isEmpty() const { return files.isEmpty(); }

    // The whole resource file, for QResource::registerResource.
    QByteArray pack() const;
    bool write(const QString &fileName, QString *error = nullptr) const;

private:
    struct File
    {
        QByteArray data;
        qint64 lastModified = 0; // ms since the epoch
    };
    QMap<QString, File> files; // by path without leading '/'
};
