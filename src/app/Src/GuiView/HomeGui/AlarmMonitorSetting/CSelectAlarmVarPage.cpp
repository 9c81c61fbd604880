/*
 * Builds the page for ticking alarms and turns its buttons into one outcome, m_confirmed. The
 * ticks themselves live in the embedded list; this code only switches them, counts them on confirm
 * and keeps the caption of the right title button in step. An accepted confirm hides the page and
 * emits signals_selectedAlarm, while leaving by the arrow or through the hint hides it without
 * that signal.
 */
#include "CSelectAlarmVarPage.h"

#include "CAlarmMonitorVarListPage.h"
#include "ClientSession.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CSelectAlarmVarPage::CSelectAlarmVarPage(QWidget* parent) : BasePage(parent, 2, true)
{
    buildPage();
}

CSelectAlarmVarPage::~CSelectAlarmVarPage() = default;

void CSelectAlarmVarPage::buildPage()
{
    m_navBar = new NavigationBar(this);
    m_navBar->setTitle(tr("Select Alarm"));
    m_navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    setRightButtonText(tr("Select All"));
    connect(m_navBar, &NavigationBar::leftClicked, this, &CSelectAlarmVarPage::on_btnPrePage_clicked);
    connectQueued(m_navBar, SIGNAL(rightClicked()), this, SLOT(slot_selectAllBtn_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &CSelectAlarmVarPage::on_hintMsgPage);

    m_listColumn = new QVBoxLayout;
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    m_listColumn->setAlignment(Qt::AlignTop);
    m_alarmList = new CAlarmMonitorVarListPage(this);
    m_alarmList->setCheckable(true);
    m_alarmList->setPageHeight(contentHeight() + bottomBarHeight());
    connect(m_alarmList, &CAlarmMonitorVarListPage::signal_listAlarm_clicked, this,
            &CSelectAlarmVarPage::on_alarmListBtn_clicked);
    m_listColumn->addWidget(m_alarmList);

    const int margin = int(pageWidth() * 0.02);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(margin, margin, margin, margin);
    m_btnConfirm = new QPushButton(tr("Confirm"), this);
    const int buttonHeight = int(pageHeight() * 0.074);
    m_btnConfirm->setFixedHeight(buttonHeight);
    StyleRecord style = QSS_BLUE_BUTTON;
    style.fontSize = 15;
    m_btnConfirm->setStyleSheet(style.sheet());
    connectQueued(m_btnConfirm, SIGNAL(clicked()), this, SLOT(on_btnConfirm_clicked()));
    buttonRow->addWidget(m_btnConfirm);
    m_listColumn->addLayout(buttonRow);
    // The list gives up the height of the button row, which is the button plus its upper and lower
    // margin. A page 400 wide and 640 high has a margin of 8 and a button of 47, so the list gets
    // 63 less.
    m_alarmList->setPageHeight(contentHeight() + bottomBarHeight() - buttonHeight - 2 * margin);
    setContentLayout(m_listColumn);
}

void CSelectAlarmVarPage::setAlarmLists(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete)
{
    m_alarmList->clearSelection();
    m_alarmList->raise();
    m_alarmList->show();
    m_alarmList->setAlarmLists(analog, discrete);
}

void CSelectAlarmVarPage::setRightButtonText(const QString& text)
{
    // Kept even while there is no title bar, because slot_selectAllBtn_clicked reads this text to
    // decide what a click does.
    m_rightButtonText = text;
    if (m_navBar)
        m_navBar->setRightText(text);
}

void CSelectAlarmVarPage::showMessage(const QString& text)
{
    m_hint->setText(text);
    m_hint->raise();
    m_hint->show();
}

void CSelectAlarmVarPage::on_btnConfirm_clicked()
{
    const quint16 n = m_alarmList->selectedCount();
    // Select All may tick more than the limit, so the count is tested here: 16 passes, 17 shows
    // the hint and leaves the page open with its ticks.
    if (n > MaxAlarms) {
        showMessage(tr("You can only choose 16 alarms at most."));
        return;
    }
    if (n == 0) {
        showMessage(tr("Choose a alarm, please."));
        return;
    }
    // Set before the signal, so that a directly connected receiver already finds confirmed() true.
    m_confirmed = true;
    hide();
    emit signals_selectedAlarm();
}

void CSelectAlarmVarPage::slot_selectAllBtn_clicked()
{
    // The caption is the toggle state. Text other than the translated "Select All" takes the
    // branch that clears the ticks, so both captions must come from the same tr strings.
    if (m_rightButtonText == tr("Select All")) {
        m_alarmList->setAllSelected(true);
        setRightButtonText(tr("Select None"));
    } else {
        m_alarmList->setAllSelected(false);
        setRightButtonText(tr("Select All"));
    }
}

void CSelectAlarmVarPage::on_alarmListBtn_clicked(CAlarmInfo*)
{
    // A single click can complete or break a full selection, so the caption follows the list after
    // each one.
    setRightButtonText(m_alarmList->isAllSelected() ? tr("Select None") : tr("Select All"));
}

void CSelectAlarmVarPage::on_btnPrePage_clicked()
{
    // Leaves the ticks as they are; only the flag tells that they were not confirmed.
    m_confirmed = false;
    hide();
}

void CSelectAlarmVarPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    // True abandons the page as the back arrow does; false only closes the hint, and the user goes
    // on with the same ticks.
    if (isJump) {
        m_confirmed = false;
        hide();
    }
}

void CSelectAlarmVarPage::on_btnCancel_clicked()
{
    m_alarmList->clearSelection();
    setRightButtonText(tr("Select All"));
    m_navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    // Both handlers are detached before one is attached. Qt calls a slot once per connection, so
    // without this a repeated cancel would make one click on the arrow run on_btnPrePage_clicked
    // several times.
    disconnect(m_navBar, &NavigationBar::leftClicked, this, &CSelectAlarmVarPage::on_btnCancel_clicked);
    disconnect(m_navBar, &NavigationBar::leftClicked, this, &CSelectAlarmVarPage::on_btnPrePage_clicked);
    connect(m_navBar, &NavigationBar::leftClicked, this, &CSelectAlarmVarPage::on_btnPrePage_clicked);
}
