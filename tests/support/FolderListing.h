#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// Every entry below a folder, one line each with its kind, size, change time
// and bytes (a link's target), sorted: two listings are equal only when
// nothing below the folder was made, removed or changed. Links are listed,
// not followed.
class FolderListing
{
public:
    static QStringList of(const QString &folder)
    {
        QStringList out;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            lstat(QFile::encodeName(path).constData(), &st);
            QByteArray bytes;
            if (S_ISREG(st.st_mode)) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    bytes = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
            } else if (S_ISLNK(st.st_mode)) {
                bytes = QFile::symLinkTarget(path).toUtf8();
            }
            out << QStringLiteral("%1 %2 %3 %4.%5 %6")
                       .arg(path.mid(folder.size()))
                       .arg(st.st_mode, 0, 8)
                       .arg(qint64(st.st_size))
                       .arg(qint64(st.st_mtim.tv_sec))
                       .arg(qint64(st.st_mtim.tv_nsec))
                       .arg(QString::fromUtf8(bytes));
        }
        out.sort();
        return out;
    }
};
