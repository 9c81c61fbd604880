#include "KMReadFileThread.h"

#include "BackgroundThread.h"

#include <QMutexLocker>

KMReadFileThread::KMReadFileThread(QObject *parent) : QThread(parent) {}

KMReadFileThread::~KMReadFileThread()
{
    stopReading();
    {
        QMutexLocker lock(&control);
        quitting = true;
        handedOver.wakeAll();
    }
    wait();
}

void KMReadFileThread::stopReading()
{
    running = false;
    waitForRead();
}

void KMReadFileThread::waitForRead()
{
    QMutexLocker lock(&control);
    while (busy)
        idle.wait(&control);
}

void KMReadFileThread::startReading(const QString &path, int rows)
{
    std::unique_ptr<QFile> opened(new QFile(path));
    // A file that cannot be opened gives no blocks.
    opened->open(QIODevice::ReadOnly);
    startReading(std::move(opened), rows);
}

void KMReadFileThread::startReading(std::unique_ptr<QFile> opened, int rows)
{
    stopReading();
    file = std::move(opened);
    pageRows = qMax(1, rows);
    {
        QMutexLocker lock(&mutex);
        discarded.swap(blocks);
        blocks.clear();
    }
    running = true;
    // The first page is read here rather than in the thread: the thread may
    // wait long for a core on a busy machine, and the grid should show its
    // first page as soon as the file is open.
    if (!openPattern() || !readNextBlock()) {
        if (file)
            file->close();
        running = false;
    }
    // The thread also releases the previous blocks when nothing is left to read.
    QMutexLocker lock(&control);
    pending = busy = true;
    handedOver.wakeOne();
    if (!isRunning())
        start(QThread::InheritPriority);
    if (!isRunning()) {
        // No thread to be had: the first page is all that is read, and no
        // read is left to wait for.
        pending = busy = false;
        running = false;
        if (file)
            file->close();
        lock.unlock();
        QMutexLocker tableLock(&mutex);
        discarded.clear();
    }
}

void KMReadFileThread::run()
{
    // Handing a read over must not cost the GUI thread its processor.
    Platform::markCurrentThreadAsBackground();
    QMutexLocker lock(&control);
    for (;;) {
        while (!pending && !quitting)
            handedOver.wait(&control);
        if (!pending)
            return;
        pending = false;
        lock.unlock();
        {
            QHash<int, QByteArray> old;
            QMutexLocker tableLock(&mutex);
            old.swap(discarded);
            tableLock.unlock();
        }
        while (running && readNextBlock()) {
        }
        // Closed here, deleted by the next startReading or with the reader.
        if (file)
            file->close();
        running = false;
        lock.relock();
        busy = false;
        idle.wakeAll();
    }
}

bool KMReadFileThread::openPattern()
{
    if (!file || !file->isReadable() || !file->seek(0))
        return false;
    const QByteArray head = file->read(4);
    if (head.size() < 4)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const int w = b[0] | b[1] << 8;
    const int h = b[2] | b[3] << 8;
    const int perRow = w / 2;
    if (w <= 0 || w % 2 != 0 || h <= 0 || file->size() < qint64(h + 1) * perRow || !file->seek(perRow))
        return false;
    QMutexLocker lock(&mutex);
    blocks.clear();
    width = w;
    height = h;
    bytesPerRow = perRow;
    nextBlock = 0;
    return true;
}

// Reads and stores the next block; true while more blocks follow.
bool KMReadFileThread::readNextBlock()
{
    const int k = nextBlock++;
    const bool last = qint64(k + 1) * pageRows >= height;
    const qint64 rows = last ? height - qint64(k) * pageRows : pageRows;
    const qint64 wanted = rows * bytesPerRow;
    const QByteArray bytes = file->read(wanted);
    const QByteArray text = bytes.toHex();
    {
        QMutexLocker lock(&mutex);
        blocks.insert(k, text);
    }
    return !last && bytes.size() == wanted;
}

QByteArray KMReadFileThread::block(int row) const
{
    if (row < 0)
        return QByteArray();
    QMutexLocker lock(&mutex);
    return blocks.value(row / pageRows);
}

QString KMReadFileThread::cellText(int row, int column) const
{
    if (row < 0 || column < 0)
        return QString();
    QMutexLocker lock(&mutex);
    const auto it = blocks.constFind(row / pageRows);
    if (it == blocks.constEnd())
        return QString();
    const qint64 index = qint64(row % pageRows) * width + column;
    if (column >= width || index >= it->size())
        return QString();
    return QString(QLatin1Char(it->at(int(index))));
}

void KMReadFileThread::setCell(int row, int column, const QString &text)
{
    if (row < 0 || column < 0 || text.isEmpty())
        return;
    QMutexLocker lock(&mutex);
    auto it = blocks.find(row / pageRows);
    if (it == blocks.end())
        return;
    const qint64 index = qint64(row % pageRows) * width + column;
    if (column >= width || index >= it->size())
        return;
    (*it)[int(index)] = text.toLatin1().at(0);
}

void KMReadFileThread::clearBlocks()
{
    QMutexLocker lock(&mutex);
    blocks.clear();
}
