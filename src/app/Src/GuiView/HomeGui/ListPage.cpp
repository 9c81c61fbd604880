/*
 * Turns a map of records into rows, one per entry in key order, and reports clicks by row index.
 * The first record's valid field decides whether a click or a return from the action page treats
 * the list as users or devices. rebuildItems makes the rows anew, while refreshItems rewrites the
 * texts of existing ones; both refill the device texts through composeTexts. The slider and the
 * scroll area follow each other, with their values running in opposite directions.
 */
#include "ListPage.h"

#include "ClientSession.h"
#include "GScrollArea.h"
#include "HandleButton.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "ScreenPara.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
int scaledPixels(int px)
{
    // Multiplying before dividing keeps the precision: 12 at a screen height of 1136 gives 24. The
    // lower bound keeps a font size valid on a tiny screen.
    return qMax(1, px * ScreenPara::instance()->screenHeight() / 568);
}
}

ListPage::ListPage(const QStringList& texts, QWidget* parent, quint64 id, QWidget* action,
                   QMap<quint64, SceneUserInfo>* map, const QStringList& menuTexts)
    : BasePage(parent, 2, true), sceneId(id), actionPage(action), entries(map), itemMenuTexts(menuTexts)
{
    const int h = refHeight();
    const int w = refWidth();
    // Must be set before rebuildItems, which gives rows this height; the slider's range is counted
    // in it too.
    rowStep = qRound(h * 0.099);

    navBar = new NavigationBar(this);
    navBar->setTitle(texts.value(0));
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &ListPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    if (actionPage && texts.size() > 3 && !actionPage->isVisible())
        actionPage->hide();

    lblEmpty = new QLabel(this);
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setFixedHeight(int(h * 0.05));
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(scaledPixels(12));
    lblEmpty->setFont(f);
    lblEmpty->setStyleSheet(QStringLiteral("color:#b3b3b3;"));
    lblEmpty->setText(tr("No Connection"));

    list = new ListWidget(this);
    list->setMargins(int(w * 0.01), 0, 0, 0);
    savedPosition = 0;
    // Runs before the scroll area and slider exist, so rebuildItems must not touch either.
    rebuildItems();

    scroll = new GScrollArea(this);
    scroll->setWidget(list);
    slider = new QSlider(Qt::Vertical, this);
    slider->setRange(0, 10 * rowStep);
    slider->setValue(10 * rowStep);
    slider->hide();
    // Called before the signals are connected, so setting the range moves nothing. It needs the
    // rows for their count and the title bar for its height.
    fitSlider();
    connect(scroll, &GScrollArea::signal_valueChanged, this, &ListPage::setListViewValue);
    connect(slider, &QSlider::valueChanged, this, &ListPage::setScrollValue);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(scroll);
    body->addWidget(slider);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lblEmpty);
    layout->addLayout(body, 1);

    // The kind of page is told by its translated title, so the creator has to pass the same
    // translation. On other pages btnAction stays null.
    if (texts.value(0) == tr("Shared List")) {
        lblEmpty->setText(tr("No Shared Members"));
        btnAction = new QPushButton(tr("Add Shared Users"), this);
        btnAction->setFocusPolicy(Qt::NoFocus);
        btnAction->setFixedHeight(int(h * 0.074));
        btnAction->setStyleSheet(QStringLiteral("QPushButton{color:white;font-weight:bold;font-size:%1px;"
                                                "background:rgb(80,236,80);border-radius:4px;}")
                                     .arg(scaledPixels(16)));
        auto* bottom = new QHBoxLayout;
        const int m = int(w * 0.02);
        bottom->setContentsMargins(m, m, m, m);
        bottom->addWidget(btnAction);
        layout->addLayout(bottom);
        connect(btnAction, &QPushButton::clicked, this, &ListPage::on_btnAction_clicked);
    }
    setContentLayout(layout);
}

// Up to 29 rows the slider stays hidden. Beyond that its maximum is the height of all rows: 40
// rows of 56 pixels give 2240, the value at which the list is at its top.
void ListPage::fitSlider()
{
    const int n = list->count();
    if (n <= 29)
        return;
    const int low = refHeight() - navBar->height() - rowStep;
    slider->setRange(low, n * rowStep);
    slider->setValue(n * rowStep);
    slider->show();
    // Makes room beside the rows for the slider; the floor of 1 guards against a width of zero or
    // less.
    list->setFixedWidth(qMax(1, refWidth() - slider->sizeHint().width()));
}

// Besides returning the texts, it appends to devTexts for a device record when the scene id is not
// 0. Callers therefore clear devTexts first and call this once per entry in map order.
ListPage::RowTexts ListPage::composeTexts(quint64 key, const SceneUserInfo& r)
{
    RowTexts t;
    if (r.valid == 1) {
        t.icon = QStringLiteral(":/Img_DevicePage/Images/DevicePage/userList.png");
        t.first = r.accountName;
        t.second = r.permission == 1 ? tr("ReadOnly") : tr("ReadWrite");
        t.third = tr("Permissions: ");
        return t;
    }
    t.icon = QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceList.png");
    t.first = r.accountName;
    // A cloud device's row may say more than the number it is matched by.
    t.second = QStringLiteral("  ") + (sceneId != 0 && !r.text2.isEmpty() ? r.text2 : r.text1);
    if (sceneId == 0) {
        t.third = tr(" MAC&IP:");
    } else {
        t.third = key == 0 ? QString() : tr(" Device ID:");
        // Collects the identifying text1 even when the row displays text2.
        devTexts << r.text1;
    }
    return t;
}

