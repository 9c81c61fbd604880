#include "NotifyPage.h"

#include "AlarmMonitorNotify.h"
#include "ClientSession.h"
#include "DGroupDeleteNotify.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DGroupReviewPage.h"
#include "DeviceAuthorizeNotify.h"
#include "DeviceInOutGroupNotify.h"
#include "DeviceTransApprovNotify.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "DeviceTransReviewPage.h"
#include "GroupSetAdminNotify.h"
#include "HintMsgButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "LocalDBOperator.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "SceneShareNotify.h"
#include "SceneTransferNotify.h"
#include "SummaryNotifyRow.h"
#include "SystemPushMessage.h"
#include "UserInOutGroupNotify.h"
#include "UserLoginProcessor.h"
#include "UserOrDvcStateChangedNotify.h"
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
#include <QtEndian>

namespace {
const int kMaxRows = 200;
// A turn of the intake spends about this long on pushes, and as long again
// on rows; at least the counts below go in each turn whatever the clock says.
const int kSliceMs = 8;
const int kMinPushesPerSlice = 32;
const int kMinRowsPerSlice = 16;
// Pushes looked up in the cache together.
const int kLookupBatch = 128;
// While pushes keep coming, the rows are brought up to date this often,
// and what was taken in is committed to the cache this often.
const int kRowsEveryMs = 250;
const int kCommitEveryMs = 250;
const char* kEntryPortrait = ":/Img_Common/Images/General/devMessagePressed.png";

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

    m_summaryList = new NotifySummaryList(nullptr);
    m_joinList = new DGroupJoinNotifyList(nullptr);
    m_transferList = new DeviceTransReqNotifyList(nullptr);

    m_trimTimer = new QTimer(this);
    connect(m_trimTimer, &QTimer::timeout, this, &NotifyPage::slot_deleteMsg_timeout);

    m_processTimer = new QTimer(this);
    connect(m_processTimer, &QTimer::timeout, this, &NotifyPage::on_processPackTimer_timeout);
    m_processTimer->start(ProcessIntervalMs);
    // Work left after a turn goes on at the next turn of the event loop.
    m_sliceTimer = new QTimer(this);
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &NotifyPage::on_processPackTimer_timeout);
    m_sinceRows.start();
    m_onlineTimer = new QTimer(this);
    connect(m_onlineTimer, &QTimer::timeout, this, &NotifyPage::on_combStatusChangedInfoTimer_timeout);
    m_moveTimer = new QTimer(this);
    connect(m_moveTimer, &QTimer::timeout, this, &NotifyPage::on_combDvcInOutGroupInfoTimer_timeout);

    retranslateUi();
    updateHeader();
    refreshContentHeight();
}

