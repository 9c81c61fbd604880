#include "UdpTransferManager.h"

#include "UdpTransferProcessDlg.h"
#include "UdpTransferServer.h"

#include <QThread>
#include <QTimer>

UdpTransferManager::UdpTransferManager(QObject* parent, const QHostAddress& bindAddress, quint16 port)
    : QObject(parent)
{
    m_thread = new QThread(this);
    auto* server = new UdpTransferServer(bindAddress, port);
    m_server = server;
    m_port = server->serverPort();
    server->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, server, &QObject::deleteLater);
    connect(server, &UdpTransferServer::signal_downNextFile, this, &UdpTransferManager::slot_downNextFile);
    connect(server, &UdpTransferServer::signal_percent, this, &UdpTransferManager::signal_percent);
    connect(server, &UdpTransferServer::signal_finish, this, &UdpTransferManager::slot_downFinish);
    connect(server, &UdpTransferServer::signal_timeout, this, &UdpTransferManager::slot_downTimeout);
    connect(server, &UdpTransferServer::signal_failed, this, &UdpTransferManager::slot_downFailed);
    m_thread->start();
}

UdpTransferManager::~UdpTransferManager()
{
    m_thread->quit();
    m_thread->wait();
    // The deferred delete normally ran as the thread finished.
    delete m_server.data();
    delete m_processDlg;
}

void UdpTransferManager::showProcessDlg()
{
    m_processDlg = new UdpTransferProcessDlg(false);
    m_processDlg->setMinimum(0);
    m_processDlg->setMaximum(100);
    m_processDlg->setValue(0);
    connect(this, &UdpTransferManager::signal_percent, m_processDlg, &UdpTransferProcessDlg::setValue);
    m_processDlg->show();
}

void UdpTransferManager::slot_downNextFile(const QString& fileName)
{
    if (!m_processDlg)
        showProcessDlg();
    m_fileName = fileName;
    if (m_processDlg->isHidden())
        m_processDlg->show();
    m_processDlg->setValue(0);
    m_processDlg->setLabel(tr("Receiving file %1").arg(fileName));
}

void UdpTransferManager::endWithText(const QString& text, void (UdpTransferManager::*signal)())
{
    if (m_processDlg)
        m_processDlg->setLabel(text);
    QTimer::singleShot(m_endTextMs, this, [this, signal] {
        if (m_processDlg)
            m_processDlg->hide();
        emit(this->*signal)();
    });
}

void UdpTransferManager::slot_downFinish()
{
    if (m_processDlg)
        m_processDlg->setValue(100);
    endWithText(tr("Receiving file finished!"), &UdpTransferManager::signal_downloadFinish);
}

void UdpTransferManager::slot_downTimeout()
{
    endWithText(tr("Receiving file timeout!"), &UdpTransferManager::signal_downloadTimeout);
}

void UdpTransferManager::slot_downFailed()
{
    endWithText(tr("Receiving file failed!"), &UdpTransferManager::signal_downloadFailed);
}
