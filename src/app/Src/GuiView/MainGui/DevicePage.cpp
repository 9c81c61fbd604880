#include "DevicePage.h"

#include "ClientSession.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QSettings>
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

void DevicePage::checkOfflineAlarm(quint64 groupId)
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QString on = settings.value(QStringLiteral("%1dvcOffAudioEn").arg(groupId)).toString();
    if (on != QLatin1String("yes"))
        return;
    playAlarmAudio(settings.value(QStringLiteral("%1dvcOffAudioFile").arg(groupId)).toString());
}

void DevicePage::playAlarmAudio(const QString& fileName)
{
    if (!m_player)
        m_player = new QMediaPlayer(this);
    // A sound that plays goes on, whatever the file.
    if (m_player->state() == QMediaPlayer::PlayingState)
        return;
    if (!QFileInfo(fileName).isFile())
        return;
    if (m_playlist) {
        m_playlist->clear();
    } else {
        m_playlist = new QMediaPlaylist(this);
        m_playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
        m_player->setPlaylist(m_playlist);
    }
    m_playlist->addMedia(QUrl::fromLocalFile(fileName));
    m_playlist->setCurrentIndex(0);
    m_player->setVolume(100);
    m_player->play();
    emit playGroupAudio();
}

void DevicePage::stopAlarmSound()
{
    if (m_player && m_player->state() != QMediaPlayer::StoppedState)
        m_player->stop();
}

void DevicePage::on_np_dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> states)
{
    for (const auto& pair : states) {
        if (pair.second == 2) {
            checkOfflineAlarm(groupId);
            return;
        }
    }
}

// The group and device lists these reactions keep in step arrive with the
// device subsystem; with no list shown there is nothing to update.
void DevicePage::on_np_userListOnlineChanged(quint64, QList<QPair<quint64, quint8>>) {}
void DevicePage::on_np_getDeviceClaimRslt(NotifyInfoIncludeHeader&) {}
void DevicePage::on_np_userInOutGroup(quint64, quint64, quint8) {}
void DevicePage::on_np_dvcListInOutGroup(quint64, quint64, QList<quint64>, quint8) {}
void DevicePage::on_np_deviceNameChanged(quint64, quint64, const QString&) {}
void DevicePage::on_np_userAuthorizeChanged(quint64, quint64, quint8) {}
void DevicePage::on_np_curUserRoleChanged(quint64, quint8) {}
void DevicePage::on_np_curUserRemoved(quint64) {}
void DevicePage::on_groupDeleted(quint64) {}
