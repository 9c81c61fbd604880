#include "Table.h"

#include "WbData.h"

#include <QDebug>
#include <QScriptContext>
#include <QScriptEngine>
#include <QThread>
#include <QTimer>

namespace {

bool isNothing(const QVariant &v)
{
    return !v.isValid() || v.userType() == QMetaType::VoidStar || v.userType() == QMetaType::Nullptr;
}

QScriptValue print(QScriptContext *context, QScriptEngine *)
{
    QStringList parts;
    for (int i = 0; i < context->argumentCount(); ++i)
        parts << context->argument(i).toString();
    qDebug() << parts.join(QLatin1Char(' '));
    return QScriptValue();
}

void logException(const QScriptEngine &engine)
{
    qDebug() << "uncaught exception at line" << engine.uncaughtExceptionLineNumber() << ":"
             << engine.uncaughtException().toString();
}

} // namespace

Table::Table(QList<QList<QVariant>> *rows, const QList<WbColumn> *columns)
    : m_rows(rows)
    , m_columns(columns)
{
}

void Table::run(const QString &script, QList<QList<QVariant>> *rows, const QList<WbColumn> *columns, int limitMs,
                bool *completed)
{
    // The script runs in a thread of its own whose only events are the
    // time limit's: the engine turns that thread's event loop while the
    // script runs, so the timer can stop even a loop without statements,
    // and nothing of the screen runs in between. The caller waits, so the
    // rows are never shared.
    bool expired = false;
    QThread *thread = QThread::create([&] {
        Table table(rows, columns);
        QScriptEngine engine;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            expired = true;
            engine.abortEvaluation();
        });
        limit.start(limitMs);
        engine.setProcessEventsInterval(20);
        engine.globalObject().setProperty(QStringLiteral("print"), engine.newFunction(print));
        const QScriptValue self = engine.newQObject(&table, QScriptEngine::QtOwnership);
        engine.globalObject().setProperty(QStringLiteral("table"), self);
        engine.evaluate(script, QString(), 1);
        if (!expired && engine.hasUncaughtException())
            logException(engine);
        const QScriptValue compile = engine.globalObject().property(QStringLiteral("compile"));
        if (!expired && compile.isValid() && !compile.isUndefined()) {
            // Called through evaluate: only evaluation checks the time limit.
            QScriptContext *context = engine.pushContext();
            context->activationObject().setProperty(QStringLiteral("__compile"), compile);
            context->activationObject().setProperty(QStringLiteral("__table"), self);
            engine.evaluate(QStringLiteral("__compile.call(__table)"));
            if (!expired && engine.hasUncaughtException())
                logException(engine);
            engine.popContext();
        }
    });
    thread->start();
    thread->wait();
    delete thread;
    if (expired)
        qWarning() << "The compile script ran longer than" << limitMs << "ms and was stopped";
    if (completed)
        *completed = !expired;
}

void Table::insertRowAt(int pos, int count)
{
    if (pos < 0 || count <= 0)
        return;
    const int r = qMin(pos, m_rows->size());
    for (int i = 0; i < count; ++i) {
        QList<QVariant> row;
        for (int c = 0; c < m_columns->size(); ++c)
            row << QVariant();
        if (!row.isEmpty())
            row[0] = r + i + 1;
        m_rows->insert(r + i, row);
    }
}

void Table::removeRowAt(int pos, int count)
{
    if (!isRow(pos) || count == 0)
        return;
    const int end = count < 0 ? m_rows->size() : qMin(m_rows->size(), pos + count);
    m_rows->erase(m_rows->begin() + pos, m_rows->begin() + end);
}

int Table::getColumnsCount() const
{
    return m_columns->size();
}

int Table::getRowCount() const
{
    return m_rows->size();
}

bool Table::isEmptyCell(int row, int column) const
{
    return isNothing(getValue(row, column));
}

bool Table::isEmptyCell(int row, const QString &colname) const
{
    const int c = columnOf(colname);
    return !isRow(row) || c < 0 || isEmptyCell(row, c);
}

bool Table::isEmptyRow(int row) const
{
    if (!isRow(row))
        return true;
    const int n = columnOf(QStringLiteral("N"));
    for (int c = 0; c < m_columns->size(); ++c)
        if (c != n && !isEmptyCell(row, c))
            return false;
    return true;
}

QVariant Table::getValue(int row, int col) const
{
    if (!isRow(row) || col < 0 || col >= m_rows->at(row).size())
        return QVariant();
    const QVariant v = m_rows->at(row).at(col);
    return isNothing(v) ? QVariant() : v;
}

QVariant Table::getValue(int row, const QString &colname) const
{
    const int c = columnOf(colname);
    return c < 0 ? QVariant() : getValue(row, c);
}

void Table::setValue(int row, int col, const QVariant &v)
{
    if (!isRow(row) || col < 0)
        return;
    QList<QVariant> &r = (*m_rows)[row];
    while (r.size() <= col)
        r << QVariant();
    const int decimals = col < m_columns->size() ? m_columns->at(col).decimals : 0;
    const bool text = col < m_columns->size() && m_columns->at(col).type == WbColumn::String;
    r[col] = isNothing(v) ? QVariant() : text ? v : WbData::rounded(v, decimals);
}

void Table::setValue(int row, const QString &colname, const QVariant &v)
{
    const int c = columnOf(colname);
    if (c >= 0)
        setValue(row, c, v);
}

int Table::columnOf(const QString &name) const
{
    for (int i = 0; i < m_columns->size(); ++i)
        if (m_columns->at(i).name == name)
            return i;
    return -1;
}
