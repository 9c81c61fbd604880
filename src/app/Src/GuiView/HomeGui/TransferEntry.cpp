#include "TransferEntry.h"

#include "ClientSession.h"

#include <QFileInfo>

TransferEntry TransferEntry::parse(const QString& entry)
{
    TransferEntry e;
    const int cut = entry.lastIndexOf(QLatin1Char('='));
    if (cut < 0) {
        e.url = QUrl::fromEncoded(entry.toLocal8Bit());
        return e;
    }
    e.url = QUrl::fromEncoded(entry.left(cut).toLocal8Bit());
    e.name = entry.mid(cut + 1);
    return e;
}

bool TransferEntry::isBareName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QChar(0)) && QFileInfo(name).fileName() == name;
}

QString TransferEntry::withMappedHost(const QString& entry)
{
    const int cut = entry.lastIndexOf(QLatin1Char('='));
    if (cut < 0)
        return entry;
    QUrl url = QUrl::fromEncoded(entry.left(cut).toLocal8Bit());
    const QString mapped = mapIpv4ToIpv6(url.host());
    if (mapped.isEmpty() || mapped == url.host())
        return entry;
    url.setHost(mapped);
    return QString::fromLatin1(url.toEncoded()) + entry.mid(cut);
}
