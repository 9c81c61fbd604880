#include "LanPanelStandin.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QStringList>

namespace {

quint16 le16(const QByteArray& b, int i)
{
    return quint16(quint8(b[i]) | (quint8(b[i + 1]) << 8));
}

quint32 le32(const QByteArray& b, int i)
{
    return quint32(le16(b, i)) | (quint32(le16(b, i + 2)) << 16);
}

QByteArray code(quint16 c)
{
    QByteArray out;
    out.append(char(c & 0xFF));
    out.append(char(c >> 8));
    return out;
}

} // namespace

LanPanelStandin::LanPanelStandin(const QHostAddress& address, quint16 port, Version version,
                                 const QString& folder, QObject* parent)
    : QObject(parent), m_version(version), m_folder(folder), m_prefix(version == Version::Long ? 66 : 8)
{
    m_socket.bind(address, port, QUdpSocket::DontShareAddress);
    connect(&m_socket, &QUdpSocket::readyRead, this, &LanPanelStandin::onReadyRead);
}

void LanPanelStandin::dropDatagram(int n)
{
    m_dropIn = n;
}

void LanPanelStandin::answerWithStatus(int n, quint8 status)
{
    m_statusIn = n;
    m_status = status;
}

bool LanPanelStandin::control(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    bool ok = false;
    if (parts.size() == 2 && parts[0] == QLatin1String("drop")) {
        dropDatagram(parts[1].toInt(&ok));
        return ok;
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("status")) {
        bool ok2 = false;
        answerWithStatus(parts[1].toInt(&ok), quint8(parts[2].toUInt(&ok2)));
        return ok && ok2;
    }
    return false;
}

void LanPanelStandin::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket.receiveDatagram();
        if (m_dropIn > 0 && --m_dropIn == 0) {
            ++dropped;
            continue;
        }
        frames.append(d.data());
        handle(d.data(), d.senderAddress(), quint16(d.senderPort()));
        emit frameReceived(d.data());
    }
}

void LanPanelStandin::reply(const QByteArray& request, const QByteArray& body, const QHostAddress& to,
                            quint16 port)
{
    QByteArray out;
    if (m_version == Version::Long) {
        out = request.left(66);
        out[0] = char(0xFF);
        out[1] = char(0xD5);
    } else {
        out = code(0xD3FF) + QByteArray(6, '\0');
    }
    m_socket.writeDatagram(out + body, to, port);
}

void LanPanelStandin::handle(const QByteArray& d, const QHostAddress& from, quint16 port)
{
    if (d.size() < 2)
        return;
    if (le16(d, 0) == 0xD0FF) {
        QByteArray out = code(0xD1FF) + QByteArray::fromHex("7f000001") + code(4636)
                         + QByteArray::fromHex("0200c0ffee01") + char(5) + QByteArray("Panel");
        if (m_version == Version::Short)
            out += char(4) + QByteArray("1.01");
        else if (m_version == Version::Long)
            out += char(5) + QByteArray("M1.01");
        m_socket.writeDatagram(out, from, port);
        return;
    }
    const quint16 prefixCode = m_version == Version::Long ? 0xD4FF : 0xD2FF;
    if (le16(d, 0) != prefixCode || d.size() < m_prefix + 2)
        return;
    const QByteArray body = d.mid(m_prefix);
    switch (le16(body, 0)) {
    case 0xD2FF: {
        const int at = m_version == Version::Long ? 8 : 9;
        if (body.size() > at)
            projectName = QString::fromUtf8(body.mid(at + 1, quint8(body[at])));
        reply(d, code(0xD3FF) + QByteArray(6, '\0'), from, port);
        return;
    }
    case 0xD4FF:
        ++transferEnds;
        reply(d, code(0xD5FF) + QByteArray(6, '\0'), from, port);
        emit transferEnded();
        return;
    case 0xD6FF:
        break;
    default:
        return;
    }
    if (body.size() < 9)
        return;
    const quint8 sub = quint8(body[2]);
    const quint32 packet = le32(body, 3);
    auto fileReply = [&](quint8 status, quint32 expected) {
        QByteArray b = code(0xD7FF);
        b += char(sub);
        b += char(status);
        for (int i = 0; i < 4; ++i)
            b += char((expected >> (8 * i)) & 0xFF);
        reply(d, b, from, port);
    };
    if (m_statusIn > 0 && --m_statusIn == 0) {
        fileReply(m_status, 0);
        return;
    }
    if (sub == 1) {
        const int n = le16(body, 7);
        const QString name = QString::fromUtf8(body.mid(9, n));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name == QLatin1String("..") || name == QLatin1String("."))
            return;
        QDir().mkpath(m_folder);
        m_file.close();
        m_file.setFileName(m_folder + QLatin1Char('/') + name);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        m_lastPacket = -1;
        fileReply(0, 0);
    } else if (sub == 2) {
        const int length = le16(body, 7);
        if (qint64(packet) == m_lastPacket) {
            fileReply(2, 0);
        } else if (qint64(packet) == m_lastPacket + 1 && body.size() >= 9 + length) {
            m_lastPacket = packet;
            m_file.write(body.mid(9, length));
            fileReply(0, 0);
        } else {
            fileReply(3, quint32(m_lastPacket + 1));
        }
    } else if (sub == 3) {
        m_file.close();
        fileReply(0, 0);
    }
}
