#include "WindingMachine.h"

#include "PerLinePrependLineNumThread.h"
#include "SendCNCFileThread.h"
#include "TagApi.h"
#include "WMMainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>

WindingMachine::WindingMachine(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_editorWindow = new WMMainWindow(this);
    m_editorWindow->installEventFilter(this);
    grid->addWidget(m_editorWindow, 0, 0, 1, 1);
    connect(m_editorWindow, SIGNAL(signal_download(QString)), this, SLOT(slot_download(QString)));
    connect(m_editorWindow, SIGNAL(signal_copyFromTag()), this, SLOT(slot_copyFromTag()));
}

// A screen closed during a download waits for its step to end: a thread
// object must not die while it runs.
WindingMachine::~WindingMachine()
{
    if (m_prependThread)
        m_prependThread->wait();
    if (m_sendThread)
        m_sendThread->wait();
}

bool WindingMachine::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void WindingMachine::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void WindingMachine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_editorWindow->retranslateUi();
}

void WindingMachine::slot_download(const QString &path)
{
    // A request while a download runs is dropped and leaves the running
    // one's path alone: its copy is removed and its name written.
    if (m_editorWindow->isDownloading())
        return;
    m_downloadPath = path;
    m_editorWindow->setDownloading(true);
    QCoreApplication::processEvents();
    if (m_tagId == -1 || !QFileInfo(path).isFile()) {
        m_editorWindow->setDownloading(false);
        return;
    }
    if (!m_prependThread) {
        m_prependThread = new PerLinePrependLineNumThread(this);
        connect(m_prependThread, SIGNAL(finished()), this, SLOT(slot_perLinePrependLineNumThreadFinished()));
        m_sendThread = new SendCNCFileThread(this);
        connect(m_sendThread, SIGNAL(finished()), this, SLOT(slot_sendCNCFileThreadFinished()));
    }
    m_prependThread->startPrepend(m_downloadPath);
}

void WindingMachine::slot_perLinePrependLineNumThreadFinished()
{
    m_sendThread->startSend(PerLinePrependLineNumThread::copyPathOf(m_downloadPath), m_tagId);
}

void WindingMachine::slot_sendCNCFileThreadFinished()
{
    if (!m_sendThread->hasFailed() && m_fileNameTagId != -1)
        setTagValue(m_fileNameTagId, QVariant(QFileInfo(m_downloadPath).completeBaseName()), false);
    QFile::remove(PerLinePrependLineNumThread::copyPathOf(m_downloadPath));
    m_editorWindow->setDownloading(false);
}

void WindingMachine::slot_copyFromTag()
{
    if (m_copyTagId == -1)
        return;
    const QString text = getTagValue(m_copyTagId).toString();
    const QString line = m_editorWindow->filterTagLine(text);
    if (!line.isEmpty())
        m_editorWindow->insertTagLine(line);
}
