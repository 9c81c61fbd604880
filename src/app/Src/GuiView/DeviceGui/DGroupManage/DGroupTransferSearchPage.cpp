#include "DGroupTransferSearchPage.h"

#include "ClientSession.h"
#include "DGroupInfo.h"
#include "DGroupProcessor.h"
#include "DGroupTransferSearchResultPage.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "ScreenPara.h"
#include "SearchBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

DGroupTransferSearchPage::DGroupTransferSearchPage(QWidget* parent, quint64 sourceGroupId)
    : BasePage(parent, 2, true), m_sourceGroupId(sourceGroupId)
{
    const int H = ScreenPara::instance()->screenHeight();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Transfer to Group"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupTransferSearchPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_searchBar = new SearchBar(this);
    m_searchBar->setPlaceholderText(tr("Group's name(Only accurate search is supported)"));
    connect(m_searchBar, &SearchBar::searchInputCompleted, this, &DGroupTransferSearchPage::on_searchBar,
            Qt::QueuedConnection);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addSpacing(int(H * 0.026));
    content->addWidget(m_searchBar);
    content->addStretch();
    setContentLayout(content);

    m_resultPage = new DGroupTransferSearchResultPage(this, sourceGroupId);
    m_resultPage->hide();
    connect(m_resultPage, &BasePage::sendLocalMsg, this, &DGroupTransferSearchPage::processLocalMsg,
            Qt::QueuedConnection);
}

DGroupTransferSearchPage::~DGroupTransferSearchPage()
{
    delete m_loading.data();
}

void DGroupTransferSearchPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_searchBar->setEditFocus();
}

void DGroupTransferSearchPage::showHint(const QString& text)
{
    m_hint->showMsg(text, false, 0x10);
}

void DGroupTransferSearchPage::on_searchBar(QString& text)
{
    const QString name = text;
    if (name.isEmpty()) {
        showHint(tr("Input group's name"));
        return;
    }
    if (name.toUpper() == m_groupName.toUpper()) {
        showHint(tr("Can not be transferred to the group which they belong to."));
        return;
    }
    if (m_busy)
        return;
    m_busy = true;
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->raise();
        m_loading->show();
    }
    QPointer<DGroupTransferSearchPage> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    QHash<quint64, DGroupInfo*> found = searchGroup(name);
    if (!self) {
        qDeleteAll(found);
        return;
    }
    delete m_loading.data();
    if (found.isEmpty()) {
        showHint(resultCodeText(22));
    } else {
        const quint64 key = found.keys().first();
        if (found.value(key)) {
            m_resultPage->showGroups(found);
            m_resultPage->show();
            m_resultPage->raise();
        } else {
            // A success that lists nothing found no group, as the result 4 says.
            const quint8 code = quint8(key & 0xFF);
            showHint(code == 1 || code == 4 ? tr("No groups were searched.") : resultCodeText(code));
        }
    }
    qDeleteAll(found);
    m_busy = false;
}

void DGroupTransferSearchPage::on_btnPrePage_clicked()
{
    if (m_busy)
        return;
    hide();
    deleteLater();
}

void DGroupTransferSearchPage::processLocalMsg(quint16 cmdCode, const QByteArray&)
{
    if (cmdCode != 9)
        return;
    hide();
    deleteLater();
}
