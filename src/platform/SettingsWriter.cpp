#include "SettingsWriter.h"

#include "WholeFileWriter.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
void put(QSettings &settings, const QString &key, const QVariant &value)
{
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

// Keys and values of the file itself, not those the system-wide files add.
QVariantMap ownValues(QSettings &settings)
{
    const bool fallbacks = settings.fallbacksEnabled();
    settings.setFallbacksEnabled(false);
    QVariantMap out;
    for (const QString &key : settings.allKeys())
        out.insert(key, settings.value(key));
    settings.setFallbacksEnabled(fallbacks);
    return out;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    return a == b || a.toString() == b.toString();
}

// Whether the file on disk reads back as what the settings hold. Qt writes
// settings through a save file whose last flush it does not check: a disk
// with room for the lock file but not for the content gets an empty or cut
// file put in place, and the status says nothing. The file is read from a
// copy, since Qt answers a second reader of the same path from memory.
bool readsBack(QSettings &settings)
{
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat)
        return true; // the registry
#endif
    if (!settings.group().isEmpty())
        return true;
    const QVariantMap own = ownValues(settings);
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return own.isEmpty();
    QTemporaryDir dir;
    const QString copyPath = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile copy(copyPath);
        const QByteArray bytes = file.readAll();
        if (!dir.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
            return true; // nowhere to look: the status has the last word
    }
    const QSettings copy(copyPath, QSettings::IniFormat);
    if (copy.allKeys().size() != own.size())
        return false;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (!copy.contains(it.key()) || !sameValue(copy.value(it.key()), it.value()))
            return false;
    }
    return true;
}

// The file's own bytes before a change, so a refused change can put them
// back: Qt's retries on a full disk may leave a cut or empty file.
struct FileBytes {
    bool exists = false;
    bool read = false;
    QByteArray bytes;
};

// Settings files are small; one this large is not held in memory.
const qint64 MaxKeptBytes = 64 * 1024 * 1024;

FileBytes fileBytes(const QString &path)
{
    FileBytes out;
    QFile file(path);
    out.exists = file.exists();
    if (!out.exists)
        return out;
    if (file.size() > MaxKeptBytes || !file.open(QIODevice::ReadOnly))
        return out;
    out.bytes = file.readAll();
    out.read = file.error() == QFileDevice::NoError;
    return out;
}

// Whether the file on disk is what it was; a file that was not there is
// removed again.
bool restored(const QString &path, const FileBytes &before)
{
    if (!before.exists)
        return !QFile::exists(path) || QFile::remove(path);
    if (!before.read)
        return false;
    const FileBytes now = fileBytes(path);
    if (now.read && now.bytes == before.bytes)
        return true;
    // The cut file's room is given back first: the old bytes took at least
    // that much before.
    QFile cut(path);
    cut.resize(0);
    if (WholeFileWriter::write(path, before.bytes))
        return true;
    QFile plain(path);
    return plain.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        && plain.write(before.bytes) == before.bytes.size() && plain.flush();
}

bool synced(QSettings &settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError && readsBack(settings);
}
} // namespace

bool SettingsWriter::commit(QSettings &settings)
{
    if (synced(settings))
        return true;
    const QVariantMap own = ownValues(settings);
    if (settings.status() == QSettings::NoError && !own.isEmpty()) {
        // The cut file freed its room: written once more, the content may
        // fit now. Setting a key as it is makes Qt write them all again.
        settings.setValue(own.firstKey(), own.first());
        if (synced(settings))
            return true;
    }
    qWarning().noquote() << "settings not written:" << settings.fileName()
                         << (settings.status() == QSettings::FormatError ? "(format error)" : "(no room or no access)");
    return false;
}

bool SettingsWriter::change(QSettings &settings, const QVariantMap &values)
{
    // The old values of this file itself: a key only a system-wide file
    // has is not copied into it.
    const bool fallbacks = settings.fallbacksEnabled();
    settings.setFallbacksEnabled(false);
    QVariantMap old;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        old.insert(it.key(), settings.value(it.key()));
    settings.setFallbacksEnabled(fallbacks);
    const QString path = settings.fileName();
    const FileBytes before = fileBytes(path);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        put(settings, it.key(), it.value());
    if (commit(settings))
        return true;
    // Qt keeps unwritten values for every later reader of the file; the old
    // ones go back, and to the disk where it has room for them.
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        put(settings, it.key(), it.value());
    commit(settings);
    // Each of Qt's writes on a full disk may have put a cut file in place:
    // the old bytes go back, and Qt reads them again (a sync with nothing
    // left to write reads the file). A sync that still had the old values
    // to write may cut the file once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!restored(path, before)) {
            qWarning().noquote() << "settings file not restored:" << path;
            break;
        }
        settings.sync();
        const FileBytes now = fileBytes(path);
        if (now.exists == before.exists && now.bytes == before.bytes)
            break;
    }
    return false;
}
