#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

// Reads a pattern file in blocks of one page of rows and keeps each block
// as lower-case hexadecimal text (one character per cell, high half-byte
// first), so the first page shows before a large file is read through.
// The first block is read by the caller of startReading, the rest by the
// thread. Every access to the block table holds the reader's mutex.
//
// The thread is started by the first read and then waits for the next one
// until the reader is destroyed: starting a thread for every file costs
// the opening thread more than reading the first page. Use waitForRead(),
// not wait(), to wait for the end of a read.
class KMReadFileThread : public QThread
{
    Q_OBJECT
public:
    explicit KMReadFileThread(QObject *parent = nullptr);
    ~KMReadFileThread() override;

    // Stops a read in progress and waits for it, then reads `path`.
    void startReading(const QString &path, int pageRows);
    // The same for a file the caller has opened for reading already.
    void startReading(std::unique_ptr<QFile> opened, int pageRows);
    void stopReading();
    // Waits until the thread has read the rest of the file (or was stopped).
    void waitForRead();

    QByteArray block(int row) const;
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void clearBlocks();
    bool isReading() const { return running; }

protected:
    void run() override;

private:
    bool openPattern();
    bool readNextBlock();

    std::atomic<bool> running{false};
    // Used by startReading until it hands the read over, then by the thread.
    std::unique_ptr<QFile> file;
    int nextBlock = 0;
    int pageRows = 1;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    mutable QMutex mutex;
    QHash<int, QByteArray> blocks;

    // Hand-over between startReading and the thread.
    QMutex control;
    QWaitCondition handedOver;
    QWaitCondition idle;
    bool pending = false;
    bool busy = false;
    bool quitting = false;
    // The previous file's blocks, released by the thread rather than by the
    // opening thread.
    QHash<int, QByteArray> discarded;
};
