#include "DGroupJoinPage.h"

#include "ClientSession.h"
#include "DGroupManagementPage.h"
#include "DGroupProcessor.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "KitUtils.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupJoinPage::DGroupJoinPage(QWidget* parent) : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupJoinPage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Group Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupJoinPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_groupRow = new GroupButton(this);
    m_groupRow->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_groupRow->setIconPixmap(QPixmap(IMG_DEVICE_GROUP), 0, 0);
    m_groupRow->setFixedSize(W, int(0.12 * H));
    m_groupRow->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\";border-width:0px;"
                                             "border-bottom-width:1px;border-style:solid;border-color:#e4e4e4;")
                                  .arg(14 * H / 568));
    m_describeRow = new GroupButton(this);
    m_describeRow->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_describeRow->setTitle(tr("Description"));
    m_describeRow->setFixedHeight(int(0.08 * H));
    m_describeRow->setStyleSheet(QStringLiteral("font: %1px \"Microsoft YaHei\";border:none;").arg(15 * H / 568));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_groupRow);
    content->addWidget(m_describeRow);
    content->addSpacing(int(0.05 * H));
    content->addStretch();
    setContentLayout(content);
    setVisibleContentHeight(contentHeight());

    m_button = new QPushButton(this);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedHeight(bottomBarHeight());
    m_button->setStyleSheet(QStringLiteral("color:white;background:rgb(80,236,80);border-radius:3px;"
                                           "font: %1px \"Microsoft YaHei\";")
                                .arg(15 * H / 568));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_button);
    setBottomBarLayout(bottom);
}

DGroupJoinPage::~DGroupJoinPage()
{
    delete m_loading.data();
}

void DGroupJoinPage::setGroupInfo(const DGroupInfo* group)
{
    if (!group)
        return;
    m_group.copyFrom(group);
    m_groupRow->setTitle(m_group.groupName);
    // The same form as every other group page shows.
    m_groupRow->setTipText(QStringLiteral("ID: ") + idToString(m_group.groupId));
    // Cut as the group's own page cuts it: "..." only where text is left out.
    m_describeRow->setRightText(DGroupManagementPage::elided(m_group.describe));
    const int W = refWidth();
    m_describeRow->setContentMargins(int(0.05 * W), 0, int(0.05 * W), 0);
    disconnect(m_button, &QPushButton::clicked, this, &DGroupJoinPage::on_btnPrePage_clicked);
    disconnect(m_button, SIGNAL(clicked()), this, SLOT(on_btnJoinDevGroup_clicked()));
    if (isGroupInCache(m_group.groupId)) {
        m_button->setText(tr("Return"));
        connect(m_button, &QPushButton::clicked, this, &DGroupJoinPage::on_btnPrePage_clicked);
    } else {
        m_button->setText(tr("Join"));
        connectQueued(m_button, SIGNAL(clicked()), this, SLOT(on_btnJoinDevGroup_clicked()));
    }
}

void DGroupJoinPage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, m_submitValue, 0x10);
}

void DGroupJoinPage::on_btnPrePage_clicked()
{
    emit comeBackPrePage();
    hide();
}

void DGroupJoinPage::on_btnJoinDevGroup_clicked()
{
    if (m_loading)
        return; // the request already waits
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupJoinPage> self(this);
    const quint8 r = requestJoinToGroup(m_group.groupId);
    if (!self)
        return;
    QString text;
    if (r == 22) {
        text = tr("Send the request failed, please retry.");
        m_submitValue = false;
    } else {
        text = resultCodeText(r);
        m_submitValue = true;
    }
    showHint(text);
}

void DGroupJoinPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    if (!isJump)
        return;
    emit sendLocalMsg(6, QByteArray());
    emit comeBackPrePage();
    hide();
}
