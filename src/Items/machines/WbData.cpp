#include "WbData.h"

#include "BoundedStream.h"
#include "Table.h"
#include "WholeFileWriter.h"

#include <QDataStream>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

const QDataStream::Version streamVersion = QDataStream::Qt_5_12;
const qint32 fileVersion = 1;

bool isEmptyCell(const QVariant &v)
{
    return !v.isValid();
}

} // namespace

WbData::WbData(QObject *parent)
    : QObject(parent)
    , m_columns(WbColumn::parseColumns(WbColumn::defaultColumnsText()))
    , m_script(defaultScript())
{
}

bool WbData::isValidIndex(int row, int col) const
{
    return row >= 0 && row < m_rows.size() && col >= 0 && col < m_columns.size();
}

bool WbData::setCurrentIndex(int row, int col, bool emitSignal)
{
    if (isValidIndex(row, col) && (row != m_currentRow || col != m_currentColumn)) {
        m_currentRow = row;
        m_currentColumn = col;
        if (emitSignal)
            emit indexChanged();
        return true;
    }
    if (row < 0) {
        m_currentRow = -1;
        m_currentColumn = -1;
        return true;
    }
    return false;
}

void WbData::setCursorQuietly(int row, int col)
{
    m_currentRow = row;
    m_currentColumn = col;
}

WbRow WbData::emptyRow() const
{
    WbRow row;
    for (int i = 0; i < m_columns.size(); ++i)
        row << QVariant();
    return row;
}

WbRow *WbData::rowAt(int i)
{
    if (i < 0)
        return nullptr;
    if (i >= m_rows.size())
        insertRows(m_rows.size(), i - m_rows.size() + 1);
    return &m_rows[i];
}

QVariant WbData::value(int row, int col) const
{
    if (row < 0 || row >= m_rows.size() || col < 0)
        return QString(QLatin1String(""));
    const WbRow &r = m_rows.at(row);
    return col < r.size() ? r.at(col) : QVariant();
}

void WbData::rowsAdded(int from)
{
    if (m_autoNumber)
        renumber(from);
    else
        m_renumberPending = true;
}

bool WbData::insertRows(int pos, int count)
{
    pos = qBound(0, pos, m_rows.size());
    for (int i = 0; i < count; ++i)
        m_rows.insert(pos, emptyRow());
    rowsAdded(pos);
    return true;
}

void WbData::renumber(int from)
{
    for (int i = qMax(from, 0); i < m_rows.size(); ++i)
        if (!m_rows[i].isEmpty())
            m_rows[i][0] = i + 1;
}

void WbData::removeRow(int i)
{
    if (i >= 0 && i < m_rows.size())
        m_rows.removeAt(i);
    rowsAdded(i);
}

bool WbData::copyRow(int from, int to)
{
    if (from < 0 || from == to || from >= m_rows.size() || to < 0)
        return false;
    if (to >= m_rows.size()) {
        const int old = m_rows.size();
        while (m_rows.size() <= to)
            m_rows << emptyRow();
        rowsAdded(old);
    }
    const WbRow source = m_rows.at(from);
    for (int c = 1; c < m_columns.size(); ++c)
        setCellRounded(to, c, c < source.size() ? source.at(c) : QVariant());
    return true;
}

bool WbData::setValue(int row, int col, const QVariant &value)
{
    if (row >= m_rows.size() && row >= 0) {
        const int old = m_rows.size();
        while (m_rows.size() <= row)
            m_rows << emptyRow();
        rowsAdded(old);
    }
    if (!isValidIndex(row, col))
        return false;
    QVariant v = value;
    if (!m_columns.at(col).checkValue(v))
        return false;
    setCellRounded(row, col, v);
    emit valueChanged(row, col);
    return true;
}

