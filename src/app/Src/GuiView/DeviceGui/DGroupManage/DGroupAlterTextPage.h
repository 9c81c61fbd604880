#pragma once

#include "BasePage.h"
#include "DGroupInfo.h"

#include <QPointer>

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QTextEdit;

// What the remark and the description editors share: the group's cached
// row, an editor guarded while the user types (length, lines, characters),
// the request that sends the change and the cached row that follows it.
class DGroupAlterTextPage : public BasePage
{
    Q_OBJECT
public:
    ~DGroupAlterTextPage() override;

    static constexpr int kMaxLines = 5;
    // The whole text is made of letters, digits, ~@#$%^&*.,_+-, space,
    // line breaks and the common CJK ideographs.
    static bool isAllowedText(const QString& text);

    quint64 groupId() const { return m_groupId; }
    const DGroupInfo& groupInfo() const { return m_group; }
    QTextEdit* editor() const { return m_edit; }
    HintMsgPage* hintPage() const { return m_hint; }
    NavigationBar* navigation() const { return m_navigationBar; }
    bool isReadOnly() const { return m_readOnly; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmitPage_clicked();
    void on_hintMsgPage(bool isJump);
    void on_textChanged();

protected:
    struct Texts {
        QString title;
        QString placeholder;   // with %1 for the limit
        QString guardMessage;  // over-length while typing
        QString submitMessage; // over-length on submit
        QString success;
    };

    DGroupAlterTextPage(QWidget* parent, quint64 groupId, int limit, bool readOnly);
    // Builds the page once the texts are known; the subclass's constructor calls it.
    void build(const Texts& texts, const QString& stored, int leftMargin, int topMargin, int rightMargin);
    void showEvent(QShowEvent* event) override;

    // The text sent from the editor's plain text.
    virtual QString textToSend(const QString& plain) const = 0;
    virtual quint8 send(const QString& text) = 0;
    virtual void store(const QString& text) = 0;

    quint64 m_groupId = 0;
    DGroupInfo m_group;

private:
    void showHint(const QString& text, bool submitValue);
    void putBack(int cursorPosition);

    int m_limit = 0;
    bool m_readOnly = false;
    Texts m_texts;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QTextEdit* m_edit = nullptr;
    QString m_lastText;
    bool m_guard = false;
    QPointer<LoadingPage> m_loading;
};