void ListPage::setUpRow(HandleButton* row, const RowTexts& t)
{
    row->setIconPixmap(QPixmap(t.icon));
    // Names come from other accounts and devices: never rich text.
    for (QLabel* l : {row->leftLabel(), row->rightLabel(), row->firstLineLabel()})
        if (l)
            l->setTextFormat(Qt::PlainText);
    row->setDescription(t.second);
    row->setTitle(t.third);
    row->setRightText(t.first);
    row->setFixedHeight(rowStep);
    row->setStyleSheet(QStringLiteral("font-size:%1px;").arg(scaledPixels(14)));
    row->adjustTextWidths();
    list->addWidget(row, true);
    const int m = int(refWidth() * 0.02);
    row->setContentMargins(m, 0, m, 0);
    row->setContextMenuItems(itemMenuTexts);
    connect(row, &HandleButton::contextMenuTriggered, this, &ListPage::contextMenuTriggered);
}

// Deletes the row widgets, so pointers obtained earlier from rowByTitle or rows are dead
// afterwards. A null map gives an empty list and shows the empty label.
void ListPage::rebuildItems()
{
    devTexts.clear();
    while (list->count() > 0)
        delete list->takeAt(0);
    // The hash still points at the deleted rows until this line.
    rowsByTitle.clear();
    if (entries) {
        for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
            auto* row = new HandleButton(this);
            connect(row, &HandleButton::clicked, this, &ListPage::on_btnItem_clicked);
            const RowTexts t = composeTexts(it.key(), it.value());
            // A later row of the same title replaces the earlier one here.
            rowsByTitle.insert(it.value().accountName, row);
            setUpRow(row, t);
        }
    }
    lblEmpty->setVisible(list->count() == 0);
    if (list->count() > 0)
        list->show();
}

// Compares addresses only and never dereferences the row, at the cost of a walk over the whole
// hash.
QString ListPage::titleOf(const QObject* row) const
{
    for (auto it = rowsByTitle.cbegin(); it != rowsByTitle.cend(); ++it)
        if (it.value() == row)
            return it.key();
    return QString();
}

// Keeps the widgets and looks each one up by account name. Entries that are new or renamed since
// the last rebuildItems have no row under that name and get none here.
void ListPage::refreshItems()
{
    devTexts.clear();
    if (entries) {
        for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
            HandleButton* row = rowsByTitle.value(it.value().accountName);
            // Composed before the row is looked at, so an entry without a row still adds its
            // device text and later indexes don't shift.
            const RowTexts t = composeTexts(it.key(), it.value());
            if (!row)
                continue;
            row->setDescription(t.second);
            row->setTitle(t.third);
            row->adjustTextWidths();
        }
    }
    slider->setValue(savedPosition);
}

void ListPage::on_btnItem_clicked()
{
    savedPosition = slider->value();
    // sender() is set only while a signal is being delivered. A direct call gives a null row,
    // which should not be found and ends at the check below.
    const int index = list->indexOf(qobject_cast<QWidget*>(sender()));
    if (index < 0 || !entries || entries->isEmpty())
        return;
    // One record speaks for all, so a map must not mix users and devices.
    if (entries->cbegin().value().valid == 1)
        emit userButtonClicked(index);
    else
        emit dvcButtonClicked(index, devTexts);
}

void ListPage::on_btnPrePage_clicked()
{
    // The same code that processLocalMsg takes from the action page as its cue to close.
    sendLocalMsg(27, QByteArray());
}

void ListPage::on_btnAction_clicked()
{
    if (!actionPage)
        return;
    if (auto* page = qobject_cast<BasePage*>(actionPage.data())) {
        // Drops the link from an earlier click; without this, each opening would add another and
        // one message would be handled several times. The queued connection lets the page finish
        // its own handler before it is hidden.
        disconnect(page, &BasePage::sendLocalMsg, this, &ListPage::processLocalMsg);
        connect(page, &BasePage::sendLocalMsg, this, &ListPage::processLocalMsg, Qt::QueuedConnection);
    }
    actionPage->setParent(this);
    actionPage->setGeometry(rect());
    // setParent hides a widget, so it has to be shown again, and raised above the list's own
    // children.
    actionPage->show();
    actionPage->raise();
}

void ListPage::processLocalMsg(quint16 cmdCode, const QByteArray&)
{
    if (cmdCode != 27 || !actionPage || !actionPage->isVisible())
        return;
    actionPage->hide();
    if (!entries || entries->isEmpty())
        return;
    // Users may have been added or removed meanwhile, which only a rebuild can show. Device rows
    // just get new texts.
    if (entries->cbegin().value().valid == 1)
        rebuildItems();
    else
        refreshItems();
}

void ListPage::setScrollValue(int value)
{
    // Without the blocker the scroll area would report the move and setListViewValue would set the
    // slider while it is being dragged.
    const QSignalBlocker block(scroll);
    // With 40 rows of 56 pixels, slider value 2240 scrolls to 0 and 2000 scrolls to 240.
    scroll->scrollArea()->verticalScrollBar()->setValue(list->count() * rowStep - value);
}

void ListPage::setListViewValue(int value)
{
    // The counterpart of the limit in fitSlider: below 30 rows the slider is hidden and its range
    // is not fitted to the rows.
    if (list->count() < 30)
        return;
    // Mirrors setScrollValue: scroll position 240 with a maximum of 2240 gives 2000. The slider's
    // signal then asks for position 240 again, which changes nothing, so the exchange ends.
    slider->setValue(slider->maximum() - value);
}

// No creator gives the page a search bar or a menu.
void ListPage::on_searchBar(QString) {}
void ListPage::on_btnMenu_clicked() {}
