#pragma once

#include "BasePage.h"

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QLabel;
class QLineEdit;
class QPushButton;

// Changes the account's e-mail address in two steps: a code mailed to the
// address bound so far, then that code with the new address.
class UserVerifyNewMailPage : public BasePage
{
    Q_OBJECT
public:
    explicit UserVerifyNewMailPage(QWidget* parent);
    ~UserVerifyNewMailPage() override;

    void requestVerifyCode();
    void retranslateUi();

    static bool isValidEmail(const QString& address);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QLabel* infoLabel() const { return m_info; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* emailEdit() const { return m_email; }
    QPushButton* submitButton() const { return m_submit; }
    HintMsgPage* hintPage() const { return m_hint; }
    bool submitValue() const { return m_jump; }

public slots:
    void on_btnSubmit_clicked();
    void on_btnPrePage_clicked();
    void on_hintMsgPage(bool jump);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text);

    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_info = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_submit = nullptr;
    HintMsgPage* m_hint = nullptr;
    LoadingPage* m_loading = nullptr;
    // Once set, OK on any later message closes the page.
    bool m_jump = false;
};
