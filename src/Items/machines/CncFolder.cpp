#include "CncFolder.h"

#include "SettingsWriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString key(int number)
{
    return QStringLiteral("wb%1").arg(number);
}

} // namespace

QString CncFolder::path()
{
    const QString folder = QDir::homePath() + QStringLiteral("/cnc");
    if (!QDir(folder).exists())
        QDir::home().mkdir(QStringLiteral("cnc"));
    return folder;
}

QString CncFolder::programPath(const QString &name)
{
    QString file = name;
    if (!file.endsWith(QLatin1String(".wb")))
        file += QLatin1String(".wb");
    return path() + QLatin1Char('/') + file;
}

bool CncFolder::isProgramName(const QString &name)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,10}(\\.wb)?$"));
    return number.match(name).hasMatch();
}

int CncFolder::nextFreeNumber()
{
    const QStringList files = QDir(path()).entryList(QStringList{QStringLiteral("*.wb")}, QDir::Files);
    if (files.isEmpty())
        return 0;
    int largest = 0;
    for (const QString &f : files) {
        if (!f.endsWith(QLatin1String(".wb")))
            continue;
        largest = qMax(largest, f.left(f.size() - 3).toInt());
    }
    return largest + 1;
}

QString CncFolder::iniPath()
{
    return path() + QStringLiteral("/index.ini");
}

QString CncFolder::fileName(int number)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(key(number)).toString();
}

void CncFolder::setFileName(int number, const QString &text)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    SettingsWriter::change(ini, {{key(number), text}});
}

void CncFolder::removeFileName(int number)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    SettingsWriter::change(ini, {{key(number), QVariant()}});
}
