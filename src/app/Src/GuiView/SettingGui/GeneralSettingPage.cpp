#include "GeneralSettingPage.h"

#include "AutoStart.h"
#include "FileLocations.h"
#include "NavigationBar.h"
#include "SettingsWriter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QSettings userSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

QString storedText(const char* key)
{
    return userSettings().value(QLatin1String(key)).toString();
}

void store(const char* key, const char* value)
{
    QSettings s(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    SettingsWriter::change(s, {{QLatin1String(key), QLatin1String(value)}});
}

QString choiceSheet(int H)
{
    return QStringLiteral("font: %1px \"Microsoft YaHei\"; border-style:solid; border-width:0px; "
                          "border-bottom-width:1px; border-color:#e4e4e4;")
        .arg(14 * H / 568);
}
}

GeneralSettingPage::GeneralSettingPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    initUi();
    retranslateUi();
    m_timer = new QTimer(this);
    m_timer->setInterval(5000);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(on_updateSettings()));
    m_timer->start();
}

void GeneralSettingPage::initUi()
{
    const int H = refHeight();
    const int W = refWidth();
    const QString sheet = choiceSheet(H);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    auto section = [&](QWidget* box) {
        auto* label = new QLabel(box);
        label->setStyleSheet(sheet);
        m_sections << label;
        return label;
    };
    auto choice = [&](auto* button) {
        button->setStyleSheet(sheet);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };

    // Each section in its own container, so its radio buttons exclude only each other.
    auto* closeBox = new QWidget(this);
    auto* closeLayout = new QVBoxLayout(closeBox);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(section(closeBox));
    m_tray = choice(new QRadioButton(closeBox));
    m_quit = choice(new QRadioButton(closeBox));
    closeLayout->addWidget(m_tray);
    closeLayout->addWidget(m_quit);
    connect(m_tray, SIGNAL(toggled(bool)), this, SLOT(on_closeStateChanged(bool)));
    connect(m_quit, SIGNAL(toggled(bool)), this, SLOT(on_closeStateChanged(bool)));

    auto* askBox = new QWidget(this);
    auto* askLayout = new QVBoxLayout(askBox);
    askLayout->setContentsMargins(0, 0, 0, 0);
    askLayout->addWidget(section(askBox));
    m_ask = choice(new QRadioButton(askBox));
    m_noAsk = choice(new QRadioButton(askBox));
    askLayout->addWidget(m_ask);
    askLayout->addWidget(m_noAsk);
    connect(m_ask, SIGNAL(toggled(bool)), this, SLOT(on_askStateChanged(bool)));
    connect(m_noAsk, SIGNAL(toggled(bool)), this, SLOT(on_askStateChanged(bool)));

    auto* audioBox = new QWidget(this);
    auto* audioLayout = new QVBoxLayout(audioBox);
    audioLayout->setContentsMargins(0, 0, 0, 0);
    audioLayout->addWidget(section(audioBox));
    m_audioSwitch = choice(new QCheckBox(audioBox));
    m_audioSwitch->setStyleSheet(sheet
                                 + QStringLiteral(" QCheckBox::indicator:checked{image:url(:/Img_Common/Images/General/switchON.png);}"
                                                  " QCheckBox::indicator:unchecked{image:url(:/Img_Common/Images/General/switchOFF.png);}"));
    audioLayout->addWidget(m_audioSwitch);
    auto* pathRow = new QHBoxLayout;
    m_audioPath = new QLineEdit(audioBox);
    m_choose = new QPushButton(audioBox);
    m_choose->setText(QStringLiteral("..."));
    m_choose->setEnabled(false);
    pathRow->addWidget(m_audioPath, 6);
    pathRow->addWidget(m_choose, 1);
    audioLayout->addLayout(pathRow);

    auto* runBox = new QWidget(this);
    auto* runLayout = new QVBoxLayout(runBox);
    runLayout->setContentsMargins(0, 0, 0, 0);
    runLayout->addWidget(section(runBox));
    m_autoRun = choice(new QCheckBox(runBox));
    runLayout->addWidget(m_autoRun);
    connect(m_autoRun, SIGNAL(stateChanged(int)), this, SLOT(on_setAutoStart(int)));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(10, 10, 10, 0);
    content->setSpacing(int(0.05 * W));
    content->addWidget(closeBox);
    content->addWidget(askBox);
    content->addWidget(audioBox);
    content->addWidget(runBox);
    content->addStretch();
    setContentLayout(content);

    // An obsolete key of earlier versions.
    userSettings().remove(QStringLiteral("run_orvo_ofFT"));
    loadSettings();
    connect(m_audioSwitch, SIGNAL(toggled(bool)), this, SLOT(onAudioAlarmToggled(bool)));
    connect(m_choose, SIGNAL(clicked()), this, SLOT(chooseAudioFile()));
}

void GeneralSettingPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("General Settings"));
    m_sections.at(0)->setText(tr("Close Window"));
    m_tray->setText(tr("Minimize to taskbar, do not quit."));
    m_quit->setText(tr("Quit"));
    m_sections.at(1)->setText(tr("Quit"));
    m_ask->setText(tr("Ask before quit."));
    m_noAsk->setText(tr("Quit without asking."));
    m_sections.at(2)->setText(tr("Scene Discrete Alarm Monitoring Settings"));
    m_audioSwitch->setText(tr("Turn on audio alarm function"));
    m_sections.at(3)->setText(tr("Auto Run Setting"));
    m_autoRun->setText(tr("Auto run with windows"));
}

void GeneralSettingPage::loadSettings()
{
    // Set through the ordinary setters: every change found passes the
    // handlers and is stored again, so the shown defaults get stored.
    const bool tray = storedText("showInTrayOrQuit") == QLatin1String("tray");
    m_tray->setChecked(tray);
    m_quit->setChecked(!tray);
    const bool noAsk = storedText("askWhenQuit") == QLatin1String("no");
    m_noAsk->setChecked(noAsk);
    m_ask->setChecked(!noAsk);
    const bool audio = storedText("startAlarmAudio") == QLatin1String("yes");
    m_audioSwitch->setChecked(audio);
    m_choose->setEnabled(audio);
    m_audioPath->setText(storedText("alarmAudio"));
    m_autoRun->setChecked(AutoStart::isRegistered(AutoStart::programPath()));
    m_audioPath->setEnabled(m_audioSwitch->isChecked());
    m_choose->setEnabled(m_audioSwitch->isChecked());
    styleChooseButton();
}

void GeneralSettingPage::styleChooseButton()
{
    const int px = 15 * refHeight() / 568;
    m_choose->setStyleSheet(QStringLiteral("color:%1; border-radius:3px; font: %2px \"Microsoft YaHei\";")
                                .arg(m_choose->isEnabled() ? QStringLiteral("#0090ff") : QStringLiteral("#9e9e9e"))
                                .arg(px));
}

void GeneralSettingPage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}

void GeneralSettingPage::on_closeStateChanged(bool)
{
    if (m_tray->isChecked()) {
        m_quit->setChecked(false);
        store("showInTrayOrQuit", "tray");
    } else {
        m_quit->setChecked(true);
        store("showInTrayOrQuit", "quit");
    }
}

void GeneralSettingPage::on_askStateChanged(bool)
{
    if (m_ask->isChecked()) {
        m_noAsk->setChecked(false);
        store("askWhenQuit", "yes");
    } else {
        m_noAsk->setChecked(true);
        store("askWhenQuit", "no");
    }
}

void GeneralSettingPage::onAudioAlarmToggled(bool on)
{
    m_choose->setEnabled(on);
    m_audioPath->setEnabled(on);
    store("startAlarmAudio", on ? "yes" : "no");
    styleChooseButton();
}

void GeneralSettingPage::chooseAudioFile()
{
    const QString stored = storedText("alarmAudio");
    const QString folder = FileLocations::chooserStart(stored.isEmpty() ? QString() : QFileInfo(stored).absolutePath());
    QFileDialog dialog(this, tr("Select Audio File"), folder);
    dialog.setNameFilter(QStringLiteral("*.mp3"));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    m_audioPath->setText(file);
    QSettings s(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    SettingsWriter::change(s, {{QStringLiteral("alarmAudio"), file}});
}

void GeneralSettingPage::on_setAutoStart(int)
{
    // A failed write is not reported; the next reload shows the real state.
    if (m_autoRun->isChecked())
        AutoStart::registerProgram(AutoStart::programPath());
    else
        AutoStart::unregister();
}

void GeneralSettingPage::on_updateSettings()
{
    loadSettings();
}
