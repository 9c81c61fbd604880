#include "SceneFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool SceneFileCheck::isUsable(const QString &fileName, qint64 maxBytes, QString *why)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(why, info.isSymLink() ? QStringLiteral("a link to nothing") : QStringLiteral("missing"));
    if (info.isSymLink()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        if (folder.isEmpty() || target.isEmpty() || !target.startsWith(folder + QLatin1Char('/')))
            return fail(why, QStringLiteral("a link out of the scene folder"));
    }
    // QFileInfo follows the link: only a regular file is a file here.
    if (!info.isFile())
        return fail(why, QStringLiteral("no regular file"));
    if (info.size() > maxBytes)
        return fail(why, QStringLiteral("too large"));
    return true;
}

bool SceneFileCheck::read(const QString &fileName, qint64 maxBytes, QByteArray *bytes, QString *why)
{
    if (!isUsable(fileName, maxBytes, why))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, file.errorString());
    // In blocks, and no more than allowed even if the file was swapped for
    // an endless one since the check.
    const qint64 limit = qMin(maxBytes, qint64(MaxResourceBytes));
    QByteArray all;
    all.reserve(int(qMin(file.size(), limit)));
    constexpr qint64 Block = 1024 * 1024;
    for (;;) {
        const QByteArray part = file.read(qMin(Block, limit - all.size() + 1));
        if (part.isEmpty())
            break;
        if (part.size() > limit - all.size())
            return fail(why, QStringLiteral("too large"));
        all += part;
    }
    if (file.error() != QFileDevice::NoError)
        return fail(why, file.errorString());
    *bytes = all;
    return true;
}

bool SceneFileCheck::folderUsable(const QString &folder, QString *why)
{
    const struct
    {
        const char *name;
        qint64 maxBytes;
    } files[] = {
        {"runtime.rcc", MaxResourceBytes},
        {"runtime.ini", MaxSettingsBytes},
        {"connect.ini", MaxSettingsBytes},
        {"connectForMonitor.ini", MaxSettingsBytes},
        // SQLite reads its own pages; only what the file is matters here.
        {"runtime.db", std::numeric_limits<qint64>::max()},
    };
    for (const auto &f : files) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(f.name);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        QString reason;
        if (!isUsable(path, f.maxBytes, &reason))
            return fail(why, QLatin1String(f.name) + QStringLiteral(": ") + reason);
    }
    return true;
}
