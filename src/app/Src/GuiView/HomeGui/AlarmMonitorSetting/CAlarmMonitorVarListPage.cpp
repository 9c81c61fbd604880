#include "CAlarmMonitorVarListPage.h"

#include "CAlarmInfo.h"
#include "CAlarmMonitorVarDelegate.h"
#include "CAlarmMonitorVarModel.h"
#include "HintMsgPage.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {
int scaled(int n)
{
    return n * ScreenPara::instance()->screenHeight() / 568;
}
}

CAlarmMonitorVarListPage::CAlarmMonitorVarListPage(QWidget* parent) : QWidget(parent), m_parent(parent)
{
    const int h = ScreenPara::instance()->screenHeight();
    m_scale = h / 568;
    if (m_scale > 1)
        m_scale /= 1.6;
    else
        m_scale = 1.0;
    m_rowHeight = 60 * ScreenPara::instance()->scaleFactor();
    initUi();
}

CAlarmMonitorVarListPage::~CAlarmMonitorVarListPage()
{
    qDeleteAll(alarms);
}

void CAlarmMonitorVarListPage::initUi()
{
    ScreenPara* sp = ScreenPara::instance();
    const int w = sp->screenWidth();
    const int h = sp->screenHeight();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setFixedSize(w, int(0.05 * h));
    m_title->setContentsMargins(int(0.03 * w), 0, 0, 0);
    m_title->setStyleSheet(QSS_LIST_CAPTION.sheet());
    m_searchBtn = new QPushButton(this);
    m_searchBtn->setFocusPolicy(Qt::NoFocus);
    m_searchBtn->setFixedSize(int(0.15 * w * m_scale), int(0.05 * h));
    QPixmap icon(QStringLiteral(":/Img_Common/Images/General/searchBlack.png"));
    icon.setDevicePixelRatio(1.0 / m_scale);
    m_searchBtn->setIcon(QIcon(icon));
    m_searchBtn->setIconSize(QSize(int(0.03 * h), int(0.03 * h)));
    m_searchBtn->setStyleSheet(QSS_LIST_SEARCH_BUTTON.sheet());
    m_searchBtn->hide();
    connect(m_searchBtn, &QPushButton::clicked, this, &CAlarmMonitorVarListPage::on_searchBtn_clicked);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_searchBtn);
    page->addLayout(titleRow);

    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    m_listView = new QListView(this);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_model = new CAlarmMonitorVarModel(this);
    m_delegate = new CAlarmMonitorVarDelegate(this);
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(m_delegate);
    connect(m_delegate, &CAlarmMonitorVarDelegate::signal_listItemClick, this,
            &CAlarmMonitorVarListPage::on_listItem_clicked);
    m_listView->setStyleSheet(QSS_LIST_VIEW.sheet());
    QFont f = m_listView->font();
    f.setPixelSize(scaled(14));
    m_listView->setFont(f);
    m_listView->setSelectionRectVisible(true);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_listView->viewport(), QScroller::LeftMouseButtonGesture);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setRange(0, 200);
    m_slider->setValue(200);
    m_slider->setSingleStep(6);
    m_slider->hide();
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 200);
    m_listView->setVerticalScrollBar(m_scrollBar);
    listRow->addWidget(m_listView);
    listRow->addWidget(m_slider);
    page->addLayout(listRow);

    connect(m_slider, &QSlider::valueChanged, this, &CAlarmMonitorVarListPage::setScrollValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CAlarmMonitorVarListPage::setListViewValue);
    updateTitle();
}

void CAlarmMonitorVarListPage::clearEntries()
{
    const QList<CAlarmInfo*> old = alarms;
    alarms.clear();
    m_model->setList(alarms);
    qDeleteAll(old);
    m_selectedCount = 0;
    m_allSelected = false;
}

void CAlarmMonitorVarListPage::setAlarmLists(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete)
{
    clearEntries();
    for (const AnalogAlarm& a : analog) {
        auto* info = new CAlarmInfo;
        info->kind = 0;
        info->setAnalogAlarm(a);
        alarms.append(info);
    }
    for (const DiscreteAlarm& d : discrete) {
        auto* info = new CAlarmInfo;
        info->kind = 1;
        info->setDiscreteAlarm(d);
        alarms.append(info);
    }
    sortAlarms();
    m_model->setList(alarms);
    setSearchMode(false);
    m_slider->setRange(0, alarms.size());
    m_slider->setValue(alarms.size());
    m_slider->setSingleStep(6);
}

bool CAlarmMonitorVarListPage::alarmLessThan(const CAlarmInfo* a, const CAlarmInfo* b)
{
    if (a->kind != b->kind)
        return a->kind == 0;
    return a->alarmText().toLower() < b->alarmText().toLower();
}

