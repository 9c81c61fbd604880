#pragma once

#include "BasePage.h"

class LoadingPage;
class NavigationBar;
class PasswordEdit;
class QLineEdit;
class QPushButton;

// Creates a new cloud account; reports success to the login page with
// local message 5.
class UserNewRegisterPage : public BasePage
{
    Q_OBJECT
public:
    explicit UserNewRegisterPage(QWidget* parent);
    ~UserNewRegisterPage() override;

    void retranslateUi();
    void dropLoadingOverlay();
    QString registeredAccount() const { return m_registeredAccount; }
    QString verifyCode() const { return m_verifyCode; }

    QLineEdit* accountEdit() const { return m_accountEdit; }
    PasswordEdit* pwdEdit() const { return m_pwdEdit; }
    PasswordEdit* verifyPwdEdit() const { return m_verifyPwdEdit; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    QPushButton* codeButton() const { return m_codeButton; }
    QPushButton* submitButton() const { return m_submitButton; }
    NavigationBar* navigationBar() const { return m_navigationBar; }

    static bool isValidEmail(const QString& email);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnPrePage_clicked();
    void on_btnSubmit_clicked();
    void on_btnVerifyCode_clicked();

private:
    void fail(const QString& text);

    NavigationBar* m_navigationBar = nullptr;
    QLineEdit* m_accountEdit = nullptr;
    PasswordEdit* m_pwdEdit = nullptr;
    PasswordEdit* m_verifyPwdEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QPushButton* m_codeButton = nullptr;
    QPushButton* m_submitButton = nullptr;
    LoadingPage* m_loadingPage = nullptr;
    // A request of this page is waiting for its reply.
    bool m_requestRunning = false;
    QString m_verifyCode;
    QString m_registeredAccount;
    bool m_needServerDiscovery = true;
};
