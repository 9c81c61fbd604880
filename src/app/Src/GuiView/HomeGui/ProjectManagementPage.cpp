#include "ProjectManagementPage.h"

#include "ResourceFileCheck.h"

#include "CAlarmMonitorSetting.h"
#include "ClientSession.h"
#include "ContextMenu.h"
#include "DownLoadAndUploadScenes.h"
#include "DispersalData.h"
#include "FindUserPage.h"
#include "DGroupProcessor.h"
#include "DevicePage.h"
#include "CommRegistry.h"
#include "HMIService.h"
#include "RunningScene.h"
#include "TagServiceState.h"
#include "ListPage.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoList.h"
#include "PinyinSort.h"
#include "SceneConnectFile.h"
#include "SettingsWriter.h"
#include "SelectLocalDevicePage.h"
#include "SelectRemoteDevicePage.h"
#include "UserInfoPage.h"
#include "Data/SceneInfo.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "HomePage.h"
#include "SceneDetailsPage.h"
#include "LoadingPage.h"
#include "MyDeviceListWidget.h"
#include "NavigationBar.h"
#include "ProgressDialog.h"
#include "ProjectPage.h"
#include "RequestWait.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "StyleConstants.h"
#include "SystemMutex.h"
#include "UdpTransferClientDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QtEndian>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProgressBar>
#include <QResource>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool ownEntryMissing = true;

QSettings userSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}
}

ProjectManagementPage::ProjectManagementPage(ProjectPage* page, const QString& folder, SceneInfo* record)
    : BasePage(page, 2, true), runPage(page), sceneFolder(folder), scene(record)
{
    buildPage();
    alarmMonitorPage();
}

ProjectManagementPage::~ProjectManagementPage()
{
    // The alarm monitoring page reads the copies; it goes first.
    delete alarmSetting.data();
    releaseMonitorCopies();
    for (QObject* sub : {static_cast<QObject*>(userInfoPage.data()), static_cast<QObject*>(userListPage.data()),
                         static_cast<QObject*>(findUserPage.data()), static_cast<QObject*>(deviceListPage.data()),
                         static_cast<QObject*>(remoteDevicePage.data()),
                         static_cast<QObject*>(localDevicePage.data())})
        if (sub)
            disconnect(sub, &QObject::destroyed, this, nullptr);
    if (hintPage) {
        hintPage->quitLoop();
        hintPage->deleteLater();
    }
}

QString ProjectManagementPage::elideFirstLine(const QString& text)
{
    const int feed = text.indexOf(QLatin1Char('\n'));
    QString first = feed < 0 ? text : text.left(feed);
    first = first.left(12);
    if (first.size() < text.size())
        first += QStringLiteral("...");
    return first;
}

bool ProjectManagementPage::isOwnScene() const
{
    return scene && scene->kind == 1 && scene->ownerId == accountId;
}

QString ProjectManagementPage::headerTitle() const
{
    if (!scene)
        return QString();
    return scene->remark.isEmpty() ? scene->name : elideFirstLine(scene->remark);
}

void ProjectManagementPage::buildPage()
{
    QWidget* tab = runPage ? runPage->parentWidget() : nullptr;
    hintPage = new HintMsgPage(tab ? tab : this, 0x10);
    connect(hintPage, &HintMsgPage::btnCheckClicked, this, &ProjectManagementPage::on_hintMsgPage_btnCheckClicked);
    hintPage->hide();
    accountId = currentUserId();
    ownUserEntry() = SceneUserInfo();
    ownEntryMissing = true;

    navBar = new NavigationBar(this);
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &ProjectManagementPage::on_btnPrePage_clicked);
    connect(navBar, &NavigationBar::rightClicked, this, &ProjectManagementPage::on_showContexMenu);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    const int h = pageHeight();
    const int w = pageWidth();
    const int margin = int(w * 0.02);
    auto makeRow = [&](double height) {
        auto* row = new GroupButton(this);
        row->setFixedSize(w, int(h * height));
        row->setContentMargins(margin, 0, margin, 0);
        return row;
    };
    const bool cloud = scene && scene->kind == 1;
    btnHeader = makeRow(0.099);
    if (cloud)
        btnHeader->setTitleColor(QColor(0x1E, 0x90, 0xFF));
    btnPermissions = makeRow(0.0775);
    connectQueued(btnHeader, SIGNAL(clicked()), this, SLOT(on_btnProjectRemarks_clicked()));
    btnDescription = makeRow(0.0775);
    connectQueued(btnDescription, SIGNAL(clicked()), this, SLOT(on_btnProjectDescribe_clicked()));
    btnOwner = makeRow(0.0775);
    btnStatus = makeRow(0.0775);
    btnStatus->setVisible(cloud);
    if (cloud)
        btnStatus->setRightText(isOwnScene() ? tr("Unknown") : tr("Be shared"));
    btnAutoRun = makeRow(0.0775);
    btnAutoRun->setSwitchChecked(scene && scene->autoRun);
    btnAutoRun->switchButton->show();
    connect(btnAutoRun, &GroupButton::switchStatusChanged, this, &ProjectManagementPage::on_autoRunChanged);
    btnAlarmMonitor = makeRow(0.0775);
    btnAlarmMonitor->setVisible(isOwnScene());
    connectQueued(btnAlarmMonitor, SIGNAL(clicked()), this, SLOT(on_showAlarmMonitor()));

    btnRun = new QPushButton(this);
    btnRun->setFocusPolicy(Qt::NoFocus);
    btnRun->setFixedHeight(int(h * 0.074));
    // The page's own buttons, as on the client's other pages: blue while
    // Run can be pressed, grey while a run starts; Delete in red.
    btnRun->setStyleSheet(QSS_ENABLED_BUTTON.sheet());
    connectQueued(btnRun, SIGNAL(clicked()), this, SLOT(on_btnProjectStatus_clicked()));
    btnDelete = new QPushButton(this);
    btnDelete->setFocusPolicy(Qt::NoFocus);
    btnDelete->setFixedHeight(int(h * 0.074));
    btnDelete->setStyleSheet(QSS_RED_BUTTON.sheet());
    btnDelete->setVisible(!cloud || isOwnScene());
    connectQueued(btnDelete, SIGNAL(clicked()), this, SLOT(on_btnDeleteProject_clicked()));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    for (GroupButton* row : {btnHeader, btnPermissions, btnDescription, btnOwner, btnStatus, btnAutoRun,
                             btnAlarmMonitor})
        layout->addWidget(row);
    layout->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(int(h * 0.02));
    buttons->setContentsMargins(margin, margin, margin, margin);
    buttons->addWidget(btnRun);
    buttons->addWidget(btnDelete);
    layout->addLayout(buttons);
    setContentLayout(layout);

    menu = new ContextMenu(this);
    connectQueued(menu, SIGNAL(btnClicked(int)), this, SLOT(on_contexMenu_clicked(int)));
    retranslateUi();
}

void ProjectManagementPage::retranslateUi()
{
    navBar->setTitle(tr("Scene Management"));
    navBar->setRightText(tr("More"));
    btnHeader->setTitle(headerTitle());
    btnHeader->setDescription(scene && !scene->remark.isEmpty() ? tr("File: %1").arg(scene->name) : QString());
    btnPermissions->setTitle(tr("Permissions"));
    btnPermissions->setRightText(scene && scene->access == 1 ? tr("ReadOnly") : tr("ReadWrite"));
    btnDescription->setTitle(tr("Description"));
    btnDescription->setRightText(scene ? elideFirstLine(scene->description) : QString());
    btnOwner->setTitle(tr("Owner"));
    if (!scene || scene->kind == 0)
        btnOwner->setRightText(tr("Local"));
    else
        btnOwner->setRightText(scene->ownerName.isEmpty() ? tr("Unknown") : scene->ownerName);
    btnStatus->setTitle(tr("Scene Status"));
    btnAutoRun->setTitle(tr("Auto Run"));
    btnAutoRun->setRightText(QString());
    btnAlarmMonitor->setTitle(tr("Alarm Monitor"));
    btnRun->setText(scene && scene->createdByRemote ? tr("Start remote programming") : tr("Run"));
    btnDelete->setText(tr("Delete"));
    fillContextMenu();
    hintPage->retranslateUi();
}

