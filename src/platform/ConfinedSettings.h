#pragma once

#include <QSettings>
#include <QString>
#include <QVariantMap>

#include <memory>

class ScratchCopy;

// An INI file below a folder someone else made, such as a scene's
// runtime.ini. Its bytes are read once from the descriptor ConfinedPath
// checked and parsed from a private copy, so the file is never opened again
// by its name; a change is written whole beside it in the same folder and
// renamed over it, so a link, a pipe or a copy put in its place is never
// read or written through.
class ConfinedSettings
{
public:
    ConfinedSettings(const QString &root, const QString &relative, qint64 maxBytes = 16 * 1024 * 1024);
    ~ConfinedSettings();

    // Whether the file was there and read.
    bool exists() const { return there; }
    // Why a file that is there was not read; empty when it was, or missing.
    QString error() const { return refused; }
    // The values read (empty for a missing or refused file), as a QSettings
    // over the private copy: what the file held when it was read.
    QSettings &settings() { return *parsed; }
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;

    // Sets the values (an invalid one removes its key) in the file as it is
    // now, every other key kept as it reads; false (and the file as it was)
    // where it cannot be read or written. The values read are then the
    // file's new ones.
    bool change(const QVariantMap &values, QString *why = nullptr);

private:
    void load(const QByteArray &bytes);

    QString root;
    QString relative;
    qint64 maxBytes;
    bool there = false;
    QString refused;
    // Declared before the settings over it, which go first.
    std::unique_ptr<ScratchCopy> copy;
    std::unique_ptr<QSettings> parsed;
};
