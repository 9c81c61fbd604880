/*
 * Works out which column's resize handle lies under a press and reports it by signal. A press
 * sends the logical section or -1, a release sends -1, and the table turns these into its cursor;
 * each time the base class handles the event afterwards.
 */
#include "RecipeHeaderView.h"

#include <QMouseEvent>
#include <QStyle>

RecipeHeaderView::RecipeHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
}

int RecipeHeaderView::sectionHandleAt(int position) const
{
    const int visual = visualIndexAt(position);
    if (visual == -1)
        return -1;
    const int logical = logicalIndex(visual);
    const int pos = sectionViewportPosition(logical);
    const int size = sectionSize(logical);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // With a section at 100, size 80 and a grip of 4, positions up to 103 count as its start and
    // from 177 as its end.
    const bool atStart = position < pos + grip;
    const bool atEnd = position > pos + size - grip;
    const bool rtl = orientation() == Qt::Horizontal && isRightToLeft();
    const bool previous = rtl ? atEnd : atStart;
    const bool own = rtl ? atStart : atEnd;
    // The leading edge resizes the section before this one, so hidden sections are skipped; before
    // the first visible one there is none.
    if (previous) {
        for (int v = visual - 1; v >= 0; --v) {
            const int l = logicalIndex(v);
            if (!isSectionHidden(l))
                return l;
        }
        return -1;
    }
    if (own)
        return logical;
    return -1;
}

void RecipeHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int pos = orientation() == Qt::Horizontal ? qRound(event->localPos().x()) : qRound(event->localPos().y());
    emit signal_sectionHandleClicked(sectionHandleAt(pos));
    QHeaderView::mousePressEvent(event);
}

void RecipeHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    emit signal_sectionHandleClicked(-1);
    QHeaderView::mouseReleaseEvent(event);
}
