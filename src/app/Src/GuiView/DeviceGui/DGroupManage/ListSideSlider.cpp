/*
 * Couples a slider to a list's scroll bar in both directions, with opposite senses: the slider's
 * maximum is the top of the list, the bar's is the bottom. Whichever moves sets the other, and
 * blocked slider signals keep the two from answering each other.
 */
#include "ListSideSlider.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QSlider>

ListSideSlider::ListSideSlider(QListView* view, QWidget* owner)
    : QObject(owner)
    , m_view(view)
{
    m_slider = new QSlider(Qt::Vertical, owner);
    m_slider->setRange(0, 200);
    m_slider->setValue(200);
    m_slider->setSingleStep(6);
    m_slider->hide();
    connect(m_slider, &QSlider::valueChanged, this, &ListSideSlider::setScrollValue);
    m_scrollBar = new QScrollBar(Qt::Vertical, owner);
    m_scrollBar->setRange(0, 200);
    view->setVerticalScrollBar(m_scrollBar);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &ListSideSlider::setListViewValue);

    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addWidget(view);
    m_row->addWidget(m_slider);
}

void ListSideSlider::fit(int rows, int rowHeight)
{
    // Leaves the slider as it is, so a caller whose list got shorter must hide it first.
    if (rows <= 7)
        return;
    // Silent, so that the new range and value do not scroll the list.
    m_slider->blockSignals(true);
    m_slider->setRange(0, rows);
    m_slider->setValue(rows);
    m_slider->setSingleStep(6);
    m_slider->blockSignals(false);
    // In pixels: 10 rows of 60 in a view 400 high give a range of 0 to 200.
    m_scrollBar->setRange(0, qMax(0, rows * rowHeight - m_view->height()));
    m_slider->show();
}

void ListSideSlider::setScrollValue(int value)
{
    m_slider->blockSignals(true);
    const double sliderMax = m_slider->maximum();
    const double barMax = m_scrollBar->maximum();
    // With a slider range of 10 and a bar range of 600, slider 10 gives 0, 5 gives 300 and 0 gives
    // 600.
    m_scrollBar->setValue(sliderMax <= 0 ? 0 : int(barMax - value / sliderMax * barMax));
    m_slider->blockSignals(false);
}

void ListSideSlider::setListViewValue(int value)
{
    // Rounding makes an echo harmful: with those ranges, bar 90 sets the slider to 8, which sent
    // back would move the bar to 120.
    m_slider->blockSignals(true);
    const double sliderMax = m_slider->maximum();
    const double barMax = m_scrollBar->maximum();
    m_slider->setValue(barMax <= 0 ? m_slider->maximum() : int(sliderMax - sliderMax * (value / barMax)));
    m_slider->blockSignals(false);
}
