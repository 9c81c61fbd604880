#include "FlowerFileWidget.h"

#include "BoundedStream.h"
#include "FMCProgressDlg.h"
#include "FileRWThread.h"
#include "FileTableWidget.h"
#include "KmFileCopier.h"
#include "KmFiles.h"
#include "KnittingMachine.h"

#include <QDataStream>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

FlowerFileWidget::FlowerFileWidget(int widgetMode, QWidget *parent) : B_KMWidget(parent), mode(widgetMode)
{
    switch (mode) {
    case 0:
        folder = kmStorageCardDir();
        cardMode = true;
        curPath = kmStorageCardPath();
        otherPath = kmWorkFilePath();
        fileTypes = kmFileTypes();
        break;
    case 1:
    case 2:
        folder = kmWorkFileDir();
        curPath = kmWorkFilePath();
        otherPath = kmStorageCardPath();
        fileTypes = mode == 1 ? kmFileTypes() : QStringList{QStringLiteral("cnt")};
        break;
    default:
        break;
    }
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << QStringLiteral("fileType") << QVariant(QStringLiteral("cnt"));
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    table = new FileTableWidget(this);
    setupTable();
    layout->addWidget(table);
    if (cardMode)
        buildNoCardPanel();
    if (parent && parent->inherits("KnittingMachine"))
        host = static_cast<KnittingMachine *>(parent);
    setCopySource(QString(), QString(), QStringList());
}

FlowerFileWidget::~FlowerFileWidget()
{
    delete progressDlg;
    progressDlg = nullptr;
    if (copyThread) {
        copyThread->stopCopy();
        copyThread->wait();
        delete copyThread;
        copyThread = nullptr;
    }
}

void FlowerFileWidget::setupTable()
{
    table->setupColumns();
    table->setDir(folder);
    table->sortByColumn(0, Qt::AscendingOrder);
    connect(table, &FileTableWidget::signal_doubleClicked, this, &FlowerFileWidget::slot_doubleClicked);
}

void FlowerFileWidget::buildNoCardPanel()
{
    if (noCardPanel)
        return;
    noCardPanel = new QWidget(this);
    auto *v = new QVBoxLayout(noCardPanel);
    auto *label = new QLabel(tr("No storage card exist!\n") + tr("Please insert storage card and try again."),
                             noCardPanel);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    auto *refreshButton = new QPushButton(tr("Refresh"), noCardPanel);
    connect(refreshButton, &QPushButton::clicked, this, &FlowerFileWidget::slot_refreshBtn);
    v->addWidget(refreshButton);
    noCardPanel->hide();
    layout()->addWidget(noCardPanel);
}

void FlowerFileWidget::setCopySource(const QString &dir, const QString &name, const QStringList &types)
{
    clipDir = withSlash(dir);
    clipName = name;
    clipTypes = types;
}

void FlowerFileWidget::startCardWatch()
{
    if (!cardTimer) {
        cardTimer = new QTimer(this);
        connect(cardTimer, &QTimer::timeout, this, &FlowerFileWidget::slot_timeout_checkUSB);
        cardPresent = QDir(kmStorageCardPath()).exists();
    }
    if (!cardTimer->isActive())
        cardTimer->start(100);
}

void FlowerFileWidget::setDisplay(bool on)
{
    if (on) {
        if (cardMode)
            startCardWatch();
        refresh();
    } else {
        if (cardMode && cardTimer && cardTimer->isActive())
            cardTimer->stop();
        table->clearTable();
    }
}

void FlowerFileWidget::refresh()
{
    if (cardMode) {
        if (!QDir(kmStorageCardPath()).exists()) {
            table->hide();
            if (noCardPanel)
                noCardPanel->show();
            return;
        }
        table->show();
        if (noCardPanel)
            noCardPanel->hide();
    }
    refreshList();
}

void FlowerFileWidget::refreshList()
{
    if (mode == 2)
        table->listFiles(fileTypes);
    else
        table->listFlowers();
}

void FlowerFileWidget::slot_doubleClicked(int)
{
    doubleClick();
}

void FlowerFileWidget::slot_refreshBtn()
{
    refresh();
}

void FlowerFileWidget::slot_timeout_checkUSB()
{
    const bool present = QDir(kmStorageCardPath()).exists();
    if (present != cardPresent) {
        cardPresent = present;
        refresh();
    }
    if (cardPresent && table->rowCount() == 0)
        refresh();
}

bool FlowerFileWidget::hasCurrentRow() const
{
    const int row = table->currentRow();
    return row >= 0 && row < table->rowCount() && table->item(row, 0);
}

QString FlowerFileWidget::currentName() const
{
    return hasCurrentRow() ? table->item(table->currentRow(), 0)->text() : QString();
}

bool FlowerFileWidget::deleteFile()
{
    if (table->rowCount() == 0 || !folder || !hasCurrentRow())
        return false;
    const QString name = currentName();
    QStringList filters;
    for (const QString &type : qAsConst(fileTypes))
        filters << QStringLiteral("%1.%2").arg(name, type);
    for (const QString &file : folder->entryList(filters, QDir::Files, QDir::Unsorted))
        folder->remove(file);
    return true;
}

