#pragma once

#include <QSize>
#include <QString>

#include <memory>

class MainWin;
class ProjectWriter;
class QTemporaryDir;
class QWidget;
class RunningScene;

// A written project opened in a runtime window on a host widget, and closed
// again with the resources the window registered.
class RuntimeWindowFixture
{
public:
    RuntimeWindowFixture();
    ~RuntimeWindowFixture();

    // Writes the project into a fresh folder and opens it with `running` as
    // the current scene; nullptr, with a warning, when writing fails.
    MainWin *open(const ProjectWriter &writer, RunningScene &running,
                  const QSize &hostSize = QSize(801, 481), int deviceType = 1);
    // Deletes the window, its host and folder, and clears the current scene.
    void close();

    MainWin *window = nullptr;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QTemporaryDir> dir;
};
