#include "OutsideListing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

QStringList OutsideListing::of(const QString &folder)
{
    QStringList lines;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString dir = pending.takeFirst();
        const QStringList names =
            QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &n : names) {
            const QString path = dir + QLatin1Char('/') + n;
            struct stat st;
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                continue;
            QString line = path.mid(folder.size() + 1) + QLatin1Char(' ');
            if (S_ISDIR(st.st_mode)) {
                line += QStringLiteral("folder");
                pending << path;
            } else if (S_ISLNK(st.st_mode)) {
                line += QStringLiteral("link to ") + QFile::symLinkTarget(path);
            } else if (S_ISREG(st.st_mode)) {
                QFile f(path);
                QCryptographicHash hash(QCryptographicHash::Sha1);
                if (f.open(QIODevice::ReadOnly))
                    hash.addData(&f);
                line += QStringLiteral("file %1 bytes %2").arg(st.st_size).arg(QString::fromLatin1(hash.result().toHex()));
            } else {
                line += QStringLiteral("other (mode %1)").arg(st.st_mode, 0, 8);
            }
            line += QStringLiteral(" changed %1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
            lines << line;
        }
    }
    return lines;
}

QStringList OutsideListing::changes(const QStringList &before, const QStringList &after)
{
    const QSet<QString> was(before.cbegin(), before.cend());
    const QSet<QString> is(after.cbegin(), after.cend());
    QStringList out;
    for (const QString &l : before)
        if (!is.contains(l))
            out << QStringLiteral("- ") + l;
    for (const QString &l : after)
        if (!was.contains(l))
            out << QStringLiteral("+ ") + l;
    return out;
}
