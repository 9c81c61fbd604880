#include "SettingsWriter.h"

#include "ScratchCopy.h"
#include "WholeFileWriter.h"

#include <QDebug>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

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
    const QByteArray bytes = file.readAll();
    const ScratchCopy scratch(bytes);
    if (bytes.isEmpty())
        return own.isEmpty();
    if (!scratch.isValid())
        return true; // nowhere to look: the status has the last word
    const QSettings copy(scratch.path(), QSettings::IniFormat);
    if (copy.allKeys().size() != own.size())
        return false;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (!copy.contains(it.key()) || !sameValue(copy.value(it.key()), it.value()))
            return false;
    }
    return true;
}

// Settings files are small; one this large is not rewritten here.
const qint64 MaxFileBytes = 64 * 1024 * 1024;

// The file's bytes; false when it exists and cannot be read whole.
bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Files the settings object keeps as an INI file (on Windows the native
// format is the registry).
bool isIniFile(const QSettings &settings)
{
#ifdef Q_OS_WIN
    return settings.format() == QSettings::IniFormat;
#else
    return settings.format() == QSettings::IniFormat || settings.format() == QSettings::NativeFormat;
#endif
}

// The file's bytes with the values set, as Qt writes them: Qt reads and
// writes a scratch copy, so the file itself is never written by Qt.
bool withValues(const QByteArray &bytes, QTextCodec *codec, const QString &group, const QVariantMap &values,
                QByteArray *out, QString *error)
{
    const ScratchCopy copy(bytes);
    const QString path = copy.path();
    if (!copy.isValid()) {
        if (error->isEmpty())
            *error = QStringLiteral("no scratch folder");
        return false;
    }
    {
        QSettings scratch(path, QSettings::IniFormat);
        if (codec)
            scratch.setIniCodec(codec);
        if (!group.isEmpty())
            scratch.beginGroup(group);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            put(scratch, it.key(), it.value());
        scratch.sync();
        if (scratch.status() != QSettings::NoError) {
            *error = scratch.status() == QSettings::FormatError ? QStringLiteral("format error")
                                                                : QStringLiteral("scratch copy not written");
            return false;
        }
    }
    out->clear();
    if (!readWhole(path, out)) {
        *error = QStringLiteral("scratch copy not read");
        return false;
    }
    return true;
}

// Whether `after` holds what `before` held with `values` set: the model a
// change must meet, key by key.
bool meets(const QVariantMap &before, const QVariantMap &values, const QVariantMap &after)
{
    QVariantMap wanted = before;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isValid())
            wanted.insert(it.key(), it.value());
        else
            wanted.remove(it.key());
    }
    if (wanted.keys() != after.keys())
        return false;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!sameValue(it.value(), after.value(it.key())))
            return false;
    }
    return true;
}

// Whether the settings object reads the values.
bool holds(QSettings &settings, const QVariantMap &values)
{
    const bool fallbacks = settings.fallbacksEnabled();
    settings.setFallbacksEnabled(false);
    bool all = true;
    for (auto it = values.cbegin(); it != values.cend() && all; ++it) {
        all = it.value().isValid() ? settings.contains(it.key()) && sameValue(settings.value(it.key()), it.value())
                                   : !settings.contains(it.key());
    }
    settings.setFallbacksEnabled(fallbacks);
    return all;
}

// Qt reads a settings file again only when its size or time differs from
// what it saw last; a rewrite of the same size within the same millisecond
// is moved a millisecond on.
void markChanged(const QString &path, qint64 oldSize, const QDateTime &oldTime)
{
    const QFileInfo now(path);
    if (now.size() != oldSize || now.lastModified() != oldTime)
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
}

