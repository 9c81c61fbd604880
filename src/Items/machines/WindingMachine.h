#pragma once

#include <QString>
#include <QWidget>

class PerLinePrependLineNumThread;
class SendCNCFileThread;
class WMMainWindow;

// The winding machine's screen item: the program editor window, copy from
// tag and the download of a saved program as a numbered copy.
class WindingMachine : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int fileNameTagId READ fileNameTagId WRITE setFileNameTagId)
    Q_PROPERTY(int copyTagId READ copyTagId WRITE setCopyTagId)

public:
    explicit WindingMachine(QWidget *parent = nullptr);
    ~WindingMachine() override;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int tagId() const { return m_tagId; }
    void setTagId(int id) { m_tagId = id; }
    int fileNameTagId() const { return m_fileNameTagId; }
    void setFileNameTagId(int id) { m_fileNameTagId = id; }
    int copyTagId() const { return m_copyTagId; }
    void setCopyTagId(int id) { m_copyTagId = id; }

    WMMainWindow *editorWindow() const { return m_editorWindow; }
    QString downloadPath() const { return m_downloadPath; }

public slots:
    void slot_copyFromTag();
    void slot_sendCNCFileThreadFinished();
    void slot_perLinePrependLineNumThreadFinished();
    void slot_download(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    int m_tagId = -1;
    int m_fileNameTagId = -1;
    int m_copyTagId = -1;
    WMMainWindow *m_editorWindow;
    PerLinePrependLineNumThread *m_prependThread = nullptr;
    SendCNCFileThread *m_sendThread = nullptr;
    QString m_downloadPath;
};
