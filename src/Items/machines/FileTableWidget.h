#pragma once

#include <QDir>
#include <QStringList>
#include <QTableWidget>

// The table in which the knitting file widgets show one folder: patterns
// (a base name with both a ".cnt" and a ".pat" file) or the files of given
// types. Column 4 holds each row's file types as a string list.
class FileTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit FileTableWidget(QWidget *parent = nullptr);

    void setDir(QDir *folder) { dir = folder; }
    void setupColumns();
    void applyTableStyle();
    bool listFlowers();
    bool listFiles(const QStringList &types);
    bool readFlowerSize(const QString &fileName, qint16 &first, qint16 &second) const;
    void markRow(Qt::GlobalColor colour);
    void clearTable();
    QStringList selectedTypes() const;
    void markCurWorkFlower();
    int currentChosenRow() const { return curRow; }
    void setCurrentChosenRow(int row) { curRow = row; }

signals:
    void signal_doubleClicked(int row);

public slots:
    void slot_itemClicked(QTableWidgetItem *item);
    void slot_sectionClicked(int section);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void appendRow(const QString &name, const QFileInfo &info);
    void finishListing();

    QDir *dir = nullptr;
    QTableWidgetItem *markedItem = nullptr;
    int curRow = -1;
};
