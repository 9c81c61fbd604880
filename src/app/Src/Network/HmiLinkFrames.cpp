#include "HmiLinkFrames.h"

#include <QtEndian>

QList<QByteArray> HmiLinkFrames::take(QByteArray& buffer)
{
    QList<QByteArray> frames;
    for (;;) {
        const int start = buffer.indexOf(char(0xF0));
        if (start < 0) {
            buffer.clear();
            return frames;
        }
        buffer.remove(0, start);
        if (buffer.size() < Overhead)
            return frames;
        const quint32 n = qFromBigEndian<quint32>(buffer.constData() + 4);
        if (n > MaxBody) {
            buffer.remove(0, 1);
            continue;
        }
        if (quint32(buffer.size()) < n + Overhead)
            return frames;
        if (quint8(buffer.at(int(n) + HeaderSize)) != 0xF1) {
            buffer.remove(0, 1);
            continue;
        }
        frames << buffer.left(int(n) + Overhead);
        buffer.remove(0, int(n) + Overhead);
    }
}

QByteArray HmiLinkFrames::build(quint8 command, quint16 count, const QByteArray& body)
{
    QByteArray f(HeaderSize, '\0');
    f[0] = char(0xF0);
    f[1] = char(command);
    qToBigEndian<quint16>(count, f.data() + 2);
    qToBigEndian<quint32>(quint32(body.size()), f.data() + 4);
    f += body;
    f += char(0xF1);
    return f;
}

quint16 HmiLinkFrames::count(const QByteArray& frame)
{
    return frame.size() >= 4 ? qFromBigEndian<quint16>(frame.constData() + 2) : 0;
}

QByteArray HmiLinkFrames::body(const QByteArray& frame)
{
    return frame.size() >= Overhead ? frame.mid(HeaderSize, frame.size() - Overhead) : QByteArray();
}

QList<quint64> HmiLinkFrames::deviceIds(const QByteArray& frame)
{
    const QByteArray b = body(frame);
    QList<quint64> ids;
    const int n = count(frame);
    for (int i = 0; i < n && (i + 1) * 8 <= b.size(); ++i)
        ids << qFromLittleEndian<quint64>(b.constData() + 8 * i);
    return ids;
}

QString HmiLinkFrames::sceneName(const QByteArray& frame)
{
    QByteArray b = body(frame).left(MaxSceneName);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return QString::fromUtf8(b);
}
