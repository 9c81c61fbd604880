#include "DGroupCreatePage.h"

#include "ClientSession.h"
#include "DGroupCreateSuccessedPage.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

DGroupCreatePage::DGroupCreatePage(QWidget* parent) : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupCreatePage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Create Group"));
    m_navigationBar->setRightText(tr("Submit"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupCreatePage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmitPage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_name = new QLineEdit(this);
    m_name->setMaxLength(kNameMax);
    setInputValidator(m_name, false);
    m_name->setPlaceholderText(tr("Group name(%1~%2 characters)").arg(kNameMin).arg(kNameMax));
    m_name->setContextMenuPolicy(Qt::NoContextMenu);
    m_name->setFixedSize(W, int(0.077 * H));
    m_name->setTextMargins(int(0.047 * W), 0, 0, 0);

    m_describe = new QTextEdit(this);
    m_describe->setAcceptRichText(false);
    m_describe->setPlaceholderText(tr("Group description(0~%1 characters)").arg(kDescribeMax));
    m_describe->setContextMenuPolicy(Qt::NoContextMenu);
    m_describe->setFixedWidth(W);
    // The text and its placeholder start where the name's do: the name's
    // text margin plus the 2 pixels a line edit keeps inside it. A text
    // edit places both by its document's margin; contents margins would
    // not move them.
    m_describe->document()->setDocumentMargin(int(0.047 * W) + 2);
    connectQueued(m_describe, SIGNAL(textChanged()), this, SLOT(on_textChanged()));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_name);
    content->addWidget(m_describe);
    content->addStretch();
    setContentLayout(content);
}

DGroupCreatePage::~DGroupCreatePage()
{
    // Sub-pages going with this page report to no one.
    if (m_success)
        disconnect(m_success.data(), nullptr, this, nullptr);
    delete m_loading.data();
}

void DGroupCreatePage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    if (!hasFocus())
        m_name->setFocus();
}

void DGroupCreatePage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

void DGroupCreatePage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupCreatePage::on_textChanged()
{
    if (!m_describe)
        return;
    const QString text = m_describe->toPlainText();
    if (text.isEmpty()) {
        const QTextLayout* layout = m_describe->textCursor().block().layout();
        if (layout && !layout->preeditAreaText().isEmpty()) {
            if (!m_describe->placeholderText().isEmpty())
                m_describe->setPlaceholderText(QString());
        } else if (m_describe->placeholderText().isEmpty()) {
            m_describe->setPlaceholderText(tr("Group description(0~%1 characters)").arg(kDescribeMax));
        }
        return;
    }
    if (text.size() <= kDescribeMax) {
        if (m_describe->document()->blockCount() <= kDescribeLines) {
            m_lastDescribe = text;
            return;
        }
        const int position = m_describe->textCursor().position();
        m_describe->blockSignals(true);
        m_describe->setPlainText(m_lastDescribe);
        QTextCursor cursor = m_describe->textCursor();
        cursor.setPosition(qBound(0, position - 1, m_lastDescribe.size()));
        m_describe->setTextCursor(cursor);
        m_describe->blockSignals(false);
        return;
    }
    showHint(tr("Exceed the limit length: %1.").arg(kDescribeMax));
    m_describe->blockSignals(true);
    m_describe->setPlainText(m_lastDescribe);
    m_describe->blockSignals(false);
    m_describe->setFocus();
}

void DGroupCreatePage::on_btnSubmitPage_clicked()
{
    if (m_loading)
        return; // the request already waits
    const QString name = m_name->text().trimmed();
    if (name.size() < kNameMin || name.size() > kNameMax) {
        showHint(tr("Group name length must be between %1 and %2.").arg(kNameMin).arg(kNameMax));
        return;
    }
    const QString describe = m_describe->toPlainText();
    if (describe.size() > kDescribeMax) {
        showHint(tr("Group description length must be between %1 and %2.").arg(0).arg(kDescribeMax));
        return;
    }
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupCreatePage> self(this);
    const QPair<quint8, quint64> reply = createGroup(name, describe);
    if (!self)
        return;
    if (reply.first != 1) {
        showHint(resultCodeText(reply.first));
        return;
    }
    delete m_loading.data();
    delete m_success.data();
    m_success = new DGroupCreateSuccessedPage(this, reply.second, name, describe);
    m_success->show();
    connect(m_success.data(), &QObject::destroyed, this, &DGroupCreatePage::on_deleteSubPages);
    connect(m_success.data(), &BasePage::sendLocalMsg, this, &DGroupCreatePage::processLocalMsg);
    emit signal_createGroupSuccessed(reply.second);
}

void DGroupCreatePage::on_hintMsgPage(bool isJump)
{
    if (!isJump)
        m_hint->hide();
}

void DGroupCreatePage::on_deleteSubPages()
{
    m_name->clear();
    m_describe->clear();
    m_success = nullptr;
}

void DGroupCreatePage::processLocalMsg(quint16 cmdCode, const QByteArray& data)
{
    if (cmdCode != 6)
        return;
    emit sendLocalMsg(6, data);
    hide();
    deleteLater();
}
