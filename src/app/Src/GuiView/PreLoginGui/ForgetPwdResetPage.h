#pragma once

#include "BasePage.h"

class LoadingPage;
class NavigationBar;
class PasswordEdit;
class QPushButton;

// Third step of the password reset: the new password, twice.
class ForgetPwdResetPage : public BasePage
{
    Q_OBJECT
public:
    explicit ForgetPwdResetPage(QWidget* parent);
    ~ForgetPwdResetPage() override;

    void retranslateUi();
    void closeLoadingPages();
    void setCodeAndUser(const QString& code, quint64 userId);

    PasswordEdit* newPasswordEdit() const { return m_newPasswordEdit; }
    PasswordEdit* confirmEdit() const { return m_confirmEdit; }
    QPushButton* submitButton() const { return m_submitButton; }
    NavigationBar* navigationBar() const { return m_navigationBar; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnPrePage_clicked();
    void on_btnSubmit_clicked();

private:
    void showError(const QString& text);

    NavigationBar* m_navigationBar = nullptr;
    PasswordEdit* m_newPasswordEdit = nullptr;
    PasswordEdit* m_confirmEdit = nullptr;
    QPushButton* m_submitButton = nullptr;
    LoadingPage* m_loadingPage = nullptr;
    // A request of this page is waiting for its reply.
    bool m_requestRunning = false;
    QString m_code;
    quint64 m_userId = 0;
};
