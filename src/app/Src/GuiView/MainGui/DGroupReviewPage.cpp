/*
 * Shows one group request and sends the user's answer through the notify list. setNotify supplies
 * the request and its entry, the two answer buttons lead into answer() with their own decision
 * byte, and the frame settles the page from the result. A deletion is confirmed first and then
 * passed on as a signal; the page does not destroy the entry itself.
 */
#include "DGroupReviewPage.h"

#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"

#include <QPushButton>
#include <QScopedValueRollback>

DGroupReviewPage::DGroupReviewPage(QWidget* parent, DGroupJoinNotifyList* list)
    : BasePage(parent, 2, true)
    , m_list(list)
    , m_frame(this, true)
{
    connect(m_frame.navigationBar, &NavigationBar::leftClicked, this, &DGroupReviewPage::on_btnPrePage_clicked);
    connect(m_frame.deleteButton, &QPushButton::clicked, this, &DGroupReviewPage::on_btnDelete_clicked);
    connect(m_frame.agreeButton, &QPushButton::clicked, this, &DGroupReviewPage::on_btnAgree_clicked);
    connect(m_frame.refuseButton, &QPushButton::clicked, this, &DGroupReviewPage::on_btnRefuse_clicked);
    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();
    // Comes last because it also retranslates m_msgPanel, which must exist by then.
    retranslateUi();
}

void DGroupReviewPage::retranslateUi()
{
    m_frame.retranslate();
    m_msgPanel->retranslateUi();
}

void DGroupReviewPage::setNotify(DGroupJoinNotify* request, NotifySummary* entry)
{
    m_request = request;
    m_entry = entry;
    m_frame.show(entry);
    m_frame.setAnswerButtonsVisible(entry && entry->processStatus == 0);
}

quint8 DGroupReviewPage::answer(quint8 decision)
{
    // The wait keeps taking clicks: a second Agree or Refuse must not send
    // another, possibly contrary, answer.
    if (m_answering)
        return 0;
    const QScopedValueRollback<bool> answering(m_answering, true);
    if (!m_request || !m_entry) {
        hide();
        return DGroupJoinNotifyList::InvalidAnswer;
    }
    // Copied before the answer goes out, since the list may drop the request during the wait and
    // m_request would then be null.
    const quint64 groupId = m_request->groupId;
    const quint16 type = m_request->notifyType;
    const quint8 result = m_list->answerNotify(m_request, decision);
    // No reply or refused before sending: the request stays open for another try.
    const bool keepOpen = result == 255 || result == DGroupJoinNotifyList::NotAddressedToUs
        || result == DGroupJoinNotifyList::InvalidAnswer;
    // Only an accepted agreement to this request type changes the role; a refusal emits nothing.
    if (result == 1 && decision == 125 && type == 0x1A23)
        emit curUserRoleChanged(groupId, 1);
    m_frame.settleAnswer(m_entry, result, decision, keepOpen, m_msgPanel);
    return result;
}

void DGroupReviewPage::on_btnAgree_clicked()
{
    answer(125);
}

void DGroupReviewPage::on_btnRefuse_clicked()
{
    answer(126);
}

void DGroupReviewPage::on_btnPrePage_clicked()
{
    hide();
}

void DGroupReviewPage::on_btnDelete_clicked()
{
    if (!NotifyPageFrame::confirmDelete(m_msgPanel))
        return;
    // Read after the question, as the entry may have gone meanwhile; a null one is not reported.
    NotifySummary* entry = m_entry;
    hide();
    if (entry)
        emit notifyDeleted(entry);
}
