#pragma once

#include "HintMsgPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DGroupDevInfo;
class DGroupDevInfoList;
class DGroupDeviceDelegate;
class GroupDeviceModel;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class ListSideSlider;
class QScrollBar;
class QSlider;

// The source group's online devices with tick boxes, searchable by name,
// for a transfer to another group.
class DGroupTransferDeviceListWidget : public QWidget
{
    Q_OBJECT
public:
    DGroupTransferDeviceListWidget(QWidget* ownerPage, quint64 sourceGroupId, quint64 targetGroupId);
    ~DGroupTransferDeviceListWidget() override;

    quint16 tickCount() const { return m_tickCount; }
    bool isAllTicked() const { return m_allTicked; }
    void setAllTicked(bool all);
    void clearTicks();
    void exitSearch();
    // Fetches the devices; asked while a fetch runs, it follows that one.
    void fetchDevices();
    void setBodyHeight(int h);
    void setTargetGroupId(quint64 id) { m_targetGroupId = id; }
    QString transferTickedDevices();
    void updateTitle();

    static bool lessTransferDeviceByOnlineAndName(const DGroupDevInfo* a, const DGroupDevInfo* b);

    quint64 targetGroupId() const { return m_targetGroupId; }
    bool isSearchMode() const { return m_searchMode; }
    const QList<DGroupDevInfo*>& rows() const { return m_rows; }
    const QList<DGroupDevInfo*>& shownRows() const { return m_searchMode ? m_searchRows : m_rows; }
    DGroupDevInfoList* deviceList() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QSlider* slider() const { return m_slider; }
    QListView* listView() const { return m_view; }
    GroupDeviceModel* model() const { return m_model; }
    HintMsgPage* searchPage() const { return m_hint.data(); }

signals:
    void signal_listButton_clicked(DGroupDevInfo* info);
    void transferDevicesSuccess(bool ok);

public slots:
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void on_listItem_clicked(const QModelIndex& index);
    void slot_updateWidget();
    void slot_loadMoreWidget();
    void on_listButton_clicked() {}

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void promptSearch();
    void setSearchButton(bool searching);
    void resetCoupling(int rows);
    void connectPrompt();

    QWidget* m_owner = nullptr;
    quint64 m_sourceGroupId = 0;
    quint64 m_targetGroupId = 0;
    DGroupDevInfoList* m_list = nullptr;
    QPointer<HintMsgPage> m_hint;
    QList<DGroupDevInfo*> m_rows;
    QList<DGroupDevInfo*> m_searchRows;
    bool m_searchMode = false;
    QString m_searchText;
    quint16 m_tickCount = 0;
    bool m_allTicked = false;
    bool m_tickEnabled = false;
    bool m_fetchAgain = false;
    int m_startTimerId = 0;
    QLabel* m_title = nullptr;
    QPushButton* m_searchButton = nullptr;
    QListView* m_view = nullptr;
    GroupDeviceModel* m_model = nullptr;
    DGroupDeviceDelegate* m_delegate = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    ListSideSlider* m_side = nullptr;
    int m_rowHeight = 60;
    double m_iconRatio = 1.0;
};
