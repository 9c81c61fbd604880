#pragma once

#include <QDialog>
#include <QSplitter>

class QLabel;
class QToolBar;
class QToolButton;
class WGCodeEditer;

// The winding-program window the winding item embeds: status line, editor
// and a tool bar of file, line and copy actions for a touch panel.
class WMMainWindow : public QSplitter
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit WMMainWindow(QWidget *parent = nullptr);
    ~WMMainWindow() override;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    bool isDownloading() const { return m_downloading; }
    void setDownloading(bool on);
    QString filterTagLine(const QString &tagText) const;
    void insertTagLine(const QString &line);
    void retranslateUi();

    WGCodeEditer *editor() const { return m_editor; }
    QString currentFile() const { return m_currentFile; }
    QLabel *fileNameLabel() const { return m_fileNameLabel; }
    QLabel *rowValue() const { return m_rowValue; }
    QLabel *columnValue() const { return m_columnValue; }
    QLabel *countValue() const { return m_countValue; }
    // A tool button by its source text and position among equal texts.
    QToolButton *button(const QString &sourceText, int nth = 0) const;

signals:
    void signal_download(const QString &path);
    void signal_copyFromTag();

public slots:
    void newFile();
    void open();
    void remove();
    bool save();
    bool saveAs();
    bool importExport();
    void documentWasModified();
    void slot_updateTips();
    bool download();
    void moveEvent();
    void softEditGcode();
    void insertRow();
    void insertBefore();
    void deleteRow();
    void copyFromTag();
    void dealKeyPadDiaCode(QDialog::DialogCode code);

private:
    struct ToolEntry
    {
        const char *text;
        const char *tip;
        bool tipTranslated;
        const char *icon;
        int group;
    };
    static const ToolEntry *toolEntries(int *count);
    void repaintIfSender(int index);
    void setCurrentFile(const QString &path);
    bool maybeSave();
    bool saveFile(const QString &path);
    void loadFile(const QString &path);
    // The program path of a chosen name, empty when the name leaves the folder.
    QString programPath(const QString &name) const;

    QString m_text;
    QString m_currentFile;
    QString m_currentLineText;
    bool m_downloading = false;
    WGCodeEditer *m_editor;
    QLabel *m_fileNameLabel;
    QLabel *m_rowCaption;
    QLabel *m_rowValue;
    QLabel *m_columnCaption;
    QLabel *m_columnValue;
    QLabel *m_countCaption;
    QLabel *m_countValue;
    QToolBar *m_toolBar;
    QList<QToolButton *> m_buttons;
};
