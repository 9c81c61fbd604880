#include "NetworkConfig.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QFile>
#include <QtDebug>

namespace {

// Product endpoint; deployments override it in "network.config".
// Reserved name that never resolves: nothing is sent anywhere until
// "network.config" names the service.
const char kDefaultServerName[] = "cloud.orvo.invalid";

// Decimal, no validity check: anything that is not a non-negative number
// reads as 0; callers keep the low bits they need.
quint64 toNumber(const QString& text)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 10);
    return ok ? v : 0;
}

} // namespace

NetworkConfig::NetworkConfig()
    : ServerName(QString::fromLatin1(kDefaultServerName)),
      ServerPort(8888),
      ServerNameTest(QString::fromLatin1(kDefaultServerName)),
      ServerPortTest(8888),
      MaxPacketRetryTimes(3),
      MaxPacketRetryTimeInterval(2000),
      MaxPacketSize(512),
      MaxTimeInterval(10),
      MaxHeartBeatTimeInterval(5000),
      IsTestMode(0)
{
}

NetworkConfig* NetworkConfig::getInstance()
{
    static NetworkConfig* instance = new NetworkConfig();
    return instance;
}

void NetworkConfig::load() { loadFile(QStringLiteral("network.config")); }

void NetworkConfig::loadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QDomDocument doc;
    QString error;
    int line = 0;
    if (!doc.setContent(&file, &error, &line)) {
        file.close();
        qWarning() << "network.config:" << error << "at line" << line;
        return;
    }
    file.close();
    parse(doc.documentElement());
}

void NetworkConfig::parse(const QDomNode& root)
{
    if (root.nodeName().compare(QLatin1String("orvoSettings"), Qt::CaseInsensitive) != 0)
        return;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment())
            continue;
        const QDomElement e = node.toElement();
        if (e.isNull() || e.tagName() != QLatin1String("setting"))
            continue;
        const QString key = e.attribute(QStringLiteral("key"));
        const QString value = e.attribute(QStringLiteral("value"));
        if (key.isEmpty() || value.isEmpty())
            continue;
        if (key == QLatin1String("ServerName"))
            ServerName = value;
        else if (key == QLatin1String("ServerPort"))
            ServerPort = quint16(toNumber(value));
        else if (key == QLatin1String("ServerNameTest"))
            ServerNameTest = value;
        else if (key == QLatin1String("ServerPortTest"))
            ServerPortTest = quint16(toNumber(value));
        else if (key == QLatin1String("MaxPacketRetryTimes"))
            MaxPacketRetryTimes = quint16(toNumber(value));
        else if (key == QLatin1String("MaxPacketRetryTimeInterval"))
            MaxPacketRetryTimeInterval = quint32(toNumber(value));
        else if (key == QLatin1String("MaxPacketSize"))
            MaxPacketSize = quint32(toNumber(value));
        else if (key == QLatin1String("MaxTimeInterval"))
            MaxTimeInterval = quint16(toNumber(value));
        else if (key == QLatin1String("MaxHeartBeatTimeInterval"))
            MaxHeartBeatTimeInterval = quint32(toNumber(value));
        else if (key == QLatin1String("IsTestMode"))
            IsTestMode = quint8(toNumber(value));
        else if (key == QLatin1String("UpdateBaseUrl"))
            UpdateBaseUrl = value;
        else if (key == QLatin1String("UpdatePublicKey"))
            UpdatePublicKey = value;
    }
}
