#pragma once

#include "WbColumn.h"

#include <QList>
#include <QObject>
#include <QVariant>

using WbRow = QList<QVariant>;

// The program table behind a wire-bending item: rows of cell values under
// the column list, the cursor, hidden columns, line numbering, the file
// last used and the compile script. A cell without a value is empty.
class WbData : public QObject
{
    Q_OBJECT
public:
    explicit WbData(QObject *parent = nullptr);

    bool isValidIndex(int row, int col) const;
    bool setCurrentIndex(int row, int col, bool emitSignal);
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    // Loading sets the cursor without telling anyone.
    void setCursorQuietly(int row, int col);
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    WbRow *rowAt(int i);
    const QList<WbRow> &rows() const { return m_rows; }
    QVariant value(int row, int col) const;

    bool insertRows(int pos, int count);
    void removeRow(int i);
    bool copyRow(int from, int to);
    void renumber(int from);
    bool setValue(int row, int col, const QVariant &value);
    void setCellRounded(int row, int col, const QVariant &value);
    void clearCell(int row, int col);
    void clearRows();
    bool isRowEmpty(int row) const;
    QString cellText(int row, int col) const;

    void setColumns(const QString &text);
    QString columnsText() const;
    const QList<WbColumn> &columns() const { return m_columns; }
    const WbColumn *column(int col) const;
    const WbColumn *currentColumnDef() const { return column(m_currentColumn); }
    QString columnName(int col) const;
    int columnByName(const QString &name) const;

    void setAutoNumber(bool on);
    bool autoNumber() const { return m_autoNumber; }
    bool renumberPending() const { return m_renumberPending; }

    void hideColumn(const QString &name);
    void showColumn(const QString &name);
    void showAllColumns();
    bool isHidden(int col) const { return m_hidden.contains(col); }
    const QList<int> &hiddenColumns() const { return m_hidden; }

    QString script() const { return m_script; }
    void setScript(const QString &script) { m_script = script; }
    double workSpeed() const { return m_workSpeed; }
    void setWorkSpeed(double speed) { m_workSpeed = speed; }
    QString currentFile() const { return m_currentFile; }
    void setCurrentFile(const QString &path) { m_currentFile = path; }

    // Program files: every row, empty ones too, by column name.
    bool saveFile(const QString &path);
    void loadFile(const QString &path);
    // True when the file holds no value of a known column.
    bool isContentEmpty(const QString &path) const;

    // The rows after the compile script has worked on a copy; false when
    // the script ran over its time limit.
    QList<WbRow> compileProgram(bool *completed = nullptr) const;
    // The rows as the machine takes them: every cell by its column's type,
    // empty cells as 0, cells beyond the columns left out.
    QByteArray downloadStream(const QList<WbRow> &rows) const;
    static QString defaultScript();
    // Longest time a compile script may run.
    static void setScriptTimeLimit(int ms);
    static int scriptTimeLimit();

    // The stored form of a value in a column with `decimals` decimals.
    static QVariant rounded(const QVariant &value, int decimals);
    static QString valueText(const QVariant &value);

signals:
    void indexChanged();
    void valueChanged(int row, int col);

private:
    void rowsAdded(int from);
    WbRow emptyRow() const;

    QList<WbRow> m_rows;
    QList<WbColumn> m_columns;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    QList<int> m_hidden;
    double m_workSpeed = 100;
    QString m_currentFile;
    QString m_script;
    bool m_autoNumber = false;
    bool m_renumberPending = false;
};
