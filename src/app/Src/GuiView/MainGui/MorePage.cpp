#include "MorePage.h"

#include "AccountSafePage.h"
#include "ClientSession.h"
#include "GeneralSettingPage.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NetworkState.h"
#include "SettingsWriter.h"
#include "SoftwareAboutPage.h"
#include "SoftwareFeedBackPage.h"
#include "SoftwareHelpPage.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"
#include "UserSettingPage.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSettings>
#include <QVBoxLayout>

// clientLanguage is defined once, with the kit (KitUtils).

namespace {
const char* const kIconDir = ":/Img_MorePage/Images/MorePage/";
const char* const kArrow = ":/Img_Common/Images/General/rightArrows.png";

int settingValue(const char* key)
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value(QLatin1String(key), 1).toInt();
}

void storeSetting(const char* key, int value)
{
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    SettingsWriter::change(settings, {{QLatin1String(key), value}});
}
} // namespace

MorePage::MorePage(QWidget* parent, int pageKind) : BasePage(parent, pageKind, true)
{
    setupUi();
    retranslateUi();
}

QPixmap MorePage::rowIcon(const QString& name)
{
    return QPixmap(QLatin1String(kIconDir) + name);
}

GroupButton* MorePage::setupMenuButton(const QString& picture)
{
    // Made inside the content frame it is laid out in: moving a styled row
    // there afterwards resolves the style of each of its parts again.
    auto* row = new GroupButton(contentFrame());
    row->setIconPixmap(rowIcon(picture));
    row->setTitle(QString());
    row->setRightIcon(QPixmap(QLatin1String(kArrow)));
    row->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    const int side = int(pageWidth() * 0.02);
    row->setContentMargins(side, 0, side, 0);
    row->setFixedHeight(int(pageHeight() * 0.0775));
    row->setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
    QFont f = row->font();
    f.setPixelSize(QSS_ROW_BOTTOM_LINE.pixelSize());
    row->setFont(f);
    return row;
}

void MorePage::setupUi()
{
    navigationBar = new NavigationBar(this);
    connectQueued(navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnLoginInOut_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navigationBar);
    setTitleBarLayout(titleLayout);

    userInfoButton = setupMenuButton(QStringLiteral("userPressed.png"));
    accountSafeButton = setupMenuButton(QStringLiteral("accountSafePressed.png"));
    feedbackButton = setupMenuButton(QStringLiteral("feedbackPressed.png"));
    generalSettingButton = setupMenuButton(QStringLiteral("settingPressed.png"));
    helpButton = setupMenuButton(QStringLiteral("onlineHelpPressed.png"));
    aboutButton = setupMenuButton(QStringLiteral("aboutPressed.png"));
    languageButton = setupMenuButton(QStringLiteral("language.png"));
    updateOnlineButton = setupMenuButton(QStringLiteral("updateonline.png"));
    quitButton = setupMenuButton(QStringLiteral("Exit.png"));

    connect(userInfoButton, SIGNAL(clicked()), this, SLOT(on_userInfoBtn_clicked()));
    connect(accountSafeButton, SIGNAL(clicked()), this, SLOT(on_accountSafeBtn_clicked()));
    connect(feedbackButton, SIGNAL(clicked()), this, SLOT(on_feedbackBtn_clicked()));
    connect(generalSettingButton, SIGNAL(clicked()), this, SLOT(on_generalSettingBtn_clicked()));
    connect(helpButton, SIGNAL(clicked()), this, SLOT(on_onlineHelpBtn_clicked()));
    connect(aboutButton, SIGNAL(clicked()), this, SLOT(on_aboutBtn_clicked()));
    connect(languageButton, SIGNAL(clicked()), this, SLOT(on_BtnLang_clicked()));
    connect(updateOnlineButton, SIGNAL(clicked()), this, SLOT(on_BtnUpdateOnline_clicked()));
    connectQueued(quitButton, SIGNAL(clicked()), this, SLOT(closeOrvo()));

    clientLanguage = settingValue("language");
    languageButton->setRightText(clientLanguage == 1 ? QStringLiteral("中文") : QStringLiteral("English"));
    updateOnlineButton->setRightText(settingValue("UpdateOnline") == 1 ? tr("YES") : tr("NO"));
    quitButton->setRightText(QStringLiteral("  "));

    auto* content = new QVBoxLayout;
    content->setAlignment(Qt::AlignTop);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    for (GroupButton* row : rows())
        content->addWidget(row);
    setContentLayout(content);

    // Built with their "Pressed" icons; the first login mode change sets the
    // icons of the mode.
    userInfoButton->setEnabled(false);
    accountSafeButton->setEnabled(false);
    feedbackButton->setEnabled(false);
    setVisibleContentHeight(contentHeight());

    for (QObject* child : findChildren<QObject*>())
        child->installEventFilter(this);
}

