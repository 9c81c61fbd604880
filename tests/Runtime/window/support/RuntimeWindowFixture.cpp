/*
 * Opens a written project in a MainWin and takes it down again in reverse order. close() may be
 * called repeatedly, and the destructor relies on that.
 */
#include "RuntimeWindowFixture.h"

#include "MainWin.h"
#include "ProjectWriter.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"

#include <QDebug>
#include <QResource>
#include <QTemporaryDir>
#include <QWidget>

// Defined here, where QWidget and QTemporaryDir are complete types, as the unique_ptr members
// need.
RuntimeWindowFixture::RuntimeWindowFixture() = default;

RuntimeWindowFixture::~RuntimeWindowFixture()
{
    close();
}

MainWin *RuntimeWindowFixture::open(const ProjectWriter &writer, RunningScene &running,
                                    const QSize &hostSize, int deviceType)
{
    dir.reset(new QTemporaryDir);
    QString error;
    if (!writer.write(dir->path(), &error)) {
        qWarning() << error;
        return nullptr;
    }
    RunningScene::setCurrent(&running);
    host.reset(new QWidget);
    host->resize(hostSize);
    window = new MainWin(deviceType, dir->path(), QStringLiteral("runtime"), host.get());
    return window;
}

void RuntimeWindowFixture::close()
{
    if (window) {
        // Copied first, because the path is needed after the window is gone.
        const QString folder = dir->path();
        delete window;
        window = nullptr;
        // The window registers the project's resources; the next project
        // in the same process brings its own.
        ResourceFileCheck::unregisterChecked(folder + QStringLiteral("/runtime.rcc"));
    }
    // The host goes after the window, which was created with it as parent.
    host.reset();
    dir.reset();
    RunningScene::setCurrent(nullptr);
}
