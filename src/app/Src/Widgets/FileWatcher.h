#pragma once

#include "FileWatcherNew.h"
#include "PendingFileEvent.h"

#include <QList>

class QTimer;

// A FileWatcherNew that gathers 200 ms of reports, each distinct
// (kind, name) once, before emitting them in arrival order.
class FileWatcher : public FileWatcherNew
{
    Q_OBJECT
public:
    FileWatcher(const QString& path, const QString& file, QObject* parent = nullptr);

    void start() {}
    void onFileAdded(const QString& filename) override;
    void onFileDeleted(const QString& filename) override;
    int pendingCount() const { return m_pending.size(); }

public slots:
    void doevent();

private:
    void queue(int kind, const QString& name);

    QList<PendingFileEvent> m_pending;
    QTimer* m_timer = nullptr;
};
