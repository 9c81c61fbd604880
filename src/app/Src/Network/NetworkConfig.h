#pragma once

#include <QString>

class QDomNode;

// Cloud link settings: built-in defaults, overwritten key by key from
// "network.config" once at start.
class NetworkConfig
{
public:
    // Defaults; the program uses the single instance below.
    NetworkConfig();

    static NetworkConfig* getInstance();

    // Reads "network.config" from the current directory.
    void load();
    void loadFile(const QString& fileName);
    void parse(const QDomNode& root);

    QString ServerName;
    quint16 ServerPort;
    QString ServerNameTest;
    quint16 ServerPortTest;
    quint16 MaxPacketRetryTimes;
    quint32 MaxPacketRetryTimeInterval;
    quint32 MaxPacketSize;
    quint16 MaxTimeInterval;
    quint32 MaxHeartBeatTimeInterval;
    quint8 IsTestMode;
    // Update endpoint ("…/version_orvo_win/") and the base64 of the raw
    // Ed25519 key its version description is signed with; no update check
    // runs unless both are set.
    QString UpdateBaseUrl;
    QString UpdatePublicKey;
};
