#include "AddressValidation.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("AddressValidation", source);
}

// Four dotted octets of at most three digits each; false otherwise. An
// octet's value may still be above 255 (the callers word that error).
bool octets(const QString& value, int out[4])
{
    static const QRegularExpression dotted(QStringLiteral("\\A[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\z"));
    if (!dotted.match(value).hasMatch())
        return false;
    const QStringList parts = value.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        out[i] = parts.at(i).toInt();
    return true;
}

bool allBytes(const int o[4])
{
    for (int i = 0; i < 4; ++i)
        if (o[i] > 255)
            return false;
    return true;
}

quint32 value32(const int o[4])
{
    return (quint32(o[0] & 0xFF) << 24) | (quint32(o[1] & 0xFF) << 16) | (quint32(o[2] & 0xFF) << 8)
           | quint32(o[3] & 0xFF);
}

bool hostLike(const QString& value)
{
    int o[4];
    return octets(value, o) && o[0] >= 1 && o[0] <= 223 && o[1] <= 255 && o[2] <= 255 && o[3] >= 1
           && o[3] <= 254;
}

} // namespace

QString validateAddress(int kind, const QString& address, const QString& mask, const QString& gateway,
                        const QString& dns)
{
    switch (kind) {
    case 0:
        return hostLike(address) ? QString() : text("Invaild IP.");
    case 1: {
        int m[4];
        if (!octets(mask, m) || !allBytes(m))
            return text("Invaild subnet mask.");
        QString bits;
        for (int i = 0; i < 4; ++i)
            bits += QString::number(m[i], 2).rightJustified(8, QLatin1Char('0'));
        if (bits.contains(QLatin1String("01")))
            return text("Invaild subnet mask.");
        if (m[0] != 255)
            return text("The subnet mask is invalid for the specified IP.");
        int a[4] = {0, 0, 0, 0};
        octets(address, a);
        const quint32 A = value32(a);
        const quint32 M = value32(m);
        if ((A & ~M) == 0)
            return text("The combination of IP address and subnet mask is invalid. All of the bytes in the host "
                        "address section of the IP address are set to 0. Please enter a valid IP address and "
                        "subnet mask combination.");
        if ((A | M) == 0xFFFFFFFFu)
            return text("The combination of IP address and subnet mask is invalid. All of the bytes in the host "
                        "address section of the IP address are set to 1. Please enter a valid IP address and "
                        "subnet mask combination.");
        return QString();
    }
    case 2: {
        int g[4];
        if (!octets(gateway, g) || !allBytes(g))
            return text("Invalid gateway.");
        int a[4] = {0, 0, 0, 0};
        int m[4] = {0, 0, 0, 0};
        octets(address, a);
        octets(mask, m);
        const quint32 A = value32(a);
        const quint32 G = value32(g);
        const quint32 M = value32(m);
        if (G != A && g[3] != 0 && g[3] != 255 && ((G ^ A) & M) == 0)
            return QString();
        return text("The gateway is invalid for the specified IP.");
    }
    case 3:
        return hostLike(dns) ? QString() : text("Invalid DNS.");
    default:
        break;
    }
    return QString();
}
