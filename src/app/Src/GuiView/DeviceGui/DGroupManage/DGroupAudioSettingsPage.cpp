#include "DGroupAudioSettingsPage.h"

#include "FileLocations.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "SettingsWriter.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
QSettings clientSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

int scaled(int base)
{
    return base * 640 / 568;
}

QString rowSheet()
{
    return QStringLiteral("font: %1px \"Microsoft YaHei\"; border: none;"
                          " border-bottom: 1px solid #e4e4e4;")
        .arg(scaled(14));
}

QString chooseSheet(bool enabled)
{
    return QStringLiteral("border: none; border-radius: 3px; color: %1; font: %2px \"Microsoft YaHei\";")
        .arg(enabled ? QStringLiteral("#0090ff") : QStringLiteral("#9e9e9e"))
        .arg(scaled(15));
}
} // namespace

DGroupAudioSettingsPage::DGroupAudioSettingsPage(quint64 groupId, QWidget* parent)
    : BasePage(parent, 2, true), m_groupId(groupId)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupAudioSettingsPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    auto* container = new QWidget(this);
    auto* column = new QVBoxLayout(container);
    m_label = new QLabel(container);
    m_label->setStyleSheet(rowSheet());
    m_switch = new QRadioButton(container);
    m_switch->setStyleSheet(rowSheet());
    m_path = new QLineEdit(container);
    m_choose = new QPushButton(container);
    auto* row = new QHBoxLayout;
    row->addWidget(m_path, 6);
    row->addWidget(m_choose, 1);
    column->addWidget(m_label);
    column->addWidget(m_switch);
    column->addLayout(row);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(10, 10, 10, 0);
    content->setSpacing(0);
    content->addWidget(container);
    content->addStretch();
    setContentLayout(content);

    retranslateUi();
    loadSettings();
    connect(m_switch, &QRadioButton::toggled, this, &DGroupAudioSettingsPage::on_switch_toggled);
    connect(m_choose, &QPushButton::clicked, this, &DGroupAudioSettingsPage::on_btnChoose_clicked);
}

QString DGroupAudioSettingsPage::enabledKey(quint64 groupId)
{
    return QStringLiteral("%1dvcOffAudioEn").arg(groupId);
}

QString DGroupAudioSettingsPage::fileKey(quint64 groupId)
{
    return QStringLiteral("%1dvcOffAudioFile").arg(groupId);
}

bool DGroupAudioSettingsPage::isAudioEnabled(quint64 groupId)
{
    return clientSettings().value(enabledKey(groupId)).toString() == QLatin1String("yes");
}

QString DGroupAudioSettingsPage::audioFile(quint64 groupId)
{
    return clientSettings().value(fileKey(groupId)).toString();
}

void DGroupAudioSettingsPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Device Offline Audio Function Settings"));
    m_label->setText(tr("Device Offline Audio Function Settings"));
    m_switch->setText(tr("Turn on audio function"));
    m_choose->setText(tr("..."));
}

void DGroupAudioSettingsPage::loadSettings()
{
    const bool on = isAudioEnabled(m_groupId);
    m_switch->blockSignals(true);
    m_switch->setChecked(on);
    m_switch->blockSignals(false);
    m_path->setText(audioFile(m_groupId));
    applyEnabled(on);
}

void DGroupAudioSettingsPage::applyEnabled(bool on)
{
    m_path->setEnabled(on);
    m_choose->setEnabled(on);
    m_choose->setStyleSheet(chooseSheet(on));
}

void DGroupAudioSettingsPage::on_switch_toggled(bool on)
{
    QSettings settings = clientSettings();
    SettingsWriter::change(settings, {{enabledKey(m_groupId), on ? QStringLiteral("yes") : QStringLiteral("no")}});
    applyEnabled(on);
}

void DGroupAudioSettingsPage::on_btnChoose_clicked(bool)
{
    QFileDialog dialog(this);
    dialog.setWindowTitle(tr("Select Audio File"));
    dialog.setNameFilter(QStringLiteral("*.mp3"));
    dialog.setViewMode(QFileDialog::Detail);
    const QString stored = audioFile(m_groupId);
    dialog.setDirectory(FileLocations::chooserStart(stored.isEmpty() ? QString() : QFileInfo(stored).absolutePath()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    m_path->setText(chosen.first());
    QSettings settings = clientSettings();
    SettingsWriter::change(settings, {{fileKey(m_groupId), chosen.first()}});
}

void DGroupAudioSettingsPage::on_btnPrePage_clicked()
{
    showMainTabBar();
    hide();
}
