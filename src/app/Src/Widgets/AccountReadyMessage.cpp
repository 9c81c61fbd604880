#include "AccountReadyMessage.h"

#include <QtEndian>
#include <cstring>

QByteArray AccountReadyMessage::build(quint64 accountId, const QString& name)
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint64>(accountId, out.data());
    out.append(name.toUtf8());
    out.append('\0');
    return out;
}

bool AccountReadyMessage::parse(const QByteArray& data, quint64* accountId, QString* name)
{
    if (data.size() < 8)
        return false;
    char area[AreaSize];
    std::memset(area, 0, sizeof area);
    const int n = qMin(data.size(), AreaSize);
    std::memcpy(area, data.constData(), static_cast<size_t>(n));
    if (accountId)
        *accountId = qFromLittleEndian<quint64>(area);
    // The name ends at its NUL or at the end of the area, whichever is first;
    // the last byte of the area always stays a terminator.
    area[AreaSize - 1] = '\0';
    const char* text = area + 8;
    const size_t len = strnlen(text, static_cast<size_t>(qMin(n, AreaSize - 1) - 8));
    if (name)
        *name = QString::fromUtf8(text, static_cast<int>(len));
    return true;
}
