#include "WholeFileWriter.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
}

bool WholeFileWriter::write(const QString &path, const QByteArray &bytes, QString *error,
                            QIODevice::OpenMode extraMode)
{
    return write(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); }, error, extraMode);
}

bool WholeFileWriter::write(const QString &path, const Fill &fill, QString *error, QIODevice::OpenMode extraMode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | extraMode)) {
        setError(error, file.errorString());
        return false;
    }
    if (!fill(file)) {
        // The device's own reason, where it has one.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        setError(error, reason.isEmpty() ? QStringLiteral("Write failed") : reason);
        return false;
    }
    return commit(file, error);
}

bool WholeFileWriter::commit(QSaveFile &file, QString *error)
{
    // QSaveFile's own commit flushes what is still buffered but does not
    // look at the result: bytes the disk refuses there would be dropped and
    // the short file put in place. They are flushed here first.
    if (!file.flush()) {
        setError(error, file.errorString());
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    setError(error, file.errorString());
    return false;
}

bool WholeFileWriter::append(const QString &path, const QByteArray &bytes, QString *error,
                             QIODevice::OpenMode extraMode)
{
    QFile file(path);
    const bool existed = file.exists();
    // Unbuffered: a write the disk takes only in part says so at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered | extraMode)) {
        setError(error, file.errorString());
        return false;
    }
    const qint64 oldLength = file.size();
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    setError(error, file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Write failed"));
    file.close();
    if (existed ? !file.resize(oldLength) : !file.remove())
        qWarning().noquote() << "file not cut back after a failed append:" << path;
    return false;
}

bool WholeFileWriter::writeText(const QString &path, const QString &text, QString *error)
{
    return write(
        path,
        [&text](QIODevice &device) {
            QTextStream out(&device);
            out << text;
            out.flush();
            return out.status() == QTextStream::Ok;
        },
        error, QIODevice::Text);
}
