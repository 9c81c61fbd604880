#include "ImportManage.h"

#include "GCodeUtils.h"
#include "HmiDirModel.h"
#include "MessageBox.h"
#include "WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

ImportManage::ImportManage(const QString &folder, QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(tr("Hmi"), this));
    m_usbLabel = new QLabel(tr("Usb"), this);
    m_usbLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row1->addWidget(m_usbLabel);
    layout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    m_hmiList = new QListView(this);
    m_usbList = new QListView(this);
    auto *buttons = new QVBoxLayout;
    auto *toUsb = new QPushButton(tr(">>"), this);
    auto *toHmi = new QPushButton(tr("<<"), this);
    auto *delHmi = new QPushButton(tr(">Del"), this);
    auto *delUsb = new QPushButton(tr("Del<"), this);
    for (QPushButton *b : {toUsb, toHmi, delHmi, delUsb}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        buttons->addWidget(b);
    }
    row2->addWidget(m_hmiList);
    row2->addLayout(buttons);
    row2->addWidget(m_usbList);
    layout->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    m_statusLabel = new QLabel(this);
    auto *quit = new QPushButton(tr("Quit"), this);
    quit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row3->addWidget(m_statusLabel);
    row3->addWidget(quit);
    layout->addLayout(row3);

    m_hmiModel = new HmiDirModel(this);
    m_usbModel = new HmiDirModel(this);
    m_hmiList->setModel(m_hmiModel);
    m_usbList->setModel(m_usbModel);

    m_hmiDir = cncFolderPath();
    m_usbDir = folder;
    m_usbLabel->setText(m_usbDir);

    setWindowFlags(windowFlags() & ~Qt::WindowTitleHint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(toUsb, &QPushButton::clicked, this, &ImportManage::slot_copyFromHmiToUsb);
    connect(toHmi, &QPushButton::clicked, this, &ImportManage::slot_copyFromUsbToHmi);
    connect(delHmi, &QPushButton::clicked, this, &ImportManage::slot_deleteFromHmi);
    connect(delUsb, &QPushButton::clicked, this, &ImportManage::slot_deleteFromUsb);
    connect(quit, &QPushButton::clicked, this, &ImportManage::slot_quit);
}

qint64 ImportManage::usedSpace() const
{
    qint64 used = 0;
    for (const QFileInfo &info : QDir(m_hmiDir).entryInfoList(QDir::Files))
        used += info.size();
    return used;
}

void ImportManage::refresh()
{
    const qint64 used = usedSpace();
    m_usbModel->refresh(m_usbModel->index(m_usbDir));
    m_hmiModel->refresh(m_hmiModel->index(m_hmiDir));
    m_usbList->reset();
    m_usbList->setRootIndex(m_usbModel->index(m_usbDir));
    m_hmiList->reset();
    m_hmiList->setRootIndex(m_hmiModel->index(m_hmiDir));
    // More used than the capacity leaves nothing, not a wrapped number.
    const qint64 left = qMax<qint64>(0, Capacity - used);
    QString status = tr("Used Space ") + QString::number(used >> 20) + QStringLiteral("M.") + tr("Left Space ")
        + QString::number(left >> 20) + QStringLiteral("M.");
    if (!m_usbFound)
        status += tr(" Usb not found!");
    m_statusLabel->setText(status);
}

bool ImportManage::selectFile(bool hmiSide, const QString &name)
{
    QListView *list = hmiSide ? m_hmiList : m_usbList;
    HmiDirModel *model = hmiSide ? m_hmiModel : m_usbModel;
    const QModelIndex index = model->index((hmiSide ? m_hmiDir : m_usbDir) + QLatin1Char('/') + name);
    if (!index.isValid())
        return false;
    list->setCurrentIndex(index);
    return true;
}

QString ImportManage::currentFile(bool hmiSide) const
{
    const QListView *list = hmiSide ? m_hmiList : m_usbList;
    const HmiDirModel *model = hmiSide ? m_hmiModel : m_usbModel;
    const QModelIndex index = list->currentIndex();
    if (!index.isValid())
        return QString();
    const QString path = model->filePath(index);
    if (path.isEmpty() || !path.contains(hmiSide ? m_hmiDir : m_usbDir, Qt::CaseInsensitive))
        return QString();
    return model->fileName(index);
}

void ImportManage::showProcessing()
{
    m_statusLabel->setText(tr("Processing..."));
    repaint();
}

int ImportManage::copyFile(const QString &fromDir, const QString &fromName, const QString &toDir, const QString &toName)
{
    showProcessing();
    return QFile::copy(fromDir + QLatin1Char('/') + fromName, toDir + QLatin1Char('/') + toName) ? 0 : 1;
}

int ImportManage::removeFile(const QString &dir, const QString &name)
{
    showProcessing();
    return QFile::remove(dir + QLatin1Char('/') + name) ? 0 : 1;
}

