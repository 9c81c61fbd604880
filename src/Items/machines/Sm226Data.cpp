#include "Sm226Data.h"

#include "BoundedStream.h"
#include "CncFolder.h"
#include "TransferTag.h"
#include "WholeFileWriter.h"

#include <QDataStream>
#include <QFile>
#include <QPair>
#include <QSet>

#include <cstring>

namespace {

const QDataStream::Version streamVersion = QDataStream::Qt_5_12;
const char *const names[] = {"N", "X1", "X2", "Y", "Yf", "D", "W", "F", "T", "J", "L"};

SpringRow emptyRow()
{
    return SpringRow() << -1 << -1 << -1 << -1 << -1 << -1 << -1 << -1 << -1 << -1 << -1;
}

qint32 cell(const SpringRow &row, int col)
{
    return col >= 0 && col < row.size() ? row.at(col) : -1;
}

void setRowCell(SpringRow &row, int col, qint32 value)
{
    while (row.size() <= col)
        row << -1;
    row[col] = value;
}

qint32 lastValueAbove(const QList<SpringRow> &rows, int row, int col)
{
    for (int r = row - 1; r >= 0; --r)
        if (cell(rows.at(r), col) != -1)
            return cell(rows.at(r), col);
    return 0;
}

void putFloat(char *at, qint32 v)
{
    const float f = float(double(v) / 100.0);
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    at[0] = char(bits >> 24);
    at[1] = char(bits >> 16);
    at[2] = char(bits >> 8);
    at[3] = char(bits);
}

void put16(char *at, qint32 v)
{
    at[0] = char(v >> 8);
    at[1] = char(v);
}

} // namespace

Sm226Data::Sm226Data(QObject *parent)
    : QObject(parent)
{
}

QString Sm226Data::columnName(int col)
{
    return col >= 0 && col < ColumnCount ? QString::fromLatin1(names[col]) : QString();
}

int Sm226Data::columnIndex(const QString &name)
{
    for (int i = 0; i < ColumnCount; ++i)
        if (name == QLatin1String(names[i]))
            return i;
    return -1;
}

bool Sm226Data::insertRows(int position, int count)
{
    if (m_rows.size() + count > MaxRows)
        return false;
    position = qBound(0, position, m_rows.size());
    for (int i = 0; i < count; ++i)
        m_rows.insert(position, emptyRow());
    renumber();
    return true;
}

void Sm226Data::removeRow(int index)
{
    if (index >= 0 && index < m_rows.size()) {
        m_rows.removeAt(index);
        renumber();
    }
}

SpringRow *Sm226Data::rowAt(int index)
{
    if (index < 0)
        return nullptr;
    if (index >= m_rows.size())
        insertRows(m_rows.size(), index - m_rows.size() + 1);
    return index < m_rows.size() ? &m_rows[index] : nullptr;
}

qint32 Sm226Data::cellValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return -1;
    return cell(m_rows.at(row), column);
}

bool Sm226Data::isValidIndex(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column > 0 && column < ColumnCount;
}

void Sm226Data::setCurrentIndex(int row, int column)
{
    if (isValidIndex(row, column)) {
        if (row != m_currentRow || column != m_currentColumn) {
            m_currentRow = row;
            m_currentColumn = column;
            emit indexChanged();
        }
    } else if (row < 0) {
        m_currentRow = -1;
        m_currentColumn = -1;
    }
}

bool Sm226Data::setCell(int row, int column, qint32 value)
{
    if (!isValidIndex(row, column) || !isValueAllowed(columnName(column), value))
        return false;
    setRowCell(m_rows[row], column, value);
    return true;
}

bool Sm226Data::isValueAllowed(const QString &name, qint32 v) const
{
    const int col = columnIndex(name);
    if (col <= N)
        return true;
    // -1 is the empty mark: storing it would erase the cell.
    if (v == -1)
        return false;
    // Single precision against the exact bounds: 999.90 lies just above 999.9.
    const double f = double(float(double(v) / 100.0));
    const qint32 w = v / 100;
    switch (col) {
    case X1:
    case X2:
        return -360.0 <= f && f <= 360.0;
    case Y:
        return -1000000.0 <= f && f <= 1000000.0;
    case Yf:
        return -999.9 <= f && f <= 999.9;
    case D:
        return -5 <= w && w <= 5;
    case W:
        return w == 0 || w == 1;
    case F:
        return 1 <= w && w <= 300;
    case T:
    case L:
        return 0 <= w && w <= 99;
    case J:
        return w == 1 || w == 9;
    default:
        return true;
    }
}

void Sm226Data::clearCell(int row, int column)
{
    if (isValidIndex(row, column))
        setRowCell(m_rows[row], column, -1);
}

bool Sm226Data::copyRowCells(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || from == to || to < 0)
        return false;
    if (to >= m_rows.size()) {
        while (m_rows.size() <= to)
            m_rows << emptyRow();
        renumber();
    }
    const SpringRow source = m_rows.at(from);
    for (int c = 1; c < ColumnCount; ++c)
        setRowCell(m_rows[to], c, cell(source, c));
    return true;
}

