#pragma once

#include "DGroupDevInfo.h"
#include "DGroupListRows.h"
#include "HintMsgPage.h"

#include <QList>
#include <QMenu>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QWidget>

class DGroupDevInfoList;
class DGroupDeviceDelegate;
class DGroupListFrame;
class GroupDeviceModel;
class LoadingPage;
class QAction;
class QModelIndex;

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
    bool isSearchMode() const { return m_rows.isSearching(); }
    const QList<DGroupDevInfo*>& rows() const { return m_rows.all(); }
    const QList<DGroupDevInfo*>& searchRows() const { return m_rows.found(); }
    DGroupDevInfoList* deviceList() const { return m_list; }
    DGroupListFrame* frame() const { return m_frame; }
    GroupDeviceModel* model() const { return m_model; }
    DGroupDeviceDelegate* delegate() const { return m_delegate; }
    HintMsgPage* searchPage() const { return m_searchPage.data(); }
    HintMsgPage* resultPage() const { return m_resultPage.data(); }
    QMenu* contextMenu() const { return m_menu.data(); }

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
    void setSearchMode(bool on);
    void promptSearch();
    void exitSearch();

    QPointer<HintMsgPage> m_searchPage;
    QPointer<HintMsgPage> m_resultPage;
    DGroupDevInfoList* m_list = nullptr;
    QWidget* m_host = nullptr;
    quint64 m_groupId = 0;
    int m_startTimerId = 0;
    GroupDeviceModel* m_model = nullptr;
    DGroupDeviceDelegate* m_delegate = nullptr;
    DGroupListFrame* m_frame = nullptr;
    DGroupListRows<DGroupDevInfo> m_rows{&DGroupDevInfo::deviceId, &DGroupDevInfo::deviceName,
                                         &DGroupDeviceListWidget::lessDeviceByOnlineAndName};
    QPointer<QMenu> m_menu;
    quint8 m_viewerRole = 0;
    quint64 m_menuDeviceId = 0;
    QPointer<LoadingPage> m_loading;
    QMutex m_mutex;
};
