/*
 * Turns a typed account name into a share of the page's scene. on_searchBar refuses names that
 * need no request, looks the others up, keeps the answer in found and asks for consent in the hint
 * panel, whose extra button carries the permission as its caption. On Ok,
 * on_btnProjectShare_clicked reads that caption back, sends the share, records the user in the map
 * and leaves by the back button's path. The page may be deleted while the question or a request is
 * waiting, which is why a QPointer to it is tested afterwards.
 */
#include "FindUserPage.h"

#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "ProjectManagementPage.h"
#include "RequestWait.h"
#include "SceneProcessor.h"
#include "SearchBar.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

FindUserPage::FindUserPage(QWidget* parent, SceneInfo* record, QMap<quint64, SceneUserInfo>* map)
    : BasePage(parent, 2, true), scene(record), users(map)
{
    navBar = new NavigationBar(this);
    navBar->setTitle(tr("Add shared users"));
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &FindUserPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    search = new SearchBar(this);
    search->setPlaceholderText(tr("Input user's account"));
    search->setFixedSize(pageWidth(), int(pageHeight() * 0.0775));
    connectQueued(search, SIGNAL(searchInputCompleted(QString&)), this, SLOT(on_searchBar(QString&)));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(search);
    layout->addStretch();
    setContentLayout(layout);

    hintPage = new HintMsgPage(this, 0x10);
    connect(hintPage, &HintMsgPage::btnCheckClicked, this, &FindUserPage::on_hintMsgPage_btnCheckClicked);
    hintPage->hide();
}

FindUserPage::~FindUserPage()
{
    // An exec of the panel may still be waiting when the page goes, so its loop is told to end
    // while the panel still exists.
    hintPage->quitLoop();
}

QString FindUserPage::readOnlyText() const
{
    return tr("Permission(click to modify):\nReadOnly");
}

QString FindUserPage::readWriteText() const
{
    return tr("Permission(click to modify):\nReadWrite");
}

void FindUserPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    search->setEditFocus();
}

void FindUserPage::showOverlay()
{
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->raise();
    loadingPage->show();
    // Runs pending events so that the overlay can be painted before the request starts. Other
    // slots may run from here too; busy turns a second search away.
    QCoreApplication::processEvents();
}

void FindUserPage::dropOverlay()
{
    // Deleting the overlay also nulls the QPointer, so the next showOverlay builds a new one.
    if (loadingPage)
        delete loadingPage.data();
}

void FindUserPage::on_btnPrePage_clicked()
{
    sendLocalMsg(27, QByteArray());
}

void FindUserPage::on_btnSweep_clicked() {}

void FindUserPage::on_searchBar(QString& searchValue)
{
    const QString text = searchValue;
    if (text.isEmpty()) {
        hintPage->exec(tr("Input user's account!"), false, 0x10);
        return;
    }
    if (busy)
        return;
    busy = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy};
    QPointer<FindUserPage> self(this);

    // An empty own name skips this check. Case is ignored: "Anna" typed by the owner of "anna" is
    // refused.
    const QString own = ProjectManagementPage::ownUserEntry().accountName;
    if (!own.isEmpty() && text.compare(own, Qt::CaseInsensitive) == 0) {
        hintPage->exec(tr("Can not share to yourself."), false, 0x10);
        return;
    }
    if (users) {
        // The map is keyed by user id, which is known only after the lookup, so the names have to
        // be compared one by one.
        for (const SceneUserInfo& u : *users) {
            if (u.accountName.compare(text, Qt::CaseInsensitive) == 0) {
                hintPage->exec(tr("Already shared to the user."), false, 0x10);
                return;
            }
        }
    }
    showOverlay();
    const QPair<quint8, FoundUser> reply = searchUserByName(text);
    if (!self)
        return;
    QThread::msleep(20);
    dropOverlay();
    if (reply.first != 1) {
        hintPage->exec(resultCodeText(reply.first), false, 0x10);
        return;
    }
    found = SceneUserInfo();
    found.valid = 1;
    found.userId = reply.second.userId;
    found.accountName = reply.second.userName;
    found.text1 = reply.second.nickName;
    found.text2 = reply.second.signature;
    found.headImageId = reply.second.headImageId;
    found.extra = reply.second.trailing;
    found.permission = 1;

    int answer = 0;
    // The caption is set before exec because it is what the share reads back; otherwise the choice
    // left by an earlier search would still stand.
    if (scene && scene->createdByRemote) {
        // Scenes a device made can only be shared read and write.
        if (QPushButton* b = hintPage->extraButton())
            b->setText(readWriteText());
        answer = hintPage->exec(tr("Share the scene to him/her?"), false, 0x110);
    } else {
        if (QPushButton* b = hintPage->extraButton())
            b->setText(readOnlyText());
        answer = hintPage->exec(tr("Share the scene to him/her?"), false, 0x11);
    }
    if (!self)
        return;
    if (answer == HintMsgPage::Ok)
        on_btnProjectShare_clicked(found.userId);
    if (!self)
        return;
    emit sceneShared();
}

void FindUserPage::on_hintMsgPage_btnCheckClicked()
{
    QPushButton* b = hintPage->extraButton();
    if (!b)
        return;
    // The caption itself is the state that is toggled. Translations must keep the word for
    // "ReadOnly" inside the read-only caption and out of the read-write one, or the toggle and the
    // share misread it.
    b->setText(b->text().contains(tr("ReadOnly")) ? readWriteText() : readOnlyText());
}

// found must already describe curId, since it is stored in the map under that id.
void FindUserPage::on_btnProjectShare_clicked(qulonglong curId)
{
    if (!scene || scene->kind == 0) {
        hintPage->exec(tr("The scene hasn't been uploaded yet!"), false, 0x10);
        return;
    }
    // The permission in found, 1 after a search, stands when there is no button or its caption
    // holds neither word.
    quint8 permission = found.permission;
    const QString label = hintPage->extraButton() ? hintPage->extraButton()->text() : QString();
    if (label.contains(tr("ReadOnly")))
        permission = 1;
    else if (label.contains(tr("ReadWrite")))
        permission = 2;
    QPointer<FindUserPage> self(this);
    showOverlay();
    const quint8 result = shareScene(scene->sceneId, curId, permission);
    if (!self)
        return;
    QThread::msleep(20);
    dropOverlay();
    if (result != 1) {
        hintPage->exec(resultCodeText(result), false, 0x10);
        return;
    }
    found.valid = 1;
    found.permission = permission;
    // Reached only after result 1, so a refused share leaves the map as it was. An entry with the
    // same id is replaced.
    if (users)
        users->insert(curId, found);
    on_btnPrePage_clicked();
}
