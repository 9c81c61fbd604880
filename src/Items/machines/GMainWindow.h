#pragma once

#include <QByteArray>
#include <QSplitter>
#include <QStringList>
#include <memory>

class GCodeCompiler;
class GCodeEditer;
class GCodeProgressDialog;
class MessageOut;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;

// The G-code editor window the G-code item embeds: editor, message pane,
// status bar, checks, compilation and the scene folder's program files.
class GMainWindow : public QSplitter
{
    Q_OBJECT

public:
    explicit GMainWindow(QWidget *parent = nullptr);
    ~GMainWindow() override;

    GCodeEditer *editor() const { return m_editor; }
    GCodeCompiler *compiler() const { return m_compiler; }
    MessageOut *messagePane() const { return m_messagePane; }
    QStatusBar *statusBar() const { return m_statusBar; }
    QLabel *fileNameLabel() const { return m_fileNameLabel; }
    QString currentFile() const { return m_currentFile; }
    bool playing() const { return m_playing; }
    // Whether the last compile() had lines and failed on them; a slice past
    // the program's end is no failure.
    bool lastCompileFailed() const { return m_lastCompileFailed; }

    QToolButton *newButton = nullptr;
    QToolButton *openButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *preproccessButton = nullptr;
    QToolButton *morphologyButton = nullptr;
    QToolButton *syntaxButton = nullptr;
    QToolButton *compileButton = nullptr;
    QToolButton *downloadButton = nullptr;
    QToolButton *fullPathButton = nullptr;
    QToolButton *playOrPauseButton = nullptr;
    QToolButton *stopButton = nullptr;

    float extentX = 0;
    float extentY = 0;
    float extentZ = 0;

public slots:
    QByteArray compile(int compileCount, int lineCounts);
    void newFile();
    void open();
    bool save();
    bool saveAs();
    void documentWasModified();
    void preproccess();
    void morphology();
    void syntax();
    void showFullPath();
    void playOrPause();
    void stop();

private:
    void createButtons();
    void createToolBar();
    void createStatusBar();
    void readSettings();
    void writeSettings();
    bool maybeSave();
    bool saveFile(const QString &path);
    void loadFile(const QString &path);
    void setCurrentFile(const QString &path);
    // The editor's lines, split again only after the text changed.
    const QStringList &programLines();
    void runLineCheck(const QString &label, int progressEvery, bool syntaxPass);

    QLabel *m_fileNameLabel;
    QToolBar *m_toolBar;
    QStatusBar *m_statusBar;
    GCodeEditer *m_editor;
    GCodeCompiler *m_compiler;
    std::unique_ptr<GCodeProgressDialog> m_progress;
    MessageOut *m_messagePane;
    QWidget *m_sidePanel;
    QString m_currentFile;
    bool m_playing = true;
    QStringList m_lines;
    bool m_linesValid = false;
    bool m_lastCompileFailed = false;
};
