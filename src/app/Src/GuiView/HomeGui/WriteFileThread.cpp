/*
 * Takes one received file from the protocol thread to disk through two buffers and reads it back
 * for its checksum. pushData copies into the buffer being filled and queues it when it holds
 * enough; run() writes queued buffers with the mutex released and hands them back empty. m_wake
 * tells the writer that the state has changed, and m_idle tells waiting callers that a write or an
 * open file has ended. A transfer calls startFile, then pushData, then requestStop and ends with
 * signal_stop; resumeFile goes on from there when data is short.
 */
#include "WriteFileThread.h"

#include "EntryUtils.h"
#include "LanTransferProtocol.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

WriteFileThread::WriteFileThread(QObject* parent) : QThread(parent)
{
    m_buffers[0] = new char[BufferSize];
    m_buffers[1] = new char[BufferSize];
}

WriteFileThread::~WriteFileThread()
{
    // run() leaves its loop only when it sees the abort, and a write may still be reading a
    // buffer, so the buffers can be freed only after wait() has returned.
    abortWriting();
    wait();
    delete[] m_buffers[0];
    delete[] m_buffers[1];
}

// Needs m_mutex held and no write under way; both callers first wait for m_writingIndex to fall
// below 0.
void WriteFileThread::resetLocked()
{
    m_fill[0] = m_fill[1] = 0;
    m_fillIndex = 0;
    m_queue.clear();
    m_written = 0;
    m_checksum = 0;
}

void WriteFileThread::startFile(const QString& path, quint32 size)
{
    {
        QMutexLocker lock(&m_mutex);
        // The buffer on its way to disk belongs to the old file.
        while (m_writingIndex >= 0)
            m_idle.wait(&m_mutex);
        resetLocked();
        m_target = path;
        m_fileSize = size;
        // A new number tells run() that its open file is out of date, even when the path is the
        // same.
        ++m_generation;
        m_truncate = true;
        m_stop = false;
        m_failed = false;
        m_running = true;
        m_wake.wakeAll();
    }
    if (!isRunning())
        start();
}

void WriteFileThread::resumeFile()
{
    QMutexLocker lock(&m_mutex);
    // Only startFile clears m_failed, so a failed file cannot be continued.
    if (m_failed)
        return;
    ++m_generation;
    m_truncate = false;
    m_stop = false;
    m_running = true;
    m_wake.wakeAll();
}

bool WriteFileThread::pushData(const QByteArray& chunk)
{
    QMutexLocker lock(&m_mutex);
    if (m_failed || !m_running)
        return false;
    if (m_queue.size() >= 2) {
        qDebug() << "Both buffer overflow!";
        return false;
    }
    // With fewer than two buffers queued the one being filled is free.
    const int index = m_fillIndex;
    // A chunk is taken whole or not at all, so after a false the caller can offer the same chunk
    // again.
    if (m_fill[index] + chunk.size() > BufferSize)
        return false;
    std::memcpy(m_buffers[index] + m_fill[index], chunk.constData(), size_t(chunk.size()));
    m_fill[index] += chunk.size();
    // A part-filled buffer is queued early when it completes the file: with a size of 40000 and
    // 33000 on disk, a fill of 7000 is enough. The sum is taken in 64 bits, so it cannot wrap.
    if (m_fill[index] > QueueThreshold || quint64(m_written) + m_fill[0] + m_fill[1] >= m_fileSize) {
        m_queue.append(index);
        m_fillIndex = 1 - index;
        m_wake.wakeAll();
    }
    return true;
}

void WriteFileThread::requestStop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_wake.wakeAll();
}

void WriteFileThread::cancelFile()
{
    QMutexLocker lock(&m_mutex);
    // Emptying the queue during a write would leave run() removing an entry that is no longer
    // there.
    while (m_writingIndex >= 0)
        m_idle.wait(&m_mutex);
    resetLocked();
    ++m_generation;
    m_stop = false;
    m_running = false;
    m_wake.wakeAll();
    // Returns once run() has closed the file. The timed wait looks at isRunning() again, so a
    // thread that has ended cannot hold the caller.
    while (m_fileOpen && isRunning())
        m_idle.wait(&m_mutex, 100);
}

void WriteFileThread::abortWriting()
{
    QMutexLocker lock(&m_mutex);
    m_abort = true;
    m_wake.wakeAll();
}

