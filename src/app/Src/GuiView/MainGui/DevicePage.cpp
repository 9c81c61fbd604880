#include "DevicePage.h"

#include "ClientSession.h"
#include "DGroupDevInfoList.h"
#include "DGroupUserInfo.h"
#include "GroupDevInfoTable.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "LocalMsgCode.h"
#include "MorePage.h"
#include "NavigationBar.h"
#include "ScreenPara.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const int kDelayedFetchMs = 6020;

const char* const kLocalNormal = ":/Img_Common/Images/General/settingLocalDeviceNormal.png";
const char* const kLocalPressed = ":/Img_Common/Images/General/settingLocalDevicePressed.png";
const char* const kMyDeviceNormal = ":/Img_Common/Images/General/myDeviceNormal.png";
const char* const kMyDevicePressed = ":/Img_Common/Images/General/myDevicePressed.png";
const char* const kGroupNormal = ":/Img_Common/Images/General/devGroupNormal.png";
const char* const kGroupPressed = ":/Img_Common/Images/General/devGroupPressed.png";

QLabel* makeEmptySection(QWidget* parent, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:#9e9e9e;"));
    label->setFixedSize(width, qMax(0, height));
    label->hide();
    return label;
}
} // namespace

DevicePage::DevicePage(QWidget* parent, int pageKind) : BasePage(parent, pageKind, true)
{
    delayFetchTimer.setParent(this);
    delayFetchTimer.setSingleShot(true);
    connect(&delayFetchTimer, &QTimer::timeout, this, &DevicePage::on_delayGetMyDevice);

    hintPanel = new HintMsgPage(this, 0x10);
    hintPanel->hide();
    connect(hintPanel, &HintMsgPage::submitClicked, this, &DevicePage::on_hintMsgPage);
    connect(hintPanel, &HintMsgPage::cancelClicked, this, &DevicePage::on_hintMsgPage_cancel);

    navigationBar = new NavigationBar(this);
    connectQueued(navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnLoginInOut_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navigationBar);
    setTitleBarLayout(titleLayout);

    localButton = new QToolButton;
    groupButton = new QToolButton;
    myDeviceButton = new QToolButton;
    setToolButtonIcon(localButton, QLatin1String(kLocalNormal), QSS_TAB_TEXT);
    setToolButtonIcon(groupButton, QLatin1String(kGroupNormal), QSS_TAB_TEXT);
    setToolButtonIcon(myDeviceButton, QLatin1String(kMyDevicePressed), QSS_TAB_TEXT);
    connect(localButton, &QToolButton::clicked, this, &DevicePage::on_settingLocalDeviceBtn_clicked);
    connect(groupButton, &QToolButton::clicked, this, &DevicePage::on_groupToolBtn_clicked);
    connect(myDeviceButton, &QToolButton::clicked, this, &DevicePage::on_deviceToolBtn_clicked);
    for (QToolButton* b : {localButton, groupButton, myDeviceButton})
        b->setFocusPolicy(Qt::NoFocus);

    const int w = refWidth();
    auto* rowLayout = new QHBoxLayout;
    for (QToolButton* b : {localButton, myDeviceButton, groupButton}) {
        b->setFixedWidth(int(0.3 * w));
        rowLayout->addWidget(b);
    }
    rowLayout->setContentsMargins(int(0.05 * w), 0, int(0.01 * w), 0);
    buttonRow = new QFrame;
    buttonRow->setStyleSheet(QStringLiteral("border:none;"));
    buttonRow->setLayout(rowLayout);
    buttonRow->setFixedHeight(int(0.11 * refHeight()));
    buttonRowHeight = buttonRow->height() + 1;

    const int h = contentHeight() - buttonRowHeight;
    localDeviceList = makeEmptySection(this, pageWidth(), h);
    groupSection = makeEmptySection(this, pageWidth(), h);
    myDeviceSection = makeEmptySection(this, pageWidth(), h);
    currentSection = myDeviceSection;
    currentSection->show();

    contentLayout = new QVBoxLayout;
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->setAlignment(Qt::AlignTop);
    contentLayout->addWidget(buttonRow);
    contentLayout->addWidget(currentSection);
    setContentLayout(contentLayout);
    setVisibleContentHeight(contentHeight());

    retranslateUi();
}

DevicePage::~DevicePage() = default;

void DevicePage::setToolButtonIcon(QToolButton* button, const QString& picture, const StyleRecord& style)
{
    QPixmap pixmap(picture);
    const double side = 0.05 * refHeight();
    // A picture that cannot be loaded keeps the plain size.
    double r = pixmap.isNull() ? 1.0 : pixmap.height() / side;
    if (r < 1)
        pixmap.setDevicePixelRatio(r);
    else
        r = 1;
    button->setIcon(QIcon(pixmap));
    const int size = int(side / r);
    button->setIconSize(QSize(size, size));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setStyleSheet(style.sheet());
    QFont f = button->font();
    f.setPixelSize(style.pixelSize());
    button->setFont(f);
}

