#pragma once

#include "BasePage.h"
#include "UserInfo.h"

class GroupButton;
class HintMsgPage;
class NavigationBar;
class PasswordEdit;
class QLabel;
class QPushButton;
class UserAlterPasswordPage;
class UserVerifyNewMailPage;

// "Safe": the original password, checked locally against the current
// login, opens the password or the e-mail change.
class AccountSafePage : public BasePage
{
    Q_OBJECT
public:
    explicit AccountSafePage(QWidget* parent);

    void loadUserInfo(quint64 userId);
    void retranslateUi();

    NavigationBar* navigationBar() const { return m_navigationBar; }
    GroupButton* accountRow() const { return m_accountRow; }
    QLabel* infoLabel() const { return m_infoLabel; }
    PasswordEdit* passwordEdit() const { return m_password; }
    QPushButton* passwordButton() const { return m_passwordButton; }
    QPushButton* mailButton() const { return m_mailButton; }
    HintMsgPage* hintPage() const { return m_hint; }
    UserAlterPasswordPage* passwordPage() const { return m_passwordPage; }
    UserVerifyNewMailPage* mailPage() const { return m_mailPage; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnMail_clicked();
    void on_passwordBtn_clicked();
    void processLocalMsg(quint16 code, const QByteArray& data);

private:
    // Checks and empties the password box; shows the error when wrong.
    bool checkOriginalPassword();

    quint64 m_userId = 0;
    UserInfo m_info;
    UserVerifyNewMailPage* m_mailPage = nullptr;
    UserAlterPasswordPage* m_passwordPage = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    GroupButton* m_accountRow = nullptr;
    QLabel* m_infoLabel = nullptr;
    PasswordEdit* m_password = nullptr;
    QPushButton* m_passwordButton = nullptr;
    QPushButton* m_mailButton = nullptr;
};
