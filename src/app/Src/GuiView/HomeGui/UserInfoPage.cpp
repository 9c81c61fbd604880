/*
 * Shows one user of a shared scene and runs the actions on that user through the cloud service.
 * Each action raises the waiting overlay, makes its service call, checks through a QPointer that
 * the page still exists, pauses, drops the overlay and acts on the result byte, where 1 means
 * success. A successful unshare or transfer is passed on through sendLocalMsg, while a changed
 * permission only updates the page. Other results appear as text in the result panel. Two running
 * flags keep unshare and transfer from starting twice and block the back button meanwhile.
 */
#include "UserInfoPage.h"

#include "AssemblyData.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "SceneProcessor.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
int g_replyPauseMs = UserInfoPage::ReplyPauseMs;
}

void UserInfoPage::setReplyPause(int ms)
{
    // Zero is a valid pause and means none at all; -1 brings back 200 ms.
    g_replyPauseMs = ms >= 0 ? ms : ReplyPauseMs;
}

int UserInfoPage::replyPause()
{
    return g_replyPauseMs;
}

UserInfoPage::UserInfoPage(QWidget* parent, const SceneUserInfo* user, quint64 uid, quint64 sid, bool remote)
    : BasePage(parent, 2, true), userId(uid), sceneId(sid), createdByRemote(remote)
{
    if (user)
        info = *user;
    const int h = pageHeight();
    const int w = pageWidth();
    const int margin = int(w * 0.02);

    navBar = new NavigationBar(this);
    navBar->setTitle(tr("User Information"));
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &UserInfoPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    btnHeader = new GroupButton(this);
    btnHeader->setFixedSize(w, int(h * 0.2));
    btnHeader->setContentMargins(margin, 0, margin, 0);
    btnHeader->setTitle(info.accountName);
    btnHeader->setRightText(QString());
    btnHeader->setRightImage(QPixmap(userHeadImagePath(info.headImageId, userId)));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(btnHeader);
    // With createdByRemote set the row is not built, so btnPermission stays null and later code
    // has to test it.
    if (!createdByRemote) {
        btnPermission = new GroupButton(this);
        btnPermission->setFixedSize(w, int(h * 0.0775));
        btnPermission->setContentMargins(margin, 0, margin, 0);
        btnPermission->setTitle(tr("RW permission(click to modify): "));
        btnPermission->setRightText(permissionText(info.permission));
        connect(btnPermission, &GroupButton::clicked, this, &UserInfoPage::on_btnTransferAuthority_clicked);
        layout->addWidget(btnPermission);
    }
    layout->addStretch();

    // The text scales with the screen: 16 px at a height of 568, 32 px at 1136. qMax keeps a very
    // small height from giving a size of 0.
    const int fontPx = qMax(1, 16 * ScreenPara::instance()->screenHeight() / 568);
    auto makeButton = [&](const QString& text, const char* colour) {
        auto* b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(int(h * 0.074));
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:3px;font-size:%2px;}")
                             .arg(QLatin1String(colour))
                             .arg(fontPx));
        return b;
    };
    btnUnshare = makeButton(tr("Unshare"), "rgb(139,69,19)");
    connect(btnUnshare, &QPushButton::clicked, this, &UserInfoPage::on_btnCancelShare_clicked);
    btnTransfer = makeButton(tr("Transfer Scene Ownership"), "rgb(255,80,80)");
    connect(btnTransfer, &QPushButton::clicked, this, &UserInfoPage::on_changeOwner_clicked);
    btnTransfer->setVisible(!createdByRemote);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(int(h * 0.02));
    buttons->setContentsMargins(margin, margin, margin, margin);
    buttons->addWidget(btnUnshare);
    buttons->addWidget(btnTransfer);
    layout->addLayout(buttons);
    setContentLayout(layout);

    // The panels become children of the page's parent when there is one. They then do not go with
    // the page, so the destructor has to remove them itself.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    resultPage = new HintMsgPage(owner, 0x10);
    resultPage->hide();
    confirmPage = new HintMsgPage(owner, 0x10);
    confirmPage->hide();
    connect(confirmPage, &HintMsgPage::submitClicked, this, &UserInfoPage::on_hintMsgPage);
    connect(confirmPage, &HintMsgPage::cancelClicked, this, &UserInfoPage::on_hintMsgPage_cancel);
}

