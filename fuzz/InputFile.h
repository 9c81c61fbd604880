#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// The readers under test take a file: the input, written whole to PATH.
inline bool writeInputFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}
