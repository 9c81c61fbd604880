#include "AutoStart.h"

#include "WholeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {
#ifdef Q_OS_WIN
const char kRunKey[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunKeyWow[] = "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kValueName[] = "orvo";

QString quoted(const QString& program)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
}
#else
// Undoes the escapes of a Desktop Entry string value.
QString unescapeString(const QString& value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += n; break;
        }
    }
    return out;
}
#endif
}

QString AutoStart::programPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

QString AutoStart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/orvo.desktop");
}

QString AutoStart::execValue(const QString& program)
{
    QString arg;
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
        // Inside double quotes these four are escaped with a backslash, and
        // "%" is doubled so it is no field code.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            arg += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            arg += QLatin1Char('%');
        arg += c;
    }
    // The string value's own escaping comes on top: every backslash doubled.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + arg + QLatin1Char('"');
}

QString AutoStart::execProgram(const QString& exec)
{
#ifdef Q_OS_WIN
    Q_UNUSED(exec);
    return QString();
#else
    const QString value = unescapeString(exec.trimmed());
    QString out;
    if (value.startsWith(QLatin1Char('"'))) {
        for (int i = 1; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                out += value.at(++i);
            } else if (c == QLatin1Char('"')) {
                return i + 1 == value.size() || value.at(i + 1) == QLatin1Char(' ') ? out : QString();
            } else if (c == QLatin1Char('%') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('%')) {
                out += c;
                ++i;
            } else {
                out += c;
            }
        }
        return QString();
    }
    const int space = value.indexOf(QLatin1Char(' '));
    out = space < 0 ? value : value.left(space);
    return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
#endif
}

#ifdef Q_OS_WIN
bool AutoStart::isRegistered(const QString& program)
{
    QString value = QSettings(QLatin1String(kRunKeyWow), QSettings::NativeFormat).value(QLatin1String(kValueName)).toString();
    if (value.isEmpty())
        value = QSettings(QLatin1String(kRunKey), QSettings::NativeFormat).value(QLatin1String(kValueName)).toString();
    return value == quoted(program);
}

bool AutoStart::registerProgram(const QString& program)
{
    bool ok = true;
    for (const char* key : {kRunKey, kRunKeyWow}) {
        QSettings run(QLatin1String(key), QSettings::NativeFormat);
        run.setValue(QLatin1String(kValueName), quoted(program));
        run.sync();
        ok = ok && run.status() == QSettings::NoError;
    }
    return ok;
}

bool AutoStart::unregister()
{
    bool ok = true;
    for (const char* key : {kRunKey, kRunKeyWow}) {
        QSettings run(QLatin1String(key), QSettings::NativeFormat);
        run.remove(QLatin1String(kValueName));
        run.sync();
        ok = ok && run.status() == QSettings::NoError;
    }
    return ok;
}
#else
bool AutoStart::isRegistered(const QString& program)
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Exec"))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
                return !program.isEmpty() && execProgram(line.mid(eq + 1)) == program;
        }
    }
    return false;
}

bool AutoStart::registerProgram(const QString& program)
{
    const QString exec = execValue(program);
    if (exec.isEmpty() || program.isEmpty())
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Orvo\n"
        << "Exec=" << exec << '\n'
        << "Terminal=false\n";
    out.flush();
    return WholeFileWriter::commit(file);
}

bool AutoStart::unregister()
{
    QFile file(entryPath());
    return !file.exists() || file.remove();
}
#endif
