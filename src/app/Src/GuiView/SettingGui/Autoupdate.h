#pragma once

#include "VersionInfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FileDownload;
class ProgressDialog;
class QWidget;
class VersionCheck;

// Keeps the client current: checks the update endpoint once, asks the user
// about a newer version, downloads its files into "updateTemp" (resuming
// what an earlier run left), checks every file against the signed
// description and hands them to orvoupdate, which installs them after the
// client has quit.
class Autoupdate : public QObject
{
    Q_OBJECT
public:
    Autoupdate(bool showResults, QObject* parent);
    ~Autoupdate() override;

    // The program folder holding "updateTemp" and orvoupdate: the
    // application's own folder unless set otherwise.
    static void setProgramDir(const QString& dir);
    static QString programDir();
    // Program folder followed by "/updateTemp/", created for its owner only.
    static QString updateTempDir();
    // Absolute path of the updater in the program folder.
    static QString updaterPath();
    // Whether this program installs its updates: not when it is installed
    // system-wide, or its folder may not be written.
    static bool installable();

    // Both the endpoint and the key of its signature are set.
    bool isConfigured() const;
    ProgressDialog* progressPanel() const;

signals:
    void updateFinished();
    void newVersionChecked();
    void onlineUpdateStatus();

public slots:
    void run();
    void finishDownload();
    void error(const QString& text);
    void downloadProgress(qint64 received, qint64 total);
    void newVersion(const VersionInfo& info);
    void alreadyNewest();
    void checkVerError(const QString& text);
    void clearUpdateTempDirectory();
    void updateFile();
    void cancelDownload();

private:
    void startDownloads();
    void readPreDownloadInfo();
    void writePreDownloadInfo(const QString& name);
    // Where the version's file at index lies in "updateTemp": its URL's last
    // name, or "<index + 1>/<name>" when another file of the version ends in
    // the same name, so that each is kept and checked on its own.
    QString localName(int index) const;
    void showMessage(const QString& text);
    QWidget* parentWidget() const;

    // Owned; a child of the parent widget too, so it may go first.
    QPointer<ProgressDialog> progress;
    VersionCheck* versionCheck = nullptr;
    VersionInfo version;
    qint64 progressMax = 0;
    qint64 doneBytes = 0;
    QStringList doneFiles;
    QList<FileDownload*> downloadQueue;
    QHash<FileDownload*, QString> downloadNames;
    bool showResults = false;

    QString baseUrl;
    QByteArray publicKey;
    // Bytes of the running download so far.
    qint64 currentReceived = 0;
};
