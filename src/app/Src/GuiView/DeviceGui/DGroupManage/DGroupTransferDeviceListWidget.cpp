#include "DGroupTransferDeviceListWidget.h"
#include "ListSideSlider.h"

#include "ClientSession.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceDelegate.h"
#include "DGroupListFrame.h"
#include "DGroupProcessor.h"
#include "GroupDeviceModel.h"
#include "ImageConstants.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

DGroupTransferDeviceListWidget::DGroupTransferDeviceListWidget(QWidget* ownerPage, quint64 sourceGroupId,
                                                               quint64 targetGroupId)
    : QWidget(ownerPage), m_owner(ownerPage ? ownerPage : this), m_sourceGroupId(sourceGroupId),
      m_targetGroupId(targetGroupId)
{
    ScreenPara* screen = ScreenPara::instance();
    m_iconRatio = DGroupListFrame::iconScale();
    m_rowHeight = 60 * screen->scaleFactor();

    m_list = new DGroupDevInfoList(sourceGroupId, nullptr);
    connect(m_list, &DGroupDevInfoList::signal_updateList_finished, this,
            &DGroupTransferDeviceListWidget::slot_updateWidget);

    m_title = DGroupListFrame::caption(this, false);
    m_searchButton = DGroupListFrame::searchButton(this, m_iconRatio);
    connectQueued(m_searchButton, SIGNAL(clicked()), this, SLOT(on_searchBtn_clicked()));
    QHBoxLayout* top = DGroupListFrame::row({m_title, m_searchButton});

    m_model = new GroupDeviceModel(this);
    m_delegate = new DGroupDeviceDelegate(this);
    m_view = DGroupListFrame::listView(this, m_model, m_delegate, 14 * 640 / 568);
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                  SLOT(on_listItem_clicked(const QModelIndex&)));
    m_side = new ListSideSlider(m_view, this);
    m_slider = m_side->slider();
    m_scrollBar = m_side->scrollBar();
    DGroupListFrame::stack(this, top, m_side);

    connectPrompt();
    m_tickEnabled = true;
    setSearchButton(false);
    updateTitle();
    m_startTimerId = startTimer(10);
}

DGroupTransferDeviceListWidget::~DGroupTransferDeviceListWidget()
{
    RetiredListRegistry::retire(m_list);
    m_list = nullptr;
    m_model->setList(QList<DGroupDevInfo*>());
    m_searchRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void DGroupTransferDeviceListWidget::connectPrompt()
{
    if (m_hint)
        return;
    m_hint = new HintMsgPage(m_owner, 0x10);
    m_hint->hide();
    connect(m_hint.data(), &HintMsgPage::submitClicked, this, &DGroupTransferDeviceListWidget::on_hintMsgPage);
    connect(m_hint.data(), &HintMsgPage::cancelClicked, this, &DGroupTransferDeviceListWidget::on_hintMsgPage_cancel);
}

void DGroupTransferDeviceListWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_startTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_startTimerId);
    m_startTimerId = 0;
    fetchDevices();
}

void DGroupTransferDeviceListWidget::fetchDevices()
{
    if (!m_list)
        return;
    // One fetch of the list object at a time; one asked meanwhile follows.
    if (!m_list->isIdle()) {
        m_fetchAgain = true;
        return;
    }
    QPointer<DGroupTransferDeviceListWidget> self(this);
    do {
        m_fetchAgain = false;
        m_list->updateList();
        if (!self || !m_list)
            return;
    } while (m_fetchAgain);
}

void DGroupTransferDeviceListWidget::setBodyHeight(int h)
{
    if (h > 0)
        setFixedHeight(h);
}

bool DGroupTransferDeviceListWidget::lessTransferDeviceByOnlineAndName(const DGroupDevInfo* a,
                                                                        const DGroupDevInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    return a->deviceName.toLower() < b->deviceName.toLower();
}

void DGroupTransferDeviceListWidget::slot_updateWidget()
{
    slot_loadMoreWidget();
    updateTitle();
}

void DGroupTransferDeviceListWidget::slot_loadMoreWidget()
{
    if (isLocalMode() || !m_list)
        return;
    m_model->setList(QList<DGroupDevInfo*>());
    // The search rows point into the rows about to go: the search ends.
    m_searchRows.clear();
    m_searchText.clear();
    m_searchMode = false;
    setSearchButton(false);
    qDeleteAll(m_rows);
    m_rows.clear();
    m_tickCount = 0;
    m_allTicked = false;
    m_list->getOnlineDeviceList(m_rows, m_list->getCount());
    std::sort(m_rows.begin(), m_rows.end(), &DGroupTransferDeviceListWidget::lessTransferDeviceByOnlineAndName);
    for (DGroupDevInfo* d : qAsConst(m_rows)) {
        d->viewMode = 4;
        d->checkable = m_tickEnabled ? 1 : 0;
        d->checked = 0;
    }
    m_model->setList(m_rows);
    resetCoupling(m_rows.size());
}

