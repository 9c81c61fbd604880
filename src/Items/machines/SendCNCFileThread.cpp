#include "SendCNCFileThread.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex transferLock;
SendCNCFileThread::Transfer &installedTransfer()
{
    static SendCNCFileThread::Transfer transfer;
    return transfer;
}

} // namespace

SendCNCFileThread::SendCNCFileThread(QObject *parent) : QThread(parent) {}

void SendCNCFileThread::setTransfer(const Transfer &transfer)
{
    QMutexLocker lock(&transferLock);
    installedTransfer() = transfer;
}

void SendCNCFileThread::startSend(const QString &path, int tagId)
{
    m_pending = true;
    m_filePath = path;
    m_transferTagId = tagId;
    m_failed = false;
    start(QThread::InheritPriority);
}

void SendCNCFileThread::run()
{
    Transfer transfer;
    {
        QMutexLocker lock(&transferLock);
        transfer = installedTransfer();
    }
    m_failed = !(transfer && transfer(m_filePath, m_transferTagId));
    m_pending = false;
}
