#include "ViewNotifyDetailsPage.h"

#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"

#include <QPushButton>

ViewNotifyDetailsPage::ViewNotifyDetailsPage(QWidget* parent)
    : BasePage(parent, 2, true)
    , m_frame(this, false)
{
    connect(m_frame.navigationBar, &NavigationBar::leftClicked, this, &ViewNotifyDetailsPage::on_btnPrePage_clicked);
    connect(m_frame.deleteButton, &QPushButton::clicked, this, &ViewNotifyDetailsPage::on_btnDelete_clicked);
    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();
    retranslateUi();
}

void ViewNotifyDetailsPage::retranslateUi()
{
    m_frame.retranslate();
    m_msgPanel->retranslateUi();
}

void ViewNotifyDetailsPage::setNotify(NotifySummary* entry)
{
    m_entry = entry;
    m_frame.show(entry);
}

void ViewNotifyDetailsPage::on_btnPrePage_clicked()
{
    hide();
}

void ViewNotifyDetailsPage::on_btnDelete_clicked()
{
    if (!NotifyPageFrame::confirmDelete(m_msgPanel))
        return;
    NotifySummary* entry = m_entry;
    hide();
    if (entry)
        emit notifyDeleted(entry);
}
