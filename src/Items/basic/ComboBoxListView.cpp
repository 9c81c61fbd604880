#include "ComboBoxListView.h"

#include "RuntimeGlobals.h"
#include "SymbolicIOField.h"
#include "WindowsStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

ComboBoxListView::ComboBoxListView(QWidget *parent)
    : QListWidget(parent)
{
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_X11NetWmWindowTypeCombo);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyle(getWindowsStyle());
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
    connect(this, &QListWidget::itemClicked, this, &ComboBoxListView::setSelectedItem);
}

void ComboBoxListView::setSelectedItem(QListWidgetItem *)
{
    // A click reaches here twice, through itemClicked and the release;
    // one choice per showing of the list writes once.
    if (choiceMade)
        return;
    choiceMade = true;
    if (owner) {
        const int row = currentRow();
        // A refused write keeps the field on its last entry.
        if (owner->writeIndex(row) && owner->currentIndex() != row) {
            owner->setCurrentIndex(row);
            emit owner->change();
        }
    }
    QPointer<ComboBoxListView> self(this);
    QTimer::singleShot(80, this, [self] {
        if (self)
            self->hide();
    });
}

bool ComboBoxListView::event(QEvent *e)
{
    const bool handled = QListWidget::event(e);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            setSelectedItem();
        else if (k->key() == Qt::Key_Escape)
            hide();
        else if (getHMIDeviceType() == 2 && (k->key() == Qt::Key_Home || k->key() == Qt::Key_End))
            return false;
    } else if (e->type() == QEvent::MouseButtonPress) {
        hide();
    }
    return handled;
}

void ComboBoxListView::mousePressEvent(QMouseEvent *e)
{
    QListWidget::mousePressEvent(e);
    pressRow = currentRow();
    pressY = qRound(e->localPos().y());
    pressScroll = verticalScrollBar()->value();
}

void ComboBoxListView::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    if (currentRow() == pressRow)
        setSelectedItem();
}

void ComboBoxListView::mouseMoveEvent(QMouseEvent *e)
{
    verticalScrollBar()->setValue((qRound(e->localPos().y()) - pressY) / 5 + pressScroll);
    QListWidget::mouseMoveEvent(e);
}

void ComboBoxListView::hideEvent(QHideEvent *e)
{
    QListWidget::hideEvent(e);
    choiceMade = false;
    if (owner) {
        owner->update();
        owner->setFocus();
    }
    emit signal_hide();
}
