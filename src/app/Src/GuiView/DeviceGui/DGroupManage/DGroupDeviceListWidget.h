#pragma once

#include "HintMsgPage.h"

#include <QList>
#include <QMenu>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QWidget>

class DGroupDevInfo;
class DGroupDevInfoList;
class DGroupDeviceDelegate;
class GroupDeviceModel;
class LoadingPage;
class QAction;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class ListSideSlider;
class QScrollBar;
class QSlider;

// The devices of one group, online first, under a title that counts them,
// with a name search and a long-press menu by the viewer's role. "Remove"
// it carries out itself; every other entry goes to the host.
class DGroupDeviceListWidget : public QWidget
{
    Q_OBJECT
public:
    DGroupDeviceListWidget(QWidget* parent, quint64 groupId);
    ~DGroupDeviceListWidget() override;

    void setViewerRole(quint8 role) { m_viewerRole = role; }
    void reload();
    void setOnlineState(quint64 deviceId, quint8 state);
    void setOnlineStates(const QList<QPair<quint64, quint8>>& entries);
    void setDeviceName(quint64 deviceId, const QString& name);
    void removeDevice(quint64 deviceId);
    void updateTitle();
    void requestRemoveDevice(quint64 groupId, quint64 deviceId);

    static bool lessDeviceByOnlineAndName(const DGroupDevInfo* a, const DGroupDevInfo* b);
    // The entries of a row's menu for that viewer role and online state.
    static QStringList menuEntries(quint8 viewerRole, bool online);

    quint64 groupId() const { return m_groupId; }
    quint8 viewerRole() const { return m_viewerRole; }
    quint64 menuDeviceId() const { return m_menuDeviceId; }
    bool isSearchMode() const { return m_searchMode; }
    const QList<DGroupDevInfo*>& rows() const { return m_rows; }
    const QList<DGroupDevInfo*>& searchRows() const { return m_searchRows; }
    DGroupDevInfoList* deviceList() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QSlider* slider() const { return m_slider; }
    QListView* listView() const { return m_view; }
    GroupDeviceModel* model() const { return m_model; }
    DGroupDeviceDelegate* delegate() const { return m_delegate; }
    HintMsgPage* searchPage() const { return m_searchPage.data(); }
    HintMsgPage* resultPage() const { return m_resultPage.data(); }
    QMenu* contextMenu() const { return m_menu.data(); }
    int rowHeight() const { return m_rowHeight; }

signals:
    void signal_listButton_clicked(DGroupDevInfo* info);
    void contextMenuTriggered(QAction* action, quint64 groupId, quint64 deviceId);

public slots:
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void slot_loadMoreWidget();
    void slot_updateWidget();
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
    void resortAndShow();
    DGroupDevInfo* rowOf(quint64 deviceId) const;
    DGroupDevInfo* recordOf(const QModelIndex& index) const;

    QPointer<HintMsgPage> m_searchPage;
    QPointer<HintMsgPage> m_resultPage;
    DGroupDevInfoList* m_list = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_host = nullptr;
    QPushButton* m_searchButton = nullptr;
    bool m_searchMode = false;
    QString m_searchText;
    quint64 m_groupId = 0;
    int m_startTimerId = 0;
    double m_iconScale = 1.0;
    GroupDeviceModel* m_model = nullptr;
    DGroupDeviceDelegate* m_delegate = nullptr;
    QListView* m_view = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    ListSideSlider* m_side = nullptr;
    int m_rowHeight = 60;
    QList<DGroupDevInfo*> m_rows;
    QList<DGroupDevInfo*> m_searchRows;
    QPointer<QMenu> m_menu;
    quint8 m_viewerRole = 0;
    quint64 m_menuDeviceId = 0;
    QPointer<LoadingPage> m_loading;
    QMutex m_mutex;
};
