#include "DGroupTransferDeviceListWidget.h"

#include "ClientSession.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceDelegate.h"
#include "DGroupListFrame.h"
#include "DGroupProcessor.h"
#include "GroupDeviceModel.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimerEvent>

DGroupTransferDeviceListWidget::DGroupTransferDeviceListWidget(QWidget* ownerPage, quint64 sourceGroupId,
                                                               quint64 targetGroupId)
    : QWidget(ownerPage), m_owner(ownerPage ? ownerPage : this), m_sourceGroupId(sourceGroupId),
      m_targetGroupId(targetGroupId)
{
    m_list = new DGroupDevInfoList(sourceGroupId, nullptr);
    connect(m_list, &DGroupDevInfoList::signal_updateList_finished, this,
            &DGroupTransferDeviceListWidget::slot_updateWidget);

    m_model = new GroupDeviceModel(this);
    m_delegate = new DGroupDeviceDelegate(this);
    m_frame = new DGroupListFrame(this, m_model, m_delegate, 14 * 640 / 568, false);
    connectQueued(m_frame->searchButton(), SIGNAL(clicked()), this, SLOT(on_searchBtn_clicked()));
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                  SLOT(on_listItem_clicked(const QModelIndex&)));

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
    m_rows.clear(m_model);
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
    if (DGroupListFrame::endStartTimer(this, &m_startTimerId, event))
        fetchDevices();
    else
        QWidget::timerEvent(event);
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
    return DGroupListRows<DGroupDevInfo>::onlineThenName(a, b, &DGroupDevInfo::deviceName);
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
    // The search rows point into the rows about to go: the search ends.
    m_rows.clear(m_model);
    setSearchButton(false);
    m_tickCount = 0;
    m_allTicked = false;
    QList<DGroupDevInfo*> copies;
    m_list->getOnlineDeviceList(copies, m_list->getCount());
    m_rows.adopt(copies);
    m_rows.sort();
    for (DGroupDevInfo* d : m_rows.all()) {
        d->viewMode = 4;
        d->checkable = m_tickEnabled ? 1 : 0;
        d->checked = 0;
    }
    m_model->setList(m_rows.all());
    resetCoupling(m_rows.all().size());
}

void DGroupTransferDeviceListWidget::resetCoupling(int rows)
{
    QSlider* slider = m_frame->slider();
    slider->blockSignals(true);
    slider->setRange(0, rows);
    slider->setValue(rows);
    slider->setSingleStep(6);
    slider->blockSignals(false);
    m_frame->scrollBar()->setMinimum(0);
    m_frame->scrollBar()->setMaximum(qMax(0, rows * m_frame->rowHeight() - m_frame->listView()->height()));
}

void DGroupTransferDeviceListWidget::updateTitle()
{
    QLabel* title = m_frame->titleLabel();
    m_frame->slider()->hide();
    if (m_rows.all().isEmpty()) {
        title->setText(tr("Transferable Devices(%1/%2)").arg(0).arg(0));
    } else if (m_rows.isSearching()) {
        title->setText(tr("Search: %1").arg(m_rows.searchText()));
    } else {
        title->setText(tr("Transferable Devices(%1/%2)").arg(m_tickCount).arg(m_rows.all().size()));
    }
    if (shownRows().size() > 30)
        m_frame->slider()->show();
    emit signal_listButton_clicked(nullptr);
}

void DGroupTransferDeviceListWidget::on_listItem_clicked(const QModelIndex& index)
{
    DGroupDevInfo* row = DGroupListRows<DGroupDevInfo>::recordAt(m_model, index);
    if (!row || index.row() >= shownRows().size())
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
    m_allTicked = !m_rows.isSearching() || m_rows.found().size() == m_rows.all().size();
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
    m_frame->setSearching(searching, tr("Clear"));
}

void DGroupTransferDeviceListWidget::on_searchBtn_clicked()
{
    if (m_rows.isSearching())
        exitSearch();
    else
        promptSearch();
}

void DGroupTransferDeviceListWidget::promptSearch()
{
    if (m_rows.all().isEmpty())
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
    m_rows.setSearching(true);
    m_rows.find(m_hint->inputLine()->text());
    m_model->setList(m_rows.found());
    setSearchButton(true);
    updateTitle();
    resetCoupling(m_rows.found().size());
}

void DGroupTransferDeviceListWidget::on_hintMsgPage_cancel()
{
    // Nothing was searched: the list stays as it is.
}

void DGroupTransferDeviceListWidget::exitSearch()
{
    m_tickCount = 0;
    m_allTicked = false;
    // The found rows are among all rows.
    for (DGroupDevInfo* d : m_rows.all())
        d->checked = 0;
    m_rows.endSearch(m_model);
    resetCoupling(m_rows.all().size());
    m_rows.setSearching(false);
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
