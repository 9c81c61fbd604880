/*
 * Shows local and cloud scenes in up to four switchable lists and opens one at a time as a page
 * with its own record. Loading fills hashes of names and ordered ids; rebuildSceneItems turns
 * these into records owned by allItems, and refreshCategories hands them to the lists. A click
 * carries a key to openScene, which builds the page that later reports back through
 * processLocalMsg. Several steps let events through while they work, so flags such as rebuilding,
 * refreshing and opening keep a nested call from disturbing the outer one.
 */
#include "HomePage.h"

#include "NetworkState.h"
#include "AddProjectPage.h"
#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "FileWatcher.h"
#include "HintMsgPage.h"
#include "HmiProjectInfo.h"
#include "HmiProjectModel.h"
#include "LoadingPage.h"
#include "LogoutLimit.h"
#include "NavigationBar.h"
#include "PinyinSort.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "RequestWait.h"
#include "SceneDistinction.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "ScreenPara.h"
#include "SearchBar.h"
#include "SettingsWriter.h"
#include "UserLoginProcessor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QListView>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Milliseconds between the first change seen in the local folder and the reload that answers it;
// see localSceneChanged.
int HomePage::reloadDelayMs = 5000;

namespace {
QSettings userSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// The start-up scene is stored per account. The name is lowered so that the same account typed in
// another case finds the same entry.
QString remoteKey()
{
    return QStringLiteral("start up project remote ") + currentUserName().toLower();
}

// Orders the ids by the names shown for them. The map hands toPinyin the names in ascending id
// order, where the hash alone would give them in no fixed order.
QList<quint64> orderIds(const QHash<quint64, QString>& names)
{
    QMap<quint64, QString> m;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        m.insert(it.key(), it.value());
    return toPinyin(m);
}

// Keeps painting, timers and queued slots going during a long loop, while key and mouse input
// waits for a later round. Slots of this page can therefore run inside the call, so a caller must
// not hold on to members that such a slot may replace.
void processSomeEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}

ProjectPage* HomePage::runningPage()
{
    return ProjectPage::runningPage();
}

