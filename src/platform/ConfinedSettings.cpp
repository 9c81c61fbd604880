#include "ConfinedSettings.h"

#include "ConfinedPath.h"
#include "ScratchCopy.h"
#include "SettingsWriter.h"

ConfinedSettings::ConfinedSettings(const QString &root, const QString &relative, qint64 maxBytes)
    : root(root), relative(relative), maxBytes(maxBytes)
{
    QByteArray bytes;
    bool missing = false;
    QString why;
    there = ConfinedPath::read(root, relative, maxBytes, &bytes, &missing, &why);
    if (!there && !missing)
        refused = why;
    load(bytes);
}

void ConfinedSettings::load(const QByteArray &bytes)
{
    parsed.reset();
    copy = std::make_unique<ScratchCopy>(bytes);
    // A copy that could not be written reads as an empty file.
    if (!copy->isValid())
        copy = std::make_unique<ScratchCopy>();
    parsed = std::make_unique<QSettings>(copy->path(), QSettings::IniFormat);
    parsed->setFallbacksEnabled(false);
}

QVariant ConfinedSettings::value(const QString &key, const QVariant &fallback) const
{
    return parsed->value(key, fallback);
}

bool ConfinedSettings::change(const QVariantMap &values, QString *why)
{
    QByteArray bytes;
    bool missing = false;
    QString error;
    // The file as it is now, not as it was when first read.
    if (!ConfinedPath::read(root, relative, maxBytes, &bytes, &missing, &error) && !missing) {
        if (why)
            *why = error;
        return false;
    }
    QByteArray changed;
    if (!SettingsWriter::changedBytes(bytes, values, &changed, &error)) {
        if (why)
            *why = error;
        return false;
    }
    // Values the file already holds (a reader sees the same either way):
    // nothing is written, and no sync waits for the disk.
    if (!missing && SettingsWriter::valuesOf(changed) == SettingsWriter::valuesOf(bytes)) {
        there = true;
        refused.clear();
        load(bytes);
        return true;
    }
    if (!ConfinedPath::replace(root, relative, changed, &error)) {
        if (why)
            *why = error;
        return false;
    }
    there = true;
    refused.clear();
    load(changed);
    return true;
}

ConfinedSettings::~ConfinedSettings() = default;
