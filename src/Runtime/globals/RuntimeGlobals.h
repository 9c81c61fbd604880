#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class MainWin;
class QGraphicsView;
class QWidget;

// Process-wide values the runtime window sets while it starts and that
// screens, keypads and items read without holding the window. GUI thread
// only, no locking.

int getHMIDeviceType();
// Also derives whether the device has a touch screen.
void setHMIDeviceType(int type);
bool isTouchDevice();

QSize getCustomScreenSize();
// Only device type 10 has a custom size.
void setCustomScreenSize(int type, const QSize &size);

QSize getScreenResolution();
void setScreenResolution(const QSize &size);

int getReleaseVersion();
// 401 is the oldest project layout; anything older is read as 401.
void setReleaseVersion(int version);

QGraphicsView *getRuntimeView();
void setRuntimeView(QGraphicsView *view);

MainWin *getMainWin();
void setMainWin(MainWin *window);
// The same window as a widget (the numeric keypad's parent), for code that
// does not see MainWin's class; null once the window is gone.
QWidget *getMainWinWidget();
void setMainWinWidget(QWidget *window);

QString getProjectPath();
void setProjectPath(const QString &path);

QString getLanguageFontFamily();
void setLanguageFontFamily(const QString &family);

QFont getLanguageFont();
void setLanguageFont(const QFont &font);

int getPopupNumber();
void setPopupNumber(int number);
