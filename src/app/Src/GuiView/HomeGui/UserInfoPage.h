#pragma once

#include "BasePage.h"
#include "Data/SceneUserInfo.h"

#include <QPointer>

class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QPushButton;

// "User Information": one user of a shared cloud scene, with the owner's
// actions on that user (permission, unshare, ownership transfer).
class UserInfoPage : public BasePage
{
    Q_OBJECT
public:
    UserInfoPage(QWidget* parent, const SceneUserInfo* user, quint64 userId, quint64 sceneId, bool createdByRemote);
    ~UserInfoPage() override;

    const SceneUserInfo& user() const { return info; }
    NavigationBar* titleBar() const { return navBar; }
    GroupButton* headerRow() const { return btnHeader; }
    GroupButton* permissionRow() const { return btnPermission; }
    QPushButton* unshareButton() const { return btnUnshare; }
    QPushButton* transferButton() const { return btnTransfer; }
    HintMsgPage* resultPanel() const { return resultPage; }
    HintMsgPage* confirmPanel() const { return confirmPage; }

    // How long the waiting overlay stays after the service has answered,
    // for every page; a negative value restores ReplyPauseMs. Tests
    // shorten it.
    static constexpr int ReplyPauseMs = 200;
    static void setReplyPause(int ms);
    static int replyPause();

public slots:
    void on_btnPrePage_clicked();
    void on_btnTransferAuthority_clicked();
    void on_btnCancelShare_clicked();
    void on_changeOwner_clicked();
    void on_hintMsgPage(bool);
    void on_hintMsgPage_cancel();

private:
    void showOverlay();
    void dropOverlay();
    QString permissionText(quint8 permission) const;

    SceneUserInfo info;
    quint64 userId = 0;
    quint64 sceneId = 0;
    bool createdByRemote = false;
    bool transferRunning = false;
    bool unshareRunning = false;
    NavigationBar* navBar = nullptr;
    GroupButton* btnHeader = nullptr;
    GroupButton* btnPermission = nullptr;
    QPushButton* btnUnshare = nullptr;
    QPushButton* btnTransfer = nullptr;
    QPointer<HintMsgPage> resultPage;
    QPointer<HintMsgPage> confirmPage;
    QPointer<LoadingPage> loadingPage;
};
