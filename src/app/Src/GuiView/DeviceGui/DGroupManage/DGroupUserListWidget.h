/*
 * Declares a list that shows members and reports what the user picks, leaving the actions
 * themselves to its host. The host sets the role, mode and title flag first, waits for the menu
 * signal, and feeds results back through the update methods, by user id or by the row position
 * remembered at the long press. All the list accessors read the same row store, so their contents
 * change with a load or a search.
 */
#pragma once

#include "DGroupListRows.h"
#include "DGroupSearchUserPage.h"
#include "DGroupUserInfo.h"

#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QWidget>

class DGroupListFrame;
class DGroupUserDelegate;
class DGroupUserInfoList;
class DGroupUserModel;
class HintMsgPage;
class QAction;
class QMenu;
class QPushButton;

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

    // Read when a long press builds the menu, so a new role counts from the next menu on.
    void setViewerRole(quint8 role) { m_viewerRole = role; }
    // Does not refresh by itself: the filter and the rows' view mode follow at the next load, the
    // menu at the next long press.
    void setListMode(quint8 mode) { m_listMode = mode; }
    void setAddButtonVisible(bool visible);
    void reload();
    void setUserRole(quint64 userId, quint8 role);
    // Takes a position in shownRows(), such as menuRow; null info or a position out of range is
    // ignored.
    void setUserRoleAt(qint64 position, const DGroupUserInfo* info);
    void updateRoleFromNotify(quint64 groupId, quint64 userId, const DGroupUserInfo* info);
    void setOnlineState(quint64 userId, quint8 state);
    void setOnlineStates(const QList<QPair<quint64, quint8>>& entries);
    void removeUser(quint64 groupId, quint64 userId);
    void updateTitle();

    // Static, so that it can be handed to the row store as a plain function pointer.
    static bool lessMemberByOnlineAndName(const DGroupUserInfo* a, const DGroupUserInfo* b);

    // Chooses the wording when the title is next written; setting it does not rewrite the title.
    bool managersTitle = false;
    // Row of the last long press, counted in the list shown then. It goes stale when rows are
    // sorted, while menuUserId() still names the same member.
    qint64 menuRow = 0;

    quint64 groupId() const { return m_groupId; }
    quint8 viewerRole() const { return m_viewerRole; }
    quint8 listMode() const { return m_listMode; }
    quint64 menuUserId() const { return m_menuUserId; }
    bool isSearchMode() const { return m_rows.isSearching(); }
    // The records are built anew by a load, so neither they nor their addresses should be kept
    // across one.
    const QList<DGroupUserInfo*>& rows() const { return m_rows.all(); }
    const QList<DGroupUserInfo*>& searchRows() const { return m_rows.found(); }
    const QList<DGroupUserInfo*>& shownRows() const { return m_rows.shown(); }
    DGroupUserInfoList* memberList() const { return m_list; }
    DGroupListFrame* frame() const { return m_frame; }
    QPushButton* addButton() const { return m_addButton; }
    DGroupUserModel* model() const { return m_model; }
    DGroupUserDelegate* delegate() const { return m_delegate; }
    HintMsgPage* hintPage() const { return m_hint; }
    QMenu* contextMenu() const { return m_menu.data(); }
    // Reading the QPointer inline needs the complete page type, hence the include above.
    DGroupSearchUserPage* invitePage() const { return m_invitePage.data(); }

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
    void setSearchMode(bool on);
    void promptSearch();
    void exitSearch();
    void connectPrompt(bool on);

    QPointer<DGroupSearchUserPage> m_invitePage;
    HintMsgPage* m_hint = nullptr;
    // Null until the first long press that has entries, and again once the menu is deleted.
    QPointer<QMenu> m_menu;
    DGroupUserInfoList* m_list = nullptr;
    QWidget* m_host = nullptr;
    QPushButton* m_addButton = nullptr;
    quint64 m_groupId = 0;
    int m_startTimerId = 0;
    DGroupUserModel* m_model = nullptr;
    DGroupUserDelegate* m_delegate = nullptr;
    DGroupListFrame* m_frame = nullptr;
    // The store learns from these how to read a row's id and name and how to order rows; lookups
    // by user id, the name search and sorting rest on them.
    DGroupListRows<DGroupUserInfo> m_rows{&DGroupUserInfo::userId, &DGroupUserInfo::userName,
                                          &DGroupUserListWidget::lessMemberByOnlineAndName};
    quint8 m_viewerRole = 0;
    quint64 m_menuUserId = 0;
    quint8 m_listMode = 0;
    // Mirrors whether the prompt's buttons are connected; only connectPrompt may change it.
    bool m_promptConnected = false;
};