void ProjectManagementPage::fillContextMenu()
{
    menu->clear();
    shownMenuIds.clear();
    const bool local = !scene || scene->kind == 0;
    const bool own = isOwnScene();
    const bool remote = scene && scene->createdByRemote;
    auto add = [this](int id, const QString& text) {
        menu->addItem(id, text);
        shownMenuIds << id;
    };
    add(MenuRemark, tr("Remark"));
    if (local || own)
        add(MenuDescription, tr("Description"));
    if ((local || own) && !remote)
        add(MenuDevice, tr("Device"));
    if (own)
        add(MenuShare, tr("Share"));
    if (local)
        add(MenuUpload, tr("Upload"));
    if (!local && !remote)
        add(MenuSaveAs, tr("Save as ..."));
    if (local)
        add(MenuSendFiles, tr("Send Scene Files"));
    menu->hide();
}

void ProjectManagementPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    if (menu)
        menu->hide();
}

void ProjectManagementPage::setRunEnabled(bool enabled)
{
    btnRun->setEnabled(enabled);
}

void ProjectManagementPage::clickRun()
{
    if (btnRun)
        btnRun->click();
}

void ProjectManagementPage::showMessage(const QString& text)
{
    hintPage->showMsg(text, false, 0x10);
}

bool ProjectManagementPage::fetchSceneDevices(QHash<quint16, quint64>& devices)
{
    const QPair<quint8, QHash<quint16, quint64>> reply = getSceneDeviceList(scene ? scene->sceneId : 0);
    if (reply.first != 1) {
        showMessage(resultCodeText(reply.first));
        return false;
    }
    devices = reply.second;
    return true;
}

namespace {
bool hasRuntimeFiles(const QString& folder)
{
    for (const char* name : {"runtime.rcc", "runtime.ini", "runtime.db"})
        if (!QFileInfo(folder + QLatin1Char('/') + QLatin1String(name)).isFile())
            return false;
    return true;
}

quint64 versionNumber(const QString& text)
{
    bool ok = false;
    const quint64 v = text.trimmed().toULongLong(&ok);
    return ok ? v : 0;
}

QWidget* thirdAncestor(QWidget* w)
{
    for (int i = 0; i < 3 && w && w->parentWidget(); ++i)
        w = w->parentWidget();
    return w;
}
}

bool ProjectManagementPage::rangeSet = false;

bool ProjectManagementPage::ensureLocalCopy()
{
    if (!scene || scene->name.isEmpty())
        return false;
    // A scene without a folder of its own (a name that is no folder name)
    // has nothing to run and nothing to remove.
    if (!runPage || runPage->relativeScenePath.isEmpty())
        return false;
    const bool cloud = scene->kind == 1;
    const QFileInfo folderInfo(sceneFolder);
    if (folderInfo.isDir()) {
        if (hasRuntimeFiles(sceneFolder)) {
            if (!cloud)
                return true;
            if (!QFileInfo(sceneFolder + QStringLiteral("/version.ini")).isFile()
                || !QFileInfo(sceneFolder + QStringLiteral("/connect.ini")).isFile())
                SceneFolder::remove(sceneFolder);
        } else {
            // An incomplete local scene is the user's: it stays as it is.
            if (!cloud)
                return false;
            SceneFolder::remove(sceneFolder);
        }
    } else if (!cloud) {
        return false;
    }
    if (isLocalMode())
        return true;
    const QSettings version(sceneFolder + QStringLiteral("/version.ini"), QSettings::IniFormat);
    const quint64 local = versionNumber(version.value(QStringLiteral("Project Version"), QStringLiteral("0")).toString());
    const quint64 remote = versionNumber(scene->version);
    if (local < remote)
        SceneFolder::remove(sceneFolder);
    else if (QFileInfo(sceneFolder).isDir())
        return true;

    const bool overlayShown = loadingPage && loadingPage->isVisible();
    if (overlayShown)
        loadingPage->hide();
    QPointer<ProjectManagementPage> self(this);
    const QString result = downloadToLocal();
    if (!self)
        return false;
    auto overlayBack = [this, overlayShown]() {
        if (overlayShown && loadingPage)
            loadingPage->show();
    };
    if (isLocalMode()) {
        overlayBack();
        return false;
    }
    if (result == QLatin1String("OK")) {
        const QSettings ini(sceneFolder + QStringLiteral("/version.ini"), QSettings::IniFormat);
        scene->createdByRemote = ini.value(QStringLiteral("Project isDevice"), false).toBool() ? 1 : 0;
        if (!scene->createdByRemote) {
            overlayBack();
            return true;
        }
        hintPage->exec(tr("The scene created by remote programming will be deleted from the list."), false, 0x10);
        if (!self)
            return false;
        deleteScene(scene->sceneId);
        QByteArray body(1, '\x05');
        for (int i = 0; i < 8; ++i)
            body.append(char((scene->sceneId >> (8 * i)) & 0xFF));
        sendLocalMsg(27, body);
        overlayBack();
        return false;
    }
    if (scene->transferState == 2) {
        scene->transferState = 0;
        return false;
    }
    showMessage(result);
    overlayBack();
    return false;
}

QString ProjectManagementPage::downloadToLocal()
{
    if (!transfer) {
        transfer = new DownLoadAndUploadScenes(this);
        connect(transfer, &DownLoadAndUploadScenes::progressValue, this, &ProjectManagementPage::setMaxRange);
    }
    rangeSet = false;
    downloadPanel = new ProgressDialog(thirdAncestor(this), 0x1);
    downloadPanel->setRange(0, 100);
    downloadPanel->startWithText(tr("Downloading: %1, wait please!").arg(scene->name.section(QLatin1Char('/'), -1)));
    QPointer<ProjectManagementPage> self(this);
    const QString result = transfer->downloadScene(scene);
    if (!self)
        return result;
    if (downloadPanel)
        delete downloadPanel.data();
    return result;
}

void ProjectManagementPage::setMaxRange(int value)
{
    if (!downloadPanel)
        return;
    if (!rangeSet) {
        downloadPanel->setRange(0, value);
        rangeSet = true;
        return;
    }
    downloadPanel->setValue(value);
}

void ProjectManagementPage::processLocalMsg(quint16 cmdCode, QByteArray ba)
{
    if (cmdCode == 27 && !userListPage && deviceListPage) {
        QObject::disconnect(deviceListPage.data(), &QObject::destroyed, this, nullptr);
        deviceListPage->hide();
        deviceListPage->deleteLater();
        deviceListPage = nullptr;
        return;
    }
    if (cmdCode == 27)
        sharedUserMessage(ba, userListPage && sender() == userListPage.data());
    else if (cmdCode == 28)
        ownershipTransferred(ba);
}

void ProjectManagementPage::on_btnPrePage_clicked()
{
    hide();
    sendLocalMsg(27, QByteArray(1, '\x04'));
}

void ProjectManagementPage::on_showContexMenu()
{
    menu->raise();
    menu->show();
}

void ProjectManagementPage::on_contexMenu_clicked(int id)
{
    setContentHeight(contentHeight());
    switch (id) {
    case MenuAutoRun:
        on_setAutoRun();
        break;
    case MenuRemark:
        on_btnProjectRemarks_clicked();
        break;
    case MenuDescription:
        on_btnProjectDescribe_clicked();
        break;
    case MenuUpload:
        on_btnUploadScene_clicked();
        break;
    case MenuSaveAs:
        on_saveToLocalScene();
        break;
    case MenuSendFiles:
        on_btnTransferScene_clicked();
        break;
    case MenuShare:
        on_btnUsersList_clicked();
        break;
    case MenuDevice:
        on_btnDevicesList_clicked();
        break;
    default:
        break;
    }
}

void ProjectManagementPage::on_hintMsgPage_btnCheckClicked()
{
    QPushButton* b = hintPage->extraButton();
    if (!b)
        return;
    b->setText(b->text().contains(tr("Overwrite")) ? tr("Click to modify: As a new name")
                                                   : tr("Click to modify: Overwrite"));
}

