#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class KmFileCopier;

// Runs one file copy at a time off the GUI thread.
class FileRWThread : public QThread
{
    Q_OBJECT
public:
    explicit FileRWThread(QObject *parent = nullptr);
    ~FileRWThread() override;

    void startCopy(const QString &src, const QString &dst);
    void stopCopy();
    int result() const { return lastResult; }
    qint64 copiedBytes() const;
    void reset();

protected:
    void run() override;

private:
    std::atomic<bool> pending{false};
    QString srcPath;
    QString dstPath;
    std::atomic<int> lastResult{0};
    std::atomic<KmFileCopier *> copier{nullptr};
    std::unique_ptr<KmFileCopier> ownedCopier;
};
