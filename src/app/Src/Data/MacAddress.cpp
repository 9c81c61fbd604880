#include "MacAddress.h"

#include <QStringList>

QString macBytesToText(const unsigned char *mac)
{
    if (!mac)
        return QString();
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << QStringLiteral("%1").arg(uint(mac[i]), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

QByteArray macTextToBytes(const QString &text)
{
    QByteArray out;
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const qulonglong v = part.toULongLong(&ok, 16);
        out.append(char(ok ? (v & 0xFF) : 0));
    }
    return out;
}

QString ipBytesToText(const unsigned char *ip)
{
    if (!ip)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

quint64 macToDeviceId(const unsigned char *mac)
{
    quint64 id = 0x01;
    for (int i = 0; i < 6; ++i)
        id |= quint64(mac[i]) << (16 + 8 * i);
    return id;
}

quint16 readLE16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | (u[1] << 8));
}

quint64 readLE64(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | u[i];
    return v;
}