void CAlarmMonitorVarListPage::sortAlarms()
{
    std::stable_sort(alarms.begin(), alarms.end(), &CAlarmMonitorVarListPage::alarmLessThan);
}

void CAlarmMonitorVarListPage::setSearchMode(bool on)
{
    m_searchMode = on;
    const int w = ScreenPara::instance()->screenWidth();
    if (on) {
        m_searchBtn->setFixedWidth(int(0.3 * w * m_scale));
        m_searchBtn->setText(tr("Clear"));
    } else {
        m_searchBtn->setFixedWidth(int(0.15 * w * m_scale));
        m_searchBtn->setText(QString());
    }
    updateTitle();
}

void CAlarmMonitorVarListPage::setPageHeight(int height)
{
    if (height > 0)
        setFixedHeight(height);
}

void CAlarmMonitorVarListPage::updateTitle()
{
    if (alarms.isEmpty()) {
        m_slider->hide();
        m_title->setText(tr("Alarms(%1)").arg(0));
        return;
    }
    m_title->setText(tr("Alarms(%1/%2)").arg(m_selectedCount).arg(alarms.size()));
    m_slider->setVisible(alarms.size() > 8);
    emit signal_listAlarm_clicked(nullptr);
}

void CAlarmMonitorVarListPage::setAllSelected(bool all)
{
    if (all)
        selectAll();
    else
        clearSelection();
    updateTitle();
}

void CAlarmMonitorVarListPage::selectAll()
{
    for (CAlarmInfo* info : alarms)
        info->selected = true;
    m_model->setList(alarms);
    m_allSelected = true;
    m_selectedCount = quint16(alarms.size());
}

void CAlarmMonitorVarListPage::clearSelection()
{
    for (CAlarmInfo* info : alarms)
        info->selected = false;
    m_model->setList(alarms);
    m_allSelected = false;
    m_selectedCount = 0;
    updateTitle();
}

void CAlarmMonitorVarListPage::on_listItem_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto* info = index.data(Qt::UserRole).value<CAlarmInfo*>();
    if (!info || index.row() >= alarms.size())
        return;
    if (m_checkable) {
        info->selected = !info->selected;
        alarms.at(index.row())->selected = info->selected;
        if (info->selected)
            ++m_selectedCount;
        else if (m_selectedCount > 0)
            --m_selectedCount;
        m_model->setItem(index, info);
    }
    m_allSelected = m_selectedCount == alarms.size();
    updateTitle();
    emit signal_listAlarm_clicked(info);
}

void CAlarmMonitorVarListPage::setScrollValue(int value)
{
    const int sliderMax = m_slider->maximum();
    const int barMax = m_scrollBar->maximum();
    if (sliderMax <= 0 || barMax <= 0)
        return;
    m_slider->blockSignals(true);
    m_scrollBar->setValue(int(barMax - double(value) / sliderMax * barMax));
    m_slider->blockSignals(false);
}

void CAlarmMonitorVarListPage::setListViewValue(int value)
{
    const int sliderMax = m_slider->maximum();
    const int barMax = m_scrollBar->maximum();
    if (sliderMax <= 0 || barMax <= 0)
        return;
    m_slider->blockSignals(true);
    m_slider->setValue(int(sliderMax - double(value) / barMax * sliderMax));
    m_slider->blockSignals(false);
}

// The search is not reachable (its button stays hidden); its panel only
// ends search mode again.
void CAlarmMonitorVarListPage::on_searchBtn_clicked()
{
    if (m_searchMode) {
        m_searchText.clear();
        for (CAlarmInfo* info : alarms)
            info->selected = false;
        m_selectedCount = 0;
        m_allSelected = false;
        m_slider->setRange(0, alarms.size());
        m_slider->setValue(alarms.size());
        m_scrollBar->setRange(0, qMax(0, alarms.size() * m_rowHeight - m_listView->height()));
        setSearchMode(false);
        return;
    }
    if (alarms.isEmpty())
        return;
    if (!m_searchPanel) {
        m_searchPanel = new HintMsgPage(m_parent, 0x110);
        connect(m_searchPanel, &HintMsgPage::submitClicked, this, &CAlarmMonitorVarListPage::on_hintMsgPage);
        connect(m_searchPanel, &HintMsgPage::cancelClicked, this, &CAlarmMonitorVarListPage::on_hintMsgPage_cancel);
    }
    m_searchPanel->showMsg(tr("Input device's name"), false, 1);
}

void CAlarmMonitorVarListPage::on_hintMsgPage(bool) {}

void CAlarmMonitorVarListPage::on_hintMsgPage_cancel()
{
    m_searchMode = false;
}
