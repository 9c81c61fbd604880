#include "NotifyPageFrame.h"

#include "BasePage.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "NotifySummary.h"
#include "RequestWait.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* kBackArrow = ":/Img_Common/Images/General/leftArrows.png";
const char* kMessageIcon = ":/Img_NotifyPage/Images/NotifyPage/notifyMessage.png";
const char* kDeleteIcon = ":/Img_NotifyPage/Images/NotifyPage/deleteNotify.png";
const int kFontPx = 14 * 640 / 568;

QPushButton* answerButton(BasePage* page, const char* background, int W, int H)
{
    auto* b = new QPushButton(page);
    b->setFixedSize(int(0.43 * W), int(0.074 * H));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:3px;font-size:%2px;}")
                         .arg(QLatin1String(background))
                         .arg(kFontPx));
    return b;
}
}

NotifyPageFrame::NotifyPageFrame(BasePage* page, bool withAnswerButtons)
{
    const int W = page->refWidth();
    const int H = page->refHeight();
    navigationBar = new NavigationBar(page);
    navigationBar->setLeftIcon(QPixmap(QString::fromLatin1(kBackArrow)));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(navigationBar);
    page->setTitleBarLayout(bar);

    iconLabel = new QLabel(page);
    const int iconSide = int(0.05 * W);
    iconLabel->setFixedSize(iconSide, iconSide);
    iconLabel->setScaledContents(true);
    iconLabel->setPixmap(QPixmap(QString::fromLatin1(kMessageIcon)));
    titleLabel = new QLabel(page);
    titleLabel->setStyleSheet(
        QStringLiteral("font: bold %1px \"Microsoft YaHei\";border-style:solid;border-width:0px;"
                       "border-bottom-width:1px;border-color:#e4e4e4;")
            .arg(kFontPx));
    deleteButton = new QPushButton(page);
    deleteButton->setFlat(true);
    deleteButton->setFocusPolicy(Qt::NoFocus);
    const int deleteSide = int(0.08 * H);
    deleteButton->setFixedSize(deleteSide, deleteSide);
    deleteButton->setIcon(QIcon(QString::fromLatin1(kDeleteIcon)));
    deleteButton->setIconSize(QSize(deleteSide, deleteSide));
    deleteButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(iconLabel);
    head->addWidget(titleLabel, 1);
    head->addWidget(deleteButton);

    contentEdit = new QPlainTextEdit(page);
    contentEdit->setReadOnly(true);
    contentEdit->setContextMenuPolicy(Qt::NoContextMenu);
    contentEdit->setFixedHeight(int(0.55 * H));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(int(0.047 * W), int(0.037 * H), int(0.047 * W), 0);
    column->addLayout(head);
    column->addWidget(contentEdit);
    if (withAnswerButtons) {
        agreeButton = answerButton(page, "rgb(80,236,80)", W, H);
        refuseButton = answerButton(page, "rgb(236,80,80)", W, H);
        auto* answers = new QHBoxLayout;
        answers->setContentsMargins(0, 0, 0, 0);
        answers->addWidget(agreeButton);
        answers->addStretch();
        answers->addWidget(refuseButton);
        column->addLayout(answers);
    }
    column->addStretch();
    page->setContentLayout(column);
}

void NotifyPageFrame::retranslate()
{
    navigationBar->setTitle(QCoreApplication::translate("NotifyPageFrame", "Message Details"));
    if (agreeButton)
        agreeButton->setText(QCoreApplication::translate("NotifyPageFrame", "Agree"));
    if (refuseButton)
        refuseButton->setText(QCoreApplication::translate("NotifyPageFrame", "Refuse"));
}

void NotifyPageFrame::show(const NotifySummary* entry)
{
    titleLabel->setText(entry ? entry->notifyTitle : QString());
    contentEdit->setPlainText(entry ? entry->notifyContent : QString());
}

void NotifyPageFrame::setAnswerButtonsVisible(bool visible)
{
    if (agreeButton)
        agreeButton->setVisible(visible);
    if (refuseButton)
        refuseButton->setVisible(visible);
}

QString NotifyPageFrame::answeredContent(const QString& content, const QString& outcome)
{
    const int feed = content.indexOf(QLatin1Char('\n'));
    return feed < 0 ? outcome : content.left(feed + 1) + outcome;
}

bool NotifyPageFrame::confirmDelete(HintMsgPage* panel)
{
    return panel->exec(QCoreApplication::translate("NotifyPageFrame", "Sure to delete the message?"), false, 0x110)
        == HintMsgPage::Ok;
}

void NotifyPageFrame::settleAnswer(NotifySummary* entry, quint8 result, quint8 decision, bool keepOpen,
                                   HintMsgPage* panel)
{
    if (!entry)
        return;
    if (keepOpen) {
        panel->exec(resultCodeText(result), false, 0x10);
        return;
    }
    QString outcome;
    if (result == 1)
        outcome = decision == 125 ? QCoreApplication::translate("NotifyPageFrame", "Agreed")
                                  : QCoreApplication::translate("NotifyPageFrame", "Refused");
    else
        outcome = resultCodeText(result);
    entry->setProcessStatus(1);
    entry->setNotifyContent(answeredContent(entry->notifyContent, outcome));
    contentEdit->setPlainText(entry->notifyContent);
    setAnswerButtonsVisible(false);
    if (result != 1)
        panel->exec(outcome, false, 0x10);
}