UserInfoPage::~UserInfoPage()
{
    // The parent may have deleted a panel already, which leaves a null pointer to skip.
    // deleteLater keeps a panel alive until its loop, told to quit here, has unwound.
    for (HintMsgPage* p : {resultPage.data(), confirmPage.data()}) {
        if (!p)
            continue;
        p->quitLoop();
        p->hide();
        p->deleteLater();
    }
}

QString UserInfoPage::permissionText(quint8 permission) const
{
    switch (permission) {
    case 0: return tr("Owner");
    case 1: return tr("ReadOnly");
    case 2: return tr("ReadWrite");
    default: return QString();
    }
}

void UserInfoPage::showOverlay()
{
    if (!loadingPage && isVisible())
        loadingPage = new LoadingPage(this);
    if (loadingPage) {
        loadingPage->raise();
        loadingPage->show();
    }
    // Handles pending events now, so the overlay can be painted before the caller goes on to its
    // service call.
    QCoreApplication::processEvents();
}

void UserInfoPage::dropOverlay()
{
    if (loadingPage)
        delete loadingPage.data();
}

void UserInfoPage::on_btnPrePage_clicked()
{
    if (transferRunning || unshareRunning) {
        resultPage->showMsg(tr("The operation is running. Please wait."), false, 0x10);
        return;
    }
    sendLocalMsg(27, QByteArray());
}

void UserInfoPage::on_btnTransferAuthority_clicked()
{
    quint8 next = 0;
    // Toggles between 1 (read only) and 2 (read and write). Code 0, the owner, and unknown codes
    // return before the service is asked.
    if (info.permission == 1)
        next = 2;
    else if (info.permission == 2)
        next = 1;
    else
        return;
    // The page can be destroyed during the service call. No member may be touched after it until
    // this pointer has been checked.
    QPointer<UserInfoPage> self(this);
    showOverlay();
    const quint8 result = changeSceneShareAccess(sceneId, userId, next);
    if (!self)
        return;
    dropOverlay();
    QThread::msleep(g_replyPauseMs);
    if (result == 1) {
        // The stored permission and the row change only once the service has accepted, so after a
        // failure they still show the old value.
        info.permission = next;
        if (btnPermission)
            btnPermission->setRightText(permissionText(next));
        return;
    }
    resultPage->showMsg(resultCodeText(result), false, 0x10);
}

void UserInfoPage::on_btnCancelShare_clicked()
{
    if (unshareRunning)
        return;
    // Set before showOverlay, which handles pending events: a second click waiting there would
    // otherwise start another call.
    unshareRunning = true;
    QPointer<UserInfoPage> self(this);
    showOverlay();
    const quint8 result = cancelShareScene(sceneId, userId);
    if (!self)
        return;
    QThread::msleep(g_replyPauseMs);
    dropOverlay();
    // Cleared before the result is acted on, or a back click would still be refused while the
    // result panel shows.
    unshareRunning = false;
    if (result == 1)
        sendLocalMsg(27, QByteArray());
    else
        resultPage->showMsg(resultCodeText(result), false, 0x10);
}

void UserInfoPage::on_changeOwner_clicked()
{
    // This only asks. The transfer starts in on_hintMsgPage when the panel reports its submit
    // click.
    confirmPage->showMsg(tr("Transfer the management authority?"), false, 0x110);
}

void UserInfoPage::on_hintMsgPage_cancel()
{
    confirmPage->hide();
}

void UserInfoPage::on_hintMsgPage(bool)
{
    if (transferRunning)
        return;
    transferRunning = true;
    QPointer<UserInfoPage> self(this);
    showOverlay();
    const quint8 result = transferSceneOwner(sceneId, userId);
    if (!self)
        return;
    transferRunning = false;
    QThread::msleep(g_replyPauseMs);
    dropOverlay();
    if (result == 1) {
        AssemblyData body;
        // The receiver has to read the id first and the account name second.
        body.appendUInt64(userId);
        body.appendString(info.accountName);
        sendLocalMsg(28, QByteArray(body.data(), body.length()));
        return;
    }
    // Code 13 has its own text because the message names the user; other codes use the shared
    // texts.
    if (result == 13) {
        resultPage->showMsg(tr("Failed to transfer the scene ownership. There is not enough cloud space for the "
                               "user '%1'.")
                                .arg(info.accountName),
                            false, 0x10);
        return;
    }
    resultPage->showMsg(resultCodeText(result), false, 0x10);
}
