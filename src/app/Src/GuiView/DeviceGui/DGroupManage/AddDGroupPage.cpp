#include "AddDGroupPage.h"

#include "ClientSession.h"
#include "DGroupCreatePage.h"
#include "DGroupSearchPage.h"
#include "GroupButton.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QString rowSheet(int H)
{
    return QStringLiteral("font: %1px \"Microsoft YaHei\";border-width:0px;border-bottom-width:1px;"
                          "border-style:solid;border-color:#e4e4e4;")
        .arg(14 * H / 568);
}
} // namespace

AddDGroupPage::AddDGroupPage(QWidget* parent) : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Add Group"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connectQueued(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    auto* list = new ListWidget(this);
    list->setStyleSheet(QStringLiteral("border:none;"));
    list->setFixedWidth(W);
    auto makeRow = [&](const QString& icon, const QString& title) {
        auto* row = new GroupButton(list);
        row->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        row->setIconPixmap(QPixmap(icon), 0, 0);
        row->setTitle(title);
        row->setRightIcon(QPixmap(IMG_RIGHT_ARROWS));
        row->setFixedHeight(int(0.0775 * H));
        row->setContentMargins(int(0.03 * W), 0, int(0.03 * W), 0);
        row->setStyleSheet(rowSheet(H));
        list->addWidget(row);
        return row;
    };
    m_searchRow = makeRow(IMG_SEARCH_DEVICE_GROUP, tr("Search Group"));
    m_createRow = makeRow(IMG_CREATE_DEVICE_GROUP, tr("Create Group"));
    connectQueued(m_searchRow, SIGNAL(clicked()), this, SLOT(on_searchGroup_clicked()));
    connectQueued(m_createRow, SIGNAL(clicked()), this, SLOT(on_createGroup_clicked()));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(list);
    content->addStretch();
    setContentLayout(content);
}

AddDGroupPage::~AddDGroupPage()
{
    // Sub-pages going with this page report to no one.
    for (QObject* page : {static_cast<QObject*>(m_searchPage.data()), static_cast<QObject*>(m_createPage.data())}) {
        if (page)
            disconnect(page, nullptr, this, nullptr);
    }
}

void AddDGroupPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void AddDGroupPage::on_searchGroup_clicked()
{
    m_searchPage = new DGroupSearchPage(this);
    m_searchPage->show();
    connect(m_searchPage.data(), &QObject::destroyed, this, &AddDGroupPage::on_deleteSubPages);
}

void AddDGroupPage::on_createGroup_clicked()
{
    m_createPage = new DGroupCreatePage(this);
    connect(m_createPage.data(), &DGroupCreatePage::signal_createGroupSuccessed, this,
            &AddDGroupPage::signal_createGroupSuccessed);
    connectQueued(m_createPage.data(), SIGNAL(sendLocalMsg(quint16, const QByteArray&)), this,
                  SLOT(processLocalMsg(quint16, const QByteArray&)));
    m_createPage->show();
    connect(m_createPage.data(), &QObject::destroyed, this, &AddDGroupPage::on_deleteSubPages);
}

void AddDGroupPage::on_deleteSubPages()
{
    m_searchPage = nullptr;
    m_createPage = nullptr;
}

void AddDGroupPage::processLocalMsg(quint16 cmdCode, const QByteArray&)
{
    if (cmdCode != 6)
        return;
    hide();
    deleteLater();
}
