#pragma once

#include "DGroupDevInfo.h"
#include "DGroupListRows.h"
#include "HintMsgPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DGroupDevInfoList;
class DGroupDeviceDelegate;
class DGroupListFrame;
class GroupDeviceModel;
class QModelIndex;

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
    bool isSearchMode() const { return m_rows.isSearching(); }
    const QList<DGroupDevInfo*>& rows() const { return m_rows.all(); }
    const QList<DGroupDevInfo*>& shownRows() const { return m_rows.shown(); }
    DGroupDevInfoList* deviceList() const { return m_list; }
    DGroupListFrame* frame() const { return m_frame; }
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
    DGroupListRows<DGroupDevInfo> m_rows{&DGroupDevInfo::deviceId, &DGroupDevInfo::deviceName,
                                         &DGroupTransferDeviceListWidget::lessTransferDeviceByOnlineAndName};
    quint16 m_tickCount = 0;
    bool m_allTicked = false;
    bool m_tickEnabled = false;
    bool m_fetchAgain = false;
    int m_startTimerId = 0;
    GroupDeviceModel* m_model = nullptr;
    DGroupDeviceDelegate* m_delegate = nullptr;
    DGroupListFrame* m_frame = nullptr;
};