void ProjectManagementPage::on_autoRunChanged(bool on)
{
    if (!scene)
        return;
    QSettings settings = userSettings();
    const bool stored =
        scene->kind == 0
            ? SettingsWriter::change(settings, {{QStringLiteral("start up project local"), on ? scene->name : QString()}})
            : SettingsWriter::change(settings, {{QStringLiteral("start up project remote ") + currentUserName().toLower(),
                                                 on ? scene->sceneId : quint64(0)}});
    if (!stored) {
        // The next start would not do what the switch shows.
        btnAutoRun->setSwitchChecked(scene->autoRun == 1);
        showMessage(resultCodeText(22));
        return;
    }
    scene->autoRun = on ? 1 : 0;
}

void ProjectManagementPage::on_setAutoRun()
{
    if (hintPage->exec(tr("Set auto run?"), false, 0x110) != HintMsgPage::Ok)
        return;
    on_autoRunChanged(true);
    btnAutoRun->setSwitchChecked(scene && scene->autoRun == 1);
}

void ProjectManagementPage::dropLoadingPageLater()
{
    QPointer<LoadingPage> overlay = loadingPage;
    QTimer::singleShot(200, this, [overlay]() {
        if (overlay)
            delete overlay.data();
    });
}

void ProjectManagementPage::on_btnProjectStatus_clicked()
{
    if (!runPage || !scene)
        return;
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->raise();
    loadingPage->show();
    QCoreApplication::processEvents();
    btnRun->setEnabled(false);
    if (scene->kind == 1 && remoteProgramRunning) {
        dropLoadingPageLater();
        showMessage(tr("Before running the scene, you must stop all the remote programming on my device page!"));
        btnRun->setEnabled(true);
        runPage->runState = 0;
        return;
    }
    runPage->runState = 2;
    hideMainTabBar();
    QPointer<ProjectManagementPage> self(this);
    const bool copied = ensureLocalCopy();
    if (!self)
        return;
    if (!copied) {
        if (scene->transferState == 2) {
            scene->transferState = 0;
            return;
        }
        runFailed();
        return;
    }
    if (!syncConnectDevices()) {
        if (self)
            runFailed();
        return;
    }
    QTimer::singleShot(200, this, [this]() {
        if (loadingPage)
            delete loadingPage.data();
        sendLocalMsg(27, QByteArray(1, '\x03'));
    });
}

void ProjectManagementPage::runFailed()
{
    btnRun->setEnabled(true);
    dropLoadingPageLater();
    if (!isVisible())
        showMainTabBar();
    if (runPage)
        runPage->runState = 0;
}

void ProjectManagementPage::on_btnDeleteProject_clicked()
{
    if (!scene || !runPage)
        return;
    if (scene->kind == 1) {
        if (!isOwnScene()) {
            hintPage->exec(tr("There is no permission to delete the scene."), false, 0x10);
            return;
        }
        hintPage->presetText = tr("Also delete the scene on the server.");
        if (hintPage->exec(tr("Delete this scene?"), false, 0x111) != HintMsgPage::Ok)
            return;
        sendLocalMsg(27, QByteArray(1, hintPage->checkBox()->isChecked() ? '\x02' : '\x01'));
        return;
    }
    if (runPage->relativeScenePath.isEmpty())
        return;
    SystemMutex lock(runPage->sceneFolder() + QStringLiteral("/runtime.rcc"));
    if (!lock.lock(0)) {
        showMessage(tr("This scene can not be deleted, because it is opened by another application."));
        return;
    }
    lock.unlock();
    QPointer<ProjectManagementPage> self(this);
    const int answer = hintPage->exec(tr("Delete this scene?"), false, 0x110);
    if (!self || answer != HintMsgPage::Ok)
        return;
    sendLocalMsg(27, QByteArray(1, '\x01'));
}

// --- remark and description -------------------------------------------------

quint8 ProjectManagementPage::setSceneRemarks(bool cloud, quint64 sceneId, const QString& folder, const QString& remark)
{
    if (cloud) {
        const quint8 result = modifySceneNoteName(sceneId, remark);
        if (result != 1)
            return result;
    }
    QSettings ini(folder + QStringLiteral("/version.ini"), QSettings::IniFormat);
    return SettingsWriter::change(ini, {{QStringLiteral("Project Remarks"), remark}}) ? 1 : 22;
}

quint8 ProjectManagementPage::setSceneDescription(bool cloud, quint64 sceneId, const QString& folder,
                                                  const QString& version, const QString& description)
{
    if (cloud) {
        const quint8 result = modifySceneInfo(sceneId, version, description);
        if (result != 1)
            return result;
    }
    QSettings ini(folder + QStringLiteral("/version.ini"), QSettings::IniFormat);
    return SettingsWriter::change(ini, {{QStringLiteral("Project Describe"), description}}) ? 1 : 22;
}

