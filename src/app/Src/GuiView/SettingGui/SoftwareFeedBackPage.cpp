/*
 * Lets the user type a suggestion, keeps it within a length and a line limit, and submits it. Each
 * edit reaches on_textChanged(), which either remembers the text as accepted or puts the last
 * accepted one back. Submitting checks the text again, shows a loading page during the call and
 * reports the outcome through showHint(). The hint's answer comes back to on_hintMsgPage(), which
 * can leave the page.
 */
#include "SoftwareFeedBackPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

SoftwareFeedBackPage::SoftwareFeedBackPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    initUi();
    retranslateUi();
}

SoftwareFeedBackPage::~SoftwareFeedBackPage()
{
    // This is null when no loading page is up, which delete accepts.
    delete m_loading;
}

void SoftwareFeedBackPage::initUi()
{
    const int H = refHeight();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmitPage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_text = new QTextEdit(this);
    m_text->setAcceptRichText(false);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->setFixedHeight(int(0.6 * H));
    m_text->setStyleSheet(QSS_TEXT_EDIT.sheet());
    connectQueued(m_text, SIGNAL(textChanged()), this, SLOT(on_textChanged()));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, int(0.026 * H), 0, 0);
    content->addWidget(m_text);
    content->addStretch();
    setContentLayout(content);
}

void SoftwareFeedBackPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Feedback"));
    m_navigationBar->setRightText(tr("Submit"));
    m_text->setPlaceholderText(tr("Feedback(0~%1 characters)").arg(MaxLength));
    m_hint->retranslateUi();
}

void SoftwareFeedBackPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_text->setFocus();
}

// Ends the loading page before the message appears. m_submitValue is handed on here, so callers
// must set it first.
void SoftwareFeedBackPage::showHint(const QString& text)
{
    delete m_loading;
    m_loading = nullptr;
    m_hint->showMsg(text, m_submitValue, 0x10);
}

void SoftwareFeedBackPage::restoreText(int cursorPosition)
{
    {
        // Without the blocker, putting the text back would itself count as an edit and run
        // on_textChanged() again.
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(m_lastAcceptedText);
    }
    QTextCursor cursor = m_text->textCursor();
    // Back where it was before the refused edit, or at the end.
    cursor.setPosition(cursorPosition < 0 ? m_lastAcceptedText.size()
                                          : qBound(0, cursorPosition, m_lastAcceptedText.size()));
    m_text->setTextCursor(cursor);
}

void SoftwareFeedBackPage::on_btnSubmitPage_clicked()
{
    // Cleared first, so that each early return below reports a submission that did not succeed.
    m_submitValue = false;
    if (isLocalMode()) {
        showHint(tr("You're offline, please login again."));
        return;
    }
    const QString text = m_text->toPlainText();
    if (text.trimmed().isEmpty()) {
        showHint(tr("Please write your suggestion."));
        return;
    }
    // The size counts UTF-16 units, so an emoji outside the basic plane counts as two. A size of
    // 150 passes, 151 is refused.
    if (text.size() > MaxLength) {
        showHint(tr("Exceed the limit length: %1.").arg(MaxLength));
        return;
    }
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->show();
    }
    // Sent as typed: the service keeps the text untrimmed.
    if (feedBack(text) == 1) {
        m_submitValue = true;
        showHint(tr("Thanks, Your advice has been submitted to the DUNMARSH technology office."));
    } else {
        showHint(tr("Failed to submit, retry."));
    }
}

void SoftwareFeedBackPage::on_hintMsgPage(bool leave)
{
    m_hint->hide();
    if (leave)
        on_btnPrePage_clicked();
}

void SoftwareFeedBackPage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}

void SoftwareFeedBackPage::on_textChanged()
{
    const QString text = m_text->toPlainText();
    if (text.isEmpty()) {
        // No placeholder behind an input method's composition.
        const QTextLayout* layout = m_text->textCursor().block().layout();
        if (layout && !layout->preeditAreaText().isEmpty())
            m_text->setPlaceholderText(QString());
        else if (m_text->placeholderText().isEmpty())
            m_text->setPlaceholderText(tr("Input your suggestion(0~%1 characters)").arg(MaxLength));
        return;
    }
    if (text.size() <= MaxLength) {
        // Blocks are paragraphs, so a long line that wraps counts once. Ten are accepted; the edit
        // that makes an eleventh is undone.
        if (m_text->document()->blockCount() <= MaxLines)
            m_lastAcceptedText = text;
        else
            restoreText(m_text->textCursor().position() - (text.size() - m_lastAcceptedText.size()));
        return;
    }
    m_submitValue = false;
    // The edit takes no typing while the hint is being put up. Disabling it also drops the
    // keyboard focus, which is why setFocus() follows at the end.
    m_text->setEnabled(false);
    showHint(tr("Exceed the limit length: %1.").arg(MaxLength));
    m_text->setEnabled(true);
    restoreText(-1);
    m_text->setFocus();
}
