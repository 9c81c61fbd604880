#include "SceneDetailsPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Letters, digits, a few signs, blank, line feed and the CJK ideographs.
const QRegularExpression& descriptionPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^[a-zA-Z0-9~!?()@#$%^&*.,_\\ \\\n\\+\\-\\x{4e00}-\\x{9fa5}]+$"));
    return re;
}

const QRegularExpression& remarkRefused()
{
    static const QRegularExpression re(QStringLiteral("^[/\\\\:*?\"<>|.]$"));
    return re;
}
}

SceneDetailsPage::SceneDetailsPage(QWidget* parent, const QString& pageTitle, QString* text, bool readOnly)
    : BasePage(parent, 2, true), title(pageTitle), target(text)
{
    descriptionMode = title == tr("Description");
    maxLength = descriptionMode ? DescriptionLength : RemarkLength;
    hintPage = new HintMsgPage(this, 0x10);
    hintPage->hide();
    connect(hintPage, &HintMsgPage::submitClicked, this, &SceneDetailsPage::on_hintMsgPage);

    navBar = new NavigationBar(this);
    navBar->setTitle(title);
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &SceneDetailsPage::on_btnPrePage_clicked);
    if (!readOnly) {
        navBar->setRightText(tr("Submit"));
        connectQueued(navBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmit_clicked()));
    }
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    edit = new QTextEdit(this);
    edit->setFixedHeight(contentFrameHeight());
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int margin = int(pageWidth() * 0.02);
    edit->setContentsMargins(margin, 0, margin, 0);
    QFont f = edit->font();
    f.setPixelSize(qMax(1, pageHeight() * 14 / 568));
    edit->setFont(f);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptRichText(false);
    edit->setPlaceholderText(placeholder());
    if (target)
        target->replace(QLatin1Char('.'), QLatin1Char('_'));
    edit->setPlainText(target ? *target : QString());
    edit->setReadOnly(readOnly);
    lastAccepted = edit->toPlainText();
    edit->moveCursor(QTextCursor::End);
    connectQueued(edit, SIGNAL(textChanged()), this, SLOT(on_textChanged()));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    setContentLayout(layout);
}

QString SceneDetailsPage::placeholder() const
{
    return title + tr("(0~%1 characters)").arg(maxLength);
}

void SceneDetailsPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    edit->setFocus();
}

void SceneDetailsPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void SceneDetailsPage::on_btnSubmit_clicked()
{
    if (target)
        *target = edit->toPlainText().trimmed();
    hide();
    deleteLater();
}

void SceneDetailsPage::on_hintMsgPage(bool)
{
    hintPage->hide();
    edit->setReadOnly(false);
    edit->setFocus();
}

void SceneDetailsPage::undo(bool cursorToEnd)
{
    const int position = edit->textCursor().position();
    {
        const QSignalBlocker block(edit);
        edit->setPlainText(lastAccepted);
    }
    QTextCursor c = edit->textCursor();
    if (cursorToEnd)
        c.movePosition(QTextCursor::End);
    else
        c.setPosition(qMin(position, edit->document()->characterCount() - 1));
    edit->setTextCursor(c);
}

void SceneDetailsPage::on_textChanged()
{
    QString text = edit->toPlainText();
    if (text.isEmpty()) {
        const bool composing = !edit->textCursor().block().layout()->preeditAreaText().isEmpty();
        if (composing && !edit->placeholderText().isEmpty())
            edit->setPlaceholderText(QString());
        else if (!composing && edit->placeholderText().isEmpty())
            edit->setPlaceholderText(placeholder());
        return;
    }
    edit->setPlaceholderText(QString());
    if (text.size() > maxLength) {
        edit->setReadOnly(true);
        text = text.left(maxLength);
        {
            const QSignalBlocker block(edit);
            edit->setPlainText(text);
        }
        edit->moveCursor(QTextCursor::End);
        edit->repaint();
        hintPage->showMsg(title + tr("Exceed the limit length: %1.").arg(maxLength), false, 0x10);
    }
    bool refused = false;
    if (descriptionMode) {
        refused = !descriptionPattern().match(text).hasMatch();
    } else {
        for (const QChar c : text)
            if (remarkRefused().match(QString(c)).hasMatch()) {
                refused = true;
                break;
            }
    }
    if (refused) {
        undo(true);
        return;
    }
    if (edit->document()->blockCount() < 6)
        lastAccepted = text;
    else
        undo(false);
}
