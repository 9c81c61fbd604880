#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;

// Process-wide start-up state.
bool isCalledByHmi();       // started by a local HMI program ("CallOrvoByHMI")
const QString& hmiHost();   // host argument of that launch mode
const QString& hmiPort();   // port argument of that launch mode (text)
double screenFactor();      // ScreenPara height / 568 once the application exists

// The start-up steps of main, in the order main runs them.
namespace ProgramEntry {

// Steps before the QApplication exists.
// The font configuration is read on a thread of its own meanwhile: the first
// text drawn (the splash's) would otherwise wait some ten milliseconds for it.
void warmUpFonts();
// Returns once that thread has set fontconfig up. The GUI thread calls it
// before its first text: a text met earlier would set it all up again.
void awaitFonts();
void prepareEnvironment(int argc, char** argv);
// Steps after it: a warm-up thread (warmUpApplication), screen factor,
// font, random seed, the runtime's drivers and item types.
void finishStartUp(QApplication& app);
// Qt's font list and image plug-ins are set up on a thread of their own
// while the first windows are made; it is joined when the application ends.
void warmUpApplication();

void registerMetaTypes();
// Creates folder when missing and installs the handler on its
// "logorvo.txt"; false (Qt's default output stays) when either fails.
bool setUpLogging(const QString& folder);
// Folder of the running program (QCoreApplication::applicationDirPath(), or
// the system's answer before the application exists); the folder part of
// argv[0] only when neither can tell.
QString programFolder(const char* argv0);
// The deployment's plugin folders first, then what Qt already has.
QStringList libraryPathsFor(const QString& programDir, const QStringList& existing);
// The "windows" style when this Qt build has it; the default otherwise.
void applyWindowsStyle();
// Looked at only with more than three arguments.
void parseLaunchArguments(int argc, char** argv);
// Sets screenFactor from ScreenPara.
double initScreenFactor();
QFont applicationFont();
void seedRandom();
// The PLC drivers and screen item types scenes are built from.
void registerRuntimeKinds();

} // namespace ProgramEntry
