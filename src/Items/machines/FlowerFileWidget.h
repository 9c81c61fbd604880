/*
 * Gives the B_KMWidget base a set of file commands and pairs them with slots for double clicks,
 * timeouts and a copy that goes file by file. The state that callers may ask for lives in private
 * fields, read through inline getters that do no work of their own. Pointers start null and flags
 * false, so what a getter returns depends on the stage the widget has reached.
 */
#pragma once

#include "B_KMWidget.h"

#include <QStringList>

// Only pointers to these classes appear here, so the declarations suffice; code that uses a table
// or dialog it gets from this class has to include that class's header itself.
class FileRWThread;
class FileTableWidget;
class FMCProgressDlg;
class KnittingMachine;
class QDir;
class QTimer;

// The pattern file manager: lists the work-file folder or the storage card,
// watches the card, copies, pastes, exports and deletes patterns, and
// copies the selected pattern to the other folder in the background.
class FlowerFileWidget : public B_KMWidget
{
    Q_OBJECT
public:
    explicit FlowerFileWidget(int mode, QWidget *parent = nullptr);
    ~FlowerFileWidget() override;

    FileTableWidget *fileTable() const { return table; }
    FMCProgressDlg *progressWindow() const { return progressDlg; }
    QWidget *noCardWidget() const { return noCardPanel; }
    QStringList types() const { return fileTypes; }
    bool isCopying() const { return copying; }
    QString currentPath() const { return curPath; }

public slots:
    void setDisplay(bool on) override;
    bool doubleClick() override;
    void refresh() override;
    bool deleteFile() override;
    bool emptyFile() override;
    bool copyFile() override;
    // Returns the name kept in clipName; copyName is a separate field.
    QString copyFileName() override { return clipName; }
    bool pasteFile() override;
    bool exportFile() override;
    bool importFile() override { return true; }
    bool sendFile(int tagId, int fileNameTagId) override;
    bool addToActFile(int tagId) override;
    QString selectedFile(bool withPath) override;
    bool changeWorkspace(int workspace) override;
    void setWidgetData(const QByteArray &data) override;

    void slot_doubleClicked(int row);
    void slot_refreshBtn();
    void slot_timeout_checkUSB();
    void slot_timeout_updateProgressBar();
    void slot_copyNextFile();
    // The default lets the slot be connected to a signal without arguments; such a call runs with
    // false.
    void p_stopCopyFile(bool isAllFinish = false);
    void p_copyNextFile();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupTable();
    void buildNoCardPanel();
    void refreshList();
    void setCopySource(const QString &dir, const QString &name, const QStringList &types);
    void startCardWatch();
    void startCopy();
    void collectCopyFiles();
    QString currentName() const;
    bool hasCurrentRow() const;

    QStringList fileTypes;
    FileTableWidget *table = nullptr;
    int mode = 0;
    QDir *folder = nullptr;
    bool cardMode = false;
    QString curPath;
    QString otherPath;
    KnittingMachine *host = nullptr;
    QWidget *noCardPanel = nullptr;
    FMCProgressDlg *progressDlg = nullptr;
    QString copyName;
    bool copying = false;
    FileRWThread *copyThread = nullptr;
    QTimer *progressTimer = nullptr;
    QStringList copyQueue;
    QTimer *cardTimer = nullptr;
    bool cardPresent = false;
    QString clipDir;
    QString clipName;
    QStringList clipTypes;
};
