#pragma once

#include <QString>

class BasePage;
class HintMsgPage;
class NavigationBar;
class NotifySummary;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The widgets the notification detail page and the two review pages share:
// navigation bar with the back arrow, message icon, bold title, delete
// button, the read-only content and, for reviews, Agree and Refuse.
class NotifyPageFrame
{
public:
    NotifyPageFrame(BasePage* page, bool withAnswerButtons);

    void retranslate();
    void show(const NotifySummary* entry);
    void setAnswerButtonsVisible(bool visible);

    // Asks before a delete; only the OK button confirms.
    static bool confirmDelete(HintMsgPage* panel);
    // Writes an answer's outcome into the entry (stored at once) and the
    // page, and shows any error in the panel. With keepOpen the request
    // stays unanswered for another try and only the error is shown.
    void settleAnswer(NotifySummary* entry, quint8 result, quint8 decision, bool keepOpen, HintMsgPage* panel);

    // The content after an answer: up to and including the first line feed,
    // then the outcome (a content without line feed is replaced whole).
    static QString answeredContent(const QString& content, const QString& outcome);

    NavigationBar* navigationBar = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* deleteButton = nullptr;
    QPlainTextEdit* contentEdit = nullptr;
    QPushButton* agreeButton = nullptr;
    QPushButton* refuseButton = nullptr;
};