int ImportManage::coverFile(const QString &fromDir, const QString &name, const QString &toDir)
{
    showProcessing();
    QFile source(fromDir + QLatin1Char('/') + name);
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    // The name as the target side lists it, which may differ in case.
    QString targetName = name;
    for (const QString &entry : QDir(toDir).entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            targetName = entry;
            break;
        }
    }
    QSaveFile target(toDir + QLatin1Char('/') + targetName);
    if (!target.open(QIODevice::WriteOnly))
        return 1;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && !source.atEnd()) {
            target.cancelWriting();
            break;
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            break;
        }
    }
    if (source.error() != QFileDevice::NoError)
        target.cancelWriting();
    return WholeFileWriter::commit(target) ? 0 : 1;
}

void ImportManage::slot_copyFromHmiToUsb()
{
    const QString title = tr("Copy to Usb");
    const QString name = currentFile(true);
    if (name.isEmpty()) {
        MessageBox::showCritical(this, title, tr("No file Selected!"));
    } else if (!QFileInfo::exists(m_usbDir)) {
        MessageBox::showCritical(this, title, tr("Usb not found!"));
    } else if (QDir(m_usbDir).entryList().contains(name, Qt::CaseInsensitive)) {
        const auto answer = MessageBox::ask(this, title, name + tr(" existed in Usb,\n do you want to cover it?"),
                                            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes && coverFile(m_hmiDir, name, m_usbDir) != 0)
            MessageBox::showCritical(this, title, tr("Copy file failed!"));
    } else if (copyFile(m_hmiDir, name, m_usbDir, name) != 0) {
        MessageBox::showCritical(this, title, tr("Copy file failed!"));
    }
    refresh();
}

void ImportManage::slot_copyFromUsbToHmi()
{
    const QString title = tr("Copy to Hmi");
    const QString name = currentFile(false);
    auto spaceRefused = [this, &title](int check) {
        if (check == 0)
            return false;
        MessageBox::showCritical(this, title,
                                 check == 1   ? tr("Font file can not be a Dir!")
                                 : check == 2 ? tr("Not enough Space!")
                                              : tr("Unexpected error!"));
        return true;
    };
    if (name.isEmpty()) {
        MessageBox::showCritical(this, title, tr("No file Selected."));
    } else if (!QFileInfo::exists(m_usbDir)) {
        MessageBox::showCritical(this, title, tr("Usb not found."));
    } else if (QDir(m_hmiDir).entryList().contains(name, Qt::CaseInsensitive)) {
        const auto answer = MessageBox::ask(this, title, name + tr(" existed in Hmi,\n do you want to cover it?"),
                                            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes && !spaceRefused(checkCopyToHmi(name, true))
            && coverFile(m_usbDir, name, m_hmiDir) != 0)
            MessageBox::showCritical(this, title, tr("Copy file failed!"));
    } else if (!spaceRefused(checkCopyToHmi(name, false)) && copyFile(m_usbDir, name, m_hmiDir, name) != 0) {
        MessageBox::showCritical(this, title, tr("Copy file failed!"));
    }
    refresh();
}

int ImportManage::checkCopyToHmi(const QString &name, bool covering)
{
    const QFileInfo source(m_usbDir + QLatin1Char('/') + name);
    if (source.isDir())
        return 1;
    qint64 used = usedSpace();
    if (covering) {
        QString targetName = name;
        for (const QString &entry : QDir(m_hmiDir).entryList(QDir::Files)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                targetName = entry;
        }
        const QFileInfo target(m_hmiDir + QLatin1Char('/') + targetName);
        if (!target.exists() || target.size() > used)
            return 3;
        used -= target.size();
    }
    return source.size() + used <= Capacity ? 0 : 2;
}

void ImportManage::deleteFrom(bool hmiSide)
{
    const QString title = hmiSide ? tr("Hmi Delete") : tr("Usb Delete");
    const QString name = currentFile(hmiSide);
    if (name.isEmpty()) {
        MessageBox::showCritical(this, title, tr("No file Selected."));
        refresh();
        return;
    }
    const auto answer = MessageBox::ask(this, title, tr("Are you sure to delete ") + name + QStringLiteral("?"),
                                        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (removeFile(hmiSide ? m_hmiDir : m_usbDir, name) != 0)
        MessageBox::showCritical(this, title, tr("Can't delete this file."));
    refresh();
}

void ImportManage::slot_deleteFromHmi()
{
    deleteFrom(true);
}

void ImportManage::slot_deleteFromUsb()
{
    deleteFrom(false);
}

void ImportManage::slot_quit()
{
    reject();
}

void ImportManage::slot_checkUSB() {}

bool ImportManage::checkUsb()
{
    m_usbFound = false;
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (mounts.exists() && mounts.open(QIODevice::ReadOnly))
        m_usbFound = mounts.readAll().contains("/tmp/storageUsb");
    return m_usbFound;
}
