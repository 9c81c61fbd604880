#pragma once

#include "VersionInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class FileDownload;
class QDomElement;

// Fetches the update description and its detached signature, checks the
// signature, reads every version and tells whether the newest one is newer
// than the running client.
class VersionCheck : public QObject
{
    Q_OBJECT
public:
    VersionCheck(const QString& url, int currentVersion);
    ~VersionCheck() override;

    // Raw Ed25519 public key the description must be signed with; without
    // one every check fails.
    void setPublicKey(const QByteArray& key) { publicKey = key; }
    // Local copy of the description ("temp.xml" by default, relative to the
    // current directory); the signature is kept beside it with ".sig".
    void setSavePath(const QString& path) { savePath = path; }
    QString localPath() const { return savePath; }

    void check();

    static QList<VersionInfo> loadVersionFile(const QString& path);
    static QList<VersionInfo> loadVersionData(const QByteArray& data);
    static QList<VersionInfo> collectVersions(const QDomElement& element);
    static VersionInfo readVersionInfo(const QDomElement& element);
    static QString fileNameOfPath(const QString& path);

signals:
    void newVersion(const VersionInfo& info);
    void alreadyNewest();
    void error(const QString& text);

public slots:
    void fileDownloadFinish();

private slots:
    void signatureDownloadFinish();
    void signatureDownloadError();

private:
    void fail(const char* diagnostic);
    void removeLocalCopies();

    FileDownload* download = nullptr;
    FileDownload* signatureDownload = nullptr;
    QString url;
    QString savePath;
    QList<VersionInfo> versions;
    int currentVersion = 0;
    QByteArray publicKey;
    bool failed = false;
};
