#pragma once

#include <QThread>

#include <functional>

// The send step of a winding download. This system has no transfer of the
// numbered copy to the machine, so the step reports failure unless a
// transfer is installed; then the PLC is told of no download that did not
// happen.
class SendCNCFileThread : public QThread
{
    Q_OBJECT

public:
    using Transfer = std::function<bool(const QString &copyPath, int tagId)>;

    explicit SendCNCFileThread(QObject *parent = nullptr);

    void startSend(const QString &path, int tagId);
    bool hasFailed() const { return m_failed; }

    // Runs in the send thread; null (the default) means no transfer.
    static void setTransfer(const Transfer &transfer);

protected:
    void run() override;

private:
    bool m_pending = false;
    QString m_filePath;
    int m_transferTagId = -1;
    bool m_failed = false;
};
