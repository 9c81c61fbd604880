#include "DGroupManagementPage.h"

#include "ClientSession.h"
#include "DGroupAlterDescribePage.h"
#include "DGroupAlterRemarksPage.h"
#include "DGroupProcessor.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "KitUtils.h"
#include "ListWidget.h"
#include "LoadingPage.h"
#include "NavigationBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

DGroupManagementPage::DGroupManagementPage(QWidget* parent, quint64 groupId)
    : BasePage(parent, 2, true), m_groupId(groupId)
{
    const int H = refHeight();
    const int W = refWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupManagementPage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Group Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupManagementPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_header = new GroupButton(this);
    m_header->setIconPixmap(QPixmap(IMG_DEVICE_GROUP));
    m_header->setFixedSize(W, int(0.12 * H));

    auto* list = new ListWidget(this);
    list->setFixedWidth(W);
    list->setMargins(int(0.03 * W), 0, 0, 0);
    auto makeRow = [&](const QString& title) {
        auto* row = new GroupButton(list);
        row->setRightIcon(QPixmap(IMG_RIGHT_ARROWS));
        row->setTitle(title);
        row->setRightText(QString());
        row->setFixedHeight(int(0.0775 * H));
        row->setContentMargins(0, 0, int(0.02 * W), 0);
        list->addWidget(row);
        return row;
    };
    m_remarkRow = makeRow(tr("Remark"));
    m_describeRow = makeRow(tr("Description"));
    connectQueued(m_remarkRow, SIGNAL(clicked()), this, SLOT(on_btnGroupRemarks_clicked()));
    connectQueued(m_describeRow, SIGNAL(clicked()), this, SLOT(on_btnGroupDescribe_clicked()));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_header);
    content->addSpacing(int(0.037 * H));
    content->addWidget(list);
    content->addSpacing(int(0.25 * H));
    content->addStretch();
    setContentLayout(content);
    setContentHeight(m_header->height() + 2 * int(0.0775 * H) + 2 * int(0.037 * H));
}

DGroupManagementPage::~DGroupManagementPage()
{
    // Sub-pages going with this page report to no one.
    for (QObject* page : {static_cast<QObject*>(m_remarksPage.data()), static_cast<QObject*>(m_describePage.data())}) {
        if (page)
            disconnect(page, nullptr, this, nullptr);
    }
    delete m_loading.data();
}

QString DGroupManagementPage::elided(const QString& text)
{
    return text.size() > 12 ? text.left(12) + QStringLiteral("...") : text;
}

void DGroupManagementPage::fetchGroupInfo()
{
    if (m_loading)
        return; // a fetch already waits
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QCoreApplication::processEvents();
    QPointer<DGroupManagementPage> self(this);
    const QPair<quint8, DGroupInfo> reply = getGroupInfo(m_groupId);
    if (!self)
        return;
    delete m_loading.data();
    if (reply.first != 1) {
        reloadGroupInfo();
        return;
    }
    m_group.copyFrom(&reply.second);
    m_group.saveToDB();
    showGroupInfo(m_group);
}

void DGroupManagementPage::reloadGroupInfo()
{
    m_group.loadFromDB(m_groupId);
    showGroupInfo(m_group);
}

void DGroupManagementPage::showGroupInfo(const DGroupInfo& group)
{
    const QString remark = elided(group.remarks);
    const QString describe = elided(group.describe);
    if (!remark.trimmed().isEmpty()) {
        m_header->setTitle(remark);
        m_header->setDescription(tr("Group:") + group.groupName);
    } else {
        m_header->setTitle(group.groupName);
    }
    // A group the cache does not hold still shows the id it was opened for.
    m_header->setRightText(QStringLiteral("ID: ") + idToString(m_groupId));
    m_remarkRow->setRightText(remark);
    m_describeRow->setRightText(describe);
    m_role = group.userRole;
    m_groupName = group.groupName;
}

void DGroupManagementPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    if (isJump)
        on_btnPrePage_clicked();
}

void DGroupManagementPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupManagementPage::on_btnGroupRemarks_clicked()
{
    delete m_remarksPage.data();
    m_remarksPage = new DGroupAlterRemarksPage(this, m_groupId);
    m_remarksPage->show();
    connect(m_remarksPage.data(), &QObject::destroyed, this, &DGroupManagementPage::on_deleteSubPages);
}

void DGroupManagementPage::on_btnGroupDescribe_clicked()
{
    delete m_describePage.data();
    m_describePage = new DGroupAlterDescribePage(this, m_groupId, m_role != 1);
    m_describePage->show();
    connect(m_describePage.data(), &QObject::destroyed, this, &DGroupManagementPage::on_deleteSubPages);
}

void DGroupManagementPage::on_btnGroupSize_clicked() {}

void DGroupManagementPage::on_deleteSubPages()
{
    m_remarksPage = nullptr;
    m_describePage = nullptr;
    reloadGroupInfo();
    emit signal_update(m_group);
}

void DGroupManagementPage::on_recvDataFromOtherPage(quint16 cmdCode, char*, quint16, QByteArray)
{
    if (cmdCode != 6)
        return;
    hide();
    deleteLater();
}
