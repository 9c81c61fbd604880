#pragma once

#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QHash>
#include <QPointer>
#include <QWidget>

class DGroupInfo;
class DGroupInfoList;
class HintMsgPage;
class MyDGroupDelegate;
class MyDGroupModel;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class ListSideSlider;
class QScrollBar;
class QSlider;

// The "My Groups" block of the Device tab: the account's groups sorted by
// name under a title that counts them, with a name search, an add button,
// the stop-alarm-audio button and a long-press menu by role. Owns the
// client's one global group list.
class MyDGroupListWidget : public QWidget
{
    Q_OBJECT
public:
    MyDGroupListWidget(QWidget* parent, int height);
    ~MyDGroupListWidget() override;

    void fetchGroupList();
    void clear();
    void addOrUpdateGroup(DGroupInfo* group);
    void removeGroup(quint64 groupId);
    void setGroupRole(quint64 groupId, quint8 role);
    void updateTitle();
    void retranslateUi();
    void closePopup();
    void scrollToTop();
    void setStopAudioButtonVisible(bool visible);

    static DGroupInfoList* groupList();
    static bool lessByGroupName(const DGroupInfo* a, const DGroupInfo* b);

    const QList<DGroupInfo*>& groups() const { return m_groups; }
    const QList<DGroupInfo*>& searchHits() const { return m_hits; }
    bool isSearchMode() const { return m_searchMode; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* stopAudioButton() const { return m_stopButton; }
    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QListView* listView() const { return m_view; }
    MyDGroupModel* model() const { return m_model; }
    MyDGroupDelegate* delegate() const { return m_delegate; }
    HintMsgPage* searchPrompt() const { return m_prompt; }
    QMenu* contextMenu() const { return m_menu.data(); }
    int menuRole() const { return m_menuRole; }
    int rowHeight() const { return m_rowHeight; }

signals:
    void signal_listButton_clicked(DGroupInfo* info);
    void signal_createAddGroupPage();
    void contextMenuTriggered(QAction* action, quint64 groupId, quint8 role);
    void stopAudioClicked();
    // The group list was fetched (or its fetch ended).
    void groupListUpdated();

public slots:
    void slot_updateList();
    void slot_loadMoreWidget(int count);
    void slot_loadMoreWidget();
    void on_searchBtn_clicked();
    void on_addBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void on_listItem_clicked(const QModelIndex& index);
    void on_listItem_showMenu(const QModelIndex& index);
    void on_contextMenuTriggered(QAction* action);

private:
    void initUi();
    void createGroupList();
    void setSearchMode(bool on);
    void promptSearch();
    void exitSearch();
    void sortGroups(QList<DGroupInfo*>& list);
    void deleteRows();
    DGroupInfo* rowOf(quint64 groupId) const;
    DGroupInfo* recordOf(const QModelIndex& index) const;

    static DGroupInfoList* s_list;

    HintMsgPage* m_prompt = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_parentWidget = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    bool m_searchMode = false;
    QString m_searchText;
    double m_iconScale = 1.0;
    MyDGroupModel* m_model = nullptr;
    MyDGroupDelegate* m_delegate = nullptr;
    QListView* m_view = nullptr;
    int m_rowHeight = 60;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    ListSideSlider* m_side = nullptr;
    QList<DGroupInfo*> m_groups;
    QList<DGroupInfo*> m_hits;
    QPointer<QMenu> m_menu;
    QHash<QString, QAction*> m_menuActions;
    int m_menuRole = 0;
    quint64 m_menuGroupId = 0;
};
