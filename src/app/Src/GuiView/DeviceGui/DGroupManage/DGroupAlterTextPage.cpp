#include "DGroupAlterTextPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

DGroupAlterTextPage::DGroupAlterTextPage(QWidget* parent, quint64 groupId, int limit, bool readOnly)
    : BasePage(parent, 2, true), m_groupId(groupId), m_limit(limit), m_readOnly(readOnly)
{
}

DGroupAlterTextPage::~DGroupAlterTextPage()
{
    delete m_loading.data();
}

bool DGroupAlterTextPage::isAllowedText(const QString& text)
{
    static const QRegularExpression allowed(
        QStringLiteral("^[a-zA-Z0-9~@#$%^&*.,_+\\- \\n\\x{4e00}-\\x{9fa5}]+$"));
    return allowed.match(text).hasMatch();
}

void DGroupAlterTextPage::build(const Texts& texts, const QString& stored, int leftMargin, int topMargin,
                                int rightMargin)
{
    m_texts = texts;
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupAlterTextPage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(texts.title);
    if (!m_readOnly)
        m_navigationBar->setRightText(tr("Submit"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupAlterTextPage::on_btnPrePage_clicked);
    if (!m_readOnly)
        connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmitPage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setPlaceholderText(texts.placeholder.arg(m_limit));
    m_edit->setContentsMargins(leftMargin, topMargin, rightMargin, 0);
    m_edit->setReadOnly(m_readOnly);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addSpacing(int(0.026 * refHeight()));
    content->addWidget(m_edit);
    content->addStretch();
    setContentLayout(content);

    // The read-only view shows what is stored, whatever it holds.
    if (!m_readOnly)
        connectQueued(m_edit, SIGNAL(textChanged()), this, SLOT(on_textChanged()));
    m_edit->setPlainText(stored);
    m_edit->moveCursor(QTextCursor::End);
}

void DGroupAlterTextPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_edit->setFocus();
}

void DGroupAlterTextPage::showHint(const QString& text, bool submitValue)
{
    delete m_loading.data();
    m_hint->showMsg(text, submitValue, 0x10);
}

void DGroupAlterTextPage::putBack(int cursorPosition)
{
    m_edit->blockSignals(true);
    m_edit->setPlainText(m_lastText);
    QTextCursor cursor = m_edit->textCursor();
    if (cursorPosition < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(qBound(0, cursorPosition, m_lastText.size()));
    m_edit->setTextCursor(cursor);
    m_edit->blockSignals(false);
}

void DGroupAlterTextPage::on_textChanged()
{
    if (!m_edit)
        return;
    const QString text = m_edit->toPlainText();
    if (text.isEmpty()) {
        const QTextLayout* layout = m_edit->textCursor().block().layout();
        if (layout && !layout->preeditAreaText().isEmpty()) {
            if (!m_edit->placeholderText().isEmpty())
                m_edit->setPlaceholderText(QString());
        } else if (m_edit->placeholderText().isEmpty()) {
            m_edit->setPlaceholderText(m_texts.placeholder.arg(m_limit));
        }
        return;
    }
    if (text.size() <= m_limit) {
        if (!isAllowedText(text)) {
            putBack(-1);
            return;
        }
        if (m_edit->document()->blockCount() <= kMaxLines) {
            m_lastText = text;
            return;
        }
        putBack(m_edit->textCursor().position() - 1);
        return;
    }
    if (m_guard)
        return;
    m_guard = true;
    m_edit->setEnabled(false);
    showHint(m_texts.guardMessage.arg(m_limit), false);
    m_edit->setEnabled(true);
    putBack(-1);
    m_edit->setFocus();
    m_guard = false;
}

void DGroupAlterTextPage::on_btnSubmitPage_clicked()
{
    m_guard = false;
    if (m_readOnly || m_loading)
        return;
    const QString text = textToSend(m_edit->toPlainText());
    if (text.size() > m_limit) {
        showHint(m_texts.submitMessage, false);
        return;
    }
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupAlterTextPage> self(this);
    const quint8 r = send(text);
    if (!self)
        return;
    if (r != 1) {
        showHint(resultCodeText(r), false);
        return;
    }
    // The cached row takes exactly what the service took.
    store(text);
    showHint(m_texts.success, true);
}

void DGroupAlterTextPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    if (!isJump)
        return;
    hide();
    deleteLater();
}

void DGroupAlterTextPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
