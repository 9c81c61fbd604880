#pragma once

#include "BasePage.h"

class ForgetPwdVerifyPage;
class LoadingPage;
class NavigationBar;
class QLineEdit;
class QPushButton;

// First step of the password reset: account and e-mail; the service mails
// a code.
class ForgetPwdPage : public BasePage
{
    Q_OBJECT
public:
    explicit ForgetPwdPage(QWidget* parent);
    ~ForgetPwdPage() override;

    void retranslateUi();
    void closeLoadingPages();

    QLineEdit* accountEdit() const { return m_accountEdit; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QPushButton* applyButton() const { return m_applyButton; }
    ForgetPwdVerifyPage* verifyPage() const { return m_verifyPage; }
    NavigationBar* navigationBar() const { return m_navigationBar; }
    bool needServerLookup() const { return m_needServerLookup; }

signals:
    // The service took a new password for this account.
    void passwordReset(const QString& account);

public slots:
    void processLocalMsg(ushort cmdCode, QByteArray ba);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnPrePage_clicked();
    void on_btnApply_clicked();

private:
    void showError(const QString& text);

    NavigationBar* m_navigationBar = nullptr;
    QLineEdit* m_accountEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QPushButton* m_applyButton = nullptr;
    ForgetPwdVerifyPage* m_verifyPage = nullptr;
    LoadingPage* m_loadingPage = nullptr;
    // A request of this page is waiting for its reply.
    bool m_requestRunning = false;
    bool m_needServerLookup = true;
    // The account whose password the later steps reset.
    QString m_resetAccount;
};
