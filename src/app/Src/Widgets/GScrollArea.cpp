/*
 * Wraps a QScrollArea whose own bars are switched off and lays a thin bar and a hint label over
 * it. The hidden vertical bar remains the source of truth: its range sets the handle length, and
 * its value moves the overlay bar and goes out as signal_valueChanged. The states of the touch
 * scroller set m_pressed and control the half-second timer that hides the overlay bar. A pull
 * release is reported either from the over-pull offset of a touch or from reaching an end without
 * one.
 */
#include "GScrollArea.h"

#include "ScreenPara.h"
#include "TouchScrolling.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

GScrollArea::GScrollArea(QWidget* parent)
    : QWidget(parent)
{
    const int H = ScreenPara::instance()->screenHeight();
    m_hintLabel = new QLabel(this);
    m_hintLabel->setStyleSheet(
        QStringLiteral("color:#b3b3b3; border:none; font: %1px \"Microsoft YaHei\";").arg(H * 12 / 568));
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->hide();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setStyleSheet(QStringLiteral("background: transparent;"));

    m_overlayBar = new QScrollBar(Qt::Vertical, this);
    applyBarStyle(static_cast<int>(H * 0.08));
    m_handleLength = 0;

    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(500);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The three widgets share grid cells on purpose: the scroll area fills both rows and columns,
    // and the stretch of the first row and column pushes the bar to the right edge and the hint to
    // the bottom.
    grid->addWidget(m_scrollArea, 0, 0, 2, 2);
    grid->addWidget(m_overlayBar, 0, 1, 2, 1);
    grid->addWidget(m_hintLabel, 1, 0, 1, 2);
    grid->setColumnStretch(0, 10);
    grid->setRowStretch(0, 10);

    QScrollBar* vbar = m_scrollArea->verticalScrollBar();
    connect(vbar, &QScrollBar::rangeChanged, this, &GScrollArea::on_rangeChanged);
    connect(vbar, &QScrollBar::valueChanged, this, &GScrollArea::on_valueChanged);
    connect(m_hideTimer, &QTimer::timeout, m_overlayBar, &QWidget::hide);
    QScroller* scroller = enableTouchScrolling(m_scrollArea->viewport());
    connect(scroller, &QScroller::stateChanged, this, &GScrollArea::on_stateChanged);
    m_overlayBar->hide();
}

void GScrollArea::applyBarStyle(int handleLength)
{
    const int W = ScreenPara::instance()->screenWidth();
    const QString sheet = QStringLiteral(
        "QScrollBar:vertical{background: transparent; width: %1px;}"
        "QScrollBar::handle:vertical{background: rgba(158,158,158,200); min-height: %2px;"
        " border: 1px solid 9e9e9e; border-radius: %3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{background: transparent;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background: transparent;}");
    // The corner radius is half the bar's width, which gives round ends: 4 and 2 pixels for W =
    // 400.
    m_overlayBar->setStyleSheet(sheet.arg(W * 0.01, 0, 'g').arg(handleLength).arg(W * 0.005, 0, 'g'));
}

void GScrollArea::setWidget(QWidget* widget)
{
    // The scroll area takes ownership of the widget and deletes the one it held before.
    m_scrollArea->setWidget(widget);
    // Fixing the width to that of the content leaves nothing to scroll sideways. A widget without
    // a width yet is left alone, as it would collapse the area.
    if (widget && widget->width() >= 1)
        m_scrollArea->setFixedWidth(widget->width());
}

void GScrollArea::scrollToTop()
{
    m_overlayBar->setValue(m_overlayBar->minimum());
    m_scrollArea->verticalScrollBar()->setValue(m_overlayBar->minimum());
}

