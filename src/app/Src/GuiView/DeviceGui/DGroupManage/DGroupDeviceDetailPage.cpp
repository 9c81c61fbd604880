/*
 * Shows one group device as a name row and a MAC row and, when asked, a list of its authorised
 * users filling the space below. Clicking the name row opens the full name on the hint page;
 * clicking a user opens a member page on top. When that member page is destroyed, the rows are
 * filled again from the local cache. The ids are copied from the device record at the start, and
 * the refresh and the member page work from those copies.
 */
#include "DGroupDeviceDetailPage.h"

#include "ClientSession.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupDeviceAuthUserListWidget.h"
#include "DGroupUserDetailPage.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "ScreenPara.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtMath>

namespace {
// Integer arithmetic, and the order matters: 15 * 640 is 9600, and 9600 / 568 gives 16. Dividing
// first would give 15.
QString rowSheet()
{
    return QStringLiteral("border: none; font: %1px \"Microsoft YaHei\";").arg(15 * 640 / 568);
}
} // namespace

DGroupDeviceDetailPage::DGroupDeviceDetailPage(QWidget* parent, DGroupDevInfo* device, bool showUsers)
    : BasePage(parent, 2, true), m_device(device), m_showUsers(showUsers)
{
    // Without a record both ids stay 0, the CPU icon is used and fillRows leaves the texts unset.
    if (m_device) {
        m_groupId = m_device->groupId;
        m_deviceId = m_device->deviceId;
    }
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Device Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupDeviceDetailPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_titleRow = new GroupButton(this);
    m_titleRow->setIconPixmap(QPixmap(m_device && m_device->deviceType == 2 ? IMG_DEVICE_GATEWAY : IMG_DEVICE_CPU));
    m_titleRow->setFixedSize(W, int(H * 0.12));
    m_titleRow->setStyleSheet(rowSheet());
    connectQueued(m_titleRow, SIGNAL(clicked()), this, SLOT(on_btnTitleInfo_clicked()));
    m_macRow = new GroupButton(this);
    m_macRow->setTitle(QStringLiteral("MAC:"));
    m_macRow->setFixedHeight(int(H * 0.08));
    m_macRow->setContentMargins(0, 0, int(W * 0.03), 0);
    m_macRow->tooltipEnabled = false;
    m_macRow->setStyleSheet(rowSheet());
    m_list = new ListWidget(this);
    m_list->addWidget(m_macRow, true);
    m_list->setMargins(int(W * 0.05), 0, 0, 0);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_titleRow);
    content->addWidget(m_list);
    if (m_showUsers) {
        m_users = new DGroupDeviceAuthUserListWidget(this, m_groupId, m_deviceId);
        connect(m_users, &DGroupDeviceAuthUserListWidget::signal_listButton_clicked, this,
                &DGroupDeviceDetailPage::on_userListBtn_clicked);
        content->addSpacing(int(H * 0.05));
        content->addWidget(m_users);
        // Both rows have fixed heights, so height() is right before any layout has run. With H =
        // 568 they take 68 and 45, and the gap takes 28.4, so the list gets the content and bottom
        // bar heights less 141.4, rounded.
        const int rows = m_titleRow->height() + m_macRow->height();
        m_users->setListHeight(qRound(contentHeight() + bottomBarHeight() - rows - H * 0.05));
    }
    content->addStretch();
    setContentLayout(content);
    fillRows(m_device);
}

// Deleting the member page emits destroyed, which runs on_deleteSubPages. It is done here, while
// the ids and rows that slot uses still exist.
DGroupDeviceDetailPage::~DGroupDeviceDetailPage()
{
    delete m_userPage.data();
}

DGroupUserDetailPage* DGroupDeviceDetailPage::userDetailPage() const
{
    return m_userPage.data();
}

void DGroupDeviceDetailPage::fillRows(const DGroupDevInfo* device)
{
    if (!device)
        return;
    m_titleRow->setTitle(device->deviceName);
    m_titleRow->setTipText(tr("ID: ") + QString::number(device->deviceId));
    m_macRow->setRightText(device->macAddr);
}

// Adds at most width / half-page breaks, each after the character that takes the line past half
// the page. With a 320 pixel screen the half is 160; a name of 40 characters at 10 pixels is 400
// wide, so two breaks are allowed, after characters 17 and 34. A name narrower than the half comes
// back unchanged, and a half of 0 skips the division.
QString DGroupDeviceDetailPage::wrappedName(const QString& name)
{
    const QFontMetrics metrics(QLabel().font());
    const int w = metrics.horizontalAdvance(name);
    const int h = qRound(ScreenPara::instance()->screenWidth() / 2.0);
    int breaks = h > 0 ? w / h : 0;
    if (breaks < 1)
        return name;
    QString out;
    QString line;
    for (const QChar c : name) {
        out += c;
        line += c;
        if (breaks > 0 && metrics.horizontalAdvance(line) > h) {
            out += QLatin1Char('\r');
            line.clear();
            --breaks;
        }
    }
    return out;
}

// The name is wrapped before it is escaped, so widths are measured on the real characters and no
// break can fall inside an escaped entity.
void DGroupDeviceDetailPage::on_btnTitleInfo_clicked()
{
    const QString name = m_device ? m_device->deviceName : QString();
    // The name comes from the service; the panel renders rich text.
    const QString text = QStringLiteral("<p align=\"left\">%1:\r\n%2</p>")
                             .arg(tr("Device Name").toHtmlEscaped(), wrappedName(name).toHtmlEscaped());
    m_hint->setText(text);
    m_hint->show();
    m_hint->raise();
}

// A null record comes from a title refresh and opens nothing. A member page that is still open is
// deleted first, so there is one at a time.
void DGroupDeviceDetailPage::on_userListBtn_clicked(DGroupAuthUserInfo* record)
{
    if (!m_userDetail || !record)
        return;
    delete m_userPage.data();
    m_userPage = new DGroupUserDetailPage(this, m_groupId, record->userId, false);
    m_userPage->setDeviceDetailEnabled(false);
    m_userPage->show();
    m_userPage->raise();
    connect(m_userPage.data(), &QObject::destroyed, this, &DGroupDeviceDetailPage::on_deleteSubPages);
}

void DGroupDeviceDetailPage::on_deleteSubPages()
{
    // What the member page may have changed shows from the cache.
    DGroupDevInfo cached;
    cached.loadFromDB(m_groupId, m_deviceId);
    fillRows(&cached);
}

// The click comes from a child of this page, so the page must outlive the handler and is deleted
// later.
void DGroupDeviceDetailPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
