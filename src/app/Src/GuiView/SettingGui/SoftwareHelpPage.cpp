/*
 * Shows the local help in a text browser with two buttons that move through its history. The start
 * page is looked up once, while the page is being built, so a different help folder must be set
 * before construction. The buttons ask the browser for a neighbouring address and open it through
 * setSource().
 */
#include "SoftwareHelpPage.h"

#include "FileLocations.h"
#include "NavigationBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

SoftwareHelpPage::SoftwareHelpPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    initUi();
    retranslateUi();
}

namespace {
// Holds the one folder setting shared by the static methods. It is created on first use and
// returned by reference, so setHelpDir() can assign through it.
QString& helpDirSetting()
{
    static QString dir;
    return dir;
}
} // namespace

// An empty setting selects the program folder's "Help"; a set folder replaces that whole part, so
// "D:/Docs" gives "D:/Docs/help_Zn/homepage.html".
QString SoftwareHelpPage::homePage()
{
    const QString& dir = helpDirSetting();
    return (dir.isEmpty() ? FileLocations::current().programFile(QStringLiteral("Help")) : dir)
        + QStringLiteral("/help_Zn/homepage.html");
}

// Passing an empty string goes back to the default folder. A page that already exists keeps what
// it loaded.
void SoftwareHelpPage::setHelpDir(const QString& dir)
{
    helpDirSetting() = dir;
}

void SoftwareHelpPage::initUi()
{
    const int H = refHeight();
    const int W = refWidth();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_toolBar = new QToolBar(this);
    m_toolBar->setFixedSize(W, int(0.05 * H));
    m_toolBar->setContentsMargins(int(0.03 * W), 0, 0, 0);
    m_backward = m_toolBar->addAction(QIcon(QStringLiteral(":/Img_MorePage/Images/MorePage/left-32.png")), QString());
    m_forward = m_toolBar->addAction(QIcon(QStringLiteral(":/Img_MorePage/Images/MorePage/right-32.png")), QString());
    connect(m_backward, SIGNAL(triggered()), this, SLOT(on_bttnBackward_clicked()));
    connect(m_forward, SIGNAL(triggered()), this, SLOT(on_bttnForward_clicked()));

    m_browser = new QTextBrowser(this);
    // The help files are installed beside the program; without them the
    // page says so rather than staying blank.
    if (QFileInfo(homePage()).isFile())
        m_browser->setSource(QUrl::fromLocalFile(homePage()));
    else
        m_browser->setPlainText(tr("The help files are not installed."));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_toolBar);
    content->addWidget(m_browser, 1);
    setContentLayout(content);
}

void SoftwareHelpPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Help"));
}

void SoftwareHelpPage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}

void SoftwareHelpPage::on_bttnBackward_clicked()
{
    // Opened as a new visit, so repeated presses alternate between the last two pages.
    const QUrl url = m_browser->historyUrl(-1);
    if (!url.isEmpty())
        m_browser->setSource(url);
}

void SoftwareHelpPage::on_bttnForward_clicked()
{
    // The address is empty when nothing lies ahead in the history, and the press then has no
    // effect.
    const QUrl url = m_browser->historyUrl(1);
    if (!url.isEmpty())
        m_browser->setSource(url);
}
