#pragma once

#include "BasePage.h"

#include <QList>
#include <QPair>

class MyDeviceInfo;
class NavigationBar;
class QHostAddress;
class QLabel;
class QMediaPlayer;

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

    // Offline-alarm sound: the player exists once an alarm has sounded.
    QMediaPlayer* alarmPlayer() const { return m_player; }
    void playAlarmSound(const QUrl& source);

    QString sectionText() const;
    QLabel* emptyLabel() const { return m_label; }

signals:
    void stopAlarmWithNoDev(QList<quint64> ids);
    void deviceLogout();
    void playGroupAudio();

public slots:
    void on_loginModeChange();
    void on_setAlarmDevDone(bool ok);
    void stopAlarmSound();

private:
    NavigationBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QList<MyDeviceInfo*> m_devices;
    QList<quint64> m_loginIds;
    QMediaPlayer* m_player = nullptr;
    bool m_listLoaded = false;
};
