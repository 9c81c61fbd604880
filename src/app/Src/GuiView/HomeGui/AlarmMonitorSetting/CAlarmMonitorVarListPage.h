/*
 * Declares the widget that shows a scene's alarms and keeps the tick state its host page works
 * with. CSelectAlarmVarPage fills it through setAlarmLists, switches the ticks with setAllSelected
 * or clearSelection, and reads selectedCount when the user confirms. The entries are held by raw
 * pointer in one public list, so a pointer taken from there must not be kept across a refill.
 */
#pragma once

#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

#include "CAlarmInfo.h"
class CAlarmMonitorVarDelegate;
class CAlarmMonitorVarModel;
class HintMsgPage;
class QLabel;
class QListView;
class QPushButton;
class QScrollBar;
class QSlider;

// The list of a scene's analog and discrete alarms with a title counting the
// ticked entries; analog alarms first, each kind by its text ignoring case.
class CAlarmMonitorVarListPage : public QWidget
{
    Q_OBJECT
public:
    explicit CAlarmMonitorVarListPage(QWidget* parent = nullptr);
    ~CAlarmMonitorVarListPage() override;

    // Replaces every entry; nothing is ticked afterwards.
    void setAlarmLists(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete);
    // Only stores the flag; it neither repaints the list nor changes existing ticks.
    void setCheckable(bool checkable) { m_checkable = checkable; }
    void setPageHeight(int height);
    quint16 selectedCount() const { return m_selectedCount; }
    bool isAllSelected() const { return m_allSelected; }
    void setAllSelected(bool all);
    void selectAll();
    void clearSelection();
    void updateTitle();

    // Owned entries, valid until the next setAlarmLists.
    QList<CAlarmInfo*> alarms;

    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchBtn; }
    QListView* listView() const { return m_listView; }
    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    CAlarmMonitorVarDelegate* delegate() const { return m_delegate; }
    CAlarmMonitorVarModel* model() const { return m_model; }

    // Static, so a sort can take it as a plain function; a sort needs it to give false for two
    // equal entries.
    static bool alarmLessThan(const CAlarmInfo* a, const CAlarmInfo* b);

signals:
    void bodyHeightChanged(int height);
    // The selection state has to be current before this is emitted: CSelectAlarmVarPage ignores
    // the entry passed and reads isAllSelected in its handler to choose the button caption.
    void signal_listAlarm_clicked(CAlarmInfo* info);

public slots:
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void on_listItem_clicked(const QModelIndex& index);
    void setListViewValue(int value);
    void setScrollValue(int value);

private:
    void initUi();
    void sortAlarms();
    void setSearchMode(bool on);
    void clearEntries();

    QWidget* m_parent;
    QLabel* m_title = nullptr;
    QPushButton* m_searchBtn = nullptr;
    QListView* m_listView = nullptr;
    CAlarmMonitorVarModel* m_model = nullptr;
    CAlarmMonitorVarDelegate* m_delegate = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    HintMsgPage* m_searchPanel = nullptr;
    quint16 m_selectedCount = 0;
    bool m_allSelected = false;
    bool m_checkable = false;
    double m_scale = 1.0;
    bool m_searchMode = false;
    QString m_searchText;
    int m_rowHeight = 60;
};
