#pragma once

#include "BasePage.h"
#include "UserInfo.h"

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class RefusedInputNotice;
class QTextEdit;

// Edits the account's signature: at most 96 characters in five lines of a
// fixed character set, checked while typing.
class UserAlterSignaturePage : public BasePage
{
    Q_OBJECT
public:
    explicit UserAlterSignaturePage(QWidget* parent);
    ~UserAlterSignaturePage() override;

    void loadUserInfo(quint64 userId);
    void retranslateUi();

    static const int MaxLength = 96;
    static const int MaxLines = 5;
    // Whether the whole text is of the signature character set.
    static bool isSignatureText(const QString& text);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QTextEdit* textEdit() const { return m_text; }
    HintMsgPage* hintPage() const { return m_hint; }
    RefusedInputNotice* refusedNotice() const { return m_notice; }
    QString acceptedText() const { return m_lastValidText; }

signals:
    void userInfoChanged(const QString& text);

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmitPage_clicked();
    void on_textChanged();
    void on_hintMsgPage(bool jump);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text);
    // Puts the last accepted text back; a negative position means the end.
    void restoreText(int cursorPosition);

    UserInfo m_info;
    QString m_lastValidText;
    QTextEdit* m_text = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    RefusedInputNotice* m_notice = nullptr;
    LoadingPage* m_loading = nullptr;
};
