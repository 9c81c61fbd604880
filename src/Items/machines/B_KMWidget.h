#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

// Base of the file widgets a knitting machine item hosts. The item drives
// its child only through these operations; a bool result is true when the
// operation was carried out.
class B_KMWidget : public QWidget
{
    Q_OBJECT
public:
    explicit B_KMWidget(QWidget *parent = nullptr);

    void setStatusTagId(int id) { statusTag = id; }
    int statusTagId() const { return statusTag; }
    QByteArray widgetData() const { return data; }

public slots:
    virtual void setDisplay(bool on) = 0;
    virtual bool doubleClick() = 0;
    virtual void refresh() = 0;
    virtual bool deleteFile() = 0;
    virtual bool emptyFile() = 0;
    virtual bool copyFile() = 0;
    virtual QString copyFileName() = 0;
    virtual bool pasteFile() = 0;
    virtual bool exportFile() = 0;
    virtual bool importFile() = 0;
    virtual bool sendFile(int tagId, int fileNameTagId) = 0;
    virtual bool addToActFile(int tagId) = 0;
    virtual QString selectedFile(bool withPath) = 0;
    virtual bool changeWorkspace(int workspace) = 0;
    virtual void setWidgetData(const QByteArray &data) = 0;

protected:
    // The settings blob: a QDataStream sequence of (QString key, QVariant value).
    QByteArray data;

private:
    int statusTag = -1;
};
