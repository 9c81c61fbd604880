// The window's picture of the screen on show.

#include "ConfinedPath.h"
#include "FileLocations.h"
#include "MainWin.h"

#include "SceneFileCheck.h"
#include "WholeFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QGraphicsView>
#include <QPixmap>

#define RUNTIME_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QStringLiteral(__FILE__)).arg(__LINE__)

namespace {
bool savePicture(const QPixmap &picture, const QString &file)
{
    return WholeFileWriter::write(file, [&picture](QIODevice &device) { return picture.save(&device, "PNG"); });
}
} // namespace

void MainWin::PrintScreen()
{
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    const QPixmap picture = runtimeView && runtimeView->viewport() ? runtimeView->viewport()->grab() : QPixmap();
    if (picture.isNull()) {
        RUNTIME_DIAG() << "QPixmap::grabWidget return NULL!";
    } else {
        const QString format = QStringLiteral("png");
        const QString path = FileLocations::documents() + tr("/untitled.") + format;
        const QString filter = tr("%1 Files (*.%2);;All Files (*)").arg(format.toUpper(), format);
        const QString file = filePromptsSave(this, tr("Save As"), path, filter);
        // A file of that name stays as it was unless the whole picture is
        // on disk.
        if (!file.isEmpty() && !savePicture(picture, file))
            RUNTIME_DIAG() << "cannot save" << file;
    }
    if (caller)
        caller->blockSignals(wasBlocked);
}

void MainWin::slot_printInit(QPainter *painter)
{
    Q_UNUSED(painter);
    if (!isMaximized())
        showMaximized();
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    // Kept in the scene's folder, read and replaced through it: a name
    // swapped for a link or a pipe is never followed.
    const QString file = QStringLiteral("printpximap.png");
    QPixmap picture;
    if (printMarker == savedPrintMarker) {
        QByteArray bytes;
        if (ConfinedPath::read(projectDir, file, SceneFileCheck::MaxFileBytes, &bytes))
            picture.loadFromData(bytes, "PNG");
    } else {
        picture = runtimeView->viewport()->grab();
        savedPrintMarker = printMarker;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")
            || !ConfinedPath::replace(projectDir, file, bytes))
            RUNTIME_DIAG() << "cannot save" << file;
    }
    if (picture.isNull())
        RUNTIME_DIAG() << "QPixmap::grabWidget return NULL!";
    if (caller)
        caller->blockSignals(wasBlocked);
}
