#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// Reads a pattern file in blocks of one page of rows and keeps each block
// as lower-case hexadecimal text (one character per cell, high half-byte
// first), so the first page shows before a large file is read through.
// The first block is read by the caller of startReading, the rest by the
// thread. Every access to the block table holds the reader's mutex.
class KMReadFileThread : public QThread
{
    Q_OBJECT
public:
    explicit KMReadFileThread(QObject *parent = nullptr);
    ~KMReadFileThread() override;

    // Stops a read in progress and waits for it, then reads `path`.
    void startReading(const QString &path, int pageRows);
    void stopReading();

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
    void finishReading();

    std::atomic<bool> running{false};
    // Used by startReading until the thread starts, then by the thread.
    QFile file;
    int nextBlock = 0;
    QString fileName;
    int pageRows = 1;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    mutable QMutex mutex;
    QHash<int, QByteArray> blocks;
};
