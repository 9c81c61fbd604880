#pragma once

#include <QString>

// A scene's runtime.db as the default connection, opened as the runtime
// opens it: through the confined file layer from the scene's folder, read
// only where the file or a journal may not be written, in memory where a
// journal is no file, and with the guard against the views and triggers it
// brings.
class RuntimeDatabase
{
public:
    // False when it could not be opened; `readOnly` tells why it is only read.
    static bool open(const QString &path, QString *readOnly = nullptr);
    static void close();
};
