#include "RuntimeGlobals.h"

#include <QPointer>
#include <QWidget>

namespace {
struct Globals
{
    int deviceType = 1;
    bool touch = false;
    QSize customSize{1024, 768};
    QSize resolution{1024, 600};
    int releaseVersion = 0;
    QGraphicsView *view = nullptr;
    MainWin *window = nullptr;
    QPointer<QWidget> windowWidget;
    QString projectPath;
    QString fontFamily;
    QFont font;
    int popup = -1;
};

Globals &g()
{
    static Globals globals;
    return globals;
}

int screenClass(int type)
{
    switch (type) {
    case 1: case 2: case 3:
        return 1;
    case 4: case 6: case 7: case 9: case 11: case 12: case 14: case 19: case 20:
    case 23: case 24: case 25: case 26: case 27:
        return 2;
    case 5: case 8: case 13: case 15: case 21:
        return 3;
    case 10: case 22:
        return 4;
    default:
        return 0;
    }
}
} // namespace

int getHMIDeviceType() { return g().deviceType; }

void setHMIDeviceType(int type)
{
    g().deviceType = type;
    const int c = screenClass(type);
    g().touch = c == 2 || c == 3 || c == 4;
}

bool isTouchDevice() { return g().touch; }

QSize getCustomScreenSize() { return g().customSize; }

void setCustomScreenSize(int type, const QSize &size)
{
    if (type == 10)
        g().customSize = size;
}

QSize getScreenResolution() { return g().resolution; }
void setScreenResolution(const QSize &size) { g().resolution = size; }

int getReleaseVersion() { return g().releaseVersion; }
void setReleaseVersion(int version) { g().releaseVersion = version <= 400 ? 401 : version; }

QGraphicsView *getRuntimeView() { return g().view; }
void setRuntimeView(QGraphicsView *view) { g().view = view; }

MainWin *getMainWin() { return g().window; }
void setMainWin(MainWin *window) { g().window = window; }

QWidget *getMainWinWidget() { return g().windowWidget; }
void setMainWinWidget(QWidget *window) { g().windowWidget = window; }

QString getProjectPath() { return g().projectPath; }
void setProjectPath(const QString &path) { g().projectPath = path; }

QString getLanguageFontFamily() { return g().fontFamily; }
void setLanguageFontFamily(const QString &family) { g().fontFamily = family; }

QFont getLanguageFont() { return g().font; }
void setLanguageFont(const QFont &font) { g().font = font; }

int getPopupNumber() { return g().popup; }
void setPopupNumber(int number) { g().popup = number; }