HomePage::HomePage(QWidget* parent) : BasePage(parent, 1, true)
{
    navBar = new NavigationBar(this);
    connectQueued(navBar, SIGNAL(rightClicked()), this, SLOT(on_btnLoginInOut_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);
    if (contentFrame())
        contentFrame()->setFixedHeight(contentHeight());

    const int w = pageWidth();
    const int h = pageHeight();
    // Made inside the content frame they are laid out in: moved there by the
    // layout afterwards, each styled part would resolve its style again.
    QWidget* content = contentFrame() ? static_cast<QWidget*>(contentFrame()) : this;
    banner = new QLabel(content);
    banner->setPixmap(QPixmap(QStringLiteral(":/Img_HomePage/Images/HomePage/homePictrue"))
                          .scaled(w, int(h * 0.15), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* bar = new QWidget(content);
    bar->setStyleSheet(QStringLiteral("background-color:#157FB2"));
    searchLine = new SearchBar(bar);
    searchLine->setFixedHeight(int(h * 0.05));
    // Queued by value: the search bar's text reference does not outlive
    // its signal.
    connect(searchLine, &SearchBar::searchInputCompleted, this, [this](QString& text) {
        QString copy = text;
        QMetaObject::invokeMethod(this, [this, copy]() mutable { on_btnSearch_clicked(copy); }, Qt::QueuedConnection);
    });
    connect(searchLine, &SearchBar::textChanged, this, [this](QString& text) {
        QString copy = text;
        QMetaObject::invokeMethod(this, [this, copy]() mutable { on_Search_TextChange(copy); }, Qt::QueuedConnection);
    });
    btnAdd = new QPushButton(bar);
    btnAdd->setFocusPolicy(Qt::NoFocus);
    btnAdd->setIcon(QIcon(QStringLiteral(":/Img_Common/Images/General/addition.png")));
    connectQueued(btnAdd, SIGNAL(clicked()), this, SLOT(on_btnAddProject_clicked()));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addWidget(searchLine, 1);
    barLayout->addWidget(btnAdd);

    hintPage = new HintMsgPage(this, 0x10);
    hintPage->hide();

    // The texts are needed by the first loadLocalScenes below, which ends in refreshCategories and
    // fills the counts into them.
    takeCategoryTexts();
    listStack = new QStackedWidget(content);
    allListWidget = makeList();
    listStack->insertWidget(0, allListWidget);
    comboBox = new QComboBox(content);
    comboBox->addItem(tr("All Scenes"));
    comboBox->setMaximumWidth(width() - 18);
    comboBox->setStyleSheet(QStringLiteral("QComboBox:selected{background-color: #46A3FF}"));
    // Connected after the first entry was added, so that adding it does not already ask for a tab
    // change.
    connectQueued(comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_tabWdgtIndexChanged(int)));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(banner);
    layout->addWidget(bar);
    layout->addWidget(comboBox);
    layout->addWidget(listStack);
    setContentLayout(layout);

    // The combo box, the stack and the first list must exist by now, because loading rebuilds the
    // records and shows them at once.
    loadLocalScenes();
    QDir projects(SceneFolder::projectsDir());
    // The folder is made before the watcher is pointed at it, so a first start with no local scene
    // is watched too.
    if (!projects.exists(QStringLiteral("Local")))
        projects.mkpath(QStringLiteral("Local"));
    watcher = new FileWatcher(SceneFolder::projectsDir() + QStringLiteral("Local"), QString());
    connectQueued(watcher, SIGNAL(fileAdded(QString)), this, SLOT(localSceneChanged(QString)));
    connectQueued(watcher, SIGNAL(fileDeleted(QString)), this, SLOT(localSceneChanged(QString)));
    watcher->start();
    // Run from the event loop, so the scene opens on a page whose construction has finished. When
    // an automatic login is under way, autoRunRemote takes this part after the cloud lists have
    // arrived.
    if (!autoLoginAtStart())
        QTimer::singleShot(150, this, &HomePage::autoRunLocal);

    windowTimer = new QTimer(this);
    windowTimer->setSingleShot(true);
    // Logouts are counted within one window; when it runs out without a block, counting starts
    // from zero again.
    connect(windowTimer, &QTimer::timeout, this, [this]() { logoutTimes = 0; });
    blockTimer = new QTimer(this);
    blockTimer->setSingleShot(true);
    // Ends a block in all three places that know of it: the flag read by the login button, the
    // limit object and whoever listens to the signal.
    connect(blockTimer, &QTimer::timeout, this, [this]() {
        logoutBlocked = false;
        logoutLimit.set(false, QTime());
        emit logoutStatusChange(false, QTime());
    });
    exitWaitTimer = new QTimer(this);
    // A repeating timer: it keeps asking until slot_checkDelSceneCycly finds the transfer ended
    // and stops it.
    connect(exitWaitTimer, &QTimer::timeout, this, &HomePage::slot_checkDelSceneCycly);
    retranslateUi();
}

HomePage::~HomePage()
{
    delete watcher;
    if (addPage)
        delete addPage.data();
    // The running page is unregistered before it is deleted, so nothing called from its destructor
    // can look it up half destroyed. It goes before the scene record, whose pointer it was given.
    if (ProjectPage* page = ProjectPage::runningPage()) {
        ProjectPage::setRunningPage(nullptr);
        delete page;
    }
    // Deleting through allItems is enough: the lists per category hold the same pointers and own
    // none of them.
    qDeleteAll(allItems);
    delete scene;
    delete menu;
}

// Each list reports through the same two slots, since the key it sends already tells which scene
// is meant. It is made without a parent; inserting it into the stack gives it one.
SceneDistinction* HomePage::makeList()
{
    auto* list = new SceneDistinction;
    connectQueued(list, SIGNAL(listItem_cliked(QString)), this, SLOT(on_listItem_clicked(QString)));
    connectQueued(list, SIGNAL(listItem_showMenu(QString)), this, SLOT(on_listItem_showMenu(QString)));
    return list;
}

// --- lists --------------------------------------------------------------------

void HomePage::loadLocalScenes()
{
    QDir dir(SceneFolder::projectsDir() + QStringLiteral("Local"));
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Built aside and taken in whole: the events let through below may load
    // the lists again meanwhile.
    QHash<QString, QString> remarks;
    QStringList names;
    for (const QString& f : folders) {
        // The remark is the name shown to the user. A scene without a version.ini, without the
        // entry or with a blank one shows its folder name instead.
        const QSettings ini(dir.filePath(f) + QStringLiteral("/version.ini"), QSettings::IniFormat);
        QString remark = ini.value(QStringLiteral("Project Remarks"), f).toString();
        if (remark.trimmed().isEmpty())
            remark = f;
        remarks.insert(f, remark);
        processSomeEvents();
    }
    // Folder names ordered by the names shown for them.
    QStringList shown = remarks.values();
    shown = sortNamesByCollation(shown);
    QStringList left = folders;
    // Names shown need not be unique, so each match is taken out of the rest. Folders a, b and c
    // shown as Zoo, Ant and Ant sort to Ant, Ant, Zoo: the first Ant takes b, the second c and Zoo
    // takes a, giving b, c, a.
    for (const QString& s : shown) {
        for (int i = 0; i < left.size(); ++i) {
            if (remarks.value(left.at(i)) == s) {
                names << left.takeAt(i);
                break;
            }
        }
    }
    // A folder whose name found no match in the sorted list is still kept, at the end.
    names << left;
    localRemarks = remarks;
    localSceneNames = names;
    ++reloads;
    rebuildSceneItems(true);
}

// Gathers a burst of changes into one reload. The first change closes the gate and starts the
// delay, later ones are dropped: with the delay of 5000 ms, changes at 0, 1 and 4 seconds lead to
// one reload at 5 seconds, which sees them all.
void HomePage::localSceneChanged(QString)
{
    if (!reloadAllowed)
        return;
    reloadAllowed = false;
    QTimer::singleShot(reloadDelayMs, this, &HomePage::updaterList);
}

void HomePage::updaterList()
{
    // Opened before the load and not after it: a change reported while the folders are being read
    // may concern one already passed, so it has to be able to book another reload.
    reloadAllowed = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadLocalScenes();
    QApplication::restoreOverrideCursor();
}

// Fetches the cloud names anew and sorts them into remote, shared and alarm. True means the
// records were rebuilt as well; false means that a refresh is already running or that the page is
// in local mode, where the lists are left empty and the caller has to rebuild.
bool HomePage::refreshRemoteLists()
{
    if (refreshing)
        return false;
    remoteNames.clear();
    alarmNames.clear();
    sharedNames.clear();
    remoteSceneIds.clear();
    sharedSceneIds.clear();
    alarmSceneIds.clear();
    // Only the pointers are dropped here. The records stay in allItems until the next rebuild
    // deletes them.
    remoteItems.clear();
    sharedItems.clear();
    alarmItems.clear();
    if (isLocalMode())
        return false;
    refreshing = true;
    remoteNames = getSceneRemoteList();
    // Empty copies of scenes the account no longer has go; anything with
    // files in it stays.
    const QString account = SceneFolder::folderName(currentUserName().toLower());
    if (!account.isEmpty()) {
        QDir accountDir(SceneFolder::projectsDir() + account);
        const QStringList folders = accountDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        // The sweep starts only when there are more folders than scenes. A folder whose name is no
        // number, or a number not in the list, is tried; rmdir fails on a folder that is not
        // empty, which is what spares copies with content.
        if (folders.size() > remoteNames.size()) {
            for (const QString& f : folders) {
                bool ok = false;
                const quint64 id = f.toULongLong(&ok);
                if (!ok || !remoteNames.contains(id))
                    accountDir.rmdir(f);
            }
        }
    }
    // Monitored ids outlive a refresh while the names are new, so an id missing from the fetched
    // names is passed over. The take moves the name, so the scene does not stand under remote and
    // alarm at once.
    for (quint64 id : monitoredSceneIds)
        if (remoteNames.contains(id))
            alarmNames.insert(id, remoteNames.take(id));
    sharedNames = getSceneSharedList();
    // The shared names come from a request of their own; ids found there are struck from the
    // remote names so that a scene is not shown in both lists.
    for (auto it = sharedNames.constBegin(); it != sharedNames.constEnd(); ++it)
        remoteNames.remove(it.key());
    remoteSceneIds = sortNamesByPinyin(remoteNames);
    sharedSceneIds = sortNamesByPinyin(sharedNames);
    alarmSceneIds = sortNamesByPinyin(alarmNames);
    // Still marked as refreshing: the rebuild lets events through, and a second refresh started by
    // one of them would empty the hashes and ids in the middle of it.
    rebuildSceneItems(true);
    refreshing = false;
    return true;
}

// The number is at once the entry in the combo box and the position in the stack. Lists 1 to 3
// exist only while logged in, so callers have to expect null for them.
SceneDistinction* HomePage::listAt(int index) const
{
    switch (index) {
    case 0: return allListWidget;
    case 1: return remoteListWidget;
    case 2: return sharedListWidget;
    case 3: return alarmListWidget;
    default: return nullptr;
    }
}

// Uses the numbering of listAt, with any other number giving all records. The result refers to the
// member itself and changes with the next rebuild.
const QList<HmiProjectInfo*>& HomePage::itemsAt(int index) const
{
    switch (index) {
    case 1: return remoteItems;
    case 2: return sharedItems;
    case 3: return alarmItems;
    default: return allItems;
    }
}

void HomePage::rebuildSceneItems(bool keepScroll)
{
    // Building lets events through, and one of them may ask for the lists
    // again: that rebuild follows this one instead of deleting the items
    // and lists from under it.
    if (rebuilding) {
        rebuildAgain = true;
        return;
    }
    rebuilding = true;
    do {
        // Cleared before each pass, so that a request arriving during it is seen at the end.
        // However many arrive, they lead to one more pass, which runs with the keepScroll of the
        // outer call.
        rebuildAgain = false;
        buildSceneItems(keepScroll);
    } while (rebuildAgain);
    rebuilding = false;
}

void HomePage::buildSceneItems(bool keepScroll)
{
    // The category and its scroll position are read first, as emptying the lists below loses the
    // position. An empty combo box reports -1, which counts as the first category.
    const int category = qMax(0, comboBox->currentIndex());
    SceneDistinction* before = listAt(category);
    const int scroll = before ? before->listView()->verticalScrollBar()->value() : 0;

    localItems.clear();
    remoteItems.clear();
    alarmItems.clear();
    sharedItems.clear();
    const QList<HmiProjectInfo*> old = allItems;
    allItems.clear();
    // The lists are emptied before the old records are deleted, because their models hold bare
    // pointers and a repaint in between would read freed records.
    allListWidget->setProjectList({});
    for (SceneDistinction* l : {remoteListWidget, sharedListWidget, alarmListWidget})
        if (l)
            l->setProjectList({});
    qDeleteAll(old);
    // Each record goes into allItems, which owns it, and into the list of its category, which
    // borrows it. Events are let through after each one, so a long list does not freeze the
    // window.
    auto add = [this](const QString& name, const QString& key, int kind, QList<HmiProjectInfo*>& into) {
        auto* info = new HmiProjectInfo;
        info->displayName = name;
        info->key = key;
        info->kind = kind;
        allItems.append(info);
        into.append(info);
        processSomeEvents();
    };
    // Copies: a reload let through by add() replaces the lists themselves.
    const QStringList names = localSceneNames;
    const QHash<QString, QString> remarks = localRemarks;
    const QList<quint64> remote = remoteSceneIds;
    const QList<quint64> shared = sharedSceneIds;
    const QList<quint64> alarm = alarmSceneIds;
    const QHash<quint64, QString> remoteTitles = remoteNames;
    const QHash<quint64, QString> sharedTitles = sharedNames;
    const QHash<quint64, QString> alarmTitles = alarmNames;
    // The keys made here are taken apart again in openScene: folder Demo becomes local_Demo and
    // cloud id 42 becomes remote_42. Changing a prefix means changing both places.
    for (const QString& n : names) {
        const QString remark = remarks.value(n);
        add(remark.isEmpty() ? n : remark, QStringLiteral("local_") + n, 0, localItems);
    }
    for (quint64 id : remote)
        add(remoteTitles.value(id), QStringLiteral("remote_%1").arg(id), 1, remoteItems);
    for (quint64 id : shared)
        add(sharedTitles.value(id), QStringLiteral("remote_%1").arg(id), 1, sharedItems);
    for (quint64 id : alarm)
        add(alarmTitles.value(id), QStringLiteral("remote_%1").arg(id), 2, alarmItems);
    refreshCategories();
    // refreshCategories has just handed out the full lists, so a search still in progress is
    // applied to them again.
    if (searching) {
        QString text = searchLine->lineEdit()->text();
        on_Search_TextChange(text);
    }
    // Done last, when the lists hold their final rows: a scroll bar limits a value to its present
    // range, so an earlier call could be cut short.
    if (keepScroll)
        if (SceneDistinction* after = listAt(category))
            after->listView()->verticalScrollBar()->setValue(scroll);
}

// Fills the combo box and the lists from the current records, with one category in local mode and
// four when logged in. The signals stay blocked throughout, otherwise each cleared or added entry
// would ask for a tab change; the change is made by hand at the end instead.
void HomePage::refreshCategories()
{
    // Read before the clear, which would reset it.
    const int index = qMax(0, comboBox->currentIndex());
    {
        const QSignalBlocker block(comboBox);
        comboBox->clear();
    }
    allListWidget->setProjectList({});
    const QSignalBlocker block(comboBox);
    if (isLocalMode() || !remoteListWidget) {
        // The count is stored beside the text, so retranslateUi can put it into another language's
        // wording without counting again.
        comboBox->addItem(allText.arg(allItems.size()), allItems.size());
        allListWidget->setProjectList(allItems);
    } else {
        remoteListWidget->setProjectList({});
        sharedListWidget->setProjectList({});
        alarmListWidget->setProjectList({});
        comboBox->addItem(allText.arg(allItems.size()), allItems.size());
        comboBox->addItem(remoteText.arg(remoteItems.size()), remoteItems.size());
        comboBox->addItem(sharedText.arg(sharedItems.size()), sharedItems.size());
        comboBox->addItem(alarmText.arg(alarmItems.size()), alarmItems.size());
        allListWidget->setProjectList(allItems);
        remoteListWidget->setProjectList(remoteItems);
        sharedListWidget->setProjectList(sharedItems);
        alarmListWidget->setProjectList(alarmItems);
    }
    // The category chosen before may be gone: with index 3 and only one entry left, qMin(3, 0)
    // falls back to the first.
    comboBox->setCurrentIndex(qMin(index, comboBox->count() - 1));
    slot_tabWdgtIndexChanged(comboBox->currentIndex());
}

// Finds the text anywhere in the shown name, whatever its case: "Lab" matches "Colab 2", since
// "lab" is found in "colab 2" at position 2. An empty text is found at position 0 and so matches
// every name. The results borrow the records.
void HomePage::filterInto(const QList<HmiProjectInfo*>& items, const QString& text)
{
    searchResults.clear();
    const QString needle = text.toLower();
    for (HmiProjectInfo* info : items)
        if (info->displayName.toLower().indexOf(needle, 0) >= 0)
            searchResults.append(info);
}

void HomePage::slot_tabWdgtIndexChanged(int index)
{
    // The call is queued from the combo box, so the number may be out of date when it arrives, and
    // an empty combo box gives -1. Such a number leaves the view as it is.
    if (index < 0 || index > 3 || !listAt(index) || listStack->indexOf(listAt(index)) < 0) {
        qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__)
                           << QStringLiteral("no scene list at tab %1%2").arg(index).arg(searching ? " while searching" : "");
        return;
    }
    // During a search the tab shows its matches only, and its label counts those instead of the
    // whole category.
    if (searching) {
        filterInto(itemsAt(index), searchLine->lineEdit()->text());
        listAt(index)->setProjectList(searchResults);
        const QString texts[4] = {allText, remoteText, sharedText, alarmText};
        const QSignalBlocker block(comboBox);
        comboBox->setItemText(index, texts[index].arg(searchResults.size()));
        comboBox->setItemData(index, searchResults.size());
    }
    listStack->setCurrentIndex(index);
}

void HomePage::on_Search_TextChange(QString& text)
{
    searchResults.clear();
    // Deleting the last letter ends the search. This goes through on_btnSearch_clicked, which
    // treats any call during a search as its end.
    if (text.isEmpty()) {
        if (searching) {
            QString empty;
            on_btnSearch_clicked(empty);
        }
        return;
    }
    const int kept = qMax(0, comboBox->currentIndex());
    const QSignalBlocker block(comboBox);
    const QString texts[4] = {allText, remoteText, sharedText, alarmText};
    // All lists are filtered at once, so each label shows its own number of matches. Categories
    // after the first are passed over when they have no records. searchResults serves as scratch
    // space, filled and handed on for one list after the other.
    for (int i = 0; i < 4; ++i) {
        SceneDistinction* list = listAt(i);
        if (!list || (i > 0 && itemsAt(i).isEmpty()))
            continue;
        filterInto(itemsAt(i), text);
        list->setProjectList(searchResults);
        if (i < comboBox->count()) {
            comboBox->setItemText(i, texts[i].arg(searchResults.size()));
            comboBox->setItemData(i, searchResults.size());
        }
        searchResults.clear();
    }
    listStack->setCurrentIndex(kept);
    // The icon changes because the button now does something else: while searching is set,
    // pressing it ends the search.
    searchLine->setSearchIcon(QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/deleteNotify.png"));
    searching = true;
}

// Works as a switch. During a search it ends the search whatever the text is; otherwise a text
// starts one and an empty text brings up the hint.
void HomePage::on_btnSearch_clicked(QString& text)
{
    if (searching) {
        searchLine->setSearchIcon(QStringLiteral(":/Img_Common/Images/General/searchBlack.png"));
        // Dropped before refreshCategories is called, which would otherwise filter the tab it is
        // about to show in full.
        searching = false;
        {
            // Without the block, clearing the line would come back as a text change and enter the
            // search code again.
            const QSignalBlocker block(searchLine);
            searchLine->lineEdit()->clear();
        }
        searchResults.clear();
        refreshCategories();
        return;
    }
    if (!text.isEmpty()) {
        on_Search_TextChange(text);
        return;
    }
    hintPage->showMsg(tr("The scene name can not be empty."), false, 0x10);
    searchLine->lineEdit()->clear();
    searchResults.clear();
}

void HomePage::addSharedScene(quint64 sceneId)
{
    // A repeated report changes nothing. Otherwise the take moves the name from one hash to the
    // other, and the shared ids are ordered anew to give the scene its place by name.
    if (sharedSceneIds.contains(sceneId))
        return;
    remoteSceneIds.removeAll(sceneId);
    sharedNames.insert(sceneId, remoteNames.take(sceneId));
    sharedSceneIds = orderIds(sharedNames);
    rebuildSceneItems(true);
}

// The way back from addSharedScene: the name returns to the remote hash, where the ids have to be
// ordered again to place it.
void HomePage::removeSharedScene(quint64 sceneId)
{
    if (!sharedSceneIds.contains(sceneId))
        return;
    sharedSceneIds.removeAll(sceneId);
    remoteNames.insert(sceneId, sharedNames.take(sceneId));
    remoteSceneIds = orderIds(remoteNames);
    rebuildSceneItems(true);
}

// Status 1 puts a scene under alarm monitoring, any other value ends it. The id is remembered in
// monitoredSceneIds even when no name is known for it yet, so the next refreshRemoteLists can sort
// the scene in.
void HomePage::slot_AlarmStatus(quint64 sceneId, int status)
{
    if (status == 1) {
        if (!monitoredSceneIds.contains(sceneId)) {
            monitoredSceneIds.append(sceneId);
            if (remoteNames.contains(sceneId)) {
                alarmNames.insert(sceneId, remoteNames.take(sceneId));
                remoteSceneIds = orderIds(remoteNames);
            } else if (sharedNames.contains(sceneId)) {
                alarmNames.insert(sceneId, sharedNames.take(sceneId));
                sharedSceneIds = orderIds(sharedNames);
            }
            alarmSceneIds = orderIds(alarmNames);
        }
    } else if (monitoredSceneIds.contains(sceneId)) {
        monitoredSceneIds.removeAll(sceneId);
        const auto users = getSceneUserList(sceneId);
        const QString name = alarmNames.take(sceneId);
        // Where the scene came from is not stored, so the number of its users decides: one user
        // puts it back under remote, two or more under shared.
        if (users.second.size() < 2) {
            remoteNames.insert(sceneId, name);
            remoteSceneIds = orderIds(remoteNames);
        } else {
            sharedNames.insert(sceneId, name);
            sharedSceneIds = orderIds(sharedNames);
        }
        alarmSceneIds = orderIds(alarmNames);
    }
    rebuildSceneItems(true);
}

QString HomePage::accountText() const
{
    QString name = tr("%1").arg(currentUserName());
    // Keeps the title bar narrow: a name of 12 characters stays whole, one of 13 becomes its first
    // 12 and three dots.
    if (name.size() > 12)
        name = name.left(12) + QStringLiteral("...");
    return name;
}

// The %1 is kept in the stored texts and filled with a count at each use.
void HomePage::takeCategoryTexts()
{
    allText = tr("All Scenes: %1");
    remoteText = tr("Remote Scenes: %1");
    sharedText = tr("Shared Scenes: %1");
    alarmText = tr("Alarm Scenes: %1");
}

void HomePage::retranslateUi()
{
    // The categories in the new language, each with the count it shows.
    takeCategoryTexts();
    {
        const QString texts[4] = {allText, remoteText, sharedText, alarmText};
        const QSignalBlocker block(comboBox);
        for (int i = 0; i < comboBox->count() && i < 4; ++i) {
            // An entry without a stored count is the bare one set up before any list was built,
            // and it gets the text without a number.
            const QVariant count = comboBox->itemData(i);
            if (count.isValid())
                comboBox->setItemText(i, texts[i].arg(count.toInt()));
            else if (i == 0)
                comboBox->setItemText(i, tr("All Scenes"));
        }
    }
    navBar->setTitle(tr("Scene"));
    if (!isLocalMode()) {
        navBar->setLeftText(accountText());
        navBar->setRightText(tr("Logout"));
        slot_tabWdgtIndexChanged(comboBox->currentIndex());
    } else {
        navBar->setLeftText(tr("Hello～"));
        navBar->setRightText(tr("Login"));
        const QSignalBlocker block(comboBox);
        if (comboBox->currentIndex() >= 0) {
            // During a search the list holds only the matches, so the count is taken from its
            // model and not from all records.
            const int count = searching ? allListWidget->model()->rowCount() : allItems.size();
            comboBox->setItemText(comboBox->currentIndex(), allText.arg(count));
            comboBox->setItemData(comboBox->currentIndex(), count);
        }
    }
    if (searchLine->lineEdit()->text().trimmed().isEmpty())
        searchLine->setPlaceholderText(tr("Input Scene Name"));
    if (ProjectPage* page = runningPage())
        if (page->managementPage)
            page->managementPage->retranslateUi();
    hintPage->retranslateUi();
}

// --- one scene ----------------------------------------------------------------

void HomePage::showOverlay()
{
    if (!loadingPage)
        loadingPage = new LoadingPage(this);
    loadingPage->raise();
    loadingPage->show();
    // Lets the overlay be painted before the caller blocks. User input is not held back here, so a
    // caller can be entered again from this line and needs its own guard, as openScene has with
    // opening.
    QCoreApplication::processEvents();
}

void HomePage::dropOverlay()
{
    if (loadingPage)
        delete loadingPage.data();
}

// A page is busy while its runState is not 0 or while the scene record shows a transfer in state
// 1. Without a page the answer is no.
bool HomePage::pageBusy() const
{
    ProjectPage* page = runningPage();
    return page && (page->runState != 0 || (scene && scene->transferState == 1));
}

// Changes the ids and names only; the records on screen follow when the caller rebuilds. The
// hashes are asked in turn and the first that knows the id loses it, while an unknown id changes
// nothing.
void HomePage::removeCloudScene(quint64 id)
{
    if (remoteNames.contains(id)) {
        remoteSceneIds.removeAll(id);
        remoteNames.remove(id);
    } else if (sharedNames.contains(id)) {
        sharedSceneIds.removeAll(id);
        sharedNames.remove(id);
    } else if (alarmNames.contains(id)) {
        alarmSceneIds.removeAll(id);
        alarmNames.remove(id);
    }
}

// Builds the page and the record for a key without showing the page; on_runProject shows it, and
// the context menu uses it hidden. On success the page is registered and scene owns the record. On
// failure a message may have been shown, and the former page may already be gone.
bool HomePage::openScene(const QString& key)
{
    // A page that runs or downloads is never replaced under its own wait.
    if (opening || pageBusy())
        return false;
    // Set while this method works, as showOverlay lets clicks through. Each way out has to clear
    // it, or no further scene could be opened.
    opening = true;
    // The page goes before the record, since it was built with a pointer to it.
    if (ProjectPage* old = runningPage()) {
        ProjectPage::setRunningPage(nullptr);
        delete old;
    }
    delete scene;
    scene = nullptr;
    auto* record = new SceneInfo;
    if (key.startsWith(QLatin1String("local_"))) {
        // Six characters of prefix are cut off, so local_Demo gives the folder Demo; the cloud
        // branch cuts seven, and remote_42 gives 42.
        const QString name = key.mid(6);
        const QSettings ini(SceneFolder::projectsDir() + QStringLiteral("Local/") + name + QStringLiteral("/version.ini"),
                            QSettings::IniFormat);
        record->kind = 0;
        record->access = 2;
        record->name = name;
        record->version = ini.value(QStringLiteral("Project Version")).toString();
        record->remark = ini.value(QStringLiteral("Project Remarks")).toString();
        record->description = ini.value(QStringLiteral("Project Describe")).toString();
        record->autoRun = userSettings().value(QStringLiteral("start up project local")).toString() == name ? 1 : 0;
    } else if (key.startsWith(QLatin1String("remote_"))) {
        const quint64 id = key.mid(7).toULongLong();
        showOverlay();
        const QPair<quint8, SceneInfo> reply = getSceneInfo(id);
        QThread::msleep(20);
        dropOverlay();
        // Result 11 is taken as a damaged scene: it is deleted from the account and the list, not
        // merely refused.
        if (reply.first == 11) {
            delete record;
            hintPage->showMsg(tr("The scene is corrupted and it will be deleted from the list."), false, 0x10);
            deleteScene(id);
            remoteSceneIds.removeAll(id);
            remoteNames.remove(id);
            rebuildSceneItems(true);
            opening = false;
            return false;
        }
        // An answer for another scene is dropped without a message; only a failed request is
        // reported to the user.
        if (reply.first != 1 || reply.second.sceneId != id) {
            delete record;
            if (reply.first != 1)
                hintPage->showMsg(
                    tr("Get scene information failed,please check whether the network connection is normal."), false,
                    0x10);
            opening = false;
            return false;
        }
        *record = reply.second;
        // These fields are set after the copy, which replaced the whole record including anything
        // set before.
        record->transferState = 0;
        record->kind = 1;
        const QString copy = SceneFolder::cloudSceneDir(currentUserName(), id, record->name);
        const QSettings ini(copy + QStringLiteral("/version.ini"), QSettings::IniFormat);
        // With no local copy the directory is empty and the path would be /version.ini at the
        // root, so the flag counts only when there is a directory.
        record->createdByRemote = !copy.isEmpty() && ini.value(QStringLiteral("Project isDevice"), false).toBool();
        if (record->createdByRemote) {
            delete record;
            hintPage->showMsg(tr("The scene created by remote programming will be deleted from the list."), false, 0x10);
            deleteScene(id);
            remoteSceneIds.removeAll(id);
            remoteNames.remove(id);
            rebuildSceneItems(false);
            opening = false;
            return false;
        }
        record->autoRun = userSettings().value(remoteKey(), 0).toULongLong() == id ? 1 : 0;
    } else {
        delete record;
        opening = false;
        return false;
    }
    // From here on the record belongs to the page's scene member, and the early returns that
    // delete it are past.
    scene = record;
    auto* page = new ProjectPage(this, scene);
    ProjectPage::setRunningPage(page);
    connectQueued(page, SIGNAL(sendLocalMsg(quint16, QByteArray)), this, SLOT(processLocalMsg(quint16, QByteArray)));
    connectQueued(page, SIGNAL(destroyed()), this, SLOT(on_exitProjectPage()));
    connect(page, &ProjectPage::updateSceneListByTransfer, this, &HomePage::addSharedScene);
    connect(page, &ProjectPage::languageChanged, this, &HomePage::languageChanged);
    connect(page, &ProjectPage::signalAlarmStatus, this, &HomePage::slot_AlarmStatus);
    page->setSceneTable(remoteNames);
    opening = false;
    return true;
}

// Opens the scene and shows its page. It is also started at once when autoRunMark is set, which
// autoRunLocal and autoRunRemote do before they call this; after an ordinary click the user starts
// it on the page.
void HomePage::on_runProject(QString key)
{
    if (!openScene(key) || !scene || !runningPage())
        return;
    ProjectPage* page = runningPage();
    page->show();
    page->raise();
    scene->autoRun = 0;
    if (autoRunMark && page->managementPage)
        page->managementPage->on_btnProjectStatus_clicked();
    sendLocalMsg(4, QByteArray());
}

void HomePage::on_listItem_clicked(QString key)
{
    if (pageBusy())
        return;
    on_runProject(key);
}

void HomePage::startProject(const QString& key)
{
    on_listItem_clicked(key);
}

// The scene is opened before the menu appears, because both actions work through the management
// page of the running page. For a cloud scene this means a request for its data first.
void HomePage::on_listItem_showMenu(QString key)
{
    if (!openScene(key) || !scene || !runningPage())
        return;
    QStringList actions{tr("Run")};
    // Delete is offered for a local scene and for a cloud scene of the current user, but not for a
    // cloud scene owned by someone else.
    if (!(scene->kind == 1 && scene->ownerId != currentUserId()))
        actions << tr("Delete");
    // The menu has no parent, so the former one is deleted here. Its actions belong to this page
    // and survive it.
    if (menu) {
        disconnect(menu, nullptr, this, nullptr);
        delete menu;
    }
    menu = new QMenu;
    connectQueued(menu, SIGNAL(triggered(QAction*)), this, SLOT(on_menuTriggered(QAction*)));
    // Whole-number scale of the screen. A height of 1280 gives 1280 / 568 = 2, hence a 32 px font
    // and an outer margin of 16; a height of 500 gives 0, which is raised to a scale of 1 with a
    // margin of 1.
    const int s = ScreenPara::instance()->screenHeight() / 568;
    const int scale = s > 1 ? s : 1;
    const int margin = s > 1 ? 8 * s : 1;
    menu->setStyleSheet(QStringLiteral("QMenu{background: #3f3f3f; margin: %4px;}QMenu::item{background: #3f3f3f;"
                                       "margin: %2px;margin-right: %3px; color: white; font: %1px \"Microsoft YaHei\";}")
                            .arg(16 * scale)
                            .arg(15 * scale)
                            .arg(36 * scale)
                            .arg(margin));
    // One action per entry for the tab's life: a new set per opening stayed
    // behind on the tab, and the queued slot reads the one it is handed.
    for (const QString& text : actions) {
        // The reference lets a newly made action land in the table. The key is the translated
        // text, so another language gets actions of its own.
        QAction*& action = menuActions[text];
        if (!action)
            action = new QAction(text, this);
        menu->addAction(action);
    }
    menu->popup(QCursor::pos());
}

void HomePage::on_menuTriggered(QAction* action)
{
    // The call is queued after the menu closes, so the page may be gone or running by now and is
    // checked again. The action is recognised by its translated text, which has to match the one
    // used when the menu was filled.
    ProjectPage* page = runningPage();
    if (!action || !page || page->runState != 0 || !page->managementPage)
        return;
    if (action->text() == tr("Run")) {
        showOverlay();
        page->managementPage->on_btnProjectStatus_clicked();
        dropOverlay();
    } else if (action->text() == tr("Delete")) {
        showOverlay();
        page->managementPage->on_btnDeleteProject_clicked();
        dropOverlay();
        // Looked up anew, as the page may have been removed during the deletion.
        if (ProjectPage* still = runningPage())
            still->hide();
    }
}

// Unregistered at once, so no other method picks the page up again, but deleted later:
// endPageWaits may just have ended a wait inside the page, and that call still has to return.
void HomePage::deleteScenePage()
{
    if (ProjectPage* page = runningPage()) {
        ProjectPage::setRunningPage(nullptr);
        page->deleteLater();
    }
}

void HomePage::on_deletePage(QString path, bool delRemote)
{
    if (ProjectPage* page = runningPage())
        page->hide();
    if (!scene)
        return;
    const bool cloud = scene->kind == 1;
    // The server goes first. When it refuses, the method ends here and the local files, the list
    // entry and the record are all still there.
    if (cloud && delRemote) {
        showOverlay();
        const quint8 result = deleteScene(scene->sceneId);
        QThread::msleep(20);
        dropOverlay();
        if (result != 1) {
            hintPage->showMsg(resultCodeText(result), false, 0x10);
            return;
        }
    }
    // Only through the remover, and only the scene's own folder: a cloud
    // copy goes with its id folder; an empty path names nothing.
    bool removed = false;
    if (!path.isEmpty()) {
        const QString target = cloud ? SceneFolder::cloudIdDir(currentUserName(), scene->sceneId)
                                     : SceneFolder::projectsDir() + path;
        removed = !target.isEmpty() && SceneFolder::remove(target);
    }
    // A cloud scene loses its list entry only when it was deleted on the server; removing just the
    // local copy keeps it listed. A local scene loses its entry only when its folder was really
    // removed.
    if (cloud && delRemote) {
        removeCloudScene(scene->sceneId);
        rebuildSceneItems(true);
    } else if (removed && !cloud) {
        localSceneNames.removeAll(scene->name);
        localRemarks.remove(scene->name);
        rebuildSceneItems(true);
        QSettings settings = userSettings();
        // Otherwise the next start would look for a scene that no longer exists.
        if (settings.value(QStringLiteral("start up project local")).toString() == scene->name) {
            settings.setValue(QStringLiteral("start up project local"), QString());
            SettingsWriter::commit(settings);
        }
    }
    deleteScenePage();
    delete scene;
    scene = nullptr;
}

// Ends whatever the page may be waiting for: the loop of its hint panel, the open editor and the
// LAN dialog. To be called while the page is still registered, since it is found through
// runningPage.
void HomePage::endPageWaits()
{
    ProjectPage* page = runningPage();
    if (!page || !page->managementPage)
        return;
    if (HintMsgPage* panel = page->managementPage->hintPanel()) {
        panel->hide();
        panel->quitLoop();
    }
    // Closing the editor ends the management page's wait for it.
    if (QWidget* editor = page->managementPage->detailsPage())
        editor->deleteLater();
    page->managementPage->closeLanSendDialog();
}

// Leaves the current page. The waits inside it are ended before it is removed, and the hint's own
// loop is released last, also when there is no page.
void HomePage::on_exitPage()
{
    ProjectPage* page = runningPage();
    if (!page) {
        hintPage->quitLoop();
        return;
    }
    if (page->runState != 0)
        page->on_slotManagePage();
    if (page->managementPage) {
        endPageWaits();
        // A transfer still works with the page, so the page is not deleted yet. State 2 replaces
        // state 1, and the timer looks every 50 ms until the state is back at 0.
        if (scene && scene->transferState == 1) {
            scene->transferState = 2;
            exitWaitTimer->start(50);
            return;
        }
    }
    deleteScenePage();
    hintPage->quitLoop();
}

void HomePage::slot_checkDelSceneCycly()
{
    // Without a record there is nothing left to wait for, so the page is removed then too.
    if (scene && scene->transferState != 0)
        return;
    exitWaitTimer->stop();
    deleteScenePage();
    hintPage->quitLoop();
}

void HomePage::on_exitProjectPage()
{
    // The pointer is cleared by the page itself; a newer page stays.
}

void HomePage::on_btnAddProject_clicked()
{
    sendLocalMsg(4, QByteArray());
    if (!addPage) {
        auto* page = new AddProjectPage(this);
        connectQueued(page, SIGNAL(sendLocalMsg(quint16, QByteArray)), this, SLOT(processLocalMsg(quint16, QByteArray)));
        connectQueued(page, SIGNAL(destroyed()), this, SLOT(on_exitAddPage()));
        addPage = page;
    }
    addPage->raise();
    addPage->show();
}

void HomePage::on_exitAddPage()
{
    sendLocalMsg(3, QByteArray());
    addPage = nullptr;
}

// Receives the messages of the scene page and the add page. Only code 27 is handled here, with its
// first byte choosing the action; any other code is passed on unchanged.
void HomePage::processLocalMsg(quint16 cmdCode, QByteArray ba)
{
    if (cmdCode != 27) {
        sendLocalMsg(cmdCode, ba);
        return;
    }
    if (ba.isEmpty())
        return;
    switch (quint8(ba.at(0))) {
    case 0:
        if (addPage) {
            if (addPage->isVisible())
                sendLocalMsg(3, QByteArray());
            addPage->hide();
            addPage->deleteLater();
            // Cleared at once, as deleteLater leaves the page alive for a while and a new press on
            // the add button must not bring it back.
            addPage = nullptr;
            loadLocalScenes();
        }
        break;
    // Both values delete the scene; 2 also deletes it on the server. The path is read before
    // on_deletePage unregisters the page.
    case 1:
    case 2: {
        ProjectPage* page = runningPage();
        on_deletePage(page ? page->relativeScenePath : QString(), quint8(ba.at(0)) == 2);
        autoRunMark = false;
        sendLocalMsg(3, QByteArray());
        break;
    }
    case 4:
        on_exitPage();
        autoRunMark = false;
        sendLocalMsg(3, QByteArray());
        break;
    case 6:
        // A scene arrived over the LAN while the add scene page is open.
        loadLocalScenes();
        break;
    case 5:
        // One byte for the action and eight for the id, lowest byte first: 2A 01 followed by six
        // zeros gives 0x012A, which is 298. A shorter message is ignored.
        if (ba.size() >= 9) {
            quint64 id = 0;
            for (int i = 0; i < 8; ++i)
                id |= quint64(quint8(ba.at(1 + i))) << (8 * i);
            remoteSceneIds.removeAll(id);
            remoteNames.remove(id);
            rebuildSceneItems(false);
        }
        break;
    default:
        break;
    }
}

// Runs the local start-up scene once. autoRunMark is set before on_runProject, which reads it to
// decide whether to start the scene, and it also keeps a second automatic start away until the
// page is left.
void HomePage::autoRunLocal()
{
    if (autoRunMark)
        return;
    QSettings settings = userSettings();
    const QString name = settings.value(QStringLiteral("start up project local"), QString()).toString();
    if (!name.isEmpty()) {
        if (!SceneFolder::localSceneDir(name).isEmpty() && QFileInfo::exists(SceneFolder::localSceneDir(name))) {
            autoRunMark = true;
            on_runProject(QStringLiteral("local_") + name);
            return;
        }
        // The saved scene has no folder any more, so the entry is cleared instead of being tried
        // at each start.
        settings.setValue(QStringLiteral("start up project local"), QString());
        SettingsWriter::commit(settings);
    }
    sendLocalMsg(3, QByteArray());
}

void HomePage::autoRunRemote()
{
    if (autoRunMark)
        return;
    if (isLocalMode()) {
        sendLocalMsg(3, QByteArray());
        return;
    }
    QSettings settings = userSettings();
    const quint64 id = settings.value(remoteKey(), 0).toULongLong();
    const bool rpAutoRun = settings.value(QStringLiteral("RpAutoRun"), 0).toInt() == 1;
    // The id is looked for in all three hashes, so refreshRemoteLists must have filled them first.
    // An id in none of them is taken as gone and is forgotten below.
    if (id != 0 && (remoteNames.contains(id) || sharedNames.contains(id) || alarmNames.contains(id))) {
        autoRunMark = true;
        on_runProject(QStringLiteral("remote_%1").arg(id));
        return;
    }
    if (id != 0) {
        settings.setValue(remoteKey(), 0);
        SettingsWriter::commit(settings);
    }
    sendLocalMsg(3, QByteArray());
    if (rpAutoRun)
        sendLocalMsg(29, QByteArray());
}

// Counts logouts within a window that opens with the first and is not extended by later ones. With
// a limit of 3, say, the fourth logout inside the window starts the block. That logout is still
// carried out, as the caller counts before it logs out; the block meets the next one.
void HomePage::countLogout()
{
    if (logoutTimes >= MaxLogoutsPerWindow) {
        logoutTimes = 0;
        logoutBlocked = true;
        blockStart = QTime::currentTime();
        logoutLimit.set(true, blockStart);
        emit logoutStatusChange(true, blockStart);
        blockTimer->start(LogoutWindowMs);
        windowTimer->stop();
        return;
    }
    if (logoutTimes == 0)
        windowTimer->start(LogoutWindowMs);
    ++logoutTimes;
}

void HomePage::on_btnLoginInOut_clicked()
{
    // The question below runs its own event loop, in which the button can be pressed again; the
    // flag keeps a second dialog from opening.
    if (loginBusy)
        return;
    loginBusy = true;
    if (isLocalMode()) {
        sendLocalMsg(5, QByteArray());
    } else if (logoutBlocked) {
        HintMsgPage::information(this, LogoutLimit::text(logoutLimit.remaining()));
    } else {
        QPointer<HomePage> self(this);
        const int answer = HintMsgPage::question(this, tr("Logout?"));
        // The page may have been destroyed while the question was open. No member may be touched
        // then, not even loginBusy.
        if (!self)
            return;
        // The mode is asked again, because a logout from elsewhere may have happened while the
        // question was open.
        if (answer == HintMsgPage::Ok && !isLocalMode()) {
            countLogout();
            userLogout(currentUserId());
            enterLocalMode();
            sendLocalMsg(11, QByteArray());
        }
    }
    loginBusy = false;
}

// Rebuilds the page for the mode that now applies. The old records go first, then the lists per
// category are made or removed, the search is reset, and the names are loaded last, when the
// widgets fit the mode.
void HomePage::on_loginModeChange()
{
    qDeleteAll(allItems);
    allItems.clear();
    localItems.clear();
    remoteItems.clear();
    sharedItems.clear();
    alarmItems.clear();
    allListWidget->setProjectList({});
    delete menu;
    menu = nullptr;
    showOverlay();
    if (!isLocalMode()) {
        navBar->widenLeftButton();
        navBar->setLeftText(accountText());
        navBar->setRightText(tr("Logout"));
        // Made at the first login and kept until logout. The positions 1 to 3 have to agree with
        // listAt.
        if (!remoteListWidget) {
            remoteListWidget = makeList();
            sharedListWidget = makeList();
            alarmListWidget = makeList();
            listStack->insertWidget(1, remoteListWidget);
            listStack->insertWidget(2, sharedListWidget);
            listStack->insertWidget(3, alarmListWidget);
        }
    } else {
        remoteNames.clear();
        alarmNames.clear();
        sharedNames.clear();
        remoteSceneIds.clear();
        sharedSceneIds.clear();
        alarmSceneIds.clear();
        if (ProjectPage* page = runningPage()) {
            if (page->runState != 0)
                page->on_slotManagePage();
            // The waits are ended while the page can still be found; after deleteScenePage this
            // call would do nothing.
            endPageWaits();
            deleteScenePage();
        }
        hintPage->quitLoop();
        if (addPage)
            addPage->hide();
        for (SceneDistinction* l : {remoteListWidget, sharedListWidget, alarmListWidget})
            delete l;
        // A deleted widget leaves the stack by itself, but the pointers have to be cleared: listAt
        // and refreshCategories tell from them that there is only one category.
        remoteListWidget = sharedListWidget = alarmListWidget = nullptr;
        const QSignalBlocker block(comboBox);
        comboBox->clear();
        comboBox->addItem(tr("All Scenes"));
        if (listStack->indexOf(allListWidget) < 0)
            listStack->insertWidget(0, allListWidget);
        navBar->setLeftText(tr("Hello～"));
        navBar->setRightText(tr("Login"));
    }
    {
        const QSignalBlocker block(searchLine);
        searchLine->lineEdit()->clear();
    }
    // Reset before the lists are loaded, or the rebuild would filter them by a search that has
    // just been cleared.
    searching = false;
    searchLine->setPlaceholderText(tr("Input Scene Name"));
    // A completed refresh has rebuilt the records already, and autoRunRemote can look up its id.
    // In local mode the refresh returns false and the rebuild is done here; clearing autoRunMark
    // allows an automatic start after the next login.
    if (refreshRemoteLists()) {
        autoRunRemote();
    } else if (isLocalMode()) {
        rebuildSceneItems(false);
        allListWidget->scrollToTop();
        autoRunMark = false;
    }
    dropOverlay();
    emit initLoginHomePage();
}

void HomePage::on_np_sceneAccessInfoChanged(quint64 sceneId, quint16 notifyType, quint8)
{
    // This type changes the lists as a whole, so they are fetched again. The two types let through
    // below take a single scene away, with its page, its local copy and its entry.
    if (notifyType == 0x1C12) {
        refreshRemoteLists();
        return;
    }
    if (notifyType != 0x1C13 && notifyType != 0x1C14)
        return;
    // If the scene is the open one, its page is left before its folder is removed.
    if (scene && scene->kind == 1 && scene->sceneId == sceneId) {
        on_exitPage();
        sendLocalMsg(3, QByteArray());
    }
    if (sceneId != 0) {
        const QString copy = SceneFolder::cloudIdDir(currentUserName(), sceneId);
        if (!copy.isEmpty())
            SceneFolder::remove(copy);
    }
    removeCloudScene(sceneId);
    rebuildSceneItems(true);
}

void HomePage::stopSceneOfDeviceshaveRemoved(QList<quint64>)
{
    emit stopAlarmSuc(true);
}

// Notes that the scene was on screen with a runtime window, so that rerunProject may start it
// again. Without such a window nothing is noted and the later call does nothing.
void HomePage::prepareReconnect()
{
    ProjectPage* page = runningPage();
    if (page && page->runtimeWindow()) {
        page->on_slotManagePage();
        reconnectPending = true;
        qDebug() << "try to reconnect";
    }
}

void HomePage::rerunProject()
{
    if (!reconnectPending)
        return;
    ProjectPage* page = runningPage();
    if (page && page->managementPage) {
        page->managementPage->clickRun();
        qDebug() << "reconnect";
    }
    // Cleared even when the page is gone, so an old request cannot start a scene opened later.
    reconnectPending = false;
}

void HomePage::showStopSoundButton()
{
    ProjectPage* page = runningPage();
    if (!page)
        return;
    const int s = ScreenPara::instance()->screenHeight() / 568;
    QPixmap pixmap(QStringLiteral(":/Img_DevicePage/Images/DevicePage/stopOfflineAdByRun.png"));
    // A ratio below 1 enlarges the picture: a scale of 2 gives 1.6 / 2 = 0.8, so 80 pixels are
    // drawn 100 wide. At a scale of 1 or less the picture keeps its size.
    pixmap.setDevicePixelRatio(s > 1 ? 1.6 / s : 1.0);
    page->showStopSoundIcon(pixmap);
    // Calling this twice would otherwise leave two connections, and one press would send the
    // signal twice. The handler also disconnects itself, so each showing of the button answers one
    // press.
    disconnect(stopAudioConnection);
    stopAudioConnection = connect(page, &ProjectPage::stopAudio, this, [this]() {
        disconnect(stopAudioConnection);
        emit stopDevOfflineAudio();
    });
}
