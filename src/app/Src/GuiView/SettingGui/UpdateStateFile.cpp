#include "UpdateStateFile.h"

#include <QDataStream>

UpdateStateFile::State UpdateStateFile::read(const QByteArray &bytes)
{
    State state;
    QDataStream in(bytes);
    qint32 version = 0;
    qint32 count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok)
        return state;
    state.read = true;
    state.version = quint32(version);
    // Each name takes at least its four length bytes: no count read from
    // the file runs the loop further than the bytes go.
    for (qint32 i = 0; i < count && !in.atEnd(); ++i) {
        QString name;
        in >> name;
        if (in.status() != QDataStream::Ok)
            break;
        state.names << name;
    }
    return state;
}

QByteArray UpdateStateFile::write(quint32 version, const QStringList &names)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(version) << qint32(names.size());
    for (const QString &n : names)
        out << n;
    return bytes;
}
