#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

// Writes one received file through two buffers, so the protocol thread never
// waits on the disk. pushData, startFile, resumeFile and requestStop are called
// from the protocol thread; run() drains the buffers in append mode.
class WriteFileThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int BufferSize = 131072;
    static constexpr int QueueThreshold = 32767; // a buffer above this goes to disk

    explicit WriteFileThread(QObject* parent = nullptr);
    ~WriteFileThread() override;

    // Starts a new file, truncated; a file still open is closed first.
    void startFile(const QString& path, quint32 size);
    // Goes on appending to the current file after a stop (data came up short).
    void resumeFile();
    // False while both buffers wait for the disk.
    bool pushData(const QByteArray& chunk);
    // Write what is held, close the file, then emit signal_stop.
    void requestStop();
    // Drops the current file's data and closes it (the transfer ended early).
    void cancelFile();
    void abortWriting();
    // Holding keeps queued buffers in memory (used to test flow control).
    void setHeld(bool held);

    // Valid after signal_stop: bytes on disk and their checksum (standard
    // CRC-16/MODBUS value; computed only when the size matches).
    quint32 writtenBytes() const;
    quint16 writtenChecksum() const;
    bool hasFailed() const { return m_failed; }

signals:
    void signal_stop();
    void signal_error();

protected:
    void run() override;

private:
    void resetLocked();
    void fail(const QString& message);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    char* m_buffers[2];
    int m_fill[2] = {0, 0};
    int m_fillIndex = 0;
    QList<int> m_queue;
    int m_writingIndex = -1;
    bool m_fileOpen = false;
    QString m_target;
    quint64 m_generation = 0;
    bool m_truncate = false;
    quint32 m_fileSize = 0;
    quint32 m_written = 0;
    quint16 m_checksum = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_failed{false};
};