void DGroupTransferDeviceListWidget::resetCoupling(int rows)
{
    m_slider->blockSignals(true);
    m_slider->setRange(0, rows);
    m_slider->setValue(rows);
    m_slider->setSingleStep(6);
    m_slider->blockSignals(false);
    m_scrollBar->setMinimum(0);
    m_scrollBar->setMaximum(qMax(0, rows * m_rowHeight - m_view->height()));
}

void DGroupTransferDeviceListWidget::updateTitle()
{
    m_slider->hide();
    if (m_rows.isEmpty()) {
        m_title->setText(tr("Transferable Devices(%1/%2)").arg(0).arg(0));
    } else if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
    } else {
        m_title->setText(tr("Transferable Devices(%1/%2)").arg(m_tickCount).arg(m_rows.size()));
    }
    if (shownRows().size() > 30)
        m_slider->show();
    emit signal_listButton_clicked(nullptr);
}

void DGroupTransferDeviceListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != m_model || index.row() >= shownRows().size())
        return;
    auto* row = qobject_cast<DGroupDevInfo*>(m_model->data(index, Qt::UserRole).value<QObject*>());
    if (!row)
        return;
    row->checked = row->checked ? 0 : 1;
    m_tickCount = quint16(m_tickCount + (row->checked ? 1 : -1));
    m_model->updateItem(index, row);
    m_allTicked = m_tickCount == shownRows().size();
    updateTitle();
    emit signal_listButton_clicked(row);
}

void DGroupTransferDeviceListWidget::setAllTicked(bool all)
{
    if (!all) {
        clearTicks();
        return;
    }
    const QList<DGroupDevInfo*>& shown = shownRows();
    for (DGroupDevInfo* d : shown)
        d->checked = 1;
    m_model->setList(shown);
    m_tickCount = quint16(shown.size());
    m_allTicked = !m_searchMode || m_searchRows.size() == m_rows.size();
    updateTitle();
}

void DGroupTransferDeviceListWidget::clearTicks()
{
    const QList<DGroupDevInfo*>& shown = shownRows();
    for (DGroupDevInfo* d : shown)
        d->checked = 0;
    m_model->setList(shown);
    m_tickCount = 0;
    m_allTicked = false;
    updateTitle();
}

void DGroupTransferDeviceListWidget::setSearchButton(bool searching)
{
    const int W = ScreenPara::instance()->screenWidth();
    m_searchButton->setFixedWidth(int(W * (searching ? 0.3 : 0.15) * m_iconRatio));
    m_searchButton->setText(searching ? tr("Clear") : QString());
}

void DGroupTransferDeviceListWidget::on_searchBtn_clicked()
{
    if (m_searchMode)
        exitSearch();
    else
        promptSearch();
}

void DGroupTransferDeviceListWidget::promptSearch()
{
    if (m_rows.isEmpty())
        return;
    connectPrompt();
    m_hint->presetText.clear();
    m_hint->showMsg(tr("Input device's name"), false, 0x1);
}

void DGroupTransferDeviceListWidget::on_hintMsgPage(bool)
{
    if (!m_list || !m_hint)
        return;
    clearTicks();
    m_searchMode = true;
    m_searchText = m_hint->inputLine()->text();
    m_searchRows.clear();
    for (DGroupDevInfo* d : qAsConst(m_rows)) {
        if (d->deviceName.indexOf(m_searchText, 0, Qt::CaseInsensitive) >= 0)
            m_searchRows.append(d);
    }
    m_model->setList(m_searchRows);
    setSearchButton(true);
    updateTitle();
    resetCoupling(m_searchRows.size());
}

void DGroupTransferDeviceListWidget::on_hintMsgPage_cancel()
{
    // Nothing was searched: the list stays as it is.
}

void DGroupTransferDeviceListWidget::exitSearch()
{
    m_tickCount = 0;
    m_searchText.clear();
    m_allTicked = false;
    for (DGroupDevInfo* d : qAsConst(m_searchRows))
        d->checked = 0;
    for (DGroupDevInfo* d : qAsConst(m_rows))
        d->checked = 0;
    m_searchRows.clear();
    m_model->setList(m_rows);
    resetCoupling(m_rows.size());
    m_searchMode = false;
    setSearchButton(false);
    updateTitle();
}

QString DGroupTransferDeviceListWidget::transferTickedDevices()
{
    const QList<DGroupDevInfo*> working = shownRows();
    QList<quint64> ids;
    for (const DGroupDevInfo* d : working) {
        if (d->checked)
            ids.append(d->deviceId);
    }
    QPointer<DGroupTransferDeviceListWidget> self(this);
    for (int start = 0; start < ids.size(); start += 500) {
        const quint8 r = requestTransferDevice(m_sourceGroupId, m_targetGroupId, ids.mid(start, 500));
        if (!self)
            return QString();
        if (r != 1)
            return resultCodeText(r);
    }
    return tr("Transfer device sent successfully.");
}
