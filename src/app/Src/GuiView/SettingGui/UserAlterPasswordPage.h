/*
 * Declares the password page, which keeps the loaded account in m_info, its translated messages as
 * strings, and its widgets as pointers that are set in the constructor.
 */
#pragma once

#include "BasePage.h"
#include "UserInfo.h"

// Names are enough for classes used through pointers; UserInfo is held by value and needs its full
// header.
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class PasswordEdit;
class QLabel;

// Sets a new password for the signed-in account; a confirmed change ends
// the session, so the next sign-in uses the new password.
class UserAlterPasswordPage : public BasePage
{
    Q_OBJECT
public:
    explicit UserAlterPasswordPage(QWidget* parent);

    void loadUserInfo(quint64 userId);
    void retranslateUi();

    // Both bounds are inclusive and apply to the trimmed password: 6 and 20 characters pass, 5 and
    // 21 do not.
    static const int MinLength = 6;
    static const int MaxLength = 20;

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QLabel* infoLabel() const { return m_infoText; }
    QLabel* accountLabel() const { return m_account; }
    PasswordEdit* newPasswordEdit() const { return m_newPassword; }
    PasswordEdit* confirmEdit() const { return m_confirm; }
    HintMsgPage* hintPage() const { return m_hint; }
    QList<QLabel*> captions() const { return m_captions; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmit_clicked();
    void on_hintMsgPage(bool jump);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // jump true marks the message that on_hintMsgPage follows with the logout.
    void showHint(const QString& text, bool jump);

    quint64 m_userId = 0;
    UserInfo m_info;
    QString m_lengthText;
    QString m_mismatchText;
    QString m_successText;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    LoadingPage* m_loading = nullptr;
    QLabel* m_account = nullptr;
    QLabel* m_infoText = nullptr;
    // In grid order: account, new password, confirmation.
    QList<QLabel*> m_captions;
    PasswordEdit* m_newPassword = nullptr;
    PasswordEdit* m_confirm = nullptr;
};