DGroupReviewPage* NotifyPage::groupReviewPage()
{
    if (!m_groupReviewPage) {
        m_groupReviewPage = new DGroupReviewPage(this, m_joinList);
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
        m_transferReviewPage = new DeviceTransReviewPage(this, m_transferList);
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

NotifyPage::~NotifyPage()
{
    commitPushes();
    delete m_summaryList;
    delete m_joinList;
    delete m_transferList;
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
    for (NotifySummary* e : m_summaryList->getNotifyList())
        if (e->unreadStatus == 0)
            ++n;
    return quint16(n);
}

NotifySummary* NotifyPage::findEntry(quint64 notifyId) const
{
    for (NotifySummary* e : m_summaryList->getNotifyList())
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
    m_headerLabel->setText(empty ? tr("No message yet") : tr("Message"));
    m_readAllButton->setVisible(!empty);
    m_deleteAllButton->setVisible(!empty);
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
        if (DGroupJoinNotify* request = m_joinList->findNotify(id)) {
            open(groupReviewPage(), request, entry);
            return;
        }
    } else if (entry->processStatus == 0 && entry->notifyType == 0x1A21) {
        if (DeviceTransReqNotify* request = m_transferList->findNotify(id)) {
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
    for (NotifySummary* e : m_summaryList->getNotifyList())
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
    m_summaryList->removeAllNotify(currentUserId());
    m_joinList->removeAllNotify(currentUserId());
    m_transferList->removeAllNotify(currentUserId());
}

void NotifyPage::on_btnDeleteOneNotify_clicked(NotifySummary* entry)
{
    if (!entry)
        return;
    removeNotifyById(entry->notifyId);
}

void NotifyPage::removeNotifyById(quint64 id)
{
    m_summaryList->removeNotify(id);
    if (DGroupJoinNotify* r = m_joinList->findNotify(id))
        m_joinList->removeNotify(r);
    if (DeviceTransReqNotify* r = m_transferList->findNotify(id))
        m_transferList->removeNotify(r);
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
    commitPushes();
    m_unshown.clear();
    if (isOnlineMode()) {
        // Rows shown are the current account's only.
        clearRows();
        m_navigationBar->widenLeftButton();
        m_navigationBar->setLeftText(cut(currentUserName(), 12));
        m_navigationBar->setRightText(tr("Logout"));
        m_summaryList->loadFromDB(currentUserId());
        for (NotifySummary* e : m_summaryList->getNotifyList())
            addOrUpdateRow(e);
        updateHeader();
        m_joinList->loadFromDB(currentUserId());
        m_transferList->loadFromDB(currentUserId());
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
    m_queue.append(notify);
    if (m_queue.size() > QueueLimit) {
        m_queue.removeFirst();
        ++m_droppedPushes;
    }
}

void NotifyPage::setProcessInterval(int ms)
{
    m_processTimer->setInterval(ms > 0 ? ms : ProcessIntervalMs);
}

int NotifyPage::processInterval() const
{
    return m_processTimer->interval();
}

void NotifyPage::on_processPackTimer_timeout()
{
    // A receiver that turns the event loop must not start a second slice
    // inside the first.
    if (m_inSlice)
        return;
    m_inSlice = true;
    takeSlice();
    m_inSlice = false;
    if (!isIntakeIdle())
        m_sliceTimer->start();
}

void NotifyPage::takeSlice()
{
    if (m_droppedPushes > 0) {
        qWarning().noquote() << QStringLiteral("notify: %1 queued pushes over the limit of %2, the oldest, dropped")
                                    .arg(m_droppedPushes)
                                    .arg(QueueLimit);
        m_droppedPushes = 0;
    }
    QElapsedTimer clock;
    clock.start();
    const bool hadPushes = !m_queue.isEmpty();
    if (hadPushes) {
        // One transaction for the slices of a burst: a write to disk now
        // and then, not one per push.
        if (!m_inTransaction) {
            m_inTransaction = LocalDBOperator::getInstance()->beginTransaction() == 1;
            m_sinceCommit.restart();
        }
        int taken = 0;
        while (!m_queue.isEmpty() && (taken < kMinPushesPerSlice || clock.elapsed() < kSliceMs)) {
            const int n = qMin(kLookupBatch, m_queue.size());
            QList<quint64> ids;
            ids.reserve(n);
            for (int i = 0; i < n; ++i)
                ids.append(m_queue.at(i).getNotifyID());
            m_storedInSlice = storedSummaryNotifyIds(currentUserId(), ids);
            for (int i = 0; i < n && !m_queue.isEmpty(); ++i) {
                const NotifyInfoIncludeHeader notify = m_queue.takeFirst();
                dispatch(notify);
            }
            m_storedInSlice.clear();
            taken += n;
        }
        if (m_queue.isEmpty() || m_sinceCommit.elapsed() >= kCommitEveryMs)
            commitPushes();
        if (m_queue.isEmpty())
            m_queue = QList<NotifyInfoIncludeHeader>();
    }
    // Rows for pushes that later ones push out of the list are never made;
    // during a burst they are brought up to date now and then only, after
    // it in the same turn if that has time left, else in turns of their own.
    const bool timeLeft =
        m_queue.isEmpty() && (m_unshown.size() <= kMinRowsPerSlice || clock.elapsed() < kSliceMs / 2);
    if (!m_unshown.isEmpty() && (!hadPushes || timeLeft || m_sinceRows.elapsed() >= kRowsEveryMs)) {
        makeUnshownRows();
        m_sinceRows.restart();
        updateHeader();
    }
    if (hadPushes) {
        // Signed out, the badge stays empty.
        if (isOnlineMode())
            emit getUnreadNotifyNum(unreadCount());
        updateHeader();
    }
}

void NotifyPage::commitPushes()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    LocalDBOperator::getInstance()->commitTransaction();
}

void NotifyPage::makeUnshownRows()
{
    if (!isOnlineMode()) {
        m_unshown.clear();
        return;
    }
    // Only the newest rows stay shown; older ones would be trimmed at once.
    if (m_unshown.size() > kMaxRows)
        m_unshown.erase(m_unshown.begin(), m_unshown.end() - kMaxRows);
    QHash<quint64, NotifySummary*> held;
    for (NotifySummary* e : m_summaryList->getNotifyList())
        held.insert(e->notifyId, e);
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    // Oldest first: each new row goes above the ones made before it.
    while (!m_unshown.isEmpty() && (made < kMinRowsPerSlice || clock.elapsed() < kSliceMs)) {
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

bool NotifyPage::addEntry(const NotifyInfoIncludeHeader& notify, const QString& title, const QString& content)
{
    const quint64 id = notify.getNotifyID();
    // Held in memory counts as stored, also when the table could not keep it.
    if (findEntry(id) || m_storedInSlice.contains(id))
        return false;
    auto* entry = new NotifySummary(nullptr);
    entry->notifyId = id;
    entry->notifyType = notify.getNotifyType();
    entry->notifyTitle = title;
    entry->notifyContent = content;
    entry->notifyTime = NotifySummary::currentTimeText();
    entry->portraitPath = QString::fromLatin1(kEntryPortrait);
    const quint16 t = entry->notifyType;
    entry->needProcessFlag = (isPendingGroupType(t) || t == 0x1A21) ? 1 : 0;
    entry->unreadStatus = 0;
    entry->processStatus = 0;
    m_summaryList->addNotify(entry);
    // Its row is made at the end of the slice, if it is still held then.
    m_storedInSlice.insert(id);
    m_unshown.append(id);
    return true;
}

void NotifyPage::dispatch(const NotifyInfoIncludeHeader& notify)
{
    const quint16 type = notify.getNotifyType();
    const char* data = notify.getData();
    const int length = int(notify.getDataLength());
    if (type == 0x1A40) {
        NotifyInfoIncludeHeader copy = notify;
        emit getDeviceClaimRslt(copy);
        return;
    }
    if (length <= 0)
        return;
    if (type == 0x1207) {
        // The account id sits at bytes 16..23.
        if (length < 24)
            return;
        emit userLoginInElse(qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(data) + 16));
        return;
    }
    if (type == 0x1A01 || type == 0x1A09) {
        DGroupDeleteNotify record;
        if (!record.parse(data, type, length))
            return;
        if (!addEntry(notify, record.title, record.text))
            return;
        if (type == 0x1A01) {
            emit groupDeleted(record.groupId);
        } else {
            emit curUserRemoved(record.groupId);
            emit stopAlarmSceneIdList(record.stopAlarmSceneIds);
        }
        return;
    }
    if (isPendingGroupType(type) || type == 0x1A05 || type == 0x1A08 || type == 0x1A24) {
        auto* record = new DGroupJoinNotify(nullptr);
        record->notifyId = notify.getNotifyID();
        record->notifyType = type;
        record->srcId = notify.srcId;
        record->destId = notify.destId;
        if (!record->parse(data, type, notify.getResult(), length)) {
            delete record;
            return;
        }
        const bool isNew = addEntry(notify, record->title, record->text);
        if (isPendingGroupType(type)) {
            if (isNew && !m_joinList->findNotify(record->notifyId))
                m_joinList->addNotify(record);
            else
                delete record;
            return;
        }
        if (record->approval == 125 && notify.getResult() == 1) {
            if (type == 0x1A05)
                emit userInOutGroup(record->groupId, currentUserId(), 1);
            else if (type == 0x1A24) {
                emit curUserRoleChanged(record->groupId, 2);
                emit userAuthorizeChanged(record->groupId, record->userId, 1);
            }
        }
        delete record;
        return;
    }
    if (type == 0x1A06 || type == 0x1A0B || type == 0x1A0C) {
        UserInOutGroupNotify record;
        if (!record.parse(data, type, length))
            return;
        addEntry(notify, record.title, record.text);
        emit userInOutGroup(record.groupId, record.userId, type == 0x1A0B ? 1 : 0);
        return;
    }
    if (type == 0x1A0A || type == 0x1A0D || type == 0x1A38) {
        DeviceInOutGroupNotify record;
        if (!record.parse(data, type, length))
            return;
        addEntry(notify, record.title, record.text);
        m_moveTimer->start(2000);
        const QPair<quint64, quint64> key(record.firstId, record.secondId);
        if (type == 0x1A0A) {
            m_moveIn.insert(key, record.deviceIds);
        } else {
            m_moveOut.insert(key, record.deviceIds);
            if (!record.stopAlarmSceneIds.isEmpty())
                emit stopAlarmSceneIdList(record.stopAlarmSceneIds);
        }
        return;
    }
    if (type == 0x1A21) {
        auto* record = new DeviceTransReqNotify(nullptr);
        record->notifyId = notify.getNotifyID();
        record->notifyType = type;
        record->srcId = notify.srcId;
        record->destId = notify.destId;
        if (!record->parse(data, length)) {
            delete record;
            return;
        }
        const bool isNew = addEntry(notify, record->notifyTitle, record->notifyContent);
        if (isNew && !m_transferList->findNotify(record->notifyId))
            m_transferList->addNotify(record);
        else
            delete record;
        return;
    }
    if (type == 0x1A22) {
        DeviceTransApprovNotify record;
        if (!record.parse(data, notify.getResult(), length))
            return;
        addEntry(notify, record.notifyTitle, record.notifyContent);
        return;
    }
    if (type >= 0x1A33 && type <= 0x1A36) {
        DeviceAuthorizeNotify record;
        if (!record.parse(data, type, length))
            return;
        addEntry(notify, record.title, record.text);
        emit deviceAuthChanged(type, record.groupId, currentUserId(), record.deviceIds, record.stopAlarmIds);
        return;
    }
    if (type >= 0x1C08 && type <= 0x1C0A) {
        AlarmMonitorNotify record;
        if (!record.parseNotify(data, type, length))
            return;
        addEntry(notify, record.title, record.text);
        return;
    }
    if (type == 0x1C12 || type == 0x1C13 || type == 0x1C16) {
        SceneShareNotify record;
        if (!record.parse(data, type, length))
            return;
        addEntry(notify, record.title, record.text);
        emit sceneAccessInfoChanged(record.sceneId, type, type == 0x1C13 ? 0 : record.permission);
        return;
    }
    if (type == 0x1C14 || type == 0x1C15) {
        SceneTransferNotify record;
        if (!record.parse(data, type, length))
            return;
        if (type == 0x1C15)
            emit updateSceneListByTransfer(record.sceneId);
        addEntry(notify, record.title, record.text);
        emit sceneAccessInfoChanged(record.sceneId, type, 0);
        return;
    }
    if (type == 0x1A30) {
        GroupSetAdminNotify record;
        if (!record.parse(data, length))
            return;
        addEntry(notify, record.title, record.text);
        emit userAuthorizeChanged(record.groupId, currentUserId(), record.role);
        return;
    }
    if (type == 0x2000 || type == 0x2001 || type == 0x2002) {
        UserOrDvcStateChangedNotify record;
        if (!record.parse(data, type, length))
            return;
        if (type == 0x2002) {
            emit deviceNameChanged(record.groupId, record.memberId, record.newName);
            return;
        }
        m_onlineTimer->start(2000);
        (type == 0x2000 ? m_deviceOnline : m_userOnline)
            .insert(record.groupId, qMakePair(record.memberId, record.onlineState));
        return;
    }
    if (type == 0x2003) {
        SystemPushMessage record;
        if (!record.parse(data, length))
            return;
        addEntry(notify, record.title, record.text);
        return;
    }
}

void NotifyPage::on_combStatusChangedInfoTimer_timeout()
{
    const auto devices = m_deviceOnline;
    for (quint64 group : devices.uniqueKeys()) {
        m_deviceOnline.remove(group);
        emit dvcListOnlineChanged(group, devices.values(group));
    }
    const auto users = m_userOnline;
    for (quint64 group : users.uniqueKeys()) {
        m_userOnline.remove(group);
        emit userListOnlineChanged(group, users.values(group));
    }
    m_onlineTimer->stop();
}

void NotifyPage::on_combDvcInOutGroupInfoTimer_timeout()
{
    const auto in = m_moveIn;
    for (const auto& key : in.uniqueKeys()) {
        m_moveIn.remove(key);
        QList<quint64> ids;
        for (const QList<quint64>& part : in.values(key))
            ids += part;
        emit dvcListInOutGroup(key.first, key.second, ids, 1);
        qDebug() << "snd msg dvc in:" << ids.size();
    }
    const auto out = m_moveOut;
    for (const auto& key : out.uniqueKeys()) {
        m_moveOut.remove(key);
        QList<quint64> ids;
        for (const QList<quint64>& part : out.values(key))
            ids += part;
        emit dvcListInOutGroup(key.first, key.second, ids, 0);
        qDebug() << "snd msg dvc out:" << ids.size();
    }
    m_moveTimer->stop();
}
