#pragma once

#include <QFileInfo>
#include <QObject>

// Watches a folder (and the folders below it) and reports added and removed
// entries at once.
class FileWatcherNew : public QObject
{
    Q_OBJECT
public:
    FileWatcherNew(const QString& path, const QString& file, QObject* parent = nullptr);
    ~FileWatcherNew() override;

    QString folderPath() const { return m_folderPath; }

    virtual void onFileAdded(const QString& filename);
    virtual void onFileDeleted(const QString& filename);
    // Reports of the folder were lost; what it holds must be read again.
    virtual void onRescan();

signals:
    void fileAdded(const QString& filename);
    void fileDeleted(const QString& filename);
    void rescanNeeded();

private:
    QFileInfo m_secondFile;
    QString m_folderPath;
};
