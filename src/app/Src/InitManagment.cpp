#include "InitManagment.h"

#include "ClientSession.h"
#include "ClientVersion.h"
#include "NetworkConfig.h"
#include "ScreenPara.h"
#include "TcpToServer.h"
#include "UdpToServer.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

InitManagment::InitManagment(QObject* parent) : QObject(parent)
{
    NetworkConfig::getInstance()->load();
    UdpToServer::getInstance();
    TcpToServer::getInstance();
    enterLocalMode();

    m_window = new QWidget;
    m_window->setWindowTitle(getVersionTitle());
    m_window->resize(ScreenPara::instance()->screenWidth(), ScreenPara::instance()->screenHeight());
    auto* layout = new QVBoxLayout(m_window);
    auto* label = new QLabel(tr("Local mode"), m_window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_window->show();
}

InitManagment::~InitManagment()
{
    delete m_window;
}
