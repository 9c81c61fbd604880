#pragma once

#include <QByteArray>
#include <QString>

// The printer device a print job is copied to. Only a character device
// under /dev is opened, never created, and a link is not followed, so a
// status file cannot make the service write into an ordinary file.
class PrinterDevice
{
public:
    // Writes all of `data` to the device at `path`; false when the path is
    // no such device or a write fails.
    static bool write(const QString &path, const QByteArray &data);
    // Whether a file the panel software writes may be trusted: no link,
    // and not writable by others.
    static bool isTrustedFile(const QString &path);
    // Reads such a file whole into `data`. The file is opened without
    // following a link and the open file itself is checked, so a link put
    // in its place after a check is never read. False when untrusted or
    // unreadable.
    static bool readTrustedFile(const QString &path, QByteArray *data);
};
