#include "FileTableWidget.h"

#include "KmFiles.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

enum Column { NameColumn = 0, SizeColumn, DateColumn, FlowerSizeColumn, TypeColumn, ColumnCount };

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *typeItem(const QStringList &types)
{
    auto *item = new QTableWidgetItem;
    item->setData(Qt::EditRole, types);
    return item;
}

} // namespace

FileTableWidget::FileTableWidget(QWidget *parent) : QTableWidget(parent) {}

void FileTableWidget::setupColumns()
{
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels({tr("Name"), tr("Size"), tr("Date time"), tr("Flower size"), tr("Type")});
    setColumnHidden(TypeColumn, true);
    applyTableStyle();
}

void FileTableWidget::applyTableStyle()
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    QPalette p = palette();
    p.setBrush(QPalette::Active, QPalette::HighlightedText, QBrush(Qt::red));
    p.setBrush(QPalette::Active, QPalette::Highlight, QBrush(Qt::cyan));
    setPalette(p);
    verticalHeader()->setVisible(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    connect(this, &QTableWidget::itemClicked, this, &FileTableWidget::slot_itemClicked, Qt::UniqueConnection);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &FileTableWidget::slot_sectionClicked,
            Qt::UniqueConnection);
}

void FileTableWidget::slot_itemClicked(QTableWidgetItem *item)
{
    if (item)
        curRow = item->row();
}

void FileTableWidget::slot_sectionClicked(int)
{
    curRow = currentRow();
}

void FileTableWidget::appendRow(const QString &name, const QFileInfo &info)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, NameColumn, textItem(name));
    setItem(row, SizeColumn, textItem(QString::number(info.size())));
    setItem(row, DateColumn, textItem(info.lastModified().toString(QStringLiteral("yy-MM-dd hh:mm:ss"))));
}

bool FileTableWidget::listFlowers()
{
    clearTable();
    if (!dir || !dir->exists())
        return false;
    setColumnHidden(FlowerSizeColumn, false);
    setColumnHidden(TypeColumn, true);
    setSortingEnabled(false);
    const QFileInfoList cntList = dir->entryInfoList({QStringLiteral("*.cnt")}, QDir::Files, QDir::Name);
    QFileInfoList patList = dir->entryInfoList({QStringLiteral("*.pat")}, QDir::Files, QDir::Name);
    for (const QFileInfo &cnt : cntList) {
        const QString base = cnt.fileName().left(cnt.fileName().size() - 4);
        int pair = -1;
        for (int i = 0; i < patList.size(); ++i) {
            const QString pat = patList.at(i).fileName();
            if (pat.left(pat.size() - 4) == base) {
                pair = i;
                break;
            }
        }
        if (pair < 0)
            continue;
        appendRow(base, cnt);
        const int row = rowCount() - 1;
        qint16 width = 0;
        qint16 height = 0;
        const QString size = readFlowerSize(patList.at(pair).fileName(), width, height)
                                 ? QStringLiteral("[%1 x %2]").arg(width).arg(height)
                                 : QStringLiteral("[Unknow]");
        setItem(row, FlowerSizeColumn, textItem(size));
        QStringList types;
        for (const QString &entry : dir->entryList({base + QStringLiteral(".*")}, QDir::Files, QDir::Type))
            types << entry.mid(base.size() + 1);
        setItem(row, TypeColumn, typeItem(types));
        patList.removeAt(pair);
    }
    finishListing();
    return true;
}

bool FileTableWidget::listFiles(const QStringList &types)
{
    setColumnHidden(FlowerSizeColumn, true);
    setColumnHidden(TypeColumn, false);
    clearTable();
    if (!dir || !dir->exists())
        return false;
    setSortingEnabled(false);
    const int cut = types.size() == 1 ? types.first().size() + 1 : 0;
    QStringList filters;
    for (const QString &type : types)
        filters << QStringLiteral("*.%1").arg(type);
    qDebug().noquote() << dir->absolutePath();
    const QFileInfoList files = filters.isEmpty() ? QFileInfoList()
                                                  : dir->entryInfoList(filters, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        appendRow(name.left(name.size() - cut), file);
        if (cut > 0)
            setItem(rowCount() - 1, TypeColumn, typeItem({name.right(cut - 1)}));
    }
    finishListing();
    return true;
}

void FileTableWidget::finishListing()
{
    resizeColumnsToContents();
    resizeRowsToContents();
    setFocus(Qt::OtherFocusReason);
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    setSortingEnabled(true);
    if (rowCount() == 0) {
        curRow = -1;
    } else {
        curRow = qBound(0, curRow, rowCount() - 1);
        selectRow(curRow);
    }
    markedItem = nullptr;
}

bool FileTableWidget::readFlowerSize(const QString &fileName, qint16 &first, qint16 &second) const
{
    if (!dir || !dir->exists())
        return false;
    QFile file(dir->filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    first = qint16(quint16(b[0] | b[1] << 8));
    second = qint16(quint16(b[2] | b[3] << 8));
    return true;
}

void FileTableWidget::markRow(Qt::GlobalColor colour)
{
    if (curRow < 0 || curRow >= rowCount())
        return;
    setSortingEnabled(false);
    const int prev = markedItem ? markedItem->row() : -1;
    auto paint = [this](int row, const QBrush &brush) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *cell = item(row, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(row, c, cell);
            }
            cell->setData(Qt::BackgroundRole, brush);
        }
    };
    if (prev != curRow && prev >= 0 && prev < rowCount())
        paint(prev, QBrush(Qt::transparent));
    paint(curRow, QBrush(colour));
    setSortingEnabled(true);
    markedItem = item(curRow, NameColumn);
}

void FileTableWidget::clearTable()
{
    markedItem = nullptr;
    clearContents();
    setRowCount(0);
}

QStringList FileTableWidget::selectedTypes() const
{
    const QTableWidgetItem *cell = item(curRow, TypeColumn);
    if (!cell)
        return {};
    return cell->data(Qt::EditRole).toStringList();
}

void FileTableWidget::markCurWorkFlower()
{
    const QString name = readCurWorkFlower();
    const QList<QTableWidgetItem *> found = findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    for (QTableWidgetItem *cell : found) {
        if (cell->column() != NameColumn)
            continue;
        const int kept = curRow;
        curRow = cell->row();
        markRow(Qt::green);
        curRow = kept;
        return;
    }
}

void FileTableWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (currentRow() >= 0) {
            curRow = currentRow();
            emit signal_doubleClicked(curRow);
            event->accept();
            return;
        }
    } else if (key >= Qt::Key_F1 && key < Qt::Key_F1 + columnCount() && rowCount() > 1) {
        const int column = key - Qt::Key_F1;
        if (!isColumnHidden(column)) {
            const Qt::SortOrder order = horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                            ? Qt::DescendingOrder
                                            : Qt::AscendingOrder;
            sortByColumn(column, order);
            curRow = currentRow();
        }
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
    curRow = currentRow();
}