void GScrollArea::updateScrollBar(QSize contentSize)
{
    // A flick still running aims at a position worked out for the old content size.
    QScroller::scroller(m_scrollArea->viewport())->stop();
    const int h = height();
    const int c = contentSize.height();
    // Content that fits has nothing to scroll, so the handle keeps its length.
    if (c - h < 1)
        return;
    const int H = ScreenPara::instance()->screenHeight();
    // The handle takes the visible share of the height: 500 visible of 2000 gives 500 * 0.25 = 125
    // pixels. The lower bound of 2.5 % of the screen height, 14 pixels at 568, keeps it visible
    // for very long content.
    int length = static_cast<int>(h * (static_cast<double>(h) / c));
    length = qMax(length, static_cast<int>(H * 0.025));
    m_handleLength = length;
    applyBarStyle(length);
}

void GScrollArea::setHintText(const QString& text)
{
    m_hintLabel->setText(text);
}

int GScrollArea::releaseForOffset(int offset)
{
    // Ten pixels either way are tolerated: -11 gives -1, 11 gives 1, and -10 to 10 give 0.
    if (offset < -10)
        return -1;
    if (offset > 10)
        return 1;
    return 0;
}

void GScrollArea::pullUpReleased()
{
    emit signal_pullUpReleased();
}

void GScrollArea::pullDownReleased()
{
    emit signal_pullDownReleased();
}

void GScrollArea::on_stateChanged(QScroller::State state)
{
    switch (state) {
    case QScroller::Pressed:
        m_pressed = true;
        break;
    case QScroller::Dragging:
    case QScroller::Scrolling:
        if (m_hideTimer->isActive())
            m_hideTimer->stop();
        // Scrolling follows Dragging when the finger is lifted, so the offset is read before the
        // content springs back.
        if (state == QScroller::Scrolling && m_scrollArea->widget()) {
            // During an over-pull the content is moved past its scroll position.
            const int offset = m_scrollArea->widget()->y() + m_scrollArea->verticalScrollBar()->value();
            const int r = releaseForOffset(offset);
            if (r < 0)
                pullUpReleased();
            else if (r > 0)
                pullDownReleased();
        }
        break;
    case QScroller::Inactive:
        if (!m_overlayBar->isSliderDown() && !m_hideTimer->isActive())
            m_hideTimer->start();
        m_pressed = false;
        break;
    }
}

void GScrollArea::on_rangeChanged(int min, int max)
{
    m_overlayBar->setMaximum(max);
    m_overlayBar->setMinimum(min);
    // The range changes with the height of the content or the viewport, and the handle's share
    // changes with it.
    if (m_scrollArea->widget())
        updateScrollBar(m_scrollArea->widget()->size());
}

void GScrollArea::on_valueChanged(int value)
{
    m_hintLabel->setVisible(value != 0);
    {
        // The overlay bar follows silently, without emitting a valueChanged of its own.
        const QSignalBlocker block(m_overlayBar);
        m_overlayBar->setValue(value);
    }
    // m_pressed stays set from the touch until the scroller is inactive, so this branch serves
    // wheel and programmed scrolling, where no over-pull exists and reaching an end counts as the
    // release. For a touch the offset test in on_stateChanged decides instead.
    if (!m_pressed) {
        m_hideTimer->start();
        if (value == m_overlayBar->maximum())
            pullUpReleased();
        else if (value == m_overlayBar->minimum())
            pullDownReleased();
    }
    emit signal_valueChanged(value);
}

// Moves the hidden bar, whose valueChanged then runs on_valueChanged as for other scrolling.
void GScrollArea::on_valueChangedBySlider(int value)
{
    const QSignalBlocker block(m_overlayBar);
    m_scrollArea->verticalScrollBar()->setValue(value);
}

void GScrollArea::on_scrollBarValueChanged(int value)
{
    QScroller::scroller(m_scrollArea->viewport())->stop();
    {
        const QSignalBlocker block(m_scrollArea);
        m_scrollArea->verticalScrollBar()->setValue(value);
    }
    if (value == m_overlayBar->maximum())
        emit signal_reachBottom();
}
