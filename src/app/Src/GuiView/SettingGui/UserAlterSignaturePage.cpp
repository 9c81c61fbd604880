/*
 * Edits the signature and checks it on each change of the text. on_textChanged tests length,
 * characters and line count in that order; a text that passes is kept in m_lastValidText, and one
 * that fails is replaced by it through restoreText. Submitting sends the text without its line
 * breaks, stores it locally after success and reports it with userInfoChanged.
 */
#include "UserAlterSignaturePage.h"

#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RefusedInputNotice.h"
#include "RequestWait.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"

#include <QHBoxLayout>
#include <QRegExp>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

UserAlterSignaturePage::UserAlterSignaturePage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_text = new QTextEdit(this);
    // Pasted formatting is dropped, so the edit takes in plain text only.
    m_text->setAcceptRichText(false);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    const StyleRecord style{QSS_TEXT_EDIT.styleSheet, 14};
    m_text->setStyleSheet(style.sheet());
    m_text->setContentsMargins(int(0.02 * W), int(0.02 * W), int(0.02 * W), 0);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    m_notice = new RefusedInputNotice(m_text, QString());

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(int(0.026 * H));
    content->addSpacing(int(0.026 * H));
    content->addWidget(m_text);
    content->addStretch();
    setContentLayout(content);

    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connect(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmitPage_clicked()));
    connect(m_text, SIGNAL(textChanged()), this, SLOT(on_textChanged()));
    connect(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));
    retranslateUi();
}

UserAlterSignaturePage::~UserAlterSignaturePage()
{
    delete m_loading;
}

// The whole text has to match, and at least one character is needed: "ab-1" passes, while "ab!"
// and an empty text do not. Callers therefore deal with empty text themselves, as on_textChanged
// does.
bool UserAlterSignaturePage::isSignatureText(const QString& text)
{
    static const QRegExp pattern(QStringLiteral("[a-zA-Z0-9~@#$%^&*.,_+\\- \\n\\x4e00-\\x9fa5]+"),
                                 Qt::CaseSensitive, QRegExp::RegExp);
    return pattern.exactMatch(text);
}

void UserAlterSignaturePage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Signature"));
    m_navigationBar->setRightText(tr("Submit"));
    m_text->setPlaceholderText(tr("Signature(0~%1 characters)").arg(MaxLength));
    m_hint->retranslateUi();
    m_notice->setAllowed(tr("letters, digits, Chinese characters, spaces, line breaks and ~ @ # $ % ^ & * . , _ + -"));
}

void UserAlterSignaturePage::loadUserInfo(quint64 userId)
{
    m_info.userId = userId;
    m_info.loadFromDB(userId);
    // Fires textChanged, so a loaded signature that passes the checks at once becomes the text
    // that later refusals return to.
    m_text->setText(m_info.signature);
    m_text->moveCursor(QTextCursor::End);
}

void UserAlterSignaturePage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_text->setFocus();
}

void UserAlterSignaturePage::showHint(const QString& text)
{
    delete m_loading;
    m_loading = nullptr;
    m_hint->showMsg(text, false, 0x10);
}

void UserAlterSignaturePage::restoreText(int cursorPosition)
{
    {
        // Without the blocker setPlainText would call on_textChanged again from within itself.
        // Signals are back on before the cursor is moved.
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(m_lastValidText);
    }
    // setPlainText leaves the cursor at the start, so it has to be placed anew.
    QTextCursor cursor = m_text->textCursor();
    // Back where it was before the refused edit, or at the end.
    cursor.setPosition(cursorPosition < 0 ? m_lastValidText.size()
                                          : qBound(0, cursorPosition, m_lastValidText.size()));
    m_text->setTextCursor(cursor);
}

void UserAlterSignaturePage::on_textChanged()
{
    // Text still being composed in an input method is not part of the document, so the document
    // counts as empty while the user already sees characters. The placeholder is cleared for that
    // time and set again afterwards.
    if (m_text->document()->isEmpty()) {
        // No placeholder behind an input method's composition.
        const QTextLayout* layout = m_text->textCursor().block().layout();
        const bool composing = layout && !layout->preeditAreaText().isEmpty();
        if (composing && !m_text->placeholderText().isEmpty())
            m_text->setPlaceholderText(QString());
        else if (!composing && m_text->placeholderText().isEmpty())
            m_text->setPlaceholderText(tr("Signature(0~%1 characters)").arg(MaxLength));
        return;
    }
    const QString text = m_text->toPlainText();
    if (text.size() > MaxLength) {
        // Disabling the edit takes its focus away, which is why it is enabled again before
        // setFocus; a disabled widget cannot take the focus.
        m_text->setEnabled(false);
        showHint(tr("Exceed the limit length: %1.").arg(MaxLength));
        m_text->setEnabled(true);
        restoreText(-1);
        m_text->setFocus();
        return;
    }
    if (!isSignatureText(text)) {
        // Collects each refused character once, in order of appearance: "a!!b?" gives "!?".
        QString refused;
        for (const QChar c : text)
            if (!isSignatureText(QString(c)) && !refused.contains(c))
                refused += c;
        restoreText(-1);
        m_notice->announce(refused);
        return;
    }
    // Blocks are the lines divided by line breaks. For a sixth line the cursor goes back by the
    // length just added: Enter at position 10 of a 40-character text gives 41 characters and
    // cursor 11, so 11 - (41 - 40) = 10.
    if (m_text->document()->blockCount() <= MaxLines)
        m_lastValidText = text;
    else
        restoreText(m_text->textCursor().position() - (text.size() - m_lastValidText.size()));
}

void UserAlterSignaturePage::on_btnSubmitPage_clicked()
{
    QString text = m_text->toPlainText();
    // Line breaks are neither sent nor counted here, though they do count while typing: "ab" and
    // "cd" on two lines go out as "abcd".
    text.remove(QLatin1Char('\n'));
    if (text.size() > MaxLength) {
        showHint(tr("The signature length must be less than %1.").arg(MaxLength));
        return;
    }
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->show();
    }
    const quint8 result = modifySignature(text);
    if (result == 1) {
        QString stored = m_text->toPlainText();
        stored.remove(QLatin1Char('\n'));
        m_info.setSignature(stored, m_info.userId);
        hide();
        delete m_loading;
        m_loading = nullptr;
        emit userInfoChanged(text);
        return;
    }
    showHint(resultCodeText(result));
}

void UserAlterSignaturePage::on_btnPrePage_clicked()
{
    hide();
}

// Hints on this page are shown with jump false, so a refused or failed submit leads back to the
// typed text.
void UserAlterSignaturePage::on_hintMsgPage(bool jump)
{
    m_hint->hide();
    if (jump)
        hide();
}
