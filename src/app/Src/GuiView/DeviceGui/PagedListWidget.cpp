#include "PagedListWidget.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QCoreApplication>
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

PagedListWidget::PagedListWidget(QWidget* parentPage, quint64 firstId, quint64 secondId, int rowHeight)
    : QWidget(parentPage), m_parentPage(parentPage), m_firstId(firstId), m_secondId(secondId),
      m_rowHeight(rowHeight)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    const int t = H / 568;
    m_widthScale = t > 1 ? t / 1.6 : 1.0;

    m_title = new QLabel(this);
    m_title->setFixedHeight(int(0.05 * H));
    m_title->setFixedWidth(W);
    m_title->setContentsMargins(int(0.03 * W), 0, 0, 0);
    m_title->setStyleSheet(QSS_LIST_CAPTION.sheet());
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12 * H / 568);
    m_title->setFont(titleFont);

    m_searchButton = new QPushButton(this);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setFixedHeight(int(0.05 * H));
    m_searchButton->setIcon(QIcon(IMG_SEARCH_BLACK));
    m_searchButton->setIconSize(QSize(int(0.03 * H), int(0.03 * H)));
    m_searchButton->setStyleSheet(QSS_LIST_SEARCH_BUTTON.sheet());
    QFont buttonFont = m_searchButton->font();
    buttonFont.setPixelSize(14 * H / 568);
    m_searchButton->setFont(buttonFont);
    setSearchButtonWide(false);
    connectQueued(m_searchButton, SIGNAL(clicked()), this, SLOT(on_searchBtn_clicked()));

    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(0);
    titleLine->addWidget(m_title);
    titleLine->addWidget(m_searchButton);

    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionRectVisible(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);
    QFont listFont = m_view->font();
    listFont.setPixelSize(H * 14 / 568);
    m_view->setFont(listFont);
    const ListViewStyle& style = rowHeight == 70 ? QSS_DEVICE_LIST_VIEW : QSS_LIST_VIEW;
    m_view->setStyleSheet(style.sheet());
    m_rowHeight = style.scaledRowHeight();

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setRange(0, 200);
    m_slider->setValue(200);
    m_slider->setSingleStep(6);
    m_slider->hide();
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 200);
    m_view->setVerticalScrollBar(m_scrollBar);
    connect(m_slider, &QSlider::valueChanged, this, &PagedListWidget::setScrollValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &PagedListWidget::setListViewValue);

    auto* listLine = new QHBoxLayout;
    listLine->setContentsMargins(0, 0, 0, 0);
    listLine->setSpacing(0);
    listLine->addWidget(m_view);
    listLine->addWidget(m_slider);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(titleLine);
    box->addLayout(listLine);

    m_loadTimerId = startTimer(10, Qt::CoarseTimer);
}

PagedListWidget::~PagedListWidget()
{
    removeLoadingPage();
}

void PagedListWidget::setSearchButtonWide(bool wide)
{
    const int W = ScreenPara::instance()->screenWidth();
    m_searchButton->setFixedWidth(int((wide ? 0.3 : 0.15) * W * m_widthScale));
}

void PagedListWidget::removeLoadingPage()
{
    delete m_loading.data();
}

void PagedListWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_loadTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_loadTimerId);
    m_loadTimerId = 0;
    if (!m_loading && m_parentPage)
        m_loading = new LoadingPage(m_parentPage, QString());
    if (m_loading) {
        m_loading->raise();
        m_loading->show();
    }
    QPointer<PagedListWidget> self(this);
    QCoreApplication::processEvents();
    if (!self || !hasListObject())
        return;
    fetch();
    // The fetch kept the event loop turning: the owner may be gone.
    if (!self)
        return;
    m_fetched = true;
    // Also when the fetch failed and no list came, the page stays usable.
    removeLoadingPage();
}

void PagedListWidget::slot_loadMoreWidget()
{
    removeLoadingPage();
    if (isLocalMode() || !hasListObject())
        return;
    refill();
    showFullList();
    resetCoupling(fullCount());
    updateTitle();
}

void PagedListWidget::resetCoupling(int rows)
{
    m_slider->blockSignals(true);
    m_slider->setRange(0, rows);
    m_slider->setValue(rows);
    m_slider->setSingleStep(6);
    m_slider->blockSignals(false);
    m_scrollBar->setMinimum(0);
    m_scrollBar->setMaximum(qMax(0, rows * m_rowHeight - m_view->height()));
}

