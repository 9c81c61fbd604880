/*
 * Shows one device transfer request and sends the user's decision on it. setNotify hands over the
 * request with its summary entry, both answer buttons go through answer(), and the list sends
 * while the frame shows the outcome. Deleting only emits notifyDeleted and leaves the removal to
 * the receiver. The request and entry are weak pointers, so they are tested again before use.
 */
#include "DeviceTransReviewPage.h"

#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"

#include <QPushButton>
#include <QScopedValueRollback>

DeviceTransReviewPage::DeviceTransReviewPage(QWidget* parent, DeviceTransReqNotifyList* list)
    : BasePage(parent, 2, true)
    , m_list(list)
    , m_frame(this, true)
{
    connect(m_frame.navigationBar, &NavigationBar::leftClicked, this, &DeviceTransReviewPage::on_btnPrePage_clicked);
    connect(m_frame.deleteButton, &QPushButton::clicked, this, &DeviceTransReviewPage::on_btnDelete_clicked);
    connect(m_frame.agreeButton, &QPushButton::clicked, this, &DeviceTransReviewPage::on_btnAgree_clicked);
    connect(m_frame.refuseButton, &QPushButton::clicked, this, &DeviceTransReviewPage::on_btnRefuse_clicked);
    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();
    retranslateUi();
}

void DeviceTransReviewPage::retranslateUi()
{
    m_frame.retranslate();
    m_msgPanel->retranslateUi();
}

void DeviceTransReviewPage::setNotify(DeviceTransReqNotify* request, NotifySummary* entry)
{
    m_request = request;
    m_entry = entry;
    m_frame.show(entry);
    m_frame.setAnswerButtonsVisible(true);
}

quint8 DeviceTransReviewPage::answer(quint8 decision)
{
    // The wait keeps taking clicks: a second Agree or Refuse must not send
    // another, possibly contrary, answer.
    if (m_answering)
        return 0;
    // Clears m_answering on each return below, the early one for a vanished request included; left
    // set, it would block later answers.
    const QScopedValueRollback<bool> answering(m_answering, true);
    if (!m_request || !m_entry) {
        hide();
        return DeviceTransReqNotifyList::InvalidAnswer;
    }
    const quint8 result = m_list->answerNotify(m_request, decision);
    // No reply or refused before sending: the request stays open for another try.
    const bool keepOpen = result == 255 || result == DeviceTransReqNotifyList::NotAddressedToUs
        || result == DeviceTransReqNotifyList::InvalidAnswer || result == DeviceTransReqNotifyList::NoDevices;
    m_frame.settleAnswer(m_entry, result, decision, keepOpen, m_msgPanel);
    return result;
}

void DeviceTransReviewPage::on_btnAgree_clicked()
{
    // 125 stands for agree, 126 in the refuse slot for the contrary; answer() passes either on
    // unchanged.
    answer(125);
}

void DeviceTransReviewPage::on_btnRefuse_clicked()
{
    answer(126);
}

void DeviceTransReviewPage::on_btnPrePage_clicked()
{
    hide();
}

void DeviceTransReviewPage::on_btnDelete_clicked()
{
    if (!NotifyPageFrame::confirmDelete(m_msgPanel))
        return;
    // Read only after the question is answered: had the entry been dropped meanwhile, this is null
    // and the page closes without a signal.
    NotifySummary* entry = m_entry;
    hide();
    if (entry)
        emit notifyDeleted(entry);
}
