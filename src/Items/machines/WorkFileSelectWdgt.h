#pragma once

#include "B_KMWidget.h"

class FileTableWidget;
class KnittingMachine;
class QDir;

// Lists the patterns of the work-file folder, paints the current work file
// green and, on a double click, hands the chosen pattern to the hosting
// item; when the item takes it, it becomes the current work file.
class WorkFileSelectWdgt : public B_KMWidget
{
    Q_OBJECT
public:
    explicit WorkFileSelectWdgt(QWidget *parent = nullptr);

    FileTableWidget *fileTable() const { return table; }

public slots:
    void setDisplay(bool on) override;
    bool doubleClick() override;
    void refresh() override;
    bool deleteFile() override { return true; }
    bool emptyFile() override { return true; }
    bool copyFile() override { return true; }
    QString copyFileName() override { return QString(); }
    bool pasteFile() override { return true; }
    bool exportFile() override { return true; }
    bool importFile() override { return true; }
    bool sendFile(int, int) override { return true; }
    bool addToActFile(int) override { return true; }
    QString selectedFile(bool) override { return QString(); }
    bool changeWorkspace(int) override { return true; }
    void setWidgetData(const QByteArray &) override {}

    void setCurrentWorkFile(const QString &name);
    void slot_doubleClick(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupTable();

    QDir *workDir = nullptr;
    FileTableWidget *table = nullptr;
    KnittingMachine *host = nullptr;
    bool busy = false;
    QString selectedName;
};