void PagedListWidget::updateTitle()
{
    m_slider->hide();
    const int total = fullCount();
    if (total == 0) {
        m_title->setText(emptyTitle().arg(0));
        if (reportsEmptyTitle())
            emitTitleRefreshed();
        return;
    }
    int shown = total;
    if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
        shown = searchCount();
    } else if (m_checkable) {
        m_title->setText(checkTitle(m_selectedCount, total));
    } else {
        m_title->setText(normalTitle(onlineCount(), total));
    }
    if (shown >= sliderRows())
        m_slider->show();
    emitTitleRefreshed();
}

void PagedListWidget::setScrollValue(int value)
{
    m_slider->blockSignals(true);
    const int sliderMax = m_slider->maximum();
    if (sliderMax == 0) {
        m_scrollBar->setValue(m_scrollBar->minimum());
    } else {
        const float m = float(m_scrollBar->maximum());
        m_scrollBar->setValue(int(m - value / float(sliderMax) * m));
    }
    m_slider->blockSignals(false);
}

void PagedListWidget::setListViewValue(int value)
{
    m_slider->blockSignals(true);
    const int barMax = m_scrollBar->maximum();
    if (barMax == 0) {
        m_slider->setValue(m_slider->minimum());
    } else {
        const float s = float(m_slider->maximum());
        m_slider->setValue(int(s - value / float(barMax) * s));
    }
    m_slider->blockSignals(false);
}

void PagedListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= shownCount())
        return;
    int delta = 0;
    if (!takeClick(index, &delta))
        return;
    if (m_checkable) {
        if (delta > 0)
            ++m_selectedCount;
        else if (delta < 0 && m_selectedCount > 0)
            --m_selectedCount;
    }
    m_allSelected = m_selectedCount == shownCount();
    updateTitle();
    emitClicked(index);
}

void PagedListWidget::selectAll(bool all)
{
    if (!all) {
        clearSelection();
        updateTitle();
        return;
    }
    if (m_searchMode) {
        setChecks(false, true, true);
        showSearchList();
        m_selectedCount = quint16(searchCount());
        m_allSelected = searchCount() == fullCount();
    } else {
        setChecks(true, false, true);
        showFullList();
        m_selectedCount = quint16(fullCount());
        m_allSelected = true;
    }
    updateTitle();
}

void PagedListWidget::clearSelection()
{
    if (m_searchMode) {
        setChecks(false, true, false);
        showSearchList();
    } else {
        setChecks(true, false, false);
        showFullList();
    }
    m_allSelected = false;
    m_selectedCount = 0;
    updateTitle();
}

void PagedListWidget::on_searchBtn_clicked()
{
    if (m_searchMode) {
        endSearch();
        return;
    }
    if (fullCount() == 0 || !m_parentPage)
        return;
    if (!m_panel) {
        m_panel = new HintMsgPage(m_parentPage, 0x10);
        connect(m_panel, &HintMsgPage::submitClicked, this, &PagedListWidget::on_hintMsgPage);
        connect(m_panel, &HintMsgPage::cancelClicked, this, &PagedListWidget::on_hintMsgPage_cancel);
    }
    m_panel->presetText.clear();
    m_panel->showMsg(searchPrompt(), false, 0x1);
}

void PagedListWidget::on_hintMsgPage(bool)
{
    if (!hasListObject()) {
        delete m_panel.data();
        return;
    }
    if (m_panel)
        m_panel->hide();
    clearSelection();
    m_searchMode = true;
    m_searchText = m_panel ? m_panel->inputLine()->text() : QString();
    rebuildSearch(m_searchText);
    showSearchList();
    resetCoupling(searchCount());
    m_searchButton->setText(tr("Clear"));
    setSearchButtonWide(true);
    updateTitle();
}

void PagedListWidget::on_hintMsgPage_cancel()
{
    if (m_panel)
        m_panel->hide();
    m_searchMode = false;
}

void PagedListWidget::endSearch()
{
    m_selectedCount = 0;
    m_searchText.clear();
    m_allSelected = false;
    setChecks(true, true, false);
    m_searchMode = false;
    showFullList();
    resetCoupling(fullCount());
    m_searchButton->setText(QString());
    setSearchButtonWide(false);
    updateTitle();
}
