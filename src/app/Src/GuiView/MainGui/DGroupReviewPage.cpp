#include "DGroupReviewPage.h"

#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const quint8 kAgree = 0x7D;
const quint8 kRefuse = 0x7E;
}

DGroupReviewPage::DGroupReviewPage(QWidget* parent, DGroupJoinNotifyList* list)
    : BasePage(parent, 2, true)
    , m_list(list)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &QWidget::hide);
    connect(m_navigationBar, &NavigationBar::rightClicked, this, &DGroupReviewPage::on_btnDelete_clicked);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(m_navigationBar);
    setTitleBarLayout(title);
    m_titleLabel = new QLabel(this);
    m_contentLabel = new QLabel(this);
    m_contentLabel->setWordWrap(true);
    m_agreeButton = new QPushButton(this);
    m_refuseButton = new QPushButton(this);
    for (QPushButton* b : {m_agreeButton, m_refuseButton}) {
        b->setFixedHeight(int(0.074 * refHeight()));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:#0090ff;border-radius:3px;}"));
    }
    connect(m_agreeButton, &QPushButton::clicked, this, &DGroupReviewPage::on_btnAgree_clicked);
    connect(m_refuseButton, &QPushButton::clicked, this, &DGroupReviewPage::on_btnRefuse_clicked);
    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop);
    box->setContentsMargins(int(0.03 * refWidth()), int(0.02 * refHeight()), int(0.03 * refWidth()), 0);
    box->addWidget(m_titleLabel);
    box->addWidget(m_contentLabel);
    box->addSpacing(int(0.03 * refHeight()));
    box->addWidget(m_agreeButton);
    box->addSpacing(int(0.02 * refHeight()));
    box->addWidget(m_refuseButton);
    box->addStretch();
    setContentLayout(box);
    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();
    retranslateUi();
}

void DGroupReviewPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Review"));
    m_navigationBar->setRightText(tr("Delete"));
    m_agreeButton->setText(tr("Agree"));
    m_refuseButton->setText(tr("Refuse"));
    m_msgPanel->retranslateUi();
}

void DGroupReviewPage::setRequest(DGroupJoinNotify* request, NotifySummary* entry)
{
    m_request = request;
    m_entry = entry;
    m_titleLabel->setText(entry ? entry->notifyTitle : QString());
    m_contentLabel->setText(entry ? entry->notifyContent : QString());
}

quint8 DGroupReviewPage::answer(bool agree)
{
    if (!m_request || !m_entry) {
        hide();
        return DGroupJoinNotifyList::InvalidAnswer;
    }
    const quint8 result = m_list->answerNotify(m_request, agree ? kAgree : kRefuse);
    if (!m_entry)
        return result;
    // No reply or refused before sending: the request stays open for another try.
    if (result == 255 || result == DGroupJoinNotifyList::NotAddressedToUs
        || result == DGroupJoinNotifyList::InvalidAnswer) {
        m_msgPanel->exec(resultCodeText(result), false, 0x10);
        return result;
    }
    const QString outcome = result == 1 ? (agree ? tr("Agreed") : tr("Refused")) : resultCodeText(result);
    const QString firstLine = m_entry->notifyContent.section(QLatin1Char('\n'), 0, 0);
    m_entry->setNotifyContent(firstLine + QLatin1Char('\n') + outcome);
    m_entry->setProcessStatus(1);
    m_contentLabel->setText(m_entry->notifyContent);
    if (result == 1 && agree && m_request && m_request->notifyType == 0x1A23)
        emit curUserRoleChanged(m_request->groupId, 1);
    hide();
    return result;
}

void DGroupReviewPage::on_btnAgree_clicked()
{
    answer(true);
}

void DGroupReviewPage::on_btnRefuse_clicked()
{
    answer(false);
}

void DGroupReviewPage::on_btnDelete_clicked()
{
    NotifySummary* entry = m_entry;
    hide();
    if (entry)
        emit notifyDeleted(entry);
}