// The setting pages are built when first opened, not with the main window,
// which the user waits for at start.
void MorePage::prepareSettingPage(BasePage* page)
{
    page->hide();
    connect(page, SIGNAL(sendLocalMsg(quint16, const QByteArray&)), this,
            SLOT(processLocalMsg(quint16, const QByteArray&)));
}

GeneralSettingPage* MorePage::generalSettingPage()
{
    if (!m_generalSettingPage) {
        m_generalSettingPage = new GeneralSettingPage(this);
        prepareSettingPage(m_generalSettingPage);
    }
    return m_generalSettingPage;
}

SoftwareAboutPage* MorePage::aboutPage()
{
    if (!m_aboutPage) {
        m_aboutPage = new SoftwareAboutPage(this);
        prepareSettingPage(m_aboutPage);
    }
    return m_aboutPage;
}

SoftwareFeedBackPage* MorePage::feedbackPage()
{
    if (!m_feedbackPage) {
        m_feedbackPage = new SoftwareFeedBackPage(this);
        prepareSettingPage(m_feedbackPage);
    }
    return m_feedbackPage;
}

SoftwareHelpPage* MorePage::helpPage()
{
    if (!m_helpPage) {
        m_helpPage = new SoftwareHelpPage(this);
        prepareSettingPage(m_helpPage);
    }
    return m_helpPage;
}

UserSettingPage* MorePage::userSettingPage()
{
    if (!m_userSettingPage) {
        m_userSettingPage = new UserSettingPage(this);
        prepareSettingPage(m_userSettingPage);
    }
    return m_userSettingPage;
}

AccountSafePage* MorePage::accountSafePage()
{
    if (!m_accountSafePage) {
        m_accountSafePage = new AccountSafePage(this);
        prepareSettingPage(m_accountSafePage);
    }
    return m_accountSafePage;
}

void MorePage::openSettingPage(QWidget* page)
{
    hideMainTabBar();
    page->raise();
    page->show();
}

QList<GroupButton*> MorePage::rows() const
{
    return {generalSettingButton, userInfoButton, accountSafeButton, feedbackButton,
            languageButton, updateOnlineButton, helpButton, aboutButton, quitButton};
}

void MorePage::setAccountRows(bool online)
{
    const char* suffix = online ? "Pressed.png" : "Normal.png";
    userInfoButton->setIconPixmap(rowIcon(QLatin1String("user") + QLatin1String(suffix)));
    accountSafeButton->setIconPixmap(rowIcon(QLatin1String("accountSafe") + QLatin1String(suffix)));
    feedbackButton->setIconPixmap(rowIcon(QLatin1String("feedback") + QLatin1String(suffix)));
    userInfoButton->setEnabled(online);
    accountSafeButton->setEnabled(online);
    feedbackButton->setEnabled(online);
}

QString MorePage::shortName(const QString& name)
{
    if (name.size() > 12)
        return name.left(12) + QStringLiteral("...");
    return name;
}

void MorePage::applyNavigationTexts()
{
    if (isOnlineMode()) {
        m_leftText = tr("%1").arg(shortName(currentUserName()));
        m_rightText = tr("Logout");
    } else {
        m_leftText = tr("Hello～");
        m_rightText = tr("Login");
    }
    navigationBar->setLeftText(m_leftText);
    navigationBar->setRightText(m_rightText);
}

void MorePage::retranslateUi()
{
    navigationBar->setTitle(tr("Settings"));
    generalSettingButton->setTitle(tr("General Settings"));
    userInfoButton->setTitle(tr("My Information"));
    accountSafeButton->setTitle(tr("Safe"));
    feedbackButton->setTitle(tr("Feedback"));
    languageButton->setTitle(tr("Language(Click to change)"));
    updateOnlineButton->setTitle(tr("Update Online"));
    helpButton->setTitle(tr("Help"));
    aboutButton->setTitle(tr("About"));
    quitButton->setTitle(tr("Quit"));
    updateOnlineButton->setRightText(settingValue("UpdateOnline") == 1 ? tr("YES") : tr("NO"));
    applyNavigationTexts();
    // Pages not built yet take the language when they are.
    if (m_generalSettingPage)
        m_generalSettingPage->retranslateUi();
    if (m_aboutPage)
        m_aboutPage->retranslateUi();
    if (m_feedbackPage)
        m_feedbackPage->retranslateUi();
    if (m_helpPage)
        m_helpPage->retranslateUi();
    if (m_userSettingPage)
        m_userSettingPage->retranslateUi();
    if (m_accountSafePage)
        m_accountSafePage->retranslateUi();
}

