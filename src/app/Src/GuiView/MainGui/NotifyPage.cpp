#include "NotifyPage.h"

#include "ClientSession.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DGroupReviewPage.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "DeviceTransReviewPage.h"
#include "HintMsgButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "PushIntake.h"
#include "UserLoginProcessor.h"
#include "ViewNotifyDetailsPage.h"

#include <QDebug>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int kMaxRows = 200;
// A turn of the rows spends about this long on them; at least the count
// below go in each turn whatever the clock says. A row takes one or two
// milliseconds, and a turn of the rows can follow the intake's own in one
// pass of the timers: few at a time keep the two short.
const int kSliceMs = 8;
const int kMinRowsPerSlice = 4;
// So few left after a burst are made at once.
const int kRowsAtOnce = 16;
// While pushes keep coming, the rows are brought up to date this often.
const int kRowsEveryMs = 250;
// Turns that pass entries on this close together are one burst: the intake
// keeps up with the link, so its queue is empty between them.
const int kBurstGapMs = 100;

bool isPendingGroupType(quint16 type)
{
    return type == 0x1A04 || type == 0x1A07 || type == 0x1A23;
}

QString cut(const QString& text, int n)
{
    return text.size() > n ? text.left(n) + QStringLiteral("...") : text;
}
}

NotifyPage::NotifyPage(QWidget* parent, int pageKind)
    : BasePage(parent, pageKind, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    connect(m_navigationBar, &NavigationBar::rightClicked, this, &NotifyPage::on_btnLoginInOut_clicked);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(m_navigationBar);
    setTitleBarLayout(title);

    m_msgPanel = new HintMsgPage(this, 0x10);
    m_msgPanel->hide();

    m_headerHeight = int(0.08 * H);
    m_headerLabel = new QLabel(this);
    m_headerLabel->setFixedSize(W, m_headerHeight);
    m_headerLabel->setContentsMargins(int(0.03 * W), 0, 0, 0);
    m_headerLabel->setStyleSheet(QStringLiteral("color:#505050;border:none;border-top:1px solid #e4e4e4;"
                                                "font-family:\"Microsoft YaHei\";font-size:%1px;")
                                     .arg(12 * 640 / 568));
    auto makeHeaderButton = [&](const QString& icon, int x) {
        auto* b = new QPushButton(m_headerLabel);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(x, 0, m_headerHeight, m_headerHeight);
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(int(0.9 * m_headerHeight), int(0.9 * m_headerHeight)));
        b->hide();
        return b;
    };
    m_readAllButton = makeHeaderButton(QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/allread.png"),
                                       int(W - 2.2 * m_headerHeight));
    m_deleteAllButton = makeHeaderButton(QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/deleteNotify.png"),
                                         W - m_headerHeight);
    connect(m_readAllButton, &QPushButton::clicked, this, &NotifyPage::on_btnAllReadNotify_clicked);
    connect(m_deleteAllButton, &QPushButton::clicked, this, &NotifyPage::on_btnDeleteAllNotify_clicked);

    m_rowList = new ListWidget(this);
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setAlignment(Qt::AlignTop);
    box->addWidget(m_headerLabel);
    box->addWidget(m_rowList);
    setContentLayout(box);

    m_intake = new PushIntake(this);
    connect(m_intake, &PushIntake::taken, this, &NotifyPage::onTaken);
    connect(m_intake, &PushIntake::refusalChanged, this, &NotifyPage::updateHeader);
    connect(m_intake, &PushIntake::curUserRoleChanged, this, &NotifyPage::curUserRoleChanged);

    m_trimTimer = new QTimer(this);
    connect(m_trimTimer, &QTimer::timeout, this, &NotifyPage::slot_deleteMsg_timeout);
    // Rows left after a turn are made at the next turn of the event loop.
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(0);
    connect(m_rowTimer, &QTimer::timeout, this, &NotifyPage::on_rowTimer_timeout);
    m_sinceRows.start();

    // The window's tab bar lies over the page's foot: the content shows
    // above it, as on the other tabs.
    setVisibleContentHeight(contentHeight());
    retranslateUi();
    updateHeader();
    refreshContentHeight();
}

