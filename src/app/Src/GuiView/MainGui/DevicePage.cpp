#include "DevicePage.h"

#include "ClientSession.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMediaPlayer>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

DevicePage::DevicePage(QWidget* parent, int pageKind) : BasePage(parent, pageKind, false)
{
    m_bar = new NavigationBar(this);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_bar);
    setTitleBarLayout(titleLayout);

    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color:#9e9e9e;"));
    auto* content = new QVBoxLayout;
    content->addWidget(m_label, 1, Qt::AlignCenter);
    setContentLayout(content);
    retranslateUi();
}

QString DevicePage::sectionText() const
{
    return isOnlineMode() ? tr("My devices") : tr("Local devices");
}

void DevicePage::retranslateUi()
{
    m_bar->setTitle(tr("Device"));
    m_label->setText(sectionText() + QLatin1Char('\n') + tr("No devices"));
}

void DevicePage::showDefaultSection()
{
    retranslateUi();
}

void DevicePage::scrollListsToTop()
{
    scrollToTop();
}

void DevicePage::dispatchRelayData(QByteArray&, QHostAddress&, quint16)
{
    // No remote programming session can be open without the device list.
}

void DevicePage::startRemoteProgramForDevices(const QList<quint64>&)
{
}

void DevicePage::stopRemoteProgramForDevices(const QList<quint64>&)
{
}

void DevicePage::autoStartRemoteProgramAll()
{
}

void DevicePage::resetRemoteProgramMarks()
{
}

void DevicePage::setLogoutLimited(bool, const QTime&)
{
}

void DevicePage::on_loginModeChange()
{
    m_listLoaded = false;
    m_devices.clear();
    if (isLocalMode())
        stopAlarmSound();
    retranslateUi();
}

void DevicePage::on_setAlarmDevDone(bool)
{
}

void DevicePage::playAlarmSound(const QUrl& source)
{
    if (!m_player)
        m_player = new QMediaPlayer(this);
    m_player->setMedia(source);
    m_player->play();
}

void DevicePage::stopAlarmSound()
{
    if (m_player)
        m_player->stop();
}
