#include "SettingsWriter.h"

#include <QDebug>
#include <QSettings>

namespace {
void put(QSettings &settings, const QString &key, const QVariant &value)
{
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}
} // namespace

bool SettingsWriter::commit(QSettings &settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qWarning().noquote() << "settings not written:" << settings.fileName()
                         << (settings.status() == QSettings::AccessError ? "(no access)" : "(format error)");
    return false;
}

bool SettingsWriter::change(QSettings &settings, const QVariantMap &values)
{
    QVariantMap old;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        old.insert(it.key(), settings.value(it.key()));
        put(settings, it.key(), it.value());
    }
    if (commit(settings))
        return true;
    // Qt keeps unwritten values for every later reader of the file.
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        put(settings, it.key(), it.value());
    return false;
}