void DevicePage::showSection(Section section)
{
    QWidget* next = sectionWidget(section);
    if (currentSection != next) {
        currentSection->hide();
        contentLayout->removeWidget(currentSection);
        contentLayout->addWidget(next);
        currentSection = next;
    }
    currentSection->show();
    setToolButtonIcon(localButton, QLatin1String(section == LocalSection ? kLocalPressed : kLocalNormal),
                      section == LocalSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
    setToolButtonIcon(myDeviceButton,
                      QLatin1String(section == MyDeviceSection ? kMyDevicePressed : kMyDeviceNormal),
                      section == MyDeviceSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
    setToolButtonIcon(groupButton, QLatin1String(section == GroupSection ? kGroupPressed : kGroupNormal),
                      section == GroupSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
}

DevicePage::Section DevicePage::currentSectionKind() const
{
    if (currentSection == localDeviceList)
        return LocalSection;
    if (currentSection == groupSection)
        return GroupSection;
    return MyDeviceSection;
}

QWidget* DevicePage::sectionWidget(Section section) const
{
    switch (section) {
    case LocalSection: return localDeviceList;
    case GroupSection: return groupSection;
    case MyDeviceSection: break;
    }
    return myDeviceSection;
}

QToolButton* DevicePage::sectionButton(Section section) const
{
    switch (section) {
    case LocalSection: return localButton;
    case GroupSection: return groupButton;
    case MyDeviceSection: break;
    }
    return myDeviceButton;
}

void DevicePage::on_settingLocalDeviceBtn_clicked() { showSection(LocalSection); }
void DevicePage::on_groupToolBtn_clicked() { showSection(GroupSection); }
void DevicePage::on_deviceToolBtn_clicked() { showSection(MyDeviceSection); }

void DevicePage::showDefaultSection()
{
    showSection(isOnlineMode() ? MyDeviceSection : LocalSection);
}

void DevicePage::applyNavigationTexts()
{
    if (isOnlineMode()) {
        m_leftText = MorePage::shortName(tr("%1").arg(currentUserName()));
        m_rightText = tr("Logout");
    } else {
        m_leftText = tr("Hello～");
        m_rightText = tr("Login");
    }
    navigationBar->setLeftText(m_leftText);
    navigationBar->setRightText(m_rightText);
}

void DevicePage::retranslateUi()
{
    navigationBar->setTitle(tr("Device"));
    applyNavigationTexts();
    localButton->setText(tr("Local Devices"));
    groupButton->setText(tr("My Groups"));
    myDeviceButton->setText(tr("My Devices"));
    localDeviceList->setText(tr("No local devices"));
    groupSection->setText(tr("No groups"));
    myDeviceSection->setText(tr("No devices"));
    hintPanel->retranslateUi();
}

void DevicePage::setLogoutLimited(bool limited, const QTime& since)
{
    logoutLimit.set(limited, since);
}

int DevicePage::logoutLimitRemaining() const
{
    return logoutLimit.remaining();
}

QString DevicePage::logoutLimitText(int remaining)
{
    return LogoutLimit::text(remaining);
}

void DevicePage::on_btnLoginInOut_clicked()
{
    if (loginButtonBusy)
        return;
    loginButtonBusy = true;
    if (!isOnlineMode()) {
        emit sendLocalMsg(ShowLoginPage, QByteArray());
    } else if (logoutLimit.isLimited()) {
        HintMsgPage::information(this, logoutLimitText(logoutLimitRemaining()), 0x10);
    } else {
        const int answer = HintMsgPage::question(this, tr("Logout?"));
        // Only OK confirms: a panel ended from outside is no answer.
        if (answer == HintMsgPage::Ok && !isLocalMode()) {
            emit sendLocalMsg(Logout, QByteArray());
            emit deviceLogout();
            userLogout(currentUserId());
            enterLocalMode();
            stopAlarmSound();
        }
    }
    loginButtonBusy = false;
}

void DevicePage::closeAllPanels()
{
    // Every message panel under the tab, this page's own and the questions
    // of its buttons alike, ends its wait and goes.
    for (HintMsgPage* panel : findChildren<HintMsgPage*>()) {
        panel->quitLoop();
        panel->hide();
    }
}

void DevicePage::on_loginModeChange()
{
    emit sendLocalMsg(ShowTabBar, QByteArray());
    if (isOnlineMode())
        navigationBar->widenLeftButton();
    applyNavigationTexts();
    resetRemoteProgramMarks();
    // Signed out, the alarms of the account's devices are no longer ours.
    if (!isOnlineMode()) {
        closeAllPanels();
        stopAlarmSound();
    }
}

void DevicePage::on_hintMsgPage(bool isJump)
{
    hintPanel->hide();
    if (isJump && isLocalMode())
        emit sendLocalMsg(ShowLoginPage, QByteArray());
}

void DevicePage::on_hintMsgPage_cancel()
{
    hintPanel->hide();
}

// --- the account's lists ---------------------------------------------------
// Neither the my-device list nor the group list exists yet: every operation
// takes the path of a missing list.

bool DevicePage::hasMyDevice(quint64)
{
    return false;
}

MyDeviceInfoList* DevicePage::myDeviceInfoList()
{
    return nullptr;
}

bool DevicePage::isMyDeviceListLoaded()
{
    return false;
}

const QList<MyDeviceInfo*>& DevicePage::myDevices()
{
    static const QList<MyDeviceInfo*> none;
    return none;
}

void DevicePage::scrollListsToTop()
{
    scrollToTop();
}

void DevicePage::resetRemoteProgramMarks() {}
void DevicePage::dispatchRelayData(const QByteArray&, const QHostAddress&, quint16) {}
void DevicePage::autoStartRemoteProgramAll() {}
void DevicePage::startRemoteProgramForDevices(const QList<quint64>&) {}
void DevicePage::stopRemoteProgramForDevices(const QList<quint64>&) {}

// --- pushed changes --------------------------------------------------------
// Only the local cache is kept in step here; the lists and sub-pages these
// changes also reach are not open.

void DevicePage::on_np_getDeviceClaimRslt(NotifyInfoIncludeHeader&) {}

void DevicePage::on_np_userInOutGroup(quint64 groupId, quint64 userId, quint8 joined)
{
    if (joined == 0)
        deleteGroupUserInfo(groupId, userId);
}

void DevicePage::on_np_dvcListInOutGroup(quint64 groupId, quint64, QList<quint64> deviceIds, quint8 inOut)
{
    if (inOut != 0)
        return;
    beginGroupDevInfoTransaction();
    for (quint64 id : deviceIds)
        deleteGroupDevInfoInTransaction(groupId, id);
    commitGroupDevInfoTransaction();
}

void DevicePage::on_np_deviceNameChanged(quint64, quint64, const QString&) {}
void DevicePage::on_np_userListOnlineChanged(quint64, QList<QPair<quint64, quint8>>) {}

void DevicePage::on_np_dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> dvcOnlineInfoList)
{
    for (const auto& pair : dvcOnlineInfoList) {
        if (pair.second == 2) {
            checkOfflineAlarm(groupId);
            return;
        }
    }
}

void DevicePage::on_np_userAuthorizeChanged(quint64, quint64, quint8) {}
void DevicePage::on_np_curUserRoleChanged(quint64, quint8) {}

void DevicePage::on_np_curUserRemoved(quint64 groupId)
{
    deleteGroupUsersFromCache(groupId);
    DGroupDevInfoList::deleteGroupDevicesFromCache(groupId);
}

void DevicePage::on_groupDeleted(quint64 groupId)
{
    deleteGroupUsersFromCache(groupId);
    DGroupDevInfoList::deleteGroupDevicesFromCache(groupId);
}

void DevicePage::on_np_deviceAuthChanged(quint16, quint64, quint64, QList<quint64>, QList<quint64>) {}

void DevicePage::on_delayGetMyDevice() {}

void DevicePage::on_setAlarmDevDone(bool) {}

// --- offline alarm ---------------------------------------------------------

void DevicePage::checkOfflineAlarm(quint64 groupId)
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QString on = settings.value(QStringLiteral("%1dvcOffAudioEn").arg(groupId)).toString();
    if (on != QLatin1String("yes"))
        return;
    playAlarmAudio(settings.value(QStringLiteral("%1dvcOffAudioFile").arg(groupId)).toString());
}

void DevicePage::playAlarmAudio(const QString& fileName)
{
    if (!m_alarmPlayer)
        m_alarmPlayer = new QMediaPlayer(this);
    // A sound that plays goes on, whatever the file.
    if (m_alarmPlayer->state() == QMediaPlayer::PlayingState)
        return;
    if (!QFileInfo(fileName).isFile())
        return;
    if (m_alarmPlaylist) {
        m_alarmPlaylist->clear();
    } else {
        m_alarmPlaylist = new QMediaPlaylist(this);
        m_alarmPlaylist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
        m_alarmPlayer->setPlaylist(m_alarmPlaylist);
    }
    m_alarmPlaylist->addMedia(QUrl::fromLocalFile(fileName));
    m_alarmPlaylist->setCurrentIndex(0);
    m_alarmPlayer->setVolume(100);
    m_alarmPlayer->play();
    emit playGroupAudio();
}

void DevicePage::stopAlarmSound()
{
    if (m_alarmPlayer && m_alarmPlayer->state() != QMediaPlayer::StoppedState)
        m_alarmPlayer->stop();
}