QString WbData::valueText(const QVariant &value)
{
    if (value.type() == QVariant::Double || value.type() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

QVariant WbData::rounded(const QVariant &value, int decimals)
{
    const QString text = valueText(value);
    if (!text.contains(QLatin1Char('.')))
        return value;
    const double half = 0.5 * std::pow(10.0, -decimals);
    const double moved = text.toDouble() + (text.contains(QLatin1Char('-')) ? -half : half);
    const QString movedText = QString::number(moved, 'g', QLocale::FloatingPointShortest);
    const int dot = movedText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return movedText;
    return movedText.left(dot + 1 + decimals);
}

void WbData::setCellRounded(int row, int col, const QVariant &value)
{
    if (col < 0 || row < 0 || row >= m_rows.size())
        return;
    WbRow &r = m_rows[row];
    while (r.size() <= col)
        r << QVariant();
    const WbColumn *c = column(col);
    // A text column keeps its text: rounding would turn "a.b" into "0.".
    r[col] = c && c->type == WbColumn::String ? value : rounded(value, c ? c->decimals : 0);
}

void WbData::clearCell(int row, int col)
{
    if (isValidIndex(row, col))
        setCellRounded(row, col, QVariant());
}

void WbData::clearRows()
{
    m_rows.clear();
}

bool WbData::isRowEmpty(int row) const
{
    for (int c = 1; c < m_columns.size(); ++c) {
        const QVariant v = value(row, c);
        if (!isEmptyCell(v))
            return false;
    }
    return true;
}

QString WbData::cellText(int row, int col) const
{
    if (!isValidIndex(row, col))
        return QString();
    const QVariant v = value(row, col);
    if (isEmptyCell(v))
        return QString();
    QString text = valueText(v);
    const WbColumn &c = m_columns.at(col);
    if (c.type == WbColumn::Float) {
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0)
            text += QLatin1Char('.') + QString(c.decimals, QLatin1Char('0'));
        else
            text = (text + QString(c.decimals, QLatin1Char('0'))).left(dot + 1 + c.decimals);
    }
    return text;
}

void WbData::setColumns(const QString &text)
{
    m_columns = WbColumn::parseColumns(text);
    for (WbRow &r : m_rows) {
        while (r.size() > m_columns.size())
            r.removeLast();
        while (r.size() < m_columns.size())
            r << QVariant();
    }
}

QString WbData::columnsText() const
{
    return WbColumn::columnsText(m_columns);
}

const WbColumn *WbData::column(int col) const
{
    return col >= 0 && col < m_columns.size() ? &m_columns.at(col) : nullptr;
}

QString WbData::columnName(int col) const
{
    const WbColumn *c = column(col);
    return c ? c->name : QString();
}

int WbData::columnByName(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name == name)
            return i;
    return -1;
}

void WbData::setAutoNumber(bool on)
{
    m_autoNumber = on;
    if (m_renumberPending && on)
        renumber(0);
    m_renumberPending = false;
}

void WbData::hideColumn(const QString &name)
{
    const int c = columnByName(name);
    if (c >= 0)
        m_hidden << c;
}

void WbData::showColumn(const QString &name)
{
    const int c = columnByName(name);
    if (c >= 0)
        m_hidden.removeAll(c);
}

void WbData::showAllColumns()
{
    m_hidden.clear();
}

bool WbData::saveFile(const QString &path)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << fileVersion << qint32(m_rows.size());
    for (const WbRow &r : qAsConst(m_rows)) {
        QByteArray cells;
        QDataStream cellStream(&cells, QIODevice::WriteOnly);
        cellStream.setVersion(streamVersion);
        for (int c = 0; c < m_columns.size() && c < r.size(); ++c)
            if (!isEmptyCell(r.at(c)))
                cellStream << m_columns.at(c).name << r.at(c);
        out << cells;
    }
    // A write the disk refuses keeps the old program.
    if (out.status() != QDataStream::Ok || !WholeFileWriter::write(path, bytes))
        return false;
    m_currentFile = path;
    return true;
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A row count no larger than the entries the remaining bytes can hold:
// each entry takes at least its four length bytes.
int boundedCount(qint32 count, const QDataStream &in, int total)
{
    const qint64 left = total - in.device()->pos();
    return int(qBound<qint64>(0, count, qMax<qint64>(0, left / 4)));
}

// What a cell may hold: the numbers and texts the table and its scripts
// put there, and a script's dates. Any other kind is damage.
const QVector<int> &cellKinds()
{
    static const QVector<int> kinds{QMetaType::Bool,     QMetaType::Int,       QMetaType::UInt,
                                    QMetaType::LongLong, QMetaType::ULongLong, QMetaType::Double,
                                    QMetaType::Float,    QMetaType::QString,   QMetaType::QDateTime};
    return kinds;
}

// Hands each cell of a row to `take` (its column's name and its value)
// until `take` says stop or a cell does not read whole. The counts inside a
// value are held to the bytes of the row: a damaged one costs that cell and
// the rest of its row.
template <typename Take> void readCells(const QByteArray &cells, Take take)
{
    QDataStream in(cells);
    in.setVersion(streamVersion);
    while (!in.atEnd()) {
        QString name;
        QVariant v;
        if (!BoundedStream::read(in, name) || !BoundedStream::read(in, v, cellKinds()) || !take(name, v))
            return;
    }
}

} // namespace

void WbData::loadFile(const QString &path)
{
    const QByteArray bytes = readAll(path);
    m_currentFile = path;
    m_rows.clear();
    if (bytes.isEmpty()) {
        insertRows(0, 1);
        return;
    }
    setCursorQuietly(0, 1);
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    qint32 version = 0, count = 0;
    in >> version;
    if (version != fileVersion)
        return;
    in >> count;
    const int rows = boundedCount(count, in, bytes.size());
    if (rows > 0)
        insertRows(0, rows);
    for (int r = 0; r < rows; ++r) {
        QByteArray cells;
        if (!BoundedStream::read(in, cells))
            break;
        readCells(cells, [&](const QString &name, const QVariant &v) {
            const int c = columnByName(name);
            if (c >= 0)
                setCellRounded(r, c, v);
            return true;
        });
    }
}

