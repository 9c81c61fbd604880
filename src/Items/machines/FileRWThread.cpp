#include "FileRWThread.h"

#include "KmFileCopier.h"

FileRWThread::FileRWThread(QObject *parent) : QThread(parent) {}

FileRWThread::~FileRWThread()
{
    stopCopy();
    wait();
}

void FileRWThread::startCopy(const QString &src, const QString &dst)
{
    wait();
    srcPath = src;
    dstPath = dst;
    pending = true;
    start(QThread::InheritPriority);
}

void FileRWThread::run()
{
    if (!pending)
        return;
    if (!ownedCopier) {
        ownedCopier.reset(new KmFileCopier);
        copier = ownedCopier.get();
    }
    lastResult = ownedCopier->copyFile(srcPath, dstPath);
    pending = false;
}

void FileRWThread::stopCopy()
{
    pending = false;
    if (KmFileCopier *c = copier)
        c->stop();
}

qint64 FileRWThread::copiedBytes() const
{
    KmFileCopier *c = copier;
    return c ? c->copiedBytes() : -1;
}

void FileRWThread::reset()
{
    // A stopped copy ends after its chunk; its paths are in use until then.
    wait();
    pending = false;
    srcPath.clear();
    dstPath.clear();
    lastResult = 0;
}
