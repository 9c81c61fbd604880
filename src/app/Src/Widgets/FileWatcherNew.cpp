/*
 * Registers itself with the mapper for one folder from construction to destruction and turns the
 * mapper's calls into signals.
 */
#include "FileWatcherNew.h"

#include "FileWatcherMapper.h"

#include <QDir>

FileWatcherNew::FileWatcherNew(const QString& path, const QString& file, QObject* parent)
    : QObject(parent), m_secondFile(file)
{
    const QFileInfo info(path);
    // An existing file stands for its folder, so "/p/a.txt" watches "/p"; another path, even a
    // missing one, is taken as the folder itself.
    if (info.exists() && info.isFile())
        m_folderPath = info.absolutePath();
    else
        m_folderPath = info.absoluteFilePath();
    FileWatcherMapper::instance()->addWatcher(m_folderPath, this);
}

FileWatcherNew::~FileWatcherNew()
{
    FileWatcherMapper::instance()->removeWatcher(m_folderPath, this);
}

void FileWatcherNew::onFileAdded(const QString& filename)
{
    emit fileAdded(filename);
}

void FileWatcherNew::onFileDeleted(const QString& filename)
{
    emit fileDeleted(filename);
}

void FileWatcherNew::onRescan()
{
    emit rescanNeeded();
}