bool WbData::isContentEmpty(const QString &path) const
{
    const QByteArray bytes = readAll(path);
    if (bytes.isEmpty())
        return true;
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    qint32 version = 0, count = 0;
    in >> version;
    if (version != fileVersion)
        return true;
    in >> count;
    const int rows = boundedCount(count, in, bytes.size());
    bool empty = true;
    for (int r = 0; r < rows && empty; ++r) {
        QByteArray cells;
        if (!BoundedStream::read(in, cells))
            break;
        readCells(cells, [&](const QString &name, const QVariant &v) {
            empty = columnByName(name) < 0 || !v.isValid();
            return empty;
        });
    }
    return empty;
}

namespace {

int &timeLimit()
{
    static int ms = 5000;
    return ms;
}

} // namespace

void WbData::setScriptTimeLimit(int ms)
{
    timeLimit() = ms;
}

int WbData::scriptTimeLimit()
{
    return timeLimit();
}

QList<WbRow> WbData::compileProgram(bool *completed) const
{
    QList<WbRow> copy = m_rows;
    Table::run(m_script, &copy, &m_columns, scriptTimeLimit(), completed);
    return copy;
}

QByteArray WbData::downloadStream(const QList<WbRow> &rows) const
{
    const QList<WbColumn> &columns = m_columns;
    // Stored texts such as "13." are numbers too.
    const auto integer = [](const QVariant &v) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok ? n : qint64(std::llround(v.toDouble()));
    };
    QByteArray stream;
    for (const WbRow &row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            QVariant v = c < row.size() ? row.at(c) : QVariant();
            if (!v.isValid())
                v = 0.0;
            switch (columns.at(c).type) {
            case WbColumn::Char:
                stream.append(char(integer(v)));
                break;
            case WbColumn::Int: {
                const quint16 n = quint16(integer(v));
                stream.append(char(n >> 8)).append(char(n));
                break;
            }
            case WbColumn::DInt: {
                const quint32 n = quint32(integer(v));
                stream.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
                break;
            }
            case WbColumn::Float: {
                const float f = float(v.toDouble());
                quint32 n;
                std::memcpy(&n, &f, 4);
                stream.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
                break;
            }
            case WbColumn::String:
                stream.append(v.type() == QVariant::String ? v.toString().toUtf8() : valueText(v).toUtf8());
                break;
            default:
                break;
            }
        }
    }
    return stream;
}

QString WbData::defaultScript()
{
    return QStringLiteral(
        "/*\n"
        " Before a program is downloaded, the function 'compile' of this script is\n"
        " called. The global object 'table' refers to a copy of the program rows;\n"
        " inside 'compile', 'this' refers to it too. What the script leaves in the\n"
        " copy is what the machine receives; the table on the screen stays as it is.\n"
        "\n"
        " Member functions of 'table':\n"
        "   insertRowAt(int pos, int count)\n"
        "   removeRowAt(int pos, int count)\n"
        "   int getColumnsCount()\n"
        "   int getRowCount()\n"
        "   bool isEmptyCell(int row, int column)\n"
        "   bool isEmptyCell(int row, QString colname)\n"
        "   bool isEmptyRow(int row)\n"
        "   QVariant getValue(int row, int col)\n"
        "   QVariant getValue(int row, QString colname)\n"
        "   setValue(int row, int col, QVariant v)\n"
        "   setValue(int row, QString colname, QVariant v)\n"
        "\n"
        " insertRowAt and removeRowAt never update the line numbers.\n"
        " An empty cell reads as null or undefined; setting a cell to null empties it.\n"
        " The function 'print' writes a line to the log.\n"
        "*/\n"
        "\n"
        "function printtable()\n"
        "{\n"
        "    var text = \"\\n\";\n"
        "    for (var i = 0; i < table.getRowCount(); ++i) {\n"
        "        for (var j = 0; j < table.getColumnsCount(); ++j) {\n"
        "            if (table.isEmptyCell(i, j))\n"
        "                text += \"empty\";\n"
        "            else\n"
        "                text += table.getValue(i, j);\n"
        "            text += \"\\t\";\n"
        "        }\n"
        "        text += \"\\n\";\n"
        "    }\n"
        "    print(text);\n"
        "}\n"
        "\n"
        "function updateRowNumber()\n"
        "{\n"
        "    for (var i = 0; i < table.getRowCount(); ++i)\n"
        "        table.setValue(i, 0, i + 1);\n"
        "}\n"
        "\n"
        "function removeEmptyRow()\n"
        "{\n"
        "    var i = 0;\n"
        "    while (i < table.getRowCount()) {\n"
        "        if (table.isEmptyRow(i))\n"
        "            table.removeRowAt(i, 1);\n"
        "        else\n"
        "            ++i;\n"
        "    }\n"
        "}\n"
        "\n"
        "function writeemptyCell()\n"
        "{\n"
        "    for (var i = 0; i < table.getRowCount(); ++i)\n"
        "        for (var j = 0; j < table.getColumnsCount(); ++j)\n"
        "            if (table.isEmptyCell(i, j))\n"
        "                table.setValue(i, j, 0);\n"
        "}\n"
        "\n"
        "function compile()\n"
        "{\n"
        "    removeEmptyRow();\n"
        "    writeemptyCell();\n"
        "    updateRowNumber();\n"
        "    // printtable();\n"
        "}\n");
}