bool ProjectManagementPage::waitForEditor(QWidget* page)
{
    editorPage = page;
    page->raise();
    page->show();
    hideMainTabBar();
    QPointer<ProjectManagementPage> self(this);
    QEventLoop loop;
    connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(hintPage, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (!self)
        return false;
    editorPage = nullptr;
    return true;
}

void ProjectManagementPage::refreshHeader()
{
    if (!scene->remark.isEmpty()) {
        btnHeader->setTitle(elideFirstLine(scene->remark));
        btnHeader->setDescription(tr("File: %1").arg(scene->name));
    } else {
        btnHeader->setTitle(elideFirstLine(scene->name));
        btnHeader->setDescription(QString());
    }
}

void ProjectManagementPage::reloadTabLists(bool cloud)
{
    HomePage* tab = runPage ? qobject_cast<HomePage*>(runPage->parentWidget()) : nullptr;
    if (!tab)
        return;
    if (cloud)
        tab->refreshRemoteLists();
    else
        tab->loadLocalScenes();
}

void ProjectManagementPage::on_btnProjectRemarks_clicked()
{
    if (!scene || editorPage)
        return;
    const QString kept = scene->remark;
    if (!waitForEditor(new SceneDetailsPage(this, tr("Remark"), &scene->remark, false)))
        return;
    scene->remark.remove(QLatin1Char('\n'));
    if (scene->remark == kept)
        return;
    const bool cloud = scene->kind == 1;
    if (scene->remark.trimmed().isEmpty())
        scene->remark = cloud ? scene->name : QString();
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->show();
    QCoreApplication::processEvents();
    const quint8 result = setSceneRemarks(cloud, scene->sceneId, sceneFolder, scene->remark);
    QThread::msleep(200);
    if (loadingPage)
        delete loadingPage.data();
    if (result != 1) {
        scene->remark = kept;
        showMessage(resultCodeText(result));
        return;
    }
    refreshHeader();
    reloadTabLists(cloud);
}

void ProjectManagementPage::on_btnProjectDescribe_clicked()
{
    if (!scene || editorPage)
        return;
    const QString kept = scene->description;
    const bool readOnly = scene->kind == 1 && !isOwnScene();
    if (!waitForEditor(new SceneDetailsPage(this, tr("Description"), &scene->description, readOnly)))
        return;
    if (scene->description == kept)
        return;
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->show();
    QCoreApplication::processEvents();
    const quint8 result =
        setSceneDescription(scene->kind == 1, scene->sceneId, sceneFolder, scene->version, scene->description);
    QThread::msleep(200);
    if (loadingPage)
        delete loadingPage.data();
    if (result != 1) {
        scene->description = kept;
        showMessage(resultCodeText(result));
        return;
    }
    btnDescription->setRightText(elideFirstLine(scene->description));
}

// --- upload and save as local ---------------------------------------------------

QString ProjectManagementPage::uploadBaseName(const QString& remark, const QString& sceneName)
{
    QString name = remark.trimmed();
    if (name.isEmpty())
        name = sceneName.section(QLatin1Char('/'), -1).trimmed();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

QString ProjectManagementPage::freeUploadName(const QString& name, const QHash<quint64, QString>& cloudNames)
{
    const QList<QString> taken = cloudNames.values();
    for (int n = 1;; ++n) {
        const QString candidate = name + QStringLiteral("_%1").arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

namespace {
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
}

bool copyFiles(const QString& from, const QString& to, const QStringList& skip = QStringList())
{
    bool ok = true;
    for (const QString& f : filesOf(from)) {
        if (skip.contains(f))
            continue;
        ok = QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f) && ok;
    }
    return ok;
}
}

void ProjectManagementPage::on_btnUploadScene_clicked()
{
    if (!scene)
        return;
    if (isLocalMode()) {
        showMessage(tr("Please login first."));
        return;
    }
    const QString folderName = scene->name.section(QLatin1Char('/'), -1).trimmed();
    QString name = uploadBaseName(scene->remark, scene->name);
    const QString source = SceneFolder::localSceneDir(folderName);
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        showMessage(tr("Failed to save scene."));
        return;
    }
    if (!transfer) {
        transfer = new DownLoadAndUploadScenes(this);
        connect(transfer, &DownLoadAndUploadScenes::progressValue, this, &ProjectManagementPage::setMaxRange);
    }
    bool overwrite = false;
    quint64 match = 0;
    bool found = false;
    for (auto it = sceneTable.constBegin(); it != sceneTable.constEnd(); ++it) {
        if (it.value() == name) {
            match = it.key();
            found = true;
            break;
        }
    }
    if (found) {
        QPushButton* toggle = hintPage->extraButton();
        toggle->setText(tr("Click to modify: Overwrite"));
        QPointer<ProjectManagementPage> self(this);
        const int answer = hintPage->exec(
            tr("A scene with the same name already exists in your list. Do you want to overwrite or upload as a new name?"),
            false, 0x11);
        if (!self || answer != HintMsgPage::Ok)
            return;
        if (toggle->text().contains(tr("Overwrite")) && !toggle->text().contains(tr("As a new name"))) {
            scene->sceneId = match;
            overwrite = true;
        } else {
            scene->sceneId = 0;
            name = freeUploadName(name, sceneTable);
        }
    } else {
        scene->sceneId = 0;
    }
    const int files = filesOf(source).size();
    uploadPanel = new ProgressDialog(thirdAncestor(this), 0x1);
    uploadPanel->setRange(0, files > 0 ? 100 * files : 100);
    disconnect(transfer, &DownLoadAndUploadScenes::progressValue, this, &ProjectManagementPage::setMaxRange);
    connect(transfer, &DownLoadAndUploadScenes::progressValue, uploadPanel.data(), &ProgressDialog::setValue);
    uploadPanel->startWithText(tr("Uploading: %1, wait please!").arg(scene->name.section(QLatin1Char('/'), -1)));
    QPointer<ProjectManagementPage> self(this);
    const QString result = transfer->uploadScene(scene, name);
    if (!self)
        return;
    connect(transfer, &DownLoadAndUploadScenes::progressValue, this, &ProjectManagementPage::setMaxRange,
            Qt::UniqueConnection);
    if (uploadPanel)
        delete uploadPanel.data();
    if (isLocalMode())
        return;
    if (result != QLatin1String("OK")) {
        QCoreApplication::processEvents();
        showMessage(result);
        return;
    }
    const quint64 newId = transfer->uploadId();
    const QString copy = SceneFolder::cloudSceneDir(currentUserName(), newId, folderName);
    if (!copy.isEmpty()) {
        SceneFolder::remove(copy);
        QDir().mkpath(copy);
        copyFiles(source, copy);
        if (!scene->remark.isEmpty())
            setSceneRemarks(true, newId, copy, name);
        if (!scene->description.isEmpty())
            setSceneDescription(true, newId, copy, QStringLiteral("0"), scene->description);
        quint64 version = 0;
        if (overwrite) {
            const QPair<quint8, SceneInfo> info = getSceneInfo(newId);
            bool ok = false;
            version = info.first == 1 ? info.second.version.toULongLong(&ok) : 1;
            if (info.first == 1 && !ok)
                version = 0;
        }
        QSettings ini(copy + QStringLiteral("/version.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Project Version"), QString::number(version));
        SettingsWriter::commit(ini);
    }
    reloadTabLists(true);
    QCoreApplication::processEvents();
    hintPage->exec(tr("Upload successfully."), false, 0x10);
    if (!self)
        return;
    on_btnPrePage_clicked();
}

void ProjectManagementPage::on_saveToLocalScene()
{
    if (!scene)
        return;
    if (scene->kind == 0) {
        showMessage(tr("The scene is local."));
        return;
    }
    QPointer<ProjectManagementPage> self(this);
    if (!ensureLocalCopy() || !self)
        return;
    const QSettings version(sceneFolder + QStringLiteral("/version.ini"), QSettings::IniFormat);
    if (version.value(QStringLiteral("Project isDevice"), false).toBool()) {
        showMessage(tr("The scene is remote and you can not save to local."));
        return;
    }
    QString name = scene->name;
    bool changed = false;
    // The disk decides whether a name is taken (the tab's list may be a
    // reload behind); a taken or unusable name is asked for again.
    auto taken = [](const QString& n) {
        const QString dir = SceneFolder::localSceneDir(n);
        return dir.isEmpty() || QFileInfo::exists(dir);
    };
    while (taken(name)) {
        QCoreApplication::processEvents();
        hintPage->presetText = name;
        hintPage->setInputValidator(QStringLiteral("[^/\\\\:*?\"<>|.]{0,32}"),
                                    tr("any character but / \\ : * ? \" < > | and ."));
        const int answer = hintPage->exec(tr("The scene(%1) already exists. Please modify the file name.").arg(name),
                                          false, 0x1);
        if (!self)
            return;
        const QString typed = hintPage->inputLine()->text();
        hintPage->setInputValidator(QString());
        if (answer != HintMsgPage::Ok)
            return;
        name = typed.trimmed();
        if (name.isEmpty()) {
            showMessage(tr("The name can not be empty."));
            return;
        }
        changed = true;
    }
    const QString target = SceneFolder::localSceneDir(name);
    const bool made = QDir().mkpath(target);
    const bool copied = made && copyFiles(sceneFolder, target, changed ? QStringList{QStringLiteral("version.ini")}
                                                                        : QStringList());
    if (!copied) {
        // Only the folder made here goes again.
        if (made)
            SceneFolder::remove(target);
        showMessage(tr("Failed to save scene."));
        return;
    }
    reloadTabLists(false);
    showMessage(tr("Save to local scene successfully."));
}

// --- LAN send ------------------------------------------------------------------

namespace {

ProjectManagementPage::LanSender defaultLanSender()
{
    return [](const QString& folder, QWidget* parent) { return new UdpTransferClientDlg(folder, parent); };
}

ProjectManagementPage::LanSender& lanSender()
{
    static ProjectManagementPage::LanSender sender = defaultLanSender();
    return sender;
}

} // namespace

void ProjectManagementPage::setLanSender(const LanSender& sender)
{
    lanSender() = sender ? sender : defaultLanSender();
}

void ProjectManagementPage::resetLanSender()
{
    lanSender() = defaultLanSender();
}

UdpTransferClientDlg* ProjectManagementPage::lanSendDialog() const
{
    return lanDialog.data();
}

void ProjectManagementPage::closeLanSendDialog()
{
    if (!lanDialog)
        return;
    lanDialog->close();
    lanDialog->deleteLater();
    lanDialog = nullptr;
}

void ProjectManagementPage::on_btnTransferScene_clicked()
{
    if (lanDialog)
        delete lanDialog.data();
    lanDialog = lanSender()(sceneFolder, this);
    if (!lanDialog)
        return;
    if (lanDialog->boundPort() == 0) {
        // It stays until the next use or the page's end.
        showMessage(tr("The port is in use. Please do not start multiple local transfer at the same time."));
        return;
    }
    QPointer<ProjectManagementPage> self(this);
    lanDialog->exec();
    // Leaving the scene closes the dialog and may take the page with it.
    if (self && lanDialog)
        delete lanDialog.data();
}

// --- sharing ----------------------------------------------------------------

SceneUserInfo& ProjectManagementPage::ownUserEntry()
{
    static SceneUserInfo entry;
    return entry;
}

ListPage* ProjectManagementPage::usersListPage() const
{
    return userListPage.data();
}

FindUserPage* ProjectManagementPage::shareUserPage() const
{
    return findUserPage.data();
}

UserInfoPage* ProjectManagementPage::userPage() const
{
    return userInfoPage.data();
}

bool ProjectManagementPage::usersFetchNeeded()
{
    return ownEntryMissing;
}

void ProjectManagementPage::showSharingOverlay()
{
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->raise();
    loadingPage->show();
    QCoreApplication::processEvents();
}

void ProjectManagementPage::on_btnUsersList_clicked()
{
    if (!scene || scene->kind == 0) {
        showMessage(tr("The scene can only be shared after uploading!"));
        return;
    }
    if (scene->ownerId != accountId) {
        showMessage(tr("No permissions."));
        return;
    }
    QPointer<ProjectManagementPage> self(this);
    showSharingOverlay();
    const QPair<quint8, SceneAlarmMonitorInfo> monitor = sceneAlarmMonitorInfo(scene->sceneId);
    if (!self)
        return;
    if (monitor.first != 1 || monitor.second.running == 1) {
        if (loadingPage)
            delete loadingPage.data();
        showMessage(monitor.first != 1 ? tr("Operation failed. ")
                                       : tr("Operation failed. You should turn off the scene alarm first."));
        return;
    }
    if (ownEntryMissing) {
        const QPair<quint8, QMap<quint64, SceneUserInfo>> reply = getSceneUserList(scene->sceneId);
        if (!self)
            return;
        if (reply.first != 1) {
            showMessage(resultCodeText(reply.first));
            if (loadingPage)
                delete loadingPage.data();
            return;
        }
        users = reply.second;
        if (users.contains(accountId)) {
            ownUserEntry() = users.take(accountId);
            ownEntryMissing = false;
        }
        if (ownEntryMissing) {
            showMessage(tr("Failed to get users."));
            if (loadingPage)
                delete loadingPage.data();
            return;
        }
        if (userListPage && userListPage->isVisible())
            userListPage->rebuildItems();
    }
    if (loadingPage)
        delete loadingPage.data();
    if (userListPage || scene->sceneId == 0)
        return;
    if (!findUserPage) {
        findUserPage = new FindUserPage(this, scene, &users);
        connect(findUserPage, &QObject::destroyed, this, &ProjectManagementPage::on_exitFindUserPage);
        const quint64 id = scene->sceneId;
        connect(findUserPage, &FindUserPage::sceneShared, this, [this, id] { emit sceneShare(id); });
    }
    const QStringList texts = tr("Shared List//Search/Add").split(QLatin1Char('/'));
    userListPage = new ListPage(texts, this, scene->sceneId, findUserPage, &users,
                                QStringList{tr("Unshare"), tr("Transfer Scene Ownership")});
    connect(userListPage, &BasePage::sendLocalMsg, this, &ProjectManagementPage::processLocalMsg);
    connect(userListPage, &ListPage::userButtonClicked, this, &ProjectManagementPage::on_cancelShare_confirm);
    connect(userListPage, &QObject::destroyed, this, &ProjectManagementPage::on_exitUserListPage);
    // Queued: the row's menu is still on the stack, and the operation may
    // rebuild the rows.
    connect(userListPage, &ListPage::contextMenuTriggered, this,
            &ProjectManagementPage::on_userListPageContextMenuTriggered, Qt::QueuedConnection);
    userListPage->setGeometry(rect());
    userListPage->show();
    userListPage->raise();
}

UserInfoPage* ProjectManagementPage::makeUserPage(quint64 userId, const SceneUserInfo& entry)
{
    auto* page = new UserInfoPage(this, &entry, userId, scene->sceneId, scene->createdByRemote != 0);
    connect(page, &BasePage::sendLocalMsg, this, &ProjectManagementPage::processLocalMsg);
    connect(page, &QObject::destroyed, this, &ProjectManagementPage::on_exiUserInfoPage);
    page->setGeometry(rect());
    return page;
}

void ProjectManagementPage::on_cancelShare_confirm(int index)
{
    if (index < 0 || index >= users.size())
        return;
    lastUserIndex = index;
    const auto at = users.cbegin() + index;
    const quint64 userId = at.key();
    const SceneUserInfo entry = at.value();
    if (!scene || !scene->sceneId || !accountId || !userListPage) {
        showMessage(tr("Unshared!"));
        return;
    }
    if (userInfoPage)
        delete userInfoPage.data();
    userInfoPage = makeUserPage(userId, entry);
    userListPage->hide();
    userInfoPage->show();
    userInfoPage->raise();
}

void ProjectManagementPage::on_userListPageContextMenuTriggered(QAction* action)
{
    if (!action || !scene)
        return;
    const QString name = userListPage ? userListPage->titleOf(action->parent()) : QString();
    auto it = users.cbegin();
    for (; it != users.cend(); ++it)
        if (it.value().accountName == name)
            break;
    // The list is built from the map; a row without an entry is stale.
    if (it == users.cend())
        return;
    if (userInfoPage)
        delete userInfoPage.data();
    userInfoPage = makeUserPage(it.key(), it.value());
    const QString text = action->text();
    if (text != tr("Unshare") && text != tr("Transfer Scene Ownership"))
        return;
    QPointer<ProjectManagementPage> self(this);
    showSharingOverlay();
    QPointer<UserInfoPage> page = userInfoPage;
    if (text == tr("Unshare"))
        page->on_btnCancelShare_clicked();
    else
        page->on_changeOwner_clicked();
    if (self && loadingPage)
        delete loadingPage.data();
}

namespace {
// The sub-pages send the messages that close them from their own slots: they
// go once those slots have returned.
template <class T> void dropLater(QPointer<T>& page, QObject* receiver)
{
    if (!page)
        return;
    QObject::disconnect(page.data(), &QObject::destroyed, receiver, nullptr);
    page->hide();
    page->deleteLater();
    page = nullptr;
}
}

void ProjectManagementPage::closeUsersList()
{
    dropLater(userInfoPage, this);
    dropLater(userListPage, this);
    dropLater(findUserPage, this);
}

void ProjectManagementPage::sharedUserMessage(const QByteArray& ba, bool fromListPage)
{
    if (!userListPage)
        return;
    // The list's own back button closes it even while a row action's page
    // is still waiting for its confirmation.
    if (fromListPage || !userInfoPage || (ba.size() != 0 && ba.size() != 8)) {
        closeUsersList();
        btnStatus->setRightText(users.isEmpty() ? tr("Unshared") : tr("Shared"));
        return;
    }
    if (ba.size() == 0) {
        QPointer<ProjectManagementPage> self(this);
        showSharingOverlay();
        const QPair<quint8, QMap<quint64, SceneUserInfo>> reply = getSceneUserList(scene->sceneId);
        if (!self)
            return;
        if (loadingPage)
            delete loadingPage.data();
        if (reply.first != 1) {
            showMessage(resultCodeText(reply.first));
        } else {
            users = reply.second;
            if (users.size() == 1)
                emit noSharedUser(scene->sceneId);
            users.remove(accountId);
        }
        dropLater(userInfoPage, this);
        if (userListPage) {
            userListPage->show();
            userListPage->raise();
            if (userListPage->isVisible())
                userListPage->rebuildItems();
        }
        return;
    }
    quint64 owner = 0;
    memcpy(&owner, ba.constData(), 8);
    owner = qFromLittleEndian(owner);
    scene->ownerId = owner;
    scene->ownerName = users.value(owner).accountName;
    btnOwner->setRightText(scene->ownerName);
    closeUsersList();
    btnStatus->setRightText(tr("Shared"));
    fillContextMenu();
    if (scene->kind == 1 && owner != accountId)
        btnDelete->hide();
}

void ProjectManagementPage::ownershipTransferred(const QByteArray& ba)
{
    if (!scene || ba.size() < 8)
        return;
    if (userListPage)
        closeUsersList();
    btnDelete->hide();
    quint64 owner = 0;
    memcpy(&owner, ba.constData(), 8);
    scene->ownerId = qFromLittleEndian(owner);
    QString name;
    DispersalData::readString(name, ba.constData() + 8, ba.size() - 8);
    scene->ownerName = name;
    btnOwner->setRightText(name);
    if (scene->ownerId != accountId || !users.isEmpty()) {
        btnStatus->setRightText(tr("Be shared"));
        btnAlarmMonitor->hide();
        emit updateSceneListByTransfer(scene->sceneId);
    } else {
        btnStatus->setRightText(tr("Unknown"));
    }
    fillContextMenu();
}

void ProjectManagementPage::on_exitFindUserPage()
{
    findUserPage = nullptr;
}

void ProjectManagementPage::on_exitUserListPage()
{
    userListPage = nullptr;
}

void ProjectManagementPage::on_exiUserInfoPage()
{
    userInfoPage = nullptr;
}

// --- connection devices ------------------------------------------------------

ListPage* ProjectManagementPage::devicesListPage() const
{
    return deviceListPage.data();
}

SelectRemoteDevicePage* ProjectManagementPage::remoteChooser() const
{
    return remoteDevicePage.data();
}

QString ProjectManagementPage::connectionTitle(int number, const QString& driverType) const
{
    return tr("Connection%1   %2").arg(number).arg(driverType);
}

// The tag service records connections in the running scene page's folder;
// a load for another scene would write into the wrong files.
bool ProjectManagementPage::writesIntoThisScene() const
{
    const QString running = RunningScene::folder();
    return !running.isEmpty() && QDir::cleanPath(running) == QDir::cleanPath(sceneFolder);
}

void ProjectManagementPage::ensureConnectFile()
{
    if (QFileInfo::exists(sceneFolder + QStringLiteral("/connect.ini")))
        return;
    // The project is loaded only far enough to register its connections:
    // no communication, scripts or screens start for a device list.
    const QString rcc = sceneFolder + QStringLiteral("/runtime.rcc");
    if (writesIntoThisScene() && ResourceFileCheck::registerChecked(rcc)) {
        HMIService::registerProject(sceneFolder, false);
        ResourceFileCheck::unregisterChecked(rcc);
    }
    SceneConnectFile(sceneFolder).ensureCount();
}

// Brings the service's bindings into "connect.ini": each connection of the
// file gets the service's device or none. A binding for a connection the
// scene does not have (a number at or past its count) is left out and
// logged, so the scene still runs, connects and is monitored with the
// connections it has, and its copy is kept. A file that lacks one of its own
// entries is made again from the project once. Every failure is said.
bool ProjectManagementPage::syncConnectDevices()
{
    if (!scene || scene->kind == 0 || scene->createdByRemote)
        return true;
    if (synchronising)
        return false;
    synchronising = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{synchronising};
    QPointer<ProjectManagementPage> self(this);
    QHash<quint16, quint64> cloud;
    if (!fetchSceneDevices(cloud))
        return false;
    if (!self)
        return false;
    const QString path = sceneFolder + QStringLiteral("/connect.ini");
    for (int pass = 0; pass < 2; ++pass) {
        ensureConnectFile();
        QSettings ini(path, QSettings::IniFormat);
        const int n = qMax(0, ini.value(QStringLiteral("connect count"), 0).toInt());
        QStringList keys;
        for (int i = 0; i < n; ++i)
            keys << ini.value(QStringLiteral("Connect %1").arg(i)).toString();
        if (keys.contains(QString())) {
            if (pass == 0) {
                QFile::remove(path);
                continue;
            }
            qWarning() << "scene" << scene->sceneId << "connection file" << path << "lacks its entries";
            break;
        }
        for (auto it = cloud.cbegin(); it != cloud.cend(); ++it)
            if (it.key() >= n)
                qWarning() << "scene" << scene->sceneId << "has no connection" << it.key() << "(it has" << n
                           << "from 0): the service's device for it is left out";
        for (int i = 0; i < n; ++i) {
            if (cloud.contains(quint16(i)))
                ini.setValue(keys.at(i), QVariant::fromValue<quint64>(cloud.value(quint16(i))));
            else
                ini.remove(keys.at(i));
        }
        if (SettingsWriter::commit(ini))
            return true;
        qWarning() << "scene" << scene->sceneId << "connection file" << path << "could not be written";
        break;
    }
    showMessage(resultCodeText(22));
    return false;
}

bool ProjectManagementPage::uploadConnectDevices()
{
    if (!scene || scene->kind == 0)
        return true;
    QHash<quint16, quint64> devices;
    {
        const QSettings ini(sceneFolder + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        const uint n = ini.value(QStringLiteral("connect count"), 0).toUInt();
        for (uint i = 0; i < n && i <= 0xFFFF; ++i) {
            const QString key = ini.value(QStringLiteral("Connect %1").arg(i)).toString();
            const quint64 id = key.isEmpty() ? 0 : ini.value(key, 0).toULongLong();
            if (id)
                devices.insert(quint16(i), id);
            else
                devices.remove(quint16(i));
        }
    }
    const quint8 result = modifySceneDeviceList(scene->sceneId, devices);
    if (result == 1)
        return true;
    showMessage(resultCodeText(result) + tr("modify the connection device failed."));
    return false;
}

QHash<quint64, ProjectManagementPage::AccountDevice> ProjectManagementPage::accountDevices() const
{
    QHash<quint64, AccountDevice> out;
    auto take = [&out](MyDeviceInfo* d, bool refreshGroup) {
        if (!d)
            return;
        if (refreshGroup)
            d->updateGroupName(d->groupId);
        AccountDevice a;
        a.id = d->deviceId;
        a.name = d->deviceName;
        a.online = d->online;
        a.mac = d->macAddr;
        a.type = d->deviceType;
        a.group = d->groupName;
        out.insert(d->deviceId, a);
    };
    if (MyDeviceInfoList* list = DevicePage::myDeviceInfoList()) {
        for (MyDeviceInfo* d : list->getDeviceHash())
            take(d, true);
        return out;
    }
    QPair<quint8, QHash<quint64, MyDeviceInfo*>> reply = getMyDeviceList();
    for (MyDeviceInfo* d : reply.second) {
        if (reply.first == 1)
            take(d, false);
        delete d;
    }
    return out;
}

void ProjectManagementPage::on_btnDevicesList_clicked()
{
    if (!scene)
        return;
    const bool cloud = scene->kind == 1;
    if (cloud && scene->ownerId != currentUserId()) {
        showMessage(tr("No permission"));
        return;
    }
    if (deviceListPage)
        return;
    QPointer<ProjectManagementPage> self(this);
    showSharingOverlay();
    auto dropOverlay = [this] {
        if (loadingPage)
            delete loadingPage.data();
    };
    if (!ensureLocalCopy()) {
        if (self)
            dropOverlay();
        return;
    }
    ensureConnectFile();
    if (!syncConnectDevices()) {
        if (self)
            dropOverlay();
        return;
    }
    const QHash<quint64, AccountDevice> mine = cloud ? accountDevices() : QHash<quint64, AccountDevice>();
    if (!self)
        return;
    deviceRows.clear();
    for (const SceneConnectFile::Entry& e : SceneConnectFile(sceneFolder).entries()) {
        SceneUserInfo row;
        row.valid = 0;
        row.accountName = connectionTitle(e.number + 1, e.driverType);
        if (!cloud)
            row.text1 = e.lanDevice.isEmpty() ? tr("No devices") : e.lanDevice;
        else if (e.cloudDevice == 0)
            row.text1 = tr("No devices");
        else if (mine.contains(e.cloudDevice)) {
            row.text1 = QString::number(SceneConnectFile::deviceNumberOf(e.cloudDevice));
            row.text2 = shownDevice(mine.value(e.cloudDevice).name, e.cloudDevice);
        } else
            row.text1 = tr("Unauthorized devices");
        deviceRows.insert(quint64(e.number + 1), row);
    }
    const QStringList texts = tr("Connection List/  /Search/Reconnection").split(QLatin1Char('/'));
    deviceListPage = new ListPage(texts, this, scene->sceneId, nullptr, &deviceRows, QStringList());
    connect(deviceListPage, &BasePage::sendLocalMsg, this, &ProjectManagementPage::processLocalMsg,
            Qt::QueuedConnection);
    connect(deviceListPage, &ListPage::dvcButtonClicked, this, &ProjectManagementPage::on_btnDevice_clicked,
            Qt::QueuedConnection);
    connect(deviceListPage, &QObject::destroyed, this, &ProjectManagementPage::on_exitDeviceListPage);
    dropOverlay();
    deviceListPage->setGeometry(rect());
    deviceListPage->show();
    deviceListPage->raise();
}

void ProjectManagementPage::on_btnDevice_clicked(int index, const QStringList& listed)
{
    if (!scene)
        return;
    const QList<SceneConnectFile::Entry> entries = SceneConnectFile(sceneFolder).entries();
    if (index < 0 || index >= entries.size())
        return;
    const SceneConnectFile::Entry& edited = entries.at(index);
    editedConnection = index + 1;
    const QString modbusTcp = QStringLiteral("Modicon MODBUS TCP/IP");
    const bool shares = edited.driverType.contains(modbusTcp);
    if (scene->kind == 0) {
        QHash<int, QString> assigned;
        for (const SceneConnectFile::Entry& e : entries)
            if (e.number != index && !e.lanDevice.section(QLatin1Char(':'), 0, 0).isEmpty()
                && !e.driverType.contains(modbusTcp))
                assigned.insert(e.number + 1, e.lanDevice);
        if (localDevicePage)
            return;
        localDevicePage = new SelectLocalDevicePage(index, assigned, this);
        localDevicePage->sharedDeviceAllowed = shares;
        connect(localDevicePage, &QObject::destroyed, this, &ProjectManagementPage::on_selLocDvcFinished);
        connect(localDevicePage, &SelectLocalDevicePage::signal_removeLinkItem, this,
                &ProjectManagementPage::on_removeLinkItem);
        localDevicePage->setGeometry(rect());
        localDevicePage->show();
        localDevicePage->raise();
        return;
    }
    if (scene->kind != 1 || isLocalMode())
        return;
    const QHash<quint64, AccountDevice> mine = accountDevices();
    QHash<quint64, QString> names;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        names.insert(it.key(), it.value().name);
    QList<SelectRemoteDevicePage::Device> devices;
    for (quint64 id : sortNamesByPinyin(names)) {
        const AccountDevice& a = mine[id];
        SelectRemoteDevicePage::Device d;
        d.name = a.name;
        d.number = SceneConnectFile::deviceNumberOf(a.id);
        d.online = a.online;
        d.mac = a.mac;
        d.type = a.type;
        d.group = a.group;
        devices << d;
    }
    const QString current =
        mine.contains(edited.cloudDevice) ? QString::number(SceneConnectFile::deviceNumberOf(edited.cloudDevice))
                                          : QString();
    QHash<int, quint64> others;
    for (const SceneConnectFile::Entry& e : entries)
        if (e.number != index && e.cloudDevice != 0 && !e.driverType.contains(modbusTcp))
            others.insert(e.number + 1, SceneConnectFile::deviceNumberOf(e.cloudDevice));
    if (remoteDevicePage)
        return;
    remoteDevicePage = new SelectRemoteDevicePage(this, tr("Remote Devices"), QString(), current, devices, others,
                                                  listed);
    remoteDevicePage->sharedDeviceAllowed = shares;
    connect(remoteDevicePage, &SelectRemoteDevicePage::selRemDvcFinished, this,
            &ProjectManagementPage::on_selRemDvcFinished);
    connect(remoteDevicePage, &QObject::destroyed, this, &ProjectManagementPage::on_exitDeviceFindPage);
    remoteDevicePage->setGeometry(rect());
    remoteDevicePage->show();
    remoteDevicePage->raise();
}

void ProjectManagementPage::on_selRemDvcFinished()
{
    if (editedConnection == 0 || !remoteDevicePage || !scene)
        return;
    const QList<SceneConnectFile::Entry> entries = SceneConnectFile(sceneFolder).entries();
    if (editedConnection - 1 >= entries.size())
        return;
    const SceneConnectFile::Entry edited = entries.at(editedConnection - 1);
    const QString text = remoteDevicePage->selectedText();
    if (text.isEmpty())
        return;
    bool ok = false;
    const quint64 number = text.toULongLong(&ok);
    if (!ok)
        return;
    const quint64 newId = SceneConnectFile::cloudIdOf(number) | SceneConnectFile::kCloudDeviceBit;
    if (newId == edited.cloudDevice)
        return;
    SceneConnectFile file(sceneFolder);
    if (!file.setCloudDevice(edited.key, SceneConnectFile::deviceNumberOf(number))) {
        showMessage(resultCodeText(22) + tr("modify the connection device failed."));
        return;
    }
    QPointer<ProjectManagementPage> self(this);
    showSharingOverlay();
    if (!uploadConnectDevices()) {
        if (!self)
            return;
        // The service refused: the file keeps the old binding.
        QSettings ini(sceneFolder + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        ini.setValue(edited.key, QVariant::fromValue<quint64>(edited.cloudDevice));
        SettingsWriter::commit(ini);
    } else {
        if (!self)
            return;
        SceneUserInfo row;
        row.valid = 0;
        row.accountName = connectionTitle(editedConnection, edited.driverType);
        row.text1 = number == 0 ? tr("No Devices") : tr("%1").arg(number);
        // The device as the account's list holds it, with the id the device
        // pages show (which may carry more than the number's bits).
        if (number != 0) {
            const QHash<quint64, AccountDevice> mine = accountDevices();
            if (!self)
                return;
            for (const AccountDevice& a : mine) {
                if (SceneConnectFile::deviceNumberOf(a.id) == SceneConnectFile::deviceNumberOf(number))
                    row.text2 = shownDevice(a.name, a.id);
            }
        }
        deviceRows.insert(quint64(editedConnection), row);
        if (deviceListPage)
            deviceListPage->refreshItems();
    }
    QThread::msleep(200);
    if (loadingPage)
        delete loadingPage.data();
}

QString ProjectManagementPage::shownDevice(const QString& name, quint64 deviceId)
{
    // The id as the device pages show it, so that the user finds the device
    // there.
    return tr("%1 (%2)").arg(name, QString::number(deviceId));
}

void ProjectManagementPage::on_exitDeviceListPage()
{
    deviceListPage = nullptr;
}

void ProjectManagementPage::on_exitDeviceFindPage()
{
    remoteDevicePage = nullptr;
}

// --- alarm monitoring entry --------------------------------------------------

void ProjectManagementPage::releaseMonitorCopies()
{
    // The alarm monitoring page keeps pointers into the copies.
    if (alarmSetting) {
        alarmSetting->setConnectionInfoList({});
        alarmSetting->setTagConnectionTable({});
    }
    monitoredDevices.clear();
    monitoredPositions.clear();
    qDeleteAll(monitoredConnections);
    monitoredConnections.clear();
    qDeleteAll(registeredVariables);
    registeredVariables.clear();
    analogAlarms.clear();
    discreteAlarms.clear();
    tagTableCopy.clear();
    connectionIds.clear();
    tagConnections.clear();
}

int ProjectManagementPage::collectMonitoredDevices()
{
    if (!scene || scene->kind == 0)
        return 0;
    const QList<SceneConnectFile::Entry> bound = SceneConnectFile(sceneFolder).entries();
    const QList<SceneConnectFile::Entry> monitor = SceneConnectFile(sceneFolder, true).entries();
    boundDevices.clear();
    for (const SceneConnectFile::Entry& e : bound) {
        const qint64 id = qint64(e.cloudDevice);
        if (id == 0)
            continue;
        if (!boundDevices.contains(id))
            boundDevices << id;
        for (const SceneConnectFile::Entry& m : monitor) {
            if (m.driverType != e.driverType || m.key != e.key)
                continue;
            QHash<int, QString>& inner = monitoredDevices[id];
            if (!inner.contains(m.number))
                inner.insert(m.number, m.driverType);
            if (!monitoredPositions.contains(m.number))
                monitoredPositions << m.number;
        }
    }
    return monitoredDevices.size();
}

CAlarmMonitorSetting* ProjectManagementPage::alarmMonitorPage()
{
    if (!alarmSetting && scene && scene->kind == 1) {
        alarmSetting = new CAlarmMonitorSetting(scene->sceneId, this);
        alarmSetting->hide();
        connect(alarmSetting.data(), &CAlarmMonitorSetting::signalAlarmStatus, this,
                &ProjectManagementPage::signalAlarmStatus);
    }
    return alarmSetting.data();
}

void ProjectManagementPage::stopAlarmMonitor()
{
    if (CAlarmMonitorSetting* p = alarmMonitorPage())
        p->stopAlarmMonitor();
}

void ProjectManagementPage::monitoredDeviceRemoved()
{
    if (CAlarmMonitorSetting* p = alarmMonitorPage())
        p->closeAndStopAlarmMonitor();
    showMessage(tr("The monitoring device has been removed,please reselect the device."));
    emit stopRunningScene();
}

void ProjectManagementPage::stopRunningMonitoring()
{
    const QPair<quint8, SceneAlarmMonitorInfo> info = sceneAlarmMonitorInfo(scene->sceneId);
    if (info.first == 1 && info.second.running == 1)
        stopAlarmMonitor();
}

void ProjectManagementPage::on_showAlarmMonitor()
{
    if (!scene)
        return;
    releaseMonitorCopies();
    qDeleteAll(connectionInfos);
    connectionInfos.clear();
    // The registration's records are read here only (the monitoring page
    // gets copies); they go on every way out.
    struct DropConnectionInfos {
        ~DropConnectionInfos()
        {
            qDeleteAll(connectionInfos);
            connectionInfos.clear();
        }
    } dropConnectionInfos;

    QPointer<ProjectManagementPage> self(this);
    showSharingOverlay();
    auto dropOverlay = [this] {
        if (loadingPage)
            delete loadingPage.data();
    };
    if (!ensureLocalCopy()) {
        if (self)
            dropOverlay();
        return;
    }

    // The project is loaded in the tag service's registration mode: its
    // connections go into both files and its tables are copied, without a
    // runtime window, communication, scripts or screens.
    QHash<int, int> tags;
    QList<int> ids;
    QHash<int, int> tagConn;
    QHash<qint32, CommVariable> variables;
    QList<AnalogAlarm> allAnalog;
    QList<DiscreteAlarm> allDiscrete;
    const QString rcc = sceneFolder + QStringLiteral("/runtime.rcc");
    ResourceFileCheck::unregisterChecked(rcc);
    collectConnectionInfos = true;
    bool loaded = false;
    if (writesIntoThisScene() && ResourceFileCheck::registerChecked(rcc)) {
        loaded = HMIService::registerProject(sceneFolder, true, [&] {
            const TagServiceState& st = tagState();
            tags = st.tagVariable;
            ids = st.connectionNumbers;
            tagConn = st.tagConnection;
            const QHash<qint32, CommVariable*>& reg = commVariableTable();
            for (auto it = reg.cbegin(); it != reg.cend(); ++it)
                if (it.value())
                    variables.insert(it.key(), *it.value());
            for (const QList<AnalogAlarm*>& list : st.analogAlarmsByTag)
                for (const AnalogAlarm* a : list)
                    if (a)
                        allAnalog << *a;
            for (const QList<DiscreteAlarm*>& list : st.discreteAlarmsByTag)
                for (const DiscreteAlarm* d : list)
                    if (d)
                        allDiscrete << *d;
        });
        ResourceFileCheck::unregisterChecked(rcc);
    }
    collectConnectionInfos = false;
    if (!self)
        return;
    if (!loaded) {
        dropOverlay();
        return;
    }
    if (!syncConnectDevices()) {
        if (self)
            dropOverlay();
        return;
    }
    if (collectMonitoredDevices() == 0) {
        dropOverlay();
        stopRunningMonitoring();
        if (self)
            showMessage(tr("Select devices before monitoring!"));
        return;
    }
    tagTableCopy = tags;
    connectionIds = ids;
    std::sort(connectionIds.begin(), connectionIds.end());
    tagConnections = tagConn;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        registeredVariables.insert(it.key(), new CommVariable(it.value()));
    auto monitored = [this](int tagId) {
        const int position = connectionIds.indexOf(tagConnections.value(tagId));
        return monitoredPositions.contains(position);
    };
    for (const AnalogAlarm& a : allAnalog) {
        if (!tagConnections.contains(a.tagId))
            continue;
        if (a.limitKind == 2 && !tagConnections.contains(qRound(a.limit)))
            continue;
        if (monitored(a.tagId))
            analogAlarms << a;
    }
    for (const DiscreteAlarm& d : allDiscrete)
        if (tagConnections.contains(d.tagId) && monitored(d.tagId))
            discreteAlarms << d;
    dropOverlay();

    for (auto dev = monitoredDevices.cbegin(); dev != monitoredDevices.cend(); ++dev) {
        for (auto pos = dev.value().cbegin(); pos != dev.value().cend(); ++pos) {
            const int id = connectionIds.value(pos.key(), -1);
            for (CConnectionInfo* info : qAsConst(connectionInfos))
                if (info && info->connectionNumber == id && info->driverName == pos.value())
                    info->deviceId = dev.key();
        }
    }
    for (CConnectionInfo* info : qAsConst(connectionInfos)) {
        if (!info || info->deviceId == 0)
            continue;
        auto* copy = new CConnectionInfo;
        copy->copyFrom(*info);
        monitoredConnections << copy;
    }

    if (analogAlarms.isEmpty() && discreteAlarms.isEmpty()) {
        stopRunningMonitoring();
        if (self)
            showMessage(tr("There are no alarms including extern tags in the scene."));
        return;
    }
    if (registeredVariables.isEmpty()) {
        showMessage(tr("There are no variables in the scene."));
        return;
    }
    if (monitoredConnections.isEmpty()) {
        showMessage(tr("There are no connections in the scene."));
        return;
    }
    CAlarmMonitorSetting* page = alarmMonitorPage();
    if (!page)
        return;
    page->queryMonitorStatus();
    if (!self || !alarmSetting)
        return;
    page->setSceneAlarms(analogAlarms, discreteAlarms);
    page->setTagConnectionTable(registeredVariables);
    page->setConnectionInfoList(monitoredConnections);
    page->setTagTable(tagTableCopy);
    page->setConnectionNameList(connectionIds);
    page->raise();
    page->show();
}

SelectLocalDevicePage* ProjectManagementPage::localChooser() const
{
    return localDevicePage.data();
}

void ProjectManagementPage::on_selLocDvcFinished()
{
    localDevicePage = nullptr;
    if (editedConnection == 0)
        return;
    const QList<SceneConnectFile::Entry> entries = SceneConnectFile(sceneFolder).entries();
    if (editedConnection - 1 >= entries.size())
        return;
    const SceneConnectFile::Entry& e = entries.at(editedConnection - 1);
    SceneUserInfo row;
    row.valid = 0;
    row.accountName = connectionTitle(editedConnection, e.driverType);
    row.text1 = e.lanDevice.isEmpty() ? tr("No Devices") : e.lanDevice;
    deviceRows.insert(quint64(editedConnection), row);
    if (deviceListPage) {
        deviceListPage->refreshItems();
        deviceListPage->show();
    }
}

void ProjectManagementPage::on_removeLinkItem(QString address)
{
    const QString prefix = address.section(QLatin1Char(':'), 0, 0);
    for (SceneUserInfo& row : deviceRows)
        if (row.text1 == address || row.text1.section(QLatin1Char(':'), 0, 0) == prefix)
            row.text1 = tr("No Devices");
}
