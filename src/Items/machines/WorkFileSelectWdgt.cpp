/*
 * Fills a table with the files of one folder and passes the chosen one to the hosting machine
 * item. Showing the widget lists the folder afresh through refresh(), and hiding it empties the
 * table. A double click in the table ends in doubleClick(), where an answer of 0 from the host is
 * what makes the file the current one.
 */
#include "WorkFileSelectWdgt.h"

#include "FileTableWidget.h"
#include "KmFiles.h"
#include "KnittingMachine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

WorkFileSelectWdgt::WorkFileSelectWdgt(QWidget *parent) : B_KMWidget(parent)
{
    workDir = kmWorkFileDir();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    table = new FileTableWidget(this);
    setupTable();
    layout->addWidget(table);
    busy = false;
    // inherits() compares class names at run time, so the cast is made only for a matching parent.
    // With another parent host stays null.
    if (parent && parent->inherits("KnittingMachine"))
        host = static_cast<KnittingMachine *>(parent);
}

void WorkFileSelectWdgt::setupTable()
{
    // Without tracking the table scrolls once, when the slider is released, not at each step of a
    // drag.
    table->verticalScrollBar()->setTracking(false);
    table->verticalScrollBar()->setSliderDown(false);
    table->setupColumns();
    table->setDir(workDir);
    table->sortByColumn(0, Qt::AscendingOrder);
    connect(table, &FileTableWidget::signal_doubleClicked, this, &WorkFileSelectWdgt::slot_doubleClick);
}

void WorkFileSelectWdgt::setDisplay(bool on)
{
    if (on)
        refresh();
    else
        table->clearTable();
}

void WorkFileSelectWdgt::refresh()
{
    table->listFlowers();
    table->markCurWorkFlower();
}

void WorkFileSelectWdgt::setCurrentWorkFile(const QString &name)
{
    // Only records the name; the rows are marked anew at the next refresh().
    writeCurWorkFlower(name);
}

void WorkFileSelectWdgt::slot_doubleClick(int)
{
    doubleClick();
}

bool WorkFileSelectWdgt::doubleClick()
{
    if (busy)
        return false;
    // Disabling the table stops its own clicks, but this slot can also be called directly, so the
    // flag turns away a second call during a send.
    busy = true;
    table->setEnabled(false);
    // Draws the disabled state at once, as the send below runs before control returns to the event
    // loop.
    table->repaint();
    const int row = table->currentRow();
    if (row >= 0 && table->item(row, 0)) {
        table->setCurrentChosenRow(row);
        selectedName = table->item(row, 0)->text();
        const QStringList types = table->selectedTypes();
        // Without a hosting item nobody can send the pattern: it is refused.
        if (host && host->sendWorkFile(selectedName, types) == 0) {
            writeCurWorkFlower(selectedName);
            table->markRow(Qt::green);
        }
    }
    busy = false;
    table->setEnabled(true);
    table->setFocus(Qt::OtherFocusReason);
    table->repaint();
    // True means the click was handled, even when no row was chosen or the host refused the file.
    return true;
}

void WorkFileSelectWdgt::resizeEvent(QResizeEvent *event)
{
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    QWidget::resizeEvent(event);
}
