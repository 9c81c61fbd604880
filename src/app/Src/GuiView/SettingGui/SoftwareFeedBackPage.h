#pragma once

#include "BasePage.h"

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QTextEdit;

// A short free-text suggestion sent to the maker through the cloud service.
class SoftwareFeedBackPage : public BasePage
{
    Q_OBJECT
public:
    explicit SoftwareFeedBackPage(QWidget* parent);
    ~SoftwareFeedBackPage() override;

    void retranslateUi();

    static const int MaxLength = 150;
    static const int MaxLines = 10;

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QTextEdit* textEdit() const { return m_text; }
    HintMsgPage* hintPage() const { return m_hint; }
    QString acceptedText() const { return m_lastAcceptedText; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmitPage_clicked();
    void on_textChanged();
    void on_hintMsgPage(bool leave);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initUi();
    void showHint(const QString& text);
    // Puts the last accepted text back; a negative position means the end.
    void restoreText(int cursorPosition);

    HintMsgPage* m_hint = nullptr;
    LoadingPage* m_loading = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QTextEdit* m_text = nullptr;
    QString m_lastAcceptedText;
    bool m_submitValue = false;
};