void Sm226Data::renumber()
{
    for (int i = 0; i < m_rows.size(); ++i)
        setRowCell(m_rows[i], N, i + 1);
}

bool Sm226Data::isRowEmpty(const SpringRow &row)
{
    for (int c = 1; c < row.size(); ++c)
        if (row.at(c) != -1)
            return false;
    return true;
}

bool Sm226Data::isRowEmpty(int row) const
{
    return row < 0 || row >= m_rows.size() || isRowEmpty(m_rows.at(row));
}

void Sm226Data::hideColumn(const QString &name)
{
    const int c = columnIndex(name);
    if (c >= 0)
        m_hidden << c;
}

void Sm226Data::showColumn(const QString &name)
{
    const int c = columnIndex(name);
    if (c >= 0)
        m_hidden.removeAll(c);
}

void Sm226Data::showAllColumns()
{
    m_hidden.clear();
}

void Sm226Data::clearRows()
{
    m_rows.clear();
}

QVariantList Sm226Data::dataTransferTags() const
{
    QVariantList list;
    for (int id : m_tags)
        list << id;
    return list;
}

void Sm226Data::setDataTransferTags(const QVariantList &ids)
{
    while (m_tags.size() < ids.size())
        m_tags << -1;
    // A given -1 empties its slot: the chunk must not go to the old tag.
    for (int i = 0; i < ids.size(); ++i)
        m_tags[i] = ids.at(i).toInt();
}

// ---- files ----------------------------------------------------------------

int Sm226Data::save(int number)
{
    QString path;
    if (number >= 0)
        path = CncFolder::programPath(QString::number(number));
    else if (!m_currentFile.isEmpty())
        path = m_currentFile;
    else
        path = CncFolder::programPath(QString::number(CncFolder::nextFreeNumber()));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << qint32(0) << qint32(m_rows.size());
    bool content = false;
    for (const SpringRow &r : qAsConst(m_rows)) {
        QByteArray pairs;
        QDataStream ps(&pairs, QIODevice::WriteOnly);
        ps.setVersion(streamVersion);
        for (int c = 0; c < ColumnCount; ++c)
            if (cell(r, c) != -1)
                ps << columnName(c) << cell(r, c);
        out << pairs;
        content = content || !isRowEmpty(r);
    }
    // A write the disk refuses keeps the old program and is no save.
    if (!WholeFileWriter::write(path, bytes))
        return -1;
    m_currentFile = path;
    return content ? 1 : 0;
}

int Sm226Data::remove(int number)
{
    const QString path = CncFolder::programPath(QString::number(number));
    QFile file(path);
    if (!file.exists())
        return 0;
    if (!file.remove())
        return -1;
    return path == m_currentFile ? 2 : 1;
}

void Sm226Data::open(const QString &name)
{
    if (!CncFolder::isProgramName(name))
        return;
    const QString path = CncFolder::programPath(name);
    QByteArray bytes;
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    m_currentFile = path;
    clearRows();
    if (bytes.isEmpty()) {
        insertRows(0, 1);
        return;
    }
    m_currentRow = 0;
    m_currentColumn = 1;
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    qint32 version = 0, count = 0;
    in >> version;
    if (version >= 1)
        return;
    in >> count;
    // Only the rows the table can hold, and no more than the bytes hold.
    const qint64 left = bytes.size() - in.device()->pos();
    const int rows = int(qBound<qint64>(0, qMin<qint64>(count, left / 4), MaxRows));
    if (rows > 0)
        insertRows(0, rows);
    // A length beyond the bytes there ends the reading of the file (a row's
    // pairs) or of the row (a column name).
    for (int r = 0; r < rows; ++r) {
        QByteArray pairs;
        if (!BoundedStream::read(in, pairs))
            break;
        if (pairs.isEmpty())
            continue;
        SpringRow *row = rowAt(r);
        if (!row)
            break;
        QDataStream ps(pairs);
        ps.setVersion(streamVersion);
        while (!ps.atEnd()) {
            QString key;
            qint32 value = 0;
            if (!BoundedStream::read(ps, key) || !BoundedStream::read(ps, value))
                break;
            const int c = columnIndex(key);
            // -1 marks an empty cell and is no row's number: the row keeps
            // its own, which a save writes, so a program opened and saved
            // reads back as it was opened.
            if (c == N && value == -1)
                continue;
            if (c >= 0)
                setRowCell(*row, c, value);
        }
    }
}

QString Sm226Data::getWBFileName(int number) const
{
    return CncFolder::fileName(number);
}

void Sm226Data::setFileName(int number, const QString &text)
{
    CncFolder::setFileName(number, text);
}

void Sm226Data::removeFileName(int number)
{
    CncFolder::removeFileName(number);
}

// ---- download -------------------------------------------------------------

