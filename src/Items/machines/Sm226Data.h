#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariant>

using SpringRow = QList<qint32>;

// The program table of a spring-machine item: integer cells holding the
// value times 100 under eleven fixed columns, -1 marking an empty cell;
// its program files in "~/cnc" and the image a download sends.
class Sm226Data : public QObject
{
    Q_OBJECT
public:
    enum Column { N, X1, X2, Y, Yf, D, W, F, T, J, L, ColumnCount };
    static const int MaxRows = 100;
    static const int RecordSize = 25;
    static const int ChunkSize = 500;

    explicit Sm226Data(QObject *parent = nullptr);

    static QString columnName(int col);
    static int columnIndex(const QString &name);
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return ColumnCount; }
    const QList<SpringRow> &rows() const { return m_rows; }

    void removeRow(int index);
    SpringRow *rowAt(int index);
    qint32 cellValue(int row, int column) const;
    bool isValidIndex(int row, int column) const;
    void setCurrentIndex(int row, int column);
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    bool setCell(int row, int column, qint32 value);
    void clearCell(int row, int column);
    bool copyRowCells(int from, int to);
    void renumber();
    bool isRowEmpty(int row) const;
    static bool isRowEmpty(const SpringRow &row);
    void hideColumn(const QString &name);
    void showColumn(const QString &name);
    void showAllColumns();
    bool isHidden(int col) const { return m_hidden.contains(col); }
    void clearRows();

    double workSpeed() const { return m_workSpeed; }
    void setWorkSpeed(double speed) { m_workSpeed = speed; }
    QString currentFile() const { return m_currentFile; }

    void open(const QString &name);
    QString getWBFileName(int number) const;
    void setFileName(int number, const QString &text);
    void removeFileName(int number);

    // The download image: one 25-byte record per row of the completed copy.
    QByteArray downloadImage() const;
    // The image in chunks of 500 bytes, one per data-transfer tag entry.
    QList<QByteArray> downloadChunks() const;

    virtual bool insertRows(int position, int count);
    virtual int save(int number);
    virtual int remove(int number);
    // Writes chunk i to data-transfer tag i; the last write's result, false
    // when no tag took a chunk.
    virtual bool splitDownloadChunks();
    virtual QVariantList dataTransferTags() const;
    virtual void setDataTransferTags(const QVariantList &ids);
    virtual bool isValueAllowed(const QString &columnName, qint32 value) const;

signals:
    void indexChanged();

private:
    // Steps of the download image on its copy of the rows; filledCells gets
    // the (row index, column index) of every value they supply.
    static void fillMissingValues(QList<SpringRow> &rows, QSet<QPair<int, int>> &filledCells);
    static void closeLastRow(QList<SpringRow> &rows, QSet<QPair<int, int>> &filledCells);

    QList<SpringRow> m_rows;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    QList<int> m_hidden;
    QList<int> m_tags{-1, -1, -1, -1};
    double m_workSpeed = 100.0;
    QString m_currentFile;
};
