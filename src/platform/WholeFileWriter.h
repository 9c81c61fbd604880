#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class QSaveFile;

// Writes a file's whole content through a temporary file in the same folder
// that replaces the old file only once every byte is written and flushed:
// a write the disk refuses leaves the old file as it was.
class WholeFileWriter
{
public:
    // Fills the opened device; false abandons the write.
    using Fill = std::function<bool(QIODevice &)>;

    // extraMode adds to QIODevice::WriteOnly (e.g. QIODevice::Text).
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                      QIODevice::OpenMode extraMode = QIODevice::NotOpen);
    static bool write(const QString &path, const Fill &fill, QString *error = nullptr,
                      QIODevice::OpenMode extraMode = QIODevice::NotOpen);
    // A text file as QTextStream writes it, line ends as the platform has
    // them.
    static bool writeText(const QString &path, const QString &text, QString *error = nullptr);
    // Adds bytes at the end of a file (made where missing). An append the
    // disk refuses cuts the file back to its old length, so no part of the
    // new bytes stays behind.
    static bool append(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                       QIODevice::OpenMode extraMode = QIODevice::NotOpen);
    // Commits a save file the caller filled itself, failing where any byte
    // was refused (QSaveFile::commit alone misses a failed last flush); the
    // reason of a failure goes to *error.
    static bool commit(QSaveFile &file, QString *error = nullptr);
};
