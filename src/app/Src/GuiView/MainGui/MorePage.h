#pragma once

#include "BasePage.h"
#include "LogoutLimit.h"
#include "UserInfo.h"

#include <QList>
#include <QTime>

class AccountSafePage;
class GeneralSettingPage;
class GroupButton;
class NavigationBar;
class SoftwareAboutPage;
class SoftwareFeedBackPage;
class SoftwareHelpPage;
class UserSettingPage;

// Client language, 1 Chinese, 0 English; read by pages that choose their
// texts themselves.
extern int clientLanguage;

// Settings tab: the menu of settings pages, language, update check, quit.
class MorePage : public BasePage
{
    Q_OBJECT
public:
    MorePage(QWidget* parent, int pageKind);

    void retranslateUi();
    void setLogoutLimited(bool limited, const QTime& since);
    // Seconds of the logout limit still to run, from a monotonic clock.
    int logoutLimitRemaining() const;
    static QString logoutLimitText(int remainingSeconds);
    static QString shortName(const QString& name);

    NavigationBar* navigation() const { return navigationBar; }
    QList<GroupButton*> rows() const;
    GroupButton* aboutRow() const { return aboutButton; }
    GroupButton* languageRow() const { return languageButton; }
    GroupButton* updateRow() const { return updateOnlineButton; }
    GroupButton* quitRow() const { return quitButton; }
    GroupButton* userInfoRow() const { return userInfoButton; }
    GroupButton* safeRow() const { return accountSafeButton; }
    GroupButton* feedbackRow() const { return feedbackButton; }
    QString leftText() const { return m_leftText; }
    QString rightText() const { return m_rightText; }
    const UserInfo& profile() const { return userInfo; }
    // Each setting page is built the first time it is asked for.
    GeneralSettingPage* generalSettingPage();
    SoftwareAboutPage* aboutPage();
    SoftwareFeedBackPage* feedbackPage();
    SoftwareHelpPage* helpPage();
    UserSettingPage* userSettingPage();
    AccountSafePage* accountSafePage();

signals:
    void languageChanged(int lang);
    void moreLogout();

public slots:
    void on_loginModeChange();
    void on_userInfoBtn_clicked();
    void on_accountSafeBtn_clicked();
    void on_feedbackBtn_clicked();
    void on_generalSettingBtn_clicked();
    void on_onlineHelpBtn_clicked();
    void on_aboutBtn_clicked();
    void on_BtnLang_clicked();
    void on_BtnUpdateOnline_clicked();
    void on_btnLoginInOut_clicked();
    void processLocalMsg(quint16 code, const QByteArray& data);
    void closeOrvo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void prepareSettingPage(BasePage* page);
    void openSettingPage(QWidget* page);
    GroupButton* setupMenuButton(const QString& picture);
    void setAccountRows(bool online);
    void applyNavigationTexts();
    void fetchUserInfo();
    static QPixmap rowIcon(const QString& name);

    UserInfo userInfo{0};
    NavigationBar* navigationBar = nullptr;
    GroupButton* userInfoButton = nullptr;
    GroupButton* accountSafeButton = nullptr;
    GroupButton* feedbackButton = nullptr;
    GroupButton* generalSettingButton = nullptr;
    GroupButton* helpButton = nullptr;
    GroupButton* aboutButton = nullptr;
    GroupButton* languageButton = nullptr;
    GroupButton* updateOnlineButton = nullptr;
    GroupButton* quitButton = nullptr;
    bool loginButtonBusy = false;
    LogoutLimit logoutLimit;
    QString m_leftText;
    QString m_rightText;
    GeneralSettingPage* m_generalSettingPage = nullptr;
    SoftwareAboutPage* m_aboutPage = nullptr;
    SoftwareFeedBackPage* m_feedbackPage = nullptr;
    SoftwareHelpPage* m_helpPage = nullptr;
    UserSettingPage* m_userSettingPage = nullptr;
    AccountSafePage* m_accountSafePage = nullptr;
};