void Sm226Data::fillMissingValues(QList<SpringRow> &rows, QSet<QPair<int, int>> &filledCells)
{
    for (int i = 0; i < rows.size(); ++i) {
        SpringRow &r = rows[i];
        if (isRowEmpty(r))
            continue;
        if (cell(r, Y) == -1) {
            setRowCell(r, Y, 0);
            filledCells.insert({i, Y});
        }
        if (cell(r, X1) == -1) {
            setRowCell(r, X1, lastValueAbove(rows, i, X2));
            filledCells.insert({i, X1});
        }
        if (cell(r, X2) == -1 && i != rows.size() - 1) {
            setRowCell(r, X2, cell(r, X1));
            filledCells.insert({i, X2});
        }
    }
}

void Sm226Data::closeLastRow(QList<SpringRow> &rows, QSet<QPair<int, int>> &filledCells)
{
    if (rows.isEmpty())
        return;
    const int last = rows.size() - 1;
    const qint32 d = cell(rows.at(last), X2);
    if (d == -1) {
        const qint32 e = lastValueAbove(rows, last, X2);
        if (e != 0) {
            setRowCell(rows[last], X2, e > 0 ? 36000 : 0);
            filledCells.insert({last, X2});
        }
    } else if (d != 0 && d != 36000 && d != -36000) {
        SpringRow extra = emptyRow();
        extra[X1] = d;
        extra[X2] = d > 0 ? 36000 : 0;
        extra[Y] = 0;
        extra[N] = rows.size() + 1;
        rows << extra;
        const int n = rows.size() - 1;
        filledCells.insert({n, X1});
        filledCells.insert({n, X2});
        filledCells.insert({n, Y});
    }
}

QByteArray Sm226Data::downloadImage() const
{
    QList<SpringRow> rows = m_rows;
    while (!rows.isEmpty() && isRowEmpty(rows.last()))
        rows.removeLast();
    QSet<QPair<int, int>> filledCells;
    fillMissingValues(rows, filledCells);
    closeLastRow(rows, filledCells);
    if (rows.isEmpty()) {
        SpringRow r = emptyRow();
        r[N] = 1;
        rows << r;
    }

    QByteArray image(rows.size() * RecordSize, '\0');
    for (int i = 0; i < rows.size(); ++i) {
        const SpringRow &r = rows.at(i);
        char *rec = image.data() + i * RecordSize;
        const auto written = [&](int c) { return cell(r, c) != -1; };
        const auto wasFilled = [&](int c) {
            for (const auto &p : filledCells)
                if (p.first + 1 == cell(r, N) && p.second == c)
                    return true;
            return false;
        };
        rec[0] = char(cell(r, N));
        quint8 a = 0, b = 0;
        if (isRowEmpty(r)) {
            b |= 0x10;
        } else {
            a |= 0x01;
            if (written(X1)) {
                putFloat(rec + 1, cell(r, X1));
                if (!wasFilled(X1))
                    a |= 0x02;
            }
            if (written(X2)) {
                putFloat(rec + 5, cell(r, X2));
                if (!wasFilled(X2))
                    a |= 0x04;
            }
            if (written(Y)) {
                putFloat(rec + 9, cell(r, Y));
                if (!wasFilled(Y))
                    a |= 0x08;
            }
            if (written(Yf)) {
                put16(rec + 13, cell(r, Yf) / 10);
                a |= 0x10;
            }
            if (written(D)) {
                put16(rec + 15, cell(r, D) / 100);
                a |= 0x20;
            }
            if (written(F)) {
                put16(rec + 17, cell(r, F) / 100);
                a |= 0x40;
            }
            if (written(W)) {
                rec[19] = char(cell(r, W) / 100);
                b |= 0x04;
            }
            if (written(T)) {
                rec[20] = char(cell(r, T) / 100);
                a |= 0x80;
            }
            if (written(J)) {
                rec[21] = char(cell(r, J) / 100);
                b |= 0x01;
            }
            if (written(L)) {
                rec[22] = char(cell(r, L) / 100);
                b |= 0x02;
            }
        }
        if (i == rows.size() - 1)
            b |= 0x08;
        rec[23] = char(a);
        rec[24] = char(b);
    }
    return image;
}

QList<QByteArray> Sm226Data::downloadChunks() const
{
    const QByteArray image = downloadImage();
    const int count = (image.size() + ChunkSize - 1) / ChunkSize;
    QList<QByteArray> chunks;
    for (int i = 0; i < count && i < m_tags.size(); ++i)
        chunks << image.mid(i * ChunkSize, ChunkSize);
    return chunks;
}

bool Sm226Data::splitDownloadChunks()
{
    const QList<QByteArray> chunks = downloadChunks();
    // Done only when every chunk that has a tag reached it; one failed write
    // spoils the download, however the later ones go.
    bool wrote = false;
    bool failed = false;
    for (int i = 0; i < chunks.size(); ++i) {
        const int id = m_tags.at(i);
        if (id <= 0)
            continue;
        wrote = true;
        if (!TransferTag::of(id).write(chunks.at(i)))
            failed = true;
    }
    return wrote && !failed;
}
