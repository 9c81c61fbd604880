#include "AddProjectPage.h"

#include "FileLocations.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "LanTransferProtocol.h"
#include "NavigationBar.h"
#include "SceneFileCheck.h"
#include "SceneFolder.h"
#include "SettingsWriter.h"
#include "UdpTransferManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
AddProjectPage::Chooser g_chooser;

QString defaultChooser(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QSettings userSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

const char* const RuntimeFiles[] = {"runtime.ini", "runtime.rcc", "runtime.db"};

QStringList localSceneFolders()
{
    return QDir(SceneFolder::projectsDir() + QStringLiteral("Local")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}
}

QHostAddress AddProjectPage::receiveAddress = QHostAddress(QHostAddress::AnyIPv4);
quint16 AddProjectPage::receivePort = LanTransfer::ReceiverPort;

void AddProjectPage::setChooser(const Chooser& chooser)
{
    g_chooser = chooser;
}

void AddProjectPage::resetChooser()
{
    g_chooser = Chooser();
}

AddProjectPage::AddProjectPage(QWidget* parent) : BasePage(parent, 2, true)
{
    hintPage = new HintMsgPage(this, 0x110);
    hintPage->hide();
    navBar = new NavigationBar(this);
    navBar->setTitle(tr("Add Scene"));
    navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(navBar, &NavigationBar::leftClicked, this, &AddProjectPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(navBar);
    setTitleBarLayout(titleLayout);

    const int h = pageHeight();
    QFont f = font();
    f.setPixelSize(qMax(1, h * 15 / 568));
    btnAddLocal = new GroupButton(this);
    btnAddLocal->setFixedSize(pageWidth(), int(h * 0.1));
    btnAddLocal->setIconPixmap(QPixmap(QStringLiteral(":/Img_HomePage/Images/HomePage/addProject.png")));
    btnAddLocal->setTitle(tr("Select scene file(the compiled file)"));
    btnAddLocal->setRightIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/selectDelete.png")));
    btnAddLocal->setFont(f);
    connect(btnAddLocal, &QPushButton::clicked, this, &AddProjectPage::on_btnAddLocal_clicked);
    btnTransLocal = new GroupButton(this);
    btnTransLocal->setFixedSize(pageWidth(), int(h * 0.0775));
    btnTransLocal->setTitle(tr("Allow to receive files"));
    btnTransLocal->setRightText(QString());
    btnTransLocal->setSwitchChecked(false);
    // The row's only control: without its switch LAN reception cannot start.
    btnTransLocal->switchButton->show();
    btnTransLocal->setFont(f);
    connect(btnTransLocal, &GroupButton::switchStatusChanged, this, &AddProjectPage::on_btnTransLocal_clicked);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(btnAddLocal);
    layout->addWidget(btnTransLocal);
    setContentLayout(layout);
}

void AddProjectPage::on_btnPrePage_clicked()
{
    sendLocalMsg(27, QByteArray(1, '\0'));
}

void AddProjectPage::on_btnAddLocal_clicked()
{
    QSettings settings = userSettings();
    const QString addingPath = settings.value(QStringLiteral("adding path"), QString()).toString();
    const Chooser choose = g_chooser ? g_chooser : Chooser(defaultChooser);
    const QString chosen = choose(this, tr("Add Local Scene"), FileLocations::chooserStart(addingPath),
                                  tr("scene file(*.hmidb)"));
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString source = slash < 0 ? QString() : chosen.left(slash);
    if (chosen.isEmpty() || source.isEmpty() || !QFileInfo(source).isDir())
        return;
    for (const char* f : RuntimeFiles) {
        if (!QFileInfo(source + QLatin1Char('/') + QLatin1String(f)).isFile()) {
            hintPage->exec(tr("The project file is incomplete. Please recompile it and try it again."), false, 0x10);
            return;
        }
    }
    const QString localDir = SceneFolder::projectsDir() + QStringLiteral("Local");
    QDir().mkpath(localDir);
    QString name = QFileInfo(source).fileName();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (name.size() > MaxNameLength) {
        hintPage->exec(tr("The project folder name is too long. Please make sure it is within 32 characters."), false,
                       0x10);
        return;
    }
    QPointer<AddProjectPage> self(this);
    hintPage->setInputValidator(QStringLiteral("[^/\\\\:*?\"<>|]{0,32}"), tr("any character but / \\ : * ? \" < > |"));
    auto dotted = [](const QString& n) { return n.startsWith(QLatin1Char('.')) || n.endsWith(QLatin1Char('.')); };
    // A name that is no single folder name is asked for again too.
    auto taken = [&](const QString& n) {
        const QString dir = SceneFolder::localSceneDir(n);
        return dir.isEmpty() || QFileInfo::exists(dir);
    };
    while (dotted(name) || taken(name)) {
        QCoreApplication::processEvents();
        hintPage->presetText = name;
        const QString text =
            dotted(name) ? tr("The scene name cannot begin with or end with \".\" . Please modify the file name.")
                         : tr("The scene(%1) already exists. Please modify the file name.").arg(name);
        const int answer = hintPage->exec(text, false, 0x1);
        if (!self)
            return;
        if (answer != HintMsgPage::Ok) {
            hintPage->setInputValidator(QString());
            return;
        }
        name = hintPage->inputLine()->text();
    }
    hintPage->setInputValidator(QString());

    // Every step is checked; a scene that did not arrive whole leaves no
    // half-made folder behind.
    const QString target = SceneFolder::localSceneDir(name);
    bool ok = QDir().mkdir(target);
    const bool made = ok;
    for (const char* f : RuntimeFiles) {
        if (!ok)
            break;
        const QString from = source + QLatin1Char('/') + QLatin1String(f);
        const QString to = target + QLatin1Char('/') + QLatin1String(f);
        // A scene file is no larger, however it comes: such a scene is refused.
        ok = QFileInfo(from).size() <= SceneFileCheck::MaxFileBytes && QFile::copy(from, to)
             && QFileInfo(to).size() == QFileInfo(from).size() && QFileInfo(to).size() <= SceneFileCheck::MaxFileBytes;
    }
    if (!ok) {
        if (made)
            SceneFolder::remove(target);
        QCoreApplication::processEvents();
        hintPage->exec(tr("Failed to save scene."), false, 0x10);
        return;
    }
    const QString parent = QFileInfo(source).absolutePath();
    // Only the folder the next choice starts in: a disk that refuses it
    // keeps the settings file whole, and the scene is added all the same,
    // but the user is told the folder was not kept.
    const bool kept = parent == addingPath
                      || SettingsWriter::change(settings, {{QStringLiteral("adding path"), parent}});
    QCoreApplication::processEvents();
    hintPage->exec(kept ? tr("Add scene successfully.")
                        : tr("Add scene successfully, but the folder it came from could not be saved for the next choice."),
                   false, 0x10);
    if (!self)
        return;
    on_btnPrePage_clicked();
}

void AddProjectPage::on_btnTransLocal_clicked(bool open)
{
    if (!open) {
        if (transfer)
            transfer->deleteLater();
        transfer = nullptr;
        return;
    }
    QDir().mkpath(SceneFolder::projectsDir() + QStringLiteral("Local"));
    knownScenes = localSceneFolders();
    transfer = new UdpTransferManager(this, receiveAddress, receivePort);
    if (transfer->serverPort() == 0) {
        hintPage->exec(tr("The port is in use. Please do not start multiple local transfer at the same time."), false,
                       0x10);
        btnTransLocal->setSwitchChecked(false);
        if (transfer)
            transfer->deleteLater();
        transfer = nullptr;
        return;
    }
    connect(transfer.data(), &UdpTransferManager::signal_downloadFinish, this, &AddProjectPage::on_transFinish);
    connect(transfer.data(), &UdpTransferManager::signal_downloadTimeout, this, &AddProjectPage::on_transFinish);
}

void AddProjectPage::on_transFinish()
{
    const QStringList now = localSceneFolders();
    QStringList arrived;
    for (const QString& f : now)
        if (!knownScenes.contains(f))
            arrived << f;
    knownScenes = now;
    if (arrived.isEmpty())
        return;
    // The scene tab behind the page lists it now, not when the page closes.
    sendLocalMsg(27, QByteArray(1, '\x06'));
    hintPage->showMsg(tr("Received the scene %1. It is listed among the local scenes.")
                          .arg(arrived.join(QStringLiteral(", "))),
                      false, 0x10);
}

UdpTransferManager* AddProjectPage::receiver() const
{
    return transfer.data();
}
