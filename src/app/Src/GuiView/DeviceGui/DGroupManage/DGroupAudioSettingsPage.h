#pragma once

#include "BasePage.h"

class NavigationBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A group's offline-alarm sound: whether it plays and which MP3 file. Every
// change goes to the user settings at once; the Device tab reads them when
// devices of the group go offline.
class DGroupAudioSettingsPage : public BasePage
{
    Q_OBJECT
public:
    DGroupAudioSettingsPage(quint64 groupId, QWidget* parent);

    void retranslateUi();
    void loadSettings();

    // The two per-group keys; anything but exactly "yes" means off.
    static QString enabledKey(quint64 groupId);
    static QString fileKey(quint64 groupId);
    static bool isAudioEnabled(quint64 groupId);
    static QString audioFile(quint64 groupId);

    quint64 groupId() const { return m_groupId; }
    QRadioButton* switchButton() const { return m_switch; }
    QLineEdit* pathEdit() const { return m_path; }
    QPushButton* chooseButton() const { return m_choose; }

public slots:
    void on_btnPrePage_clicked();
    void on_switch_toggled(bool on);
    void on_btnChoose_clicked(bool checked = false);

private:
    void applyEnabled(bool on);

    quint64 m_groupId = 0;
    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_label = nullptr;
    QRadioButton* m_switch = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_choose = nullptr;
};
