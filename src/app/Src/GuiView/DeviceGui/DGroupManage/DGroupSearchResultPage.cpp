#include "DGroupSearchResultPage.h"

#include "DGroupInfo.h"
#include "DGroupJoinPage.h"
#include "GroupButton.h"
#include "ImageConstants.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DGroupSearchResultPage::DGroupSearchResultPage(QWidget* parent) : BasePage(parent, 2, true)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Search Result"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupSearchResultPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_listLayout = new QVBoxLayout;
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    setContentLayout(m_listLayout);

    m_joinPage = new DGroupJoinPage(this);
    m_joinPage->hide();
    connect(m_joinPage, &DGroupJoinPage::comeBackPrePage, this, &DGroupSearchResultPage::on_comeBackPrePage);
}

void DGroupSearchResultPage::setResults(const QSharedPointer<FoundGroups>& table)
{
    m_table = table;
    if (!m_table)
        return;
    const int H = refHeight();
    const int W = refWidth();
    int height = 0;
    for (auto it = m_table->constBegin(); it != m_table->constEnd(); ++it) {
        const DGroupInfo* g = it.value();
        auto* row = new GroupButton(this);
        row->setIconPixmap(QPixmap(IMG_DEVICE_GATEWAY), 0, 0);
        row->setTitle(g ? g->groupName : QString());
        row->setTipText(g ? g->describe : QString());
        row->setRightIcon(QPixmap(IMG_RIGHT_ARROWS));
        row->setFixedSize(W, int(0.12 * H));
        row->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\";border-width:0px;"
                                          "border-bottom-width:1px;border-style:solid;border-color:#e4e4e4;")
                               .arg(14 * H / 568));
        m_listLayout->addWidget(row);
        height += row->height();
        ++m_rows;
        on_toolBtnGroup_clicked();
    }
    m_listLayout->addStretch();
    setContentHeight(height);
}

void DGroupSearchResultPage::on_toolBtnGroup_clicked()
{
    if (!m_table || m_table->isEmpty())
        return;
    m_joinPage->setGroupInfo(m_table->constBegin().value());
    m_joinPage->show();
    m_joinPage->raise();
}

void DGroupSearchResultPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupSearchResultPage::on_comeBackPrePage()
{
    hide();
    deleteLater();
}
