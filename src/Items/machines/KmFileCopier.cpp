/*
 * Checks source and target, then streams the source into a QSaveFile that takes the target's place
 * at commit; replaceFile runs the same copy on a private instance.
 */
#include "KmFileCopier.h"

#include "WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString KmFileCopier::targetName(const QString &dst)
{
    const int dot = dst.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dst.indexOf(QLatin1Char('/'), dot) >= 0)
        return dst;
    // Only a dot in the last path component counts: "/a/X.PAT" becomes "/a/X.pat", while
    // "/a.B/FILE" stays as it is.
    return dst.left(dot) + dst.mid(dot).toLower();
}

int KmFileCopier::copyFile(const QString &src, const QString &dst)
{
    stopRequested = false;
    copied = 0;
    const QString target = targetName(dst);
    if (!QFile::exists(src))
        return SourceMissing;
    // Only a plain file can be replaced.
    const QFileInfo existing(target);
    if (existing.exists() && (!existing.isFile() || !QFileInfo(existing.path()).isWritable()))
        return TargetNotRemovable;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return SourceNotReadable;
    QSaveFile out(target);
    // Without the fallback, open fails when no temporary file can be made, rather than writing
    // straight into the target.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return TargetNotWritable;
    const qint64 total = in.size();
    qint64 remaining = total;
    // A 10000-byte source takes chunks of 4096, 4096 and 1808; an empty one skips the loop and
    // commits an empty target.
    while (!stopRequested && remaining > 0) {
        const QByteArray chunk = in.read(qMin<qint64>(remaining, 4096));
        // A source that ends early would never reach its size.
        if (chunk.isEmpty()) {
            // After cancelWriting, commit discards the temporary file.
            out.cancelWriting();
            out.commit();
            return ReadFailed;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            out.commit();
            return TargetNotWritable;
        }
        remaining -= chunk.size();
        copied += chunk.size();
    }
    if (stopRequested) {
        out.cancelWriting();
        out.commit();
        return Stopped;
    }
    return WholeFileWriter::commit(out) ? Copied : TargetNotWritable;
}

int KmFileCopier::replaceFile(const QString &src, const QString &dst)
{
    KmFileCopier copier;
    return copier.copyFile(src, dst);
}
