/*
 * Declares an item whose properties choose the hosted widget and the tags it reports to, and whose
 * methods act on the file shown there. Set the selection before calling file operations, because
 * changing it replaces the widget and drops the stored blob. The tag ids live in the item and so
 * outlast that change.
 */
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class B_KMWidget;

// Screen item through which the knitting machine's screens manage pattern
// files: it hosts a hint label, the work file selection or the pattern file
// manager, and reports its operations in status tags (2 started, 4 done,
// 12 failed).
class KnittingMachine : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int KMWidgetSelection READ widgetSelection WRITE setWidgetSelection)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int fileNameTagId READ fileNameTagId WRITE setFileNameTagId)
    Q_PROPERTY(QByteArray widgetData READ widgetData WRITE setWidgetData)
    Q_PROPERTY(bool display READ display WRITE setDisplay)
public:
    // Started is written before an operation runs, Done or Failed after it.
    enum Status { Started = 2, Done = 4, Failed = 12 };

    explicit KnittingMachine(QWidget *parent = nullptr);
    ~KnittingMachine() override;

    int widgetSelection() const { return selection; }
    void setWidgetSelection(int value);
    int tagId() const { return sendTagId; }
    void setTagId(int id) { sendTagId = id; }
    int fileNameTagId() const { return nameTagId; }
    void setFileNameTagId(int id) { nameTagId = id; }
    QByteArray widgetData();
    void setWidgetData(const QByteArray &data);
    bool display() const { return shown; }
    void setDisplay(bool on);

    // Null when the selection has no widget. Do not keep the pointer across a change of selection,
    // which deletes the widget.
    QWidget *fileWidget() const { return child; }

    void doubleClick(int statusTag);
    void refresh();
    void deleteFile(int statusTag);
    void emptyFile(int statusTag);
    void copyFile(int statusTag);
    QString copyFileName();
    void pasteFile(int statusTag);
    void exportFile(int statusTag);
    void importFile(int statusTag);
    void changeWorkspace(int workspace, int statusTag);
    void sendFile(int statusTag);
    void addToActFile(int valueTag, int statusTag);
    QString selectedFile(int mode);
    int sendCurrentWorkFile();
    // Returns -1 while tagId is negative, otherwise 0.
    int sendWorkFile(const QString &name, const QStringList &types);

public slots:
    void slot_tagValueChanged(const QVariant &value, int state);

private:
    B_KMWidget *kmWidget() const;
    template <typename Operation>
    void withStatus(int statusTag, Operation operation);
    void buildChild();

    int selection = 0;
    // Turns null by itself when the widget is deleted, so kmWidget() never casts a dangling
    // pointer.
    QPointer<QWidget> child;
    // The initial -1 makes kmSendWorkFile() return -1 until a tag is set.
    int sendTagId = -1;
    // kmSendWorkFile() writes the name only to an id above 0.
    int nameTagId = -1;
    // Last blob set or read; it also answers widgetData() when no file widget is there.
    QByteArray data;
    // Holds the last value set, which display() returns without asking the widget.
    bool shown = false;
};

// The knitting system functions that need no item.
QString kmCurrentWorkFile();
int kmSendWorkFile(int tagId, const QString &name, const QStringList &types, int fileNameTagId);
void kmSetPrmPara(int group, int slot, int tagId);
void kmSetSystemPara(int tagId);
void kmSetWorkPara(int tagId);
int kmOpenFile(const QString &name);