DGroupReviewPage* NotifyPage::groupReviewPage()
{
    if (!m_groupReviewPage) {
        m_groupReviewPage = new DGroupReviewPage(this, joinList());
        m_groupReviewPage->hide();
        connect(m_groupReviewPage, &DGroupReviewPage::notifyDeleted, this,
                &NotifyPage::on_btnDeleteOneNotify_clicked);
        connect(m_groupReviewPage, &DGroupReviewPage::curUserRoleChanged, this, &NotifyPage::curUserRoleChanged);
    }
    return m_groupReviewPage;
}

DeviceTransReviewPage* NotifyPage::transferReviewPage()
{
    if (!m_transferReviewPage) {
        m_transferReviewPage = new DeviceTransReviewPage(this, transferList());
        m_transferReviewPage->hide();
        connect(m_transferReviewPage, &DeviceTransReviewPage::notifyDeleted, this,
                &NotifyPage::on_btnDeleteOneNotify_clicked);
    }
    return m_transferReviewPage;
}

ViewNotifyDetailsPage* NotifyPage::detailsPage()
{
    if (!m_detailsPage) {
        m_detailsPage = new ViewNotifyDetailsPage(this);
        m_detailsPage->hide();
        connect(m_detailsPage, &ViewNotifyDetailsPage::notifyDeleted, this,
                &NotifyPage::on_btnDeleteOneNotify_clicked);
    }
    return m_detailsPage;
}

template <typename F>
void NotifyPage::forMadeSubPages(F f)
{
    if (m_groupReviewPage)
        f(m_groupReviewPage);
    if (m_transferReviewPage)
        f(m_transferReviewPage);
    if (m_detailsPage)
        f(m_detailsPage);
}

void NotifyPage::hideSubPages()
{
    forMadeSubPages([](auto* page) { page->hide(); });
}

NotifyPage::~NotifyPage() = default;

NotifySummaryList* NotifyPage::summaryList() const
{
    return m_intake->summaryList();
}

DGroupJoinNotifyList* NotifyPage::joinList() const
{
    return m_intake->joinList();
}

DeviceTransReqNotifyList* NotifyPage::transferList() const
{
    return m_intake->transferList();
}

void NotifyPage::setLogoutLimited(bool limited, QTime since)
{
    m_logoutLimit.set(limited, since);
}

void NotifyPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Notify"));
    m_readAllButton->setToolTip(tr("Set All to Read"));
    m_deleteAllButton->setToolTip(tr("Delete All"));
    if (isOnlineMode()) {
        m_navigationBar->setLeftText(cut(currentUserName(), 12));
        m_navigationBar->setRightText(tr("Logout"));
    } else {
        m_navigationBar->setLeftText(tr("Hello\uff5e"));
        m_navigationBar->setRightText(tr("Login"));
    }
    updateHeader();
    m_msgPanel->retranslateUi();
    forMadeSubPages([](auto* page) { page->retranslateUi(); });
}

quint16 NotifyPage::unreadCount() const
{
    int n = 0;
    for (NotifySummary* e : summaryList()->getNotifyList())
        if (e->unreadStatus == 0)
            ++n;
    return quint16(n);
}

NotifySummary* NotifyPage::findEntry(quint64 notifyId) const
{
    for (NotifySummary* e : summaryList()->getNotifyList())
        if (e->notifyId == notifyId)
            return e;
    return nullptr;
}

HintMsgButton* NotifyPage::shownRow(const QObject* object) const
{
    // Compared by address only: a queued click may name a row that is gone.
    for (int i = 0; i < m_rowList->count(); ++i) {
        QWidget* w = m_rowList->widgetAt(i);
        if (w && static_cast<const QObject*>(w) == object)
            return qobject_cast<HintMsgButton*>(w);
    }
    return nullptr;
}

HintMsgButton* NotifyPage::rowFor(quint64 notifyId) const
{
    for (int i = 0; i < m_rowList->count(); ++i) {
        auto* row = qobject_cast<HintMsgButton*>(m_rowList->widgetAt(i));
        if (row && row->id() == notifyId)
            return row;
    }
    return nullptr;
}

