#pragma once

#include "BasePage.h"

class ForgetPwdResetPage;
class LoadingPage;
class NavigationBar;
class QLabel;
class QLineEdit;
class QPushButton;

// Second step of the password reset: the mailed code.
class ForgetPwdVerifyPage : public BasePage
{
    Q_OBJECT
public:
    explicit ForgetPwdVerifyPage(QWidget* parent);
    ~ForgetPwdVerifyPage() override;

    void retranslateUi();
    void closeLoadingPages();
    void setUserId(quint64 id) { m_userId = id; }
    quint64 userId() const { return m_userId; }
    void setCodeText(const QString& text);

    QLineEdit* codeEdit() const { return m_codeEdit; }
    QPushButton* nextButton() const { return m_nextButton; }
    ForgetPwdResetPage* resetPage() const { return m_resetPage; }
    NavigationBar* navigationBar() const { return m_navigationBar; }

public slots:
    void processLocalMsg(ushort cmdCode, QByteArray ba);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnNextStep_clicked();
    void on_btnPrePage_clicked();

private:
    void showError(const QString& text);

    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QPushButton* m_nextButton = nullptr;
    ForgetPwdResetPage* m_resetPage = nullptr;
    LoadingPage* m_loadingPage = nullptr;
    // A request of this page is waiting for its reply.
    bool m_requestRunning = false;
    quint64 m_userId = 0;
};
