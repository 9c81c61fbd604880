#pragma once

#include "WbColumn.h"

#include <QList>
#include <QObject>
#include <QVariant>

// What a compile script sees as "table": a copy of the program rows and
// the column list. Writes are not checked; the script prepares the rows
// the machine gets.
class Table : public QObject
{
    Q_OBJECT
public:
    Table(QList<QList<QVariant>> *rows, const QList<WbColumn> *columns);

    // Runs `script` on `rows` in a fresh engine: its "compile" function is
    // called with "table" as this. A run longer than `limitMs` is aborted
    // and gives false in `completed`.
    static void run(const QString &script, QList<QList<QVariant>> *rows, const QList<WbColumn> *columns, int limitMs,
                    bool *completed);

public slots:
    void insertRowAt(int pos, int count);
    void removeRowAt(int pos, int count);
    int getColumnsCount() const;
    int getRowCount() const;
    bool isEmptyCell(int row, int column) const;
    bool isEmptyCell(int row, const QString &colname) const;
    bool isEmptyRow(int row) const;
    QVariant getValue(int row, int col) const;
    QVariant getValue(int row, const QString &colname) const;
    void setValue(int row, int col, const QVariant &v);
    void setValue(int row, const QString &colname, const QVariant &v);

private:
    bool isRow(int row) const { return row >= 0 && row < m_rows->size(); }
    int columnOf(const QString &name) const;

    QList<QList<QVariant>> *m_rows;
    const QList<WbColumn> *m_columns;
};