QVariantMap prefixed(const QString &group, const QVariantMap &values)
{
    if (group.isEmpty())
        return values;
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.insert(group + QLatin1Char('/') + it.key(), it.value());
    return out;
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

// Every state a kill or a refusing disk can leave is the old file or the
// new one: the new settings are written whole to a sibling file, which is
// renamed over the old one; Qt itself never writes the file here.
bool SettingsWriter::change(QSettings &settings, const QVariantMap &values)
{
    if (!isIniFile(settings)) {
        const bool fallbacks = settings.fallbacksEnabled();
        settings.setFallbacksEnabled(false);
        QVariantMap old;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            old.insert(it.key(), settings.value(it.key()));
        settings.setFallbacksEnabled(fallbacks);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            put(settings, it.key(), it.value());
        if (commit(settings))
            return true;
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            put(settings, it.key(), it.value());
        commit(settings);
        return false;
    }

    // What the object still holds unwritten goes the ordinary way first,
    // and the object reads what is on disk.
    settings.sync();
    const QString path = settings.fileName();
    QString error;
    bool written = false;
    // A first setting makes its folder, as Qt's own write would.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Qt's own writers of the file take the same lock.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.lock()) {
            error = QStringLiteral("no lock");
        } else {
            const QFileInfo old(path);
            const qint64 oldSize = old.exists() ? old.size() : -1;
            const QDateTime oldTime = old.lastModified();
            QByteArray bytes;
            QByteArray changed;
            if (!readWhole(path, &bytes))
                error = QStringLiteral("not readable");
            else if (SettingsWriter::changedBytes(bytes, prefixed(settings.group(), values), &changed, &error,
                                                  settings.iniCodec())
                     && WholeFileWriter::write(path, changed, &error)) {
                written = true;
                markChanged(path, oldSize, oldTime);
            }
        }
    }
    if (!written) {
        qWarning().noquote() << "settings not written:" << path << "(" + error + ")";
        return false;
    }
    settings.sync();
    if (!holds(settings, values)) {
        qWarning().noquote() << "settings written but not read back:" << path;
        return false;
    }
    return true;
}

QVariantMap SettingsWriter::valuesOf(const QByteArray &bytes, QTextCodec *codec, QSettings::Status *status)
{
    const ScratchCopy copy(bytes);
    const QString path = copy.path();
    if (!copy.isValid()) {
        if (status)
            *status = QSettings::AccessError;
        return {};
    }
    QSettings settings(path, QSettings::IniFormat);
    if (codec)
        settings.setIniCodec(codec);
    const QVariantMap values = ownValues(settings);
    // Known once the file was read.
    if (status)
        *status = settings.status();
    return values;
}

// Qt writes the file anew from what it parsed, which is not always what a
// reader of the old bytes saw (two spellings of one key, a key of slashes):
// then the old bytes are kept and the keys set in a section added at the
// end, which a reader takes over earlier ones. Either result is read back
// against the model before it counts.
bool SettingsWriter::changedBytes(const QByteArray &bytes, const QVariantMap &values, QByteArray *out, QString *why,
                                  QTextCodec *codec)
{
    QString error;
    QSettings::Status status = QSettings::NoError;
    const QVariantMap before = valuesOf(bytes, codec, &status);
    if (status != QSettings::NoError) {
        if (why)
            *why = QStringLiteral("the file cannot be read");
        return false;
    }
    QByteArray rewritten;
    if (withValues(bytes, codec, QString(), values, &rewritten, &error)
        && meets(before, values, valuesOf(rewritten, codec))) {
        *out = rewritten;
        return true;
    }
    bool removes = false;
    for (const QVariant &v : values)
        removes = removes || !v.isValid();
    QByteArray added;
    if (!removes && withValues(QByteArray(), codec, QString(), values, &added, &error)) {
        QByteArray appended = bytes;
        if (!appended.isEmpty() && !appended.endsWith('\n'))
            appended += '\n';
        appended += added;
        if (meets(before, values, valuesOf(appended, codec))) {
            *out = appended;
            return true;
        }
    }
    if (why)
        *why = error.isEmpty() ? QStringLiteral("the change would alter other keys") : error;
    return false;
}
