/*
 * Holds one search result at a time, from the lookup until the share is stored, and works on a
 * scene and a user map that it borrows: both may be null, and the page does not delete them.
 */
#pragma once

#include "BasePage.h"
#include "Data/SceneUserInfo.h"

#include <QMap>
#include <QPointer>

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class SearchBar;
struct SceneInfo;

// "Add shared users": looks an account up and shares the scene with it,
// read only or read and write.
class FindUserPage : public BasePage
{
    Q_OBJECT
public:
    FindUserPage(QWidget* parent, SceneInfo* scene, QMap<quint64, SceneUserInfo>* users);
    ~FindUserPage() override;

    NavigationBar* titleBar() const { return navBar; }
    SearchBar* searchBar() const { return search; }
    HintMsgPage* hintPanel() const { return hintPage; }
    bool isBusy() const { return busy; }

signals:
    void sceneShared();

public slots:
    void on_btnPrePage_clicked();
    void on_searchBar(QString& searchValue);
    void on_btnSweep_clicked();
    void on_btnProjectShare_clicked(qulonglong curId);
    void on_hintMsgPage_btnCheckClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showOverlay();
    void dropOverlay();
    QString readOnlyText() const;
    QString readWriteText() const;

    SceneInfo* scene = nullptr;
    // Keyed by user id; a successful share writes its entry here.
    QMap<quint64, SceneUserInfo>* users = nullptr;
    SceneUserInfo found;
    // True from an accepted search until on_searchBar returns, so also while the question is open.
    bool busy = false;
    NavigationBar* navBar = nullptr;
    SearchBar* search = nullptr;
    HintMsgPage* hintPage = nullptr;
    QPointer<LoadingPage> loadingPage;
};
