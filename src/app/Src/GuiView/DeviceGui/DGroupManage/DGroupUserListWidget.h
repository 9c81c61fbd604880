#pragma once

#include "DGroupSearchUserPage.h"

#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QWidget>

class DGroupUserDelegate;
class DGroupUserInfo;
class DGroupUserInfoList;
class DGroupUserModel;
class HintMsgPage;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class ListSideSlider;
class QScrollBar;
class QSlider;

// The members of one group, online first, under a title that counts them,
// with a name search, an add button that opens the invitation and a
// long-press menu by the viewer's role and the list mode (0 group screen,
// 1 manager setting, 2 ownership transfer). The host carries out the menu.
class DGroupUserListWidget : public QWidget
{
    Q_OBJECT
public:
    DGroupUserListWidget(QWidget* parent, quint64 groupId);
    ~DGroupUserListWidget() override;

    void setViewerRole(quint8 role) { m_viewerRole = role; }
    void setListMode(quint8 mode) { m_listMode = mode; }
    void setAddButtonVisible(bool visible);
    void reload();
    void setUserRole(quint64 userId, quint8 role);
    void setUserRoleAt(qint64 position, const DGroupUserInfo* info);
    void updateRoleFromNotify(quint64 groupId, quint64 userId, const DGroupUserInfo* info);
    void setOnlineState(quint64 userId, quint8 state);
    void setOnlineStates(const QList<QPair<quint64, quint8>>& entries);
    void removeUser(quint64 groupId, quint64 userId);
    void updateTitle();

    static bool lessMemberByOnlineAndName(const DGroupUserInfo* a, const DGroupUserInfo* b);

    bool managersTitle = false;
    qint64 menuRow = 0;

    quint64 groupId() const { return m_groupId; }
    quint8 viewerRole() const { return m_viewerRole; }
    quint8 listMode() const { return m_listMode; }
    quint64 menuUserId() const { return m_menuUserId; }
    bool isSearchMode() const { return m_searchMode; }
    const QList<DGroupUserInfo*>& rows() const { return m_rows; }
    const QList<DGroupUserInfo*>& searchRows() const { return m_searchRows; }
    const QList<DGroupUserInfo*>& shownRows() const { return m_searchMode ? m_searchRows : m_rows; }
    DGroupUserInfoList* memberList() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* addButton() const { return m_addButton; }
    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QListView* listView() const { return m_view; }
    DGroupUserModel* model() const { return m_model; }
    DGroupUserDelegate* delegate() const { return m_delegate; }
    HintMsgPage* hintPage() const { return m_hint; }
    QMenu* contextMenu() const { return m_menu.data(); }
    DGroupSearchUserPage* invitePage() const { return m_invitePage.data(); }
    int rowHeight() const { return m_rowHeight; }

signals:
    void signal_listButton_clicked(DGroupUserInfo* info);
    void contextMenuTriggered(QAction* action, quint64 groupId, quint64 userId);

public slots:
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void on_addBtn_clicked();
    void slot_loadMoreWidget();
    void slot_updateList();
    void on_deleteSubPages();
    void on_listItem_clicked(const QModelIndex& index);
    void on_listItem_showMenu(const QModelIndex& index);
    void on_contextMenuTriggered(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void initUi();
    void setSearchMode(bool on);
    void promptSearch();
    void exitSearch();
    void connectPrompt(bool on);
    void resortAndShow();
    DGroupUserInfo* rowOf(quint64 userId) const;
    DGroupUserInfo* recordOf(const QModelIndex& index) const;

    QPointer<DGroupSearchUserPage> m_invitePage;
    HintMsgPage* m_hint = nullptr;
    QPointer<QMenu> m_menu;
    DGroupUserInfoList* m_list = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_host = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_addButton = nullptr;
    bool m_searchMode = false;
    QString m_searchText;
    quint64 m_groupId = 0;
    int m_startTimerId = 0;
    double m_iconScale = 1.0;
    DGroupUserModel* m_model = nullptr;
    DGroupUserDelegate* m_delegate = nullptr;
    QListView* m_view = nullptr;
    int m_rowHeight = 60;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    ListSideSlider* m_side = nullptr;
    QList<DGroupUserInfo*> m_rows;
    QList<DGroupUserInfo*> m_searchRows;
    quint8 m_viewerRole = 0;
    quint64 m_menuUserId = 0;
    quint8 m_listMode = 0;
    bool m_promptConnected = false;
};