bool FlowerFileWidget::emptyFile()
{
    if (table->rowCount() == 0 || !folder)
        return false;
    QStringList filters;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString name = table->item(r, 0) ? table->item(r, 0)->text() : QString();
        for (const QString &type : qAsConst(fileTypes))
            filters << QStringLiteral("%1.%2").arg(name, type);
    }
    for (const QString &file : folder->entryList(filters, QDir::Files, QDir::Unsorted))
        folder->remove(file);
    return true;
}

bool FlowerFileWidget::copyFile()
{
    if (copying || !hasCurrentRow())
        return false;
    table->setCurrentChosenRow(table->currentRow());
    setCopySource(QDir(curPath).absolutePath(), currentName(), table->selectedTypes());
    table->markRow(Qt::darkGreen);
    return true;
}

bool FlowerFileWidget::pasteFile()
{
    if (!hasCurrentRow())
        return false;
    const QString name = currentName();
    table->setCurrentChosenRow(table->currentRow());
    const QString srcBase = clipDir + clipName;
    const QString dstBase = curPath + name;
    if (clipTypes.isEmpty())
        return false;
    for (const QString &type : qAsConst(clipTypes)) {
        const QString src = QStringLiteral("%1.%2").arg(srcBase, type);
        const QString dst = QStringLiteral("%1.%2").arg(dstBase, type);
        if (QFileInfo(src).absoluteFilePath() == QFileInfo(dst).absoluteFilePath() || !QFile::exists(src))
            return false;
        if (KmFileCopier::replaceFile(src, dst) != KmFileCopier::Copied)
            return false;
    }
    refreshList();
    setCopySource(QString(), QString(), QStringList());
    table->markRow(Qt::green);
    return true;
}

bool FlowerFileWidget::exportFile()
{
    if (!hasCurrentRow())
        return false;
    const QString name = currentName();
    table->setCurrentChosenRow(table->currentRow());
    const QString srcBase = curPath + name;
    const QString dstBase = withSlash(QDir(otherPath).absolutePath()) + name;
    const QStringList types = table->selectedTypes();
    if (types.isEmpty())
        return false;
    for (const QString &type : types) {
        const QString src = QStringLiteral("%1.%2").arg(srcBase, type);
        const QString dst = QStringLiteral("%1.%2").arg(dstBase, type);
        if (src == dst || !QFile::exists(src))
            return false;
        if (KmFileCopier::replaceFile(src, dst) != KmFileCopier::Copied)
            return false;
    }
    table->markRow(Qt::green);
    return true;
}

bool FlowerFileWidget::sendFile(int tagId, int fileNameTagId)
{
    if (tagId < 0 || !hasCurrentRow())
        return false;
    table->setCurrentChosenRow(table->currentRow());
    const QString name = currentName();
    const QString base = curPath + name;
    for (const QString &type : table->selectedTypes()) {
        if (!QFile::exists(QStringLiteral("%1.%2").arg(base, type)))
            return false;
    }
    if (fileNameTagId > 0)
        kmWriteTag(fileNameTagId, name);
    return true;
}

bool FlowerFileWidget::addToActFile(int tagId)
{
    if (tagId < 0 || !hasCurrentRow())
        return false;
    table->setCurrentChosenRow(table->currentRow());
    const QStringList types = table->selectedTypes();
    if (types.isEmpty() || types.first().compare(QLatin1String("act"), Qt::CaseInsensitive) != 0)
        return false;
    QFile file(QStringLiteral("%1.%2").arg(curPath + currentName(), types.first()));
    if (!file.exists() || !file.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    bool ok = false;
    const quint32 value = kmReadTag(tagId).toString().toUInt(&ok, 10);
    if (!ok)
        return false;
    auto word = [](const QByteArray &b) {
        return quint32(uchar(b[0])) | quint32(uchar(b[1])) << 8 | quint32(uchar(b[2])) << 16
               | quint32(uchar(b[3])) << 24;
    };
    if (!file.seek(0))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return false;
    const qint64 start = qint64(qint32(word(head))) + 4;
    const qint64 size = file.size();
    for (qint64 p = start; p >= 0 && p + 4 <= size; p += 4) {
        if (!file.seek(p))
            return false;
        const QByteArray entry = file.read(4);
        if (entry.size() < 4 || word(entry) == value)
            return false;
    }
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return file.write(bytes) == 4 && file.flush();
}

QString FlowerFileWidget::selectedFile(bool withPath)
{
    if (!hasCurrentRow())
        return QString();
    table->setCurrentChosenRow(table->currentRow());
    const QStringList types = table->selectedTypes();
    if (types.isEmpty())
        return QString();
    const QString name = currentName();
    if (!withPath)
        return name;
    return QStringLiteral("%1%2").arg(curPath, name) + QStringLiteral(".%1").arg(types.first());
}

bool FlowerFileWidget::changeWorkspace(int workspace)
{
    if (workspace == 0) {
        folder = kmWorkFileDir();
        cardMode = false;
        curPath = kmWorkFilePath();
        otherPath = kmStorageCardPath();
    } else if (workspace == 1) {
        folder = kmStorageCardDir();
        cardMode = true;
        curPath = kmStorageCardPath();
        otherPath = kmWorkFilePath();
    }
    table->setDir(folder);
    if (cardMode) {
        buildNoCardPanel();
        startCardWatch();
    } else {
        if (cardTimer && cardTimer->isActive())
            cardTimer->stop();
        table->show();
        if (noCardPanel)
            noCardPanel->hide();
    }
    refresh();
    return true;
}

void FlowerFileWidget::setWidgetData(const QByteArray &blob)
{
    data = blob;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_5_12);
    // The item's settings come with the scene, and the widget writes only
    // texts: a damaged count, or a value of another kind, ends the reading.
    while (!in.atEnd()) {
        QString key;
        QVariant value;
        if (!BoundedStream::read(in, key) || !BoundedStream::read(in, value, {QMetaType::QString}))
            break;
        if (key != QLatin1String("fileType"))
            continue;
        const QString text = value.toString();
        if (!text.isEmpty() && text != QLatin1String("mis")) {
            fileTypes = text.split(QLatin1Char(','));
            refreshList();
        }
    }
}

void FlowerFileWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        p_stopCopyFile(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FlowerFileWidget::doubleClick()
{
    if (copying || !hasCurrentRow())
        return false;
    copyName = currentName();
    startCopy();
    return true;
}

void FlowerFileWidget::collectCopyFiles()
{
    copyQueue.clear();
    if (!folder)
        return;
    for (const QString &entry :
         folder->entryList({QStringLiteral("%1.*").arg(copyName)}, QDir::Files, QDir::Name)) {
        const QString ext = entry.mid(copyName.size() + 1);
        if (fileTypes.contains(ext, Qt::CaseInsensitive))
            copyQueue << entry;
    }
}

void FlowerFileWidget::startCopy()
{
    copying = true;
    collectCopyFiles();
    if (!progressDlg) {
        progressDlg = new FMCProgressDlg(true, this);
        connect(progressDlg, &FMCProgressDlg::signal_cancel, this, [this] { p_stopCopyFile(); });
    }
    if (!progressTimer) {
        progressTimer = new QTimer(this);
        progressTimer->setInterval(200);
        connect(progressTimer, &QTimer::timeout, this, &FlowerFileWidget::slot_timeout_updateProgressBar);
    }
    if (!copyThread) {
        copyThread = new FileRWThread(this);
        connect(copyThread, &QThread::finished, this, &FlowerFileWidget::slot_copyNextFile);
    } else {
        copyThread->reset();
    }
    table->setSelectionMode(QAbstractItemView::NoSelection);
    progressDlg->resize(int(width() * 0.67), int(height() * 0.33));
    const QWidget *frame = host ? static_cast<QWidget *>(host) : this;
    const QRect f = frame->frameGeometry();
    const QPoint origin = frame->isWindow() ? f.topLeft() : frame->mapToGlobal(QPoint(0, 0));
    const int x = qMax(0, origin.x() + (f.width() - progressDlg->frameGeometry().width()) / 2);
    const int y = qMax(0, origin.y() + (f.height() - progressDlg->frameGeometry().height()) / 2);
    progressDlg->move(x, y);
    progressDlg->show();
    p_copyNextFile();
}

void FlowerFileWidget::p_copyNextFile()
{
    if (!copying)
        return;
    if (copyQueue.isEmpty()) {
        p_stopCopyFile(true);
        return;
    }
    if (progressTimer->isActive())
        progressTimer->stop();
    const QString file = copyQueue.takeFirst();
    const QString src = curPath + file;
    const QString dst = otherPath + file;
    progressDlg->setText(tr("Copying %1 file...").arg(file.mid(copyName.size() + 1).toUpper()));
    progressDlg->setMinimum(0);
    progressDlg->setMaximum(int(QFileInfo(src).size()));
    progressDlg->setValue(0);
    copyThread->startCopy(src, dst);
    progressTimer->start(200);
}

void FlowerFileWidget::slot_timeout_updateProgressBar()
{
    if (copyThread && copyThread->isRunning()) {
        progressDlg->setValue(int(copyThread->copiedBytes()));
        progressDlg->repaint();
    }
}

void FlowerFileWidget::slot_copyNextFile()
{
    if (!copying)
        return;
    if (copyThread->result() < 0) {
        p_stopCopyFile(false);
        return;
    }
    progressDlg->setValue(int(copyThread->copiedBytes()));
    progressDlg->repaint();
    QTimer::singleShot(200, this, &FlowerFileWidget::p_copyNextFile);
}

void FlowerFileWidget::p_stopCopyFile(bool isAllFinish)
{
    if (copyThread && copyThread->isRunning())
        copyThread->stopCopy();
    if (progressTimer)
        progressTimer->stop();
    if (progressDlg)
        progressDlg->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    kmWriteTag(statusTagId(), isAllFinish ? 4 : 12);
    copying = false;
}
