/*
 * Declares the alarm selection page, whose result is read in two places: confirmed() tells how the
 * page was left, and alarmList() leads to the ticked entries. The widgets behind the accessors are
 * created by buildPage in the constructor, so they exist as soon as the page does.
 */
#pragma once

#include "AnalogAlarm.h"
#include "BasePage.h"
#include "DiscreteAlarm.h"

#include <QList>

#include "CAlarmInfo.h"
class CAlarmMonitorVarListPage;
class HintMsgPage;
class NavigationBar;
class QPushButton;
class QVBoxLayout;

// Where the user ticks up to 16 alarms of a scene for cloud monitoring and
// confirms them; the setting page reads the ticks from the list's entries.
class CSelectAlarmVarPage : public BasePage
{
    Q_OBJECT
public:
    explicit CSelectAlarmVarPage(QWidget* parent);
    ~CSelectAlarmVarPage() override;

    void setAlarmLists(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete);
    void setRightButtonText(const QString& text);

    CAlarmMonitorVarListPage* alarmList() const { return m_alarmList; }
    HintMsgPage* hintPage() const { return m_hint; }
    NavigationBar* titleBar() const { return m_navBar; }
    QPushButton* confirmButton() const { return m_btnConfirm; }
    QString rightButtonText() const { return m_rightButtonText; }
    // The last outcome: true after an accepted confirm, false after leaving by the back arrow or
    // by a hint answered with true.
    bool confirmed() const { return m_confirmed; }

    // Inclusive limit, checked on confirm and not while ticking.
    static constexpr int MaxAlarms = 16;

signals:
    void signals_selectedAlarm();

public slots:
    void on_btnPrePage_clicked();
    void on_btnCancel_clicked();
    void on_btnConfirm_clicked();
    void on_alarmListBtn_clicked(CAlarmInfo* info);
    void slot_selectAllBtn_clicked();
    void on_hintMsgPage(bool isJump);

private:
    void buildPage();
    void showMessage(const QString& text);

    HintMsgPage* m_hint = nullptr;
    CAlarmMonitorVarListPage* m_alarmList = nullptr;
    NavigationBar* m_navBar = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    // Doubles as the state of the select all toggle.
    QString m_rightButtonText;
    QPushButton* m_btnConfirm = nullptr;
    bool m_confirmed = false;
};
