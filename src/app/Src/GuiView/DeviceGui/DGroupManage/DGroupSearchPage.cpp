#include "DGroupSearchPage.h"

#include "ClientSession.h"
#include "DGroupInfo.h"
#include "DGroupProcessor.h"
#include "DGroupSearchResultPage.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "SearchBar.h"
#include "RefusedInputNotice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

DGroupSearchPage::DGroupSearchPage(QWidget* parent) : BasePage(parent, 2, true)
{
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupSearchPage::on_hintMsgpage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Search Group"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupSearchPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_searchBar = new SearchBar(this);
    m_searchBar->setPlaceholderText(tr("Group(Exact search)"));
    m_searchBar->lineEdit()->setMaxLength(15);
    m_searchBar->lineEdit()->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("[a-zA-Z0-9~@#$%^&*._\\+\\-]+$"), Qt::CaseSensitive), m_searchBar->lineEdit()));
    RefusedInputNotice::watch(m_searchBar->lineEdit(), tr("letters, digits and ~ @ # $ % ^ & * . _ + -"));
    connectQueued(m_searchBar, SIGNAL(searchInputCompleted(QString&)), this, SLOT(on_searchBar(QString&)));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addSpacing(int(0.026 * refHeight()));
    content->addWidget(m_searchBar);
    content->addStretch();
    setContentLayout(content);
}

DGroupSearchPage::~DGroupSearchPage()
{
    // Sub-pages going with this page report to no one.
    if (m_resultPage)
        disconnect(m_resultPage.data(), nullptr, this, nullptr);
    delete m_loading.data();
}

void DGroupSearchPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_searchBar->lineEdit()->setFocus();
}

void DGroupSearchPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupSearchPage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

void DGroupSearchPage::on_searchBar(QString& text)
{
    if (m_loading)
        return; // a search already waits
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    const QString searched = text;
    QPointer<DGroupSearchPage> self(this);
    QHash<quint64, DGroupInfo*> found = searchGroup(searched);
    QSharedPointer<DGroupSearchResultPage::FoundGroups> table(
        new DGroupSearchResultPage::FoundGroups(found), [](DGroupSearchResultPage::FoundGroups* t) {
            qDeleteAll(*t);
            delete t;
        });
    if (!self)
        return;
    if (table->isEmpty()) {
        showHint(resultCodeText(22));
        return;
    }
    const auto first = table->constBegin();
    if (first.value()) {
        delete m_loading.data();
        m_resultPage = new DGroupSearchResultPage(this);
        m_resultPage->setResults(table);
        m_resultPage->show();
        connect(m_resultPage.data(), &QObject::destroyed, this, &DGroupSearchPage::on_deleteSubPages);
        return;
    }
    // A success that lists nothing found no group, as the result 4 says.
    const quint64 code = first.key();
    showHint(code == 1 || code == 4 ? tr("No groups were searched.") : resultCodeText(quint8(code)));
}

void DGroupSearchPage::on_hintMsgpage(bool isJump)
{
    if (!isJump)
        m_hint->hide();
}

void DGroupSearchPage::on_deleteSubPages()
{
    m_resultPage = nullptr;
}
