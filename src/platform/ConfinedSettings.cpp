#include "ConfinedSettings.h"

#include "ConfinedPath.h"
#include "SettingsWriter.h"
#include "WholeFileWriter.h"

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
    // A new name per load: Qt answers a second reader of a path from memory.
    const QString path = scratch.filePath(QStringLiteral("%1.ini").arg(++loads));
    QString error;
    if (!scratch.isValid() || !WholeFileWriter::write(path, bytes, &error)) {
        parsed = std::make_unique<QSettings>(scratch.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
        return;
    }
    parsed = std::make_unique<QSettings>(path, QSettings::IniFormat);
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
    if (!SettingsWriter::changedBytes(bytes, values, &changed, &error)
        || !ConfinedPath::replace(root, relative, changed, &error)) {
        if (why)
            *why = error;
        return false;
    }
    there = true;
    refused.clear();
    load(changed);
    return true;
}
