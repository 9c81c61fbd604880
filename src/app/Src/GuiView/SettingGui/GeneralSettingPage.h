/*
 * Declares a settings page built on BasePage: its widgets, the slots that take their changes, and
 * a timer for reloading. The getters hand out the page's own pointers, so a caller acts on the
 * live widgets and not on copies. Retranslating is a public call apart from construction, so the
 * texts can be set again while the page exists.
 */
#pragma once

#include "BasePage.h"

class NavigationBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// What closing the window does, asking before quitting, the scene alarm
// sound and starting with the system. Every change is stored at once; the
// page reloads the stored state every 5 s.
class GeneralSettingPage : public BasePage
{
    Q_OBJECT
public:
    explicit GeneralSettingPage(QWidget* parent);

    void retranslateUi();

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QRadioButton* trayButton() const { return m_tray; }
    QRadioButton* quitButton() const { return m_quit; }
    QRadioButton* askButton() const { return m_ask; }
    QRadioButton* noAskButton() const { return m_noAsk; }
    QCheckBox* audioSwitch() const { return m_audioSwitch; }
    QLineEdit* audioPathEdit() const { return m_audioPath; }
    QPushButton* chooseButton() const { return m_choose; }
    QCheckBox* autoRunBox() const { return m_autoRun; }
    QTimer* reloadTimer() const { return m_timer; }
    // The list is returned by value, but its entries point at the page's own labels: changing the
    // returned list leaves m_sections alone, while changing a label shows on the page.
    QList<QLabel*> sectionLabels() const { return m_sections; }

public slots:
    void on_btnPrePage_clicked();
    void on_closeStateChanged(bool);
    void on_askStateChanged(bool);
    void on_setAutoStart(int);
    void on_updateSettings();

private slots:
    void onAudioAlarmToggled(bool on);
    void chooseAudioFile();

private:
    void initUi();
    void loadSettings();
    void styleChooseButton();

    NavigationBar* m_navigationBar = nullptr;
    QList<QLabel*> m_sections;
    QRadioButton* m_tray = nullptr;
    QRadioButton* m_quit = nullptr;
    QRadioButton* m_ask = nullptr;
    QRadioButton* m_noAsk = nullptr;
    QCheckBox* m_audioSwitch = nullptr;
    QLineEdit* m_audioPath = nullptr;
    QPushButton* m_choose = nullptr;
    QCheckBox* m_autoRun = nullptr;
    QTimer* m_timer = nullptr;
};
