#pragma once

#include "BasePage.h"

#include <QList>
#include <QPair>

class MyDeviceInfo;
class NavigationBar;
class QHostAddress;
class QLabel;
class QMediaPlayer;
class QMediaPlaylist;
class NotifyInfoIncludeHeader;

// Device tab. The device lists themselves arrive with the device
// subsystem; until then the tab shows which section is selected and that
// no devices are listed, and answers the window's requests with empty lists.
class DevicePage : public BasePage
{
    Q_OBJECT
public:
    DevicePage(QWidget* parent, int pageKind);

    void retranslateUi();
    void showDefaultSection();
    void scrollListsToTop();
    void dispatchRelayData(QByteArray& data, QHostAddress& sender, quint16 port);
    bool isMyDeviceListLoaded() const { return m_listLoaded; }
    const QList<MyDeviceInfo*>& myDevices() const { return m_devices; }
    void setLoginIdList(const QList<quint64>& ids) { m_loginIds = ids; }
    void startRemoteProgramForDevices(const QList<quint64>& ids);
    void stopRemoteProgramForDevices(const QList<quint64>& ids);
    void autoStartRemoteProgramAll();
    void resetRemoteProgramMarks();
    void setLogoutLimited(bool limited, const QTime& since);

    // Offline-alarm sound: the player exists once an alarm was asked for.
    QMediaPlayer* alarmPlayer() const { return m_player; }
    QMediaPlaylist* alarmPlaylist() const { return m_playlist; }
    void checkOfflineAlarm(quint64 groupId);
    void stopAlarmSound();

    QString sectionText() const;
    QLabel* emptyLabel() const { return m_label; }

signals:
    void stopAlarmWithNoDev(QList<quint64> ids);
    void deviceLogout();
    void playGroupAudio();

public slots:
    void on_loginModeChange();
    void on_setAlarmDevDone(bool ok);
    void playAlarmAudio(const QString& fileName);
    void on_np_dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> states);
    void on_np_userListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> states);
    void on_np_getDeviceClaimRslt(NotifyInfoIncludeHeader& notifyInfo);
    void on_np_userInOutGroup(quint64 groupId, quint64 userId, quint8 joined);
    void on_np_dvcListInOutGroup(quint64 groupId, quint64 secondId, QList<quint64> deviceIds, quint8 inOut);
    void on_np_deviceNameChanged(quint64 groupId, quint64 deviceId, const QString& name);
    void on_np_userAuthorizeChanged(quint64 groupId, quint64 userId, quint8 role);
    void on_np_curUserRoleChanged(quint64 groupId, quint8 newRole);
    void on_np_curUserRemoved(quint64 groupId);
    void on_groupDeleted(quint64 groupId);

private:
    NavigationBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QList<MyDeviceInfo*> m_devices;
    QList<quint64> m_loginIds;
    QMediaPlayer* m_player = nullptr;
    QMediaPlaylist* m_playlist = nullptr;
    bool m_listLoaded = false;
};