void NotifyPage::fillRow(HintMsgButton* row, NotifySummary* entry)
{
    row->setTitle(entry->notifyTitle);
    row->setIconPixmap(QPixmap(QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/notifyMessage.png")));
    row->setTimeText(entry->notifyTime);
    row->setContent(cut(entry->notifyContent, 30));
    row->setFixedHeight(int(0.11 * refHeight()));
    row->notifyType = entry->notifyType;
    row->setId(entry->notifyId);
    row->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    row->setContentMargins(0, 0, 0, 0);
    row->setRead(entry->unreadStatus != 0);
}

void NotifyPage::addOrUpdateRow(NotifySummary* entry)
{
    // Rows exist only while signed in; a push handled just after a sign-out
    // must not bring one back.
    if (!entry || !isOnlineMode())
        return;
    emit getUnreadNotifyNum(unreadCount());
    for (int i = 0; i < m_rowList->count(); ++i) {
        auto* row = qobject_cast<HintMsgButton*>(m_rowList->widgetAt(i));
        if (row && row->id() == entry->notifyId && row->notifyType == entry->notifyType) {
            fillRow(row, entry);
            return;
        }
    }
    // Made in the list it goes into: moved there from the page, the row and
    // its labels would have their style sheets worked out a second time.
    auto* row = new HintMsgButton(m_rowList);
    fillRow(row, entry);
    connect(row, &QAbstractButton::clicked, this, &NotifyPage::on_btnNotify_clicked, Qt::QueuedConnection);
    // Latest first; a new row goes above rows of the same time.
    int at = m_rowList->count();
    for (int i = 0; i < m_rowList->count(); ++i) {
        auto* other = qobject_cast<HintMsgButton*>(m_rowList->widgetAt(i));
        if (other && other->timeLabel()->text() <= entry->notifyTime) {
            at = i;
            break;
        }
    }
    m_rowList->insertWidget(at, row);
    refreshContentHeight();
}

void NotifyPage::updateHeader()
{
    const bool empty = m_rowList->count() == 0;
    // While the cache refuses writes the header says so; marking read or
    // deleting would be refused as well.
    const QString refusal = m_intake ? m_intake->refusal() : QString();
    if (!refusal.isEmpty())
        m_headerLabel->setText(refusal);
    else
        m_headerLabel->setText(empty ? tr("No message yet") : tr("Message"));
    m_readAllButton->setVisible(!empty && refusal.isEmpty());
    m_deleteAllButton->setVisible(!empty && refusal.isEmpty());
}

void NotifyPage::refreshContentHeight()
{
    setContentHeight(m_headerHeight + m_rowList->totalHeight());
}

void NotifyPage::removeRow(quint64 notifyId)
{
    HintMsgButton* row = rowFor(notifyId);
    if (!row)
        return;
    m_rowList->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void NotifyPage::clearRows()
{
    while (m_rowList->count() > 0) {
        QWidget* row = m_rowList->takeAt(0);
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    refreshContentHeight();
}

void NotifyPage::on_btnNotify_clicked()
{
    HintMsgButton* row = shownRow(sender());
    if (!row)
        return;
    const quint64 id = row->id();
    NotifySummary* entry = findEntry(id);
    if (!entry)
        return;
    entry->setUnreadStatus(1);
    row->setRead(true);
    emit getUnreadNotifyNum(unreadCount());
    const auto open = [](auto* page, auto... notify) {
        page->setNotify(notify...);
        page->show();
        page->raise();
    };
    if (entry->processStatus == 0 && isPendingGroupType(entry->notifyType)) {
        if (DGroupJoinNotify* request = joinList()->findNotify(id)) {
            open(groupReviewPage(), request, entry);
            return;
        }
    } else if (entry->processStatus == 0 && entry->notifyType == 0x1A21) {
        if (DeviceTransReqNotify* request = transferList()->findNotify(id)) {
            open(transferReviewPage(), request, entry);
            return;
        }
    } else {
        open(detailsPage(), entry);
        return;
    }
    // The panel waits in a nested loop: row and entry may be gone after it.
    const quint64 account = currentUserId();
    QPointer<NotifyPage> self(this);
    m_msgPanel->exec(tr("The message has been deleted and can not be check."), false, 0x10);
    if (!self)
        return;
    // Signed out meanwhile: rows are gone, the entry is reported again later.
    if (!isOnlineMode() || currentUserId() != account)
        return;
    removeNotifyById(id);
}

void NotifyPage::on_btnAllReadNotify_clicked()
{
    if (m_msgPanel->exec(tr("Are all messages marked as read?"), false, 0x110) != HintMsgPage::Ok)
        return;
    emit getUnreadNotifyNum(0);
    for (int i = 0; i < m_rowList->count(); ++i)
        if (auto* row = qobject_cast<HintMsgButton*>(m_rowList->widgetAt(i)))
            row->setRead(true);
    for (NotifySummary* e : summaryList()->getNotifyList())
        if (e->unreadStatus == 0)
            e->setUnreadStatus(1);
}

void NotifyPage::on_btnDeleteAllNotify_clicked()
{
    if (m_msgPanel->exec(tr("Sure to delete all message?"), false, 0x110) != HintMsgPage::Ok)
        return;
    emit getUnreadNotifyNum(0);
    clearRows();
    updateHeader();
    update();
    hideSubPages();
    summaryList()->removeAllNotify(currentUserId());
    joinList()->removeAllNotify(currentUserId());
    transferList()->removeAllNotify(currentUserId());
}

void NotifyPage::on_btnDeleteOneNotify_clicked(NotifySummary* entry)
{
    if (!entry)
        return;
    removeNotifyById(entry->notifyId);
}

void NotifyPage::removeNotifyById(quint64 id)
{
    summaryList()->removeNotify(id);
    if (DGroupJoinNotify* r = joinList()->findNotify(id))
        joinList()->removeNotify(r);
    if (DeviceTransReqNotify* r = transferList()->findNotify(id))
        transferList()->removeNotify(r);
    removeRow(id);
    refreshContentHeight();
    updateHeader();
    update();
    emit getUnreadNotifyNum(unreadCount());
}

void NotifyPage::slot_deleteMsg_timeout()
{
    trimRows();
    update();
}

void NotifyPage::on_btnLoginInOut_clicked()
{
    if (m_busy)
        return;
    m_busy = true;
    // The questions below wait in nested loops; the page may be gone after them.
    QPointer<NotifyPage> self(this);
    struct Clear {
        QPointer<NotifyPage>& page;
        ~Clear()
        {
            if (page)
                page->m_busy = false;
        }
    } clear{self};
    if (!isOnlineMode()) {
        emit sendLocalMsg(ShowLoginPage, QByteArray());
        return;
    }
    if (m_logoutLimit.isLimited()) {
        m_msgPanel->exec(LogoutLimit::text(m_logoutLimit.remaining()), false, 0x10);
        return;
    }
    if (m_msgPanel->exec(tr("Logout?"), false, 0x110) != HintMsgPage::Ok || !self)
        return;
    if (isLocalMode())
        return;
    userLogout(currentUserId());
    enterLocalMode();
    emit sendLocalMsg(Logout, QByteArray());
    emit notifyLogout();
}

void NotifyPage::on_loginModeChange()
{
    m_unshown.clear();
    if (isOnlineMode()) {
        // Rows shown are the current account's only.
        clearRows();
        m_navigationBar->widenLeftButton();
        m_navigationBar->setLeftText(cut(currentUserName(), 12));
        m_navigationBar->setRightText(tr("Logout"));
        summaryList()->loadFromDB(currentUserId());
        for (NotifySummary* e : summaryList()->getNotifyList())
            addOrUpdateRow(e);
        updateHeader();
        joinList()->loadFromDB(currentUserId());
        transferList()->loadFromDB(currentUserId());
        scrollToTop();
        emit getUnreadNotifyNum(unreadCount());
        m_trimTimer->start(10000);
        return;
    }
    m_trimTimer->stop();
    scrollToTop();
    m_navigationBar->setLeftText(tr("Hello\uff5e"));
    m_navigationBar->setRightText(tr("Login"));
    clearRows();
    emit getUnreadNotifyNum(0);
    updateHeader();
    hideSubPages();
    // A panel closed from outside answers nothing: quitLoop leaves its result at "no button".
    const auto closePanel = [](HintMsgPage* panel) {
        panel->quitLoop();
        panel->hide();
    };
    closePanel(m_msgPanel);
    forMadeSubPages([&](auto* page) { closePanel(page->msgPanel()); });
}

// Intake.

void NotifyPage::enqueueNotify(const NotifyInfoIncludeHeader& notify)
{
    m_intake->enqueue(notify);
}

int NotifyPage::queuedCount() const
{
    return m_intake->queuedCount();
}

bool NotifyPage::isIntakeIdle() const
{
    return m_intake->isIdle() && m_unshown.isEmpty();
}

void NotifyPage::setProcessInterval(int ms)
{
    m_intake->setProcessInterval(ms);
}

int NotifyPage::processInterval() const
{
    return m_intake->processInterval();
}

void NotifyPage::on_processPackTimer_timeout()
{
    m_intake->takeTurn();
    if (m_intake->isIdle() && !m_unshown.isEmpty() && !m_rowTimer->isActive())
        on_rowTimer_timeout();
}

void NotifyPage::on_combStatusChangedInfoTimer_timeout()
{
    m_intake->on_combStatusChangedInfoTimer_timeout();
}

void NotifyPage::on_combDvcInOutGroupInfoTimer_timeout()
{
    m_intake->on_combDvcInOutGroupInfoTimer_timeout();
}

void NotifyPage::onTaken(const QList<quint64>& listedIds)
{
    m_unshown += listedIds;
    // Rows for entries that later ones push out of the list are never made.
    if (m_unshown.size() > kMaxRows)
        m_unshown.erase(m_unshown.begin(), m_unshown.end() - kMaxRows);
    const bool burst = inBurst() || !m_intake->isIdle();
    m_sinceTaken.restart();
    // A push on its own shows at once. During a burst the rows are brought
    // up to date now and then only: most would be pushed out by the next
    // ones before anybody saw them. After it they follow in turns.
    if (!burst && m_unshown.size() <= kRowsAtOnce)
        showUnshownRows(kRowsAtOnce);
    else
        scheduleRows();
    // Signed out, the badge stays empty.
    if (isOnlineMode())
        emit getUnreadNotifyNum(unreadCount());
    updateHeader();
}

bool NotifyPage::inBurst() const
{
    return m_sinceTaken.isValid() && m_sinceTaken.elapsed() < kBurstGapMs;
}

void NotifyPage::scheduleRows()
{
    if (m_unshown.isEmpty() || m_rowTimer->isActive())
        return;
    // Once the pushes stop, at the end of the gap that tells so.
    const qint64 wait = inBurst() ? qMax(kRowsEveryMs - m_sinceRows.elapsed(), kBurstGapMs - m_sinceTaken.elapsed())
                                  : 0;
    m_rowTimer->start(int(qMax<qint64>(0, wait)));
}

void NotifyPage::on_rowTimer_timeout()
{
    showUnshownRows(!inBurst() && m_unshown.size() <= kRowsAtOnce ? kRowsAtOnce : 0);
    scheduleRows();
}

void NotifyPage::showUnshownRows(int atLeast)
{
    if (m_unshown.isEmpty())
        return;
    makeUnshownRows(qMax(atLeast, kMinRowsPerSlice));
    m_sinceRows.restart();
    updateHeader();
}

void NotifyPage::makeUnshownRows(int atLeast)
{
    if (!isOnlineMode()) {
        m_unshown.clear();
        return;
    }
    // Only the newest rows stay shown; older ones would be trimmed at once.
    if (m_unshown.size() > kMaxRows)
        m_unshown.erase(m_unshown.begin(), m_unshown.end() - kMaxRows);
    QHash<quint64, NotifySummary*> held;
    for (NotifySummary* e : summaryList()->getNotifyList())
        held.insert(e->notifyId, e);
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    // Oldest first: each new row goes above the ones made before it.
    while (!m_unshown.isEmpty() && (made < atLeast || clock.elapsed() < kSliceMs)) {
        NotifySummary* entry = held.value(m_unshown.takeFirst());
        if (!entry)
            continue;
        addOrUpdateRow(entry);
        ++made;
    }
    if (made > 0)
        trimRows();
}

void NotifyPage::trimRows()
{
    while (m_rowList->count() > kMaxRows) {
        QWidget* row = m_rowList->takeAt(kMaxRows);
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    refreshContentHeight();
}
