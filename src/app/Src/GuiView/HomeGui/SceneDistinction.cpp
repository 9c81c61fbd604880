#include "SceneDistinction.h"

#include "ClientSession.h"
#include "HmiProjectDelegate.h"
#include "HmiProjectInfo.h"
#include "HmiProjectModel.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QSignalBlocker>
#include <QSlider>

SceneDistinction::SceneDistinction(QWidget* parent) : QWidget(parent)
{
    m_rowHeight = ScreenPara::instance()->scaleFactor() * 60;
    initView();
}

void SceneDistinction::initView()
{
    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_model = new HmiProjectModel(this);
    m_delegate = new HmiProjectDelegate(this);
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(QModelIndex)), this, SLOT(on_listItem_clicked(QModelIndex)));
    connectQueued(m_delegate, SIGNAL(longPressEventTriggered(QModelIndex)), this,
                  SLOT(on_listItem_showMenu(QModelIndex)));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    const int width = ScreenPara::instance()->screenWidth();
    m_view->setStyleSheet(QStringLiteral("QListView::item{height:%0px;width: %1px}"
                                         "QListView{background:#ececec;background-attachment:fixed}")
                              .arg(m_rowHeight)
                              .arg(width));
    QFont f = m_view->font();
    f.setPixelSize(ScreenPara::instance()->screenHeight() * 14 / 568);
    m_view->setFont(f);
    m_view->setSelectionRectVisible(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setRange(0, 200);
    m_slider->setValue(200);
    m_slider->hide();
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider{border-color:red;}"
        "QSlider::groove:vertical{border-image:url(:/Img_Common/Images/General/arrowDown.png);}"
        "QSlider::handle:vertical{height:101px;width:150px;}"));
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 200);
    m_view->setVerticalScrollBar(m_scrollBar);
    connect(m_slider, &QSlider::valueChanged, this, &SceneDistinction::setScrollValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &SceneDistinction::setListViewValue);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_slider);
}

void SceneDistinction::setProjectList(const QList<HmiProjectInfo*>& list)
{
    m_model->setProjectList(list);
    if (list.size() <= 5) {
        m_slider->hide();
        return;
    }
    const int n = list.size();
    m_slider->show();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setRange(0, n);
        m_slider->setValue(n);
    }
    m_slider->setSingleStep(6);
    m_scrollBar->setRange(0, qMax(0, n * m_rowHeight - m_view->height()));
}

void SceneDistinction::scrollToTop()
{
    m_view->scrollToTop();
}

void SceneDistinction::setScrollValue(int value)
{
    const float m = float(m_scrollBar->maximum());
    const int s = m_slider->maximum();
    if (s == 0)
        return;
    const QSignalBlocker block(m_slider);
    m_scrollBar->setValue(int(m - float(value) / s * m));
}

void SceneDistinction::setListViewValue(int value)
{
    const float s = float(m_slider->maximum());
    const int m = m_scrollBar->maximum();
    const QSignalBlocker block(m_slider);
    // Without anything to scroll the list stands at its top.
    m_slider->setValue(m == 0 ? int(s) : int(s - float(value) / m * s));
}

QString SceneDistinction::keyOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    auto* info = index.data(Qt::UserRole).value<HmiProjectInfo*>();
    return info ? info->key : QString();
}

void SceneDistinction::on_listItem_clicked(const QModelIndex& index)
{
    const QString key = keyOf(index);
    if (!key.isEmpty())
        emit listItem_cliked(key);
}

void SceneDistinction::on_listItem_showMenu(const QModelIndex& index)
{
    const QString key = keyOf(index);
    if (!key.isEmpty())
        emit listItem_showMenu(key);
}
