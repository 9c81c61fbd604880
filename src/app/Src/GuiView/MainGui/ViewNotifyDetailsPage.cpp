#include "ViewNotifyDetailsPage.h"

#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ViewNotifyDetailsPage::ViewNotifyDetailsPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &QWidget::hide);
    connect(m_navigationBar, &NavigationBar::rightClicked, this, &ViewNotifyDetailsPage::on_btnDelete_clicked);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(m_navigationBar);
    setTitleBarLayout(title);
    m_titleLabel = new QLabel(this);
    m_timeLabel = new QLabel(this);
    m_contentLabel = new QLabel(this);
    m_contentLabel->setWordWrap(true);
    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop);
    box->setContentsMargins(int(0.03 * refWidth()), int(0.02 * refHeight()), int(0.03 * refWidth()), 0);
    box->addWidget(m_titleLabel);
    box->addWidget(m_timeLabel);
    box->addWidget(m_contentLabel);
    box->addStretch();
    setContentLayout(box);
    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();
    retranslateUi();
}

void ViewNotifyDetailsPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Details"));
    m_navigationBar->setRightText(tr("Delete"));
    m_msgPanel->retranslateUi();
}

void ViewNotifyDetailsPage::setEntry(NotifySummary* entry)
{
    m_entry = entry;
    m_titleLabel->setText(entry ? entry->notifyTitle : QString());
    m_timeLabel->setText(entry ? entry->notifyTime : QString());
    m_contentLabel->setText(entry ? entry->notifyContent : QString());
}

void ViewNotifyDetailsPage::on_btnDelete_clicked()
{
    NotifySummary* entry = m_entry;
    hide();
    if (entry)
        emit notifyDeleted(entry);
}