void MorePage::on_loginModeChange()
{
    if (isOnlineMode()) {
        navigationBar->widenLeftButton();
        applyNavigationTexts();
        fetchUserInfo();
        setAccountRows(true);
    } else {
        applyNavigationTexts();
        setAccountRows(false);
    }
}

void MorePage::fetchUserInfo()
{
    // Without a signed-in link the request is never sent and would only
    // wait out its time.
    if (sessionUserId() == 0)
        return;
    const auto found = searchUserByName(currentUserName());
    // A failed fetch keeps the profile the page already has.
    if (found.first != 1)
        return;
    userInfo.userId = currentUserId();
    userInfo.userName = found.second.userName;
    userInfo.nickName = found.second.nickName;
    userInfo.signature = found.second.signature;
    userInfo.headImageId = found.second.headImageId;
    userInfo.saveToDB();
}

void MorePage::on_userInfoBtn_clicked()
{
    userSettingPage()->loadUserInfo(currentUserId());
    openSettingPage(userSettingPage());
}

void MorePage::on_accountSafeBtn_clicked()
{
    accountSafePage()->loadUserInfo(currentUserId());
    openSettingPage(accountSafePage());
}

void MorePage::on_feedbackBtn_clicked()
{
    openSettingPage(feedbackPage());
}

void MorePage::on_generalSettingBtn_clicked()
{
    openSettingPage(generalSettingPage());
}

void MorePage::on_onlineHelpBtn_clicked()
{
    openSettingPage(helpPage());
}

void MorePage::on_aboutBtn_clicked()
{
    openSettingPage(aboutPage());
}

void MorePage::on_BtnLang_clicked()
{
    if (settingValue("language") == 1) {
        clientLanguage = 0;
        storeSetting("language", 0);
        languageButton->setRightText(QStringLiteral("English"));
        emit languageChanged(0);
    } else {
        clientLanguage = 1;
        storeSetting("language", 1);
        languageButton->setRightText(QStringLiteral("中文"));
        emit languageChanged(1);
    }
}

void MorePage::on_BtnUpdateOnline_clicked()
{
    if (settingValue("UpdateOnline") == 1) {
        storeSetting("UpdateOnline", 0);
        updateOnlineButton->setRightText(tr("NO"));
    } else {
        storeSetting("UpdateOnline", 1);
        updateOnlineButton->setRightText(tr("YES"));
    }
}

void MorePage::setLogoutLimited(bool limited, const QTime& since)
{
    logoutLimit.set(limited, since);
}

int MorePage::logoutLimitRemaining() const
{
    return logoutLimit.remaining();
}

QString MorePage::logoutLimitText(int remaining)
{
    return LogoutLimit::text(remaining);
}

void MorePage::on_btnLoginInOut_clicked()
{
    if (loginButtonBusy)
        return;
    loginButtonBusy = true;
    if (!isOnlineMode()) {
        emit sendLocalMsg(5, QByteArray());
    } else if (logoutLimit.isLimited()) {
        HintMsgPage::information(this, logoutLimitText(logoutLimitRemaining()), 0x10);
    } else {
        const int answer = HintMsgPage::question(this, tr("Logout?"));
        // Only OK confirms: a panel closed from outside is no answer.
        if (answer == HintMsgPage::Ok && !isLocalMode()) {
            userLogout(currentUserId());
            enterLocalMode();
            emit sendLocalMsg(11, QByteArray());
            emit moreLogout();
        }
    }
    loginButtonBusy = false;
}

void MorePage::processLocalMsg(quint16 code, const QByteArray& data)
{
    if (code == 3) {
        if (!isHidden())
            showMainTabBar();
        return;
    }
    emit sendLocalMsg(code, data);
}

void MorePage::closeOrvo()
{
    emit sendLocalMsg(7, QByteArray());
}

bool MorePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
        return true;
    return BasePage::eventFilter(watched, event);
}