void WriteFileThread::setHeld(bool held)
{
    QMutexLocker lock(&m_mutex);
    m_held = held;
    m_wake.wakeAll();
}

quint32 WriteFileThread::writtenBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

quint16 WriteFileThread::writtenChecksum() const
{
    QMutexLocker lock(&m_mutex);
    return m_checksum;
}

void WriteFileThread::run()
{
    QFile file;
    quint64 openGeneration = 0;
    bool haveFile = false;
    QMutexLocker lock(&m_mutex);
    // Call with the lock held. It is released around the signal so that a directly connected slot
    // can call back into this object, for example startFile.
    auto fail = [&](const QString& message) {
        qWarning().noquote() << message;
        file.close();
        haveFile = false;
        m_fileOpen = false;
        m_idle.wakeAll();
        m_failed = true;
        m_running = false;
        lock.unlock();
        emit signal_error();
        lock.relock();
    };
    while (!m_abort) {
        if (!m_running) {
            if (haveFile) {
                file.close();
                haveFile = false;
                m_fileOpen = false;
                m_idle.wakeAll();
            }
            m_wake.wait(&m_mutex);
            continue;
        }
        if (!haveFile || openGeneration != m_generation) {
            file.close();
            const QFileInfo info(m_target);
            if (!QDir().mkpath(info.absolutePath())) {
                fail(QStringLiteral("Work dir err!"));
                continue;
            }
            file.setFileName(m_target);
            // Received names never lead out of the folder through a link.
            const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
                                             | (m_truncate ? QIODevice::Truncate : QIODevice::Append);
            if (info.isSymLink() || !file.open(mode)) {
                fail(QStringLiteral("Open file(%1) err!").arg(info.fileName()));
                continue;
            }
            m_truncate = false;
            openGeneration = m_generation;
            haveFile = true;
            m_fileOpen = true;
        }
        // The buffer stays queued and keeps its fill until the write is done, so pushData uses
        // only the other one while the lock is released.
        if (!m_held && !m_queue.isEmpty()) {
            const int index = m_queue.first();
            const int fill = m_fill[index];
            m_writingIndex = index;
            lock.unlock();
            const qint64 written = file.write(m_buffers[index], fill);
            lock.relock();
            m_writingIndex = -1;
            m_idle.wakeAll();
            if (written != fill) {
                fail(QStringLiteral("Write file(%1) err!").arg(QFileInfo(m_target).fileName()));
                continue;
            }
            m_written += quint32(fill);
            m_fill[index] = 0;
            m_queue.removeFirst();
            continue;
        }
        if (m_stop && !m_held) {
            // A part-filled buffer still holds the file's tail.
            if (m_fill[m_fillIndex] > 0) {
                m_queue.append(m_fillIndex);
                m_fillIndex = 1 - m_fillIndex;
                continue;
            }
            file.close();
            haveFile = false;
            m_fileOpen = false;
            m_idle.wakeAll();
            // Closing can fail as well, so the error is read after close().
            if (file.error() != QFileDevice::NoError) {
                fail(QStringLiteral("Write file(%1) err!").arg(QFileInfo(m_target).fileName()));
                continue;
            }
            m_checksum = 0;
            // The checksum comes from the file on disk, not from the buffers, so it also covers
            // bytes written before a resume.
            if (m_written == m_fileSize) {
                const QString path = m_target;
                m_writingIndex = 2; // a new file start waits for the check
                lock.unlock();
                QFile check(path);
                quint16 crc = 0;
                const bool read = check.open(QIODevice::ReadOnly);
                if (read)
                    crc = LanTransfer::fileChecksum(crc16Modbus(check.readAll()));
                lock.relock();
                m_writingIndex = -1;
                m_idle.wakeAll();
                if (!read) {
                    fail(QStringLiteral("Open file(%1) err!").arg(QFileInfo(path).fileName()));
                    continue;
                }
                m_checksum = crc;
            }
            // Both flags are cleared before the signal, so a slot that calls resumeFile or
            // startFile does not have its new state overwritten.
            m_stop = false;
            m_running = false;
            lock.unlock();
            emit signal_stop();
            lock.relock();
            continue;
        }
        m_wake.wait(&m_mutex, 3);
    }
    file.close();
    m_fileOpen = false;
    m_running = false;
    m_idle.wakeAll();
}
