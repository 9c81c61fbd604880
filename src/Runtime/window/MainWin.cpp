/*
 * Runs an HMI project in one window: it checks and mounts the project's files, builds the screens
 * and shows them. The constructor sets up views, script engine and process-wide helpers, then
 * loadProject reads the index ":/0.sr" into tag, job, alarm and soft key objects. After that
 * loadScreens turns the other ".sr" files into scenes, through buildObjects for the items and
 * makeConnections for their functions. Both the index and the screens end in bindFunction, which
 * ties a signal named in the data to one of the window's slots by name. While running, showScreen
 * is the one place that puts a scene into a view, for main screens and popups alike. Much state is
 * global or static, so the order of steps in the constructor and destructor matters.
 */
#include "MainWin.h"

#include "BoundedStream.h"
#include "CheckedTranslator.h"
#include "ConfinedPath.h"
#include "ConfinedSettings.h"
#include "RuntimeDatabase.h"
#include "KmLines.h"
#include "ConnectionBlock.h"
#include "DataLogBackend.h"
#include "DataLogThreadBackend.h"
#include "BackgroundThread.h"
#include "FileLocations.h"
#include "ItemPicture.h"
#include "ProjectIndex.h"
#include "PropertyValueCheck.h"
#include "ResourceFileCheck.h"
#include "SceneDamage.h"
#include "SceneDatabaseGuard.h"
#include "SceneFileCheck.h"
#include "ScriptGuard.h"
#include "TranslationFileCheck.h"
#include "ScreenPropertyReader.h"

#include "AlarmAdmin.h"
#include "AlarmIndicator.h"
#include "AnalogObj.h"
#include "DiscreteObj.h"
#include "Group.h"
#include "GraphicsProxyWidget.h"
#include "GraphicsView.h"
#include "HMIService.h"
#include "HelpInfoDialog.h"
#include "InputField.h"
#include "ItemFactory.h"
#include "KeyScreenScene.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "JobObj.h"
#include "LineEditItem.h"
#include "LogonDialog.h"
#include "OutOfLimitEvent.h"
#include "RecipeAdmin.h"
#include "RunningScene.h"
#include "RuntimeGlobals.h"
#include "Scheduler.h"
#include "ScreenReading.h"
#include "ScreenDialog.h"
#include "ScreenScene.h"
#include "SettingsWriter.h"
#include "TitleBar.h"
#include "ShapeItemAnimation.h"
#include "SoftKey.h"
#include "SystemAlarmEvent.h"
#include "SystemMutex.h"
#include "TagApi.h"
#include "TagObj.h"
#include "TextGraphLists.h"
#include "TrendManager.h"
#include "CharacterKeypad.h"
#include "KeypadLayer.h"
#include "KeypadSingletons.h"
#include "NumericKeypad.h"
#include "UserModel.h"
#include "UserTables.h"
#include "WidgetItemAnimation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QGraphicsView>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPixmapCache>
#include <QPointer>
#include <QResource>
#include <QScriptEngine>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QSettings>
#include <QSignalMapper>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QTransform>
#include <QVBoxLayout>

// A macro, not a function, so that __FILE__ and __LINE__ name the place of use. It expands to an
// open debug stream: the caller goes on with << and ends it with its own semicolon.
#define RUNTIME_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QStringLiteral(__FILE__)).arg(__LINE__)

// Static, so one value for the whole process. fitRuntimeView sets it when the view is higher than
// wide; reShow works it out anew, in both directions, at each resize.
bool MainWin::screenRotated = false;
// Tells the first LanguageChange event from later ones. The constructor and the destructor set it
// to true and changeEvent clears it after the first pass, so a further window in the same process
// starts with a first pass again.
bool MainWin::firstLanguageChange = true;

namespace {

// The critical box has no parent because the constructor raises it while the window is still being
// built; the warning takes the window as its parent.
MainWin::Prompts defaultPrompts()
{
    MainWin::Prompts p;
    p.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    p.critical = [](const QString &title, const QString &text) {
        QMessageBox::critical(nullptr, title, text, QMessageBox::Cancel);
    };
    return p;
}

// A local static is built on first use, so setPrompts may be called before a window exists. The
// reference leads to the one shared object: a replacement takes effect at the next message, even
// for a window already open.
MainWin::Prompts &prompts()
{
    static MainWin::Prompts p = defaultPrompts();
    return p;
}

// The one style of every widget placed in a screen.
QStyle *screenWidgetStyle()
{
    // QWidget::setStyle takes no ownership, so all screen widgets can share this one object. The
    // QPointer turns null if the style is destroyed elsewhere, and the next call makes a new one
    // instead of handing out a dangling pointer.
    static QPointer<QStyle> style;
    if (!style)
        style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

// Whether the device type's screens have the design size as scene rectangle.
bool hasDesignSceneRect(int type)
{
    // For a type outside this set createObject sets no scene rectangle, and QGraphicsScene then
    // derives one from the items placed in it.
    static const QSet<int> types{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 19, 20, 21, 22, 24, 25, 27};
    return types.contains(type);
}

// Whether the view is scaled to the size of its host. The set shares no type with those
// fixedViewSize knows, so fitRuntimeView can test the two one after the other. Type 10 needs no
// entry, as the constructor turns it into 22 first.
bool hostFitted(int type)
{
    static const QSet<int> types{1, 6, 7, 8, 11, 12, 14, 19, 20, 21, 22, 24, 25, 27};
    return types.contains(type);
}

// Whether the runtime view gets a font whose point size is worked out from the screen's
// resolution; other types keep the view's default font.
bool usesPointSize(int type)
{
    static const QSet<int> types{3, 4, 5, 6, 7, 8, 9, 14, 16, 19, 20, 21, 22, 24, 25, 26, 27};
    return types.contains(type);
}

// The size of the view for types that are not fitted to a host. The default QSize() is invalid,
// which fitRuntimeView takes as a sign to leave the view's size alone.
QSize fixedViewSize(int type)
{
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
        return QSize(640, 480);
    case 9:
        return QSize(480, 272);
    default:
        return QSize();
    }
}

// Item properties that hold a tag id, with the item slot the tag drives.
const QHash<QString, const char *> &tagSlots()
{
    // applyProperty asks this table whether a property is a tag reference, and bindTag takes the
    // slot from it. The slots share the signature (QVariant, int) because they are connected to
    // TagObj::update(QVariant, int). A property listed here goes through bindTag and so does not
    // reach the value check at the end of applyProperty.
    static const QHash<QString, const char *> table{
        {QStringLiteral("tagId"), SLOT(slot_tagValueChanged(QVariant, int))},
        {QStringLiteral("appTagId"), SLOT(slot_ApptagValueChanged(QVariant, int))},
        {QStringLiteral("movTagId"), SLOT(slot_MoveTagValueChanged(QVariant, int))},
        {QStringLiteral("offsetXTagId"), SLOT(slot_offsetXTagValueChanged(QVariant, int))},
        {QStringLiteral("offsetYTagId"), SLOT(slot_offsetYTagValueChanged(QVariant, int))},
        {QStringLiteral("startPointXTagId"), SLOT(slot_startPointXTagValueChanged(QVariant, int))},
        {QStringLiteral("startPointYTagId"), SLOT(slot_startPointYTagValueChanged(QVariant, int))},
        {QStringLiteral("viTagId"), SLOT(slot_ViTagValueChanged(QVariant, int))},
        {QStringLiteral("widTagId"), SLOT(slot_WidTagValueChanged(QVariant, int))},
        {QStringLiteral("minValueTagId"), SLOT(slot_minTagValueChanged(QVariant, int))},
        {QStringLiteral("maxValueTagId"), SLOT(slot_maxTagValueChanged(QVariant, int))},
        {QStringLiteral("x1TagId"), SLOT(slot_x1TagValueChanged(QVariant, int))},
        {QStringLiteral("y1TagId"), SLOT(slot_y1TagValueChanged(QVariant, int))},
        {QStringLiteral("x2TagId"), SLOT(slot_x2TagValueChanged(QVariant, int))},
        {QStringLiteral("y2TagId"), SLOT(slot_y2TagValueChanged(QVariant, int))},
        {QStringLiteral("leftYMinTagId"), SLOT(slot_leftMinTagValueChanged(QVariant, int))},
        {QStringLiteral("leftYMaxTagId"), SLOT(slot_leftMaxTagValueChanged(QVariant, int))},
        {QStringLiteral("rightYMinTagId"), SLOT(slot_rightMinTagValueChanged(QVariant, int))},
        {QStringLiteral("rightYMaxTagId"), SLOT(slot_rightMaxTagValueChanged(QVariant, int))},
        {QStringLiteral("timeTagId"), SLOT(slot_timetagValueChanged(QVariant, int))},
        {QStringLiteral("xMinTagId"), SLOT(slot_xMinTagValueChanged(QVariant, int))},
        {QStringLiteral("xMaxTagId"), SLOT(slot_xMaxTagValueChanged(QVariant, int))},
        {QStringLiteral("xTimeIntervalTagId"), SLOT(slot_xTimeIntervalTagValueChanged(QVariant, int))},
        {QStringLiteral("xPointAmountTagId"), SLOT(slot_xPointerAmountTagValueChanged(QVariant, int))},
    };
    return table;
}

// Widgets that keep their holder focusable whatever their own focus policy.
bool keepsHolderFocusable(const QWidget *w)
{
    // QObject::inherits compares class names along the whole base chain, so a subclass of a listed
    // widget counts too.
    for (const char *name : {"RecipeView", "UserView", "DataView", "RecipeViewer", "GCode", "WindingMachine",
                             "KnittingMachine"}) {
        if (w->inherits(name))
            return true;
    }
    return false;
}

// Screen bits per tag: the project gives each tag's bit numbers as text.
QMultiHash<int, int> screenBitsOf(const QHash<qint32, QString> &texts)
{
    // A text "3, 7,x" for tag 12 gives the pairs 12-3 and 12-7: blanks are trimmed and a part that
    // is no number is left out without a message. A multi-hash is needed because one tag can stand
    // for several bits.
    QMultiHash<int, int> bits;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        for (const QString &part : it.value().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int bit = part.trimmed().toInt(&ok);
            if (ok)
                bits.insert(it.key(), bit);
        }
    }
    return bits;
}

} // namespace

// What is known while one screen file is read. The file is a flat run of names and values, so each
// value is understood through what came before it. loadScreens makes a new one per file, which
// keeps a file from adding to the screen of the one before.
struct MainWin::FileState
{
    QString fileName;
    // Taken from the file's name: "12.sr" is screen 12.
    int screenNumber = 0;
    ScreenScene *scene = nullptr;
    // The object that receives the next properties. It can be the screen, a holder, the widget
    // inside it, an item, an animation or a soft key.
    QObject *object = nullptr;
    // The last graphics item made. It stays in place while object moves on to the widget in a
    // holder or to an animation, so that position, opacity and animation data still find their
    // item.
    QGraphicsItem *item = nullptr;
    Group *group = nullptr;
    // The last widget holder made; the next widget in the file is put into it.
    GraphicsProxyWidget *holder = nullptr;
    // The last id read. createObject leaves it as it is, so it changes when the next id property
    // arrives.
    int id = -1;
    // Set when the current object was refused or dropped: its remaining properties are read past
    // until the next className.
    bool skipping = false;
};

namespace {
int startupDelayMs = MainWin::StartupDelayMs;
} // namespace

// Zero or a negative value brings back the default. loadScreens reads the delay inside the
// constructor, so it has to be set before the window is made.
void MainWin::setStartupDelay(int ms)
{
    startupDelayMs = ms > 0 ? ms : StartupDelayMs;
}

// Replaces the whole set. Both functions should be filled in, since calling an empty std::function
// throws.
void MainWin::setPrompts(const Prompts &p)
{
    prompts() = p;
}

void MainWin::resetPrompts()
{
    prompts() = defaultPrompts();
}

// Refers to the live set, so a reference kept by the caller shows later calls of setPrompts and
// resetPrompts too.
const MainWin::Prompts &MainWin::currentPrompts()
{
    return prompts();
}

// The match is exact and case-sensitive, on the bare name without brackets or arguments.
// bindFunction asks after it has rewritten "GetUserName" and "script_..." names, so the list holds
// the rewritten forms. A name here has to be spelled exactly as its slot, because the slot's
// signature is built from it; a new function needs both the slot and an entry.
bool MainWin::isSystemFunction(const QString &name)
{
    // Only these window slots are reachable from project data; the rest
    // (deleteLater, close, the window's own slots) are not.
    static const QSet<QString> functions{
        QStringLiteral("ActivateScreen"), QStringLiteral("ActivateScreenByNumber"),
        QStringLiteral("ActivatePreviousScreen"), QStringLiteral("SetFocusObject"),
        QStringLiteral("ShowPopup"), QStringLiteral("HidePopup"), QStringLiteral("HideAllPopups"),
        QStringLiteral("SetLanguage"), QStringLiteral("SetDefaultLanguage"), QStringLiteral("execScript"),
        // Scripts, device connections and device settings.
        QStringLiteral("setInterval"), QStringLiteral("setTimeout"), QStringLiteral("clearInterval"),
        QStringLiteral("clearTimeout"), QStringLiteral("smartTags"), QStringLiteral("getTagValue"),
        QStringLiteral("setRealTime2PLC"), QStringLiteral("ReadMultiTagValue"), QStringLiteral("getScreenNumber"),
        QStringLiteral("JS_ScreenNumVal"), QStringLiteral("JS_ShowPopup"), QStringLiteral("JS_HidePopup"),
        QStringLiteral("JS_ActivateScreen"), QStringLiteral("JS_ActivateScreenByNumber"),
        QStringLiteral("JS_ActivatePreviousScreen"), QStringLiteral("JS_LoadDataRecord"),
        QStringLiteral("JS_SaveDataRecord"), QStringLiteral("JS_SetRecipeTags"), QStringLiteral("JS_SetDataRecordToPLC"),
        QStringLiteral("JS_ShowLogonDialog"), QStringLiteral("GetDeviceName"), QStringLiteral("GetDeviceIP"),
        QStringLiteral("GetDeviceState"), QStringLiteral("IsPLCDeviceConnected"), QStringLiteral("OpenReflowCurve"),
        QStringLiteral("SaveReflowCurve"), QStringLiteral("IsScreensaverEnabled"), QStringLiteral("ScreensaverInterval"),
        QStringLiteral("SetScreensaver"), QStringLiteral("CheckUSB"),
        QStringLiteral("ClearAlarmBuffer"), QStringLiteral("LogTag"), QStringLiteral("OpenAllLogs"),
        QStringLiteral("CloseAllLogs"), QStringLiteral("StartLogging"), QStringLiteral("StopLogging"),
        QStringLiteral("ClearLog"), QStringLiteral("GetLogTagAverage"), QStringLiteral("QueryHistoryLog"),
        QStringLiteral("ExportDataLogFile"), QStringLiteral("ExportAlarmLogFile"),
        QStringLiteral("SetValue"), QStringLiteral("IncreaseValue"), QStringLiteral("DecreaseValue"),
        QStringLiteral("LinearScaling"), QStringLiteral("InverseLinearScaling"), QStringLiteral("IncreaseDateTime"),
        QStringLiteral("DecreaseDateTime"), QStringLiteral("PrintDateTime"), QStringLiteral("PrintTagValue"),
        QStringLiteral("SetBit"), QStringLiteral("ResetBit"), QStringLiteral("InvertBit"),
        QStringLiteral("SetBitInTag"), QStringLiteral("ResetBitInTag"), QStringLiteral("InvertBitInTag"),
        QStringLiteral("GetValue"), QStringLiteral("FinishInput"), QStringLiteral("ClearInput"),
        QStringLiteral("SetCoordinatePosTagValue"), QStringLiteral("SetCoordinatePos"),
        QStringLiteral("SetWholeCurveThickness"), QStringLiteral("SmoothWholeCurve"), QStringLiteral("SetBorderValue"),
        QStringLiteral("db"), QStringLiteral("ddb"), QStringLiteral("pbgx"), QStringLiteral("bend"),
        QStringLiteral("LoadDataRecord"), QStringLiteral("SaveDataRecord"), QStringLiteral("DeleteDataRecord"),
        QStringLiteral("GetDataRecordFromPLC"), QStringLiteral("SetDataRecordToPLC"),
        QStringLiteral("GetDataRecordTagsFromPLC"), QStringLiteral("SetDataRecordTagsToPLC"),
        QStringLiteral("GetDataRecordName"), QStringLiteral("SetRecipeTags"), QStringLiteral("ExportDataRecords"),
        QStringLiteral("ImportDataRecords"), QStringLiteral("Logon"), QStringLiteral("Logoff"),
        QStringLiteral("ShowLogonDialog"), QStringLiteral("GetUserNameww"), QStringLiteral("GetPassword"),
        QStringLiteral("GetGroupNumber"), QStringLiteral("RemoveUser"), QStringLiteral("SetPassword"),
        QStringLiteral("slot_reboot"), QStringLiteral("Reboot"), QStringLiteral("ShutdownPC"), QStringLiteral("StayOnTop"),
        QStringLiteral("ShowAlarmWindow"), QStringLiteral("SymbolicIOFieldCurrentText"),
        QStringLiteral("RemoveScreenshots"), QStringLiteral("ExportScreenshots"),
        QStringLiteral("PrintPreviewRuntimeScreen"), QStringLiteral("PrintRuntimeScreen"),
        QStringLiteral("PrintAlarm"),
        QStringLiteral("AlarmViewAcknowledgeAlarm"),
        QStringLiteral("AlarmViewShowOperatorNotes"),
        QStringLiteral("SaveSettingCurve"),
        QStringLiteral("AddDividingLine"),
        QStringLiteral("RemoveDividingLine"),
        QStringLiteral("MoveUpCoordinateLine"),
        QStringLiteral("MoveDownCoordinateLine"),
        QStringLiteral("StretchBlockCurve"),
        QStringLiteral("ShrinkBlockCurve"),
        QStringLiteral("ConvertBlockCurveToLine"),
        QStringLiteral("ResetBlockCurve"),
        QStringLiteral("LinearFitting"),
        QStringLiteral("CurveFitting"),
        QStringLiteral("StartRealtimeBitTrend"),
        QStringLiteral("StopRealtimeBitTrend"),
        QStringLiteral("ClearRealtimeBitTrend"),
        QStringLiteral("ShowMainGrid"),
        QStringLiteral("HideMainGrid"),
        QStringLiteral("ShowMinGrid"),
        QStringLiteral("HideMinGrid"),
        QStringLiteral("ZoomInCurve"),
        QStringLiteral("ZoomOutCurve"),
        QStringLiteral("SwitchToInitialPage"),
        QStringLiteral("ShowReflowMainGrid"),
        QStringLiteral("HideReflowMainGrid"),
        QStringLiteral("ShowReflowMinGrid"),
        QStringLiteral("HideReflowMinGrid"),
        QStringLiteral("StartReflowTrendView"),
        QStringLiteral("StopReflowTrendView"),
        QStringLiteral("ZoomInReflowCurve"),
        QStringLiteral("ZoomOutReflowCurve"),
        QStringLiteral("RestoreReflowCurve"),
        QStringLiteral("ShowFirstRuler"),
        QStringLiteral("HideFristRuler"),
        QStringLiteral("ShowSecondRuler"),
        QStringLiteral("HideSecondRuler"),
        QStringLiteral("GCodeNewFile"),
        QStringLiteral("GCodeOpenFile"),
        QStringLiteral("GCodeReturnBack"),
        QStringLiteral("RecipeViewNewDataRecord"),
        QStringLiteral("RecipeViewSaveDataRecord"),
        QStringLiteral("RecipeViewSaveAsDataRecord"),
        QStringLiteral("RecipeViewDeleteDataRecord"),
        QStringLiteral("RecipeViewGetDataRecordFromPLC"),
        QStringLiteral("RecipeViewSetDataRecordToPLC"),
        QStringLiteral("RecipeViewSynchronizeDataRecordWithTags"),
        QStringLiteral("RecipeViewShowOperatorNotes"),
        QStringLiteral("PrintRecipe"),
        QStringLiteral("StopPrintRecipeData"),
        QStringLiteral("PrintLog"),
        QStringLiteral("StopPrintDataLog"),
        QStringLiteral("TrendViewBackToBeginning"),
        QStringLiteral("TrendViewScrollBack"),
        QStringLiteral("TrendViewScrollForward"),
        QStringLiteral("TrendViewStartStop"),
        QStringLiteral("TrendViewRulerBackward"),
        QStringLiteral("TrendViewRulerForward"),
        QStringLiteral("TrendViewSetRulerMode"),
        QStringLiteral("LoadSettingCurve"),
        QStringLiteral("OpenGLItemAddPoint"),
        QStringLiteral("OpenGLItemViewAdjustment"),
        QStringLiteral("GCodeSaveFile"),
        QStringLiteral("GCodeDownload"),
        QStringLiteral("GCodeOperation"),
        QStringLiteral("GCodeSimulator"),
        QStringLiteral("WMCopyFromTag"),
        QStringLiteral("StartPrintRecipeData"),
        QStringLiteral("StartPrintDataLog"),
        QStringLiteral("ScreenItems"),
        QStringLiteral("UpdateProject"), QStringLiteral("UpdateTarget"), QStringLiteral("UploadUrl"),
        QStringLiteral("UploadEnd"), QStringLiteral("GetDownloadUrl"), QStringLiteral("UpdateComplexeTableData"),
        QStringLiteral("CopyComplexeTableRow"), QStringLiteral("ChangeComplexeTableID"),
        QStringLiteral("PrintScreen"),
        QStringLiteral("KMToConfigTag"), QStringLiteral("KMFinishConfig"), QStringLiteral("KMFileLineCount"),
        QStringLiteral("KMReadFile"), QStringLiteral("KMWriteLine"), QStringLiteral("KMSaveFile"),
        QStringLiteral("KMCancelModifyFile"), QStringLiteral("KMSpitCount"), QStringLiteral("KMReplaceSpit"),
        QStringLiteral("KMCheckCurrentWorkFile"), QStringLiteral("KMCurrentWorkFile"),
        QStringLiteral("KMSendCurrentWorkFile"), QStringLiteral("KnittingMachineDoubleClick"),
        QStringLiteral("KnittingMachineRefresh"), QStringLiteral("KnittingMachineDeleteFile"),
        QStringLiteral("KnittingMachineEmptyFile"), QStringLiteral("KnittingMachineCopyFile"),
        QStringLiteral("KnittingMachineCopyFileName"), QStringLiteral("KnittingMachinePasteFile"),
        QStringLiteral("KnittingMachineExportFile"), QStringLiteral("KnittingMachineImportFile"),
        QStringLiteral("KnittingMachineChangeWorkspace"), QStringLiteral("KnittingMachineSetPrmPara"),
        QStringLiteral("KnittingMachineSetSystemPara"), QStringLiteral("KnittingMachineSetWorkPara"),
        QStringLiteral("KnittingMachineSendFile"), QStringLiteral("KnittingMachineAddToActFile"),
        QStringLiteral("KnittingMachineOpenFile"), QStringLiteral("KnittingMachineSelectedFile"),
    };
    return functions.contains(name);
}

// A missing or foreign value converts to an invalid QSize of -1 x -1 and so ends in the same
// default as a size out of range: 1024 x 0 gives 800 x 480. The lower bound also matters to
// fitRuntimeView and reShow, which divide by both sides.
QSize MainWin::designSizeOf(const QVariant &value)
{
    const QSize size = value.toSize();
    if (size.width() < 1 || size.height() < 1 || size.width() > MaxDesignSide || size.height() > MaxDesignSide)
        return QSize(800, 480);
    return size;
}

// The order of the steps carries the load. The files are checked before one is mounted; the
// release is set before the index and screens are read by it; device type, views and script engine
// exist before loadScreens, which uses all three. loadProject comes before loadScreens, as items
// look up tags, popup numbers and alarm objects made there.
MainWin::MainWin(int hmiDeviceType, const QString &dir, const QString &name, QWidget *parent,
                 Qt::WindowFlags flags)
    : QFrame(parent, flags), projectDir(dir), instanceName(name)
{
    setMainWin(this);
    setMainWinWidget(this);
    resetKeypadSingletons();
    resetTextGraphicLists();
    resetUserTables();
    // Made before the first file is read: the steps below, and the alarm, tag, trend and scheduler
    // parts handed a reference to it, add what they could not use, and a single message reports
    // it.
    sceneDamage = std::make_shared<SceneDamage>();
    firstLanguageChange = true;
    ScreenScene::clearTextCaches();
    setProjectPath(projectDir);
    // The scene's scripts configure its own knitting tag maps, not the user's.
    kmSetTagMapFolder(projectDir);
    // Qt counts this limit in kilobytes, so it is 2 MB, and it holds for the whole process.
    QPixmapCache::setCacheLimit(2048);

    // A device, a pipe or a folder in place of a scene file would block its
    // reader or never end: such a scene is refused.
    QString unusable;
    const bool filesUsable = SceneFileCheck::folderUsable(projectDir, &unusable);
    if (!filesUsable)
        qWarning().noquote() << projectDir << "refused:" << unusable;
    // The order of the && matters: when the folder was refused, the resource file is not touched
    // at all, and the constructor takes the error branch further down.
    resourceMounted = filesUsable && ResourceFileCheck::registerChecked(projectDir + QStringLiteral("/runtime.rcc"));
    if (resourceMounted) {
        for (const ScenePictureCheck::Emptied &picture :
             ResourceFileCheck::emptiedPictures(projectDir + QStringLiteral("/runtime.rcc")))
            sceneDamage->add(picture.path, QStringLiteral("not shown: ") + picture.why);
    }
    // Without its release the scene is read in the oldest layout; what that
    // layout cannot read is damage of runtime.ini, not of the files read.
    QString releaseMissing;
    if (filesUsable) {
        // Parsed from the bytes of the descriptor that was checked, never
        // opened again by name.
        ConfinedSettings runtimeIni(projectDir, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes);
        QSettings &ini = runtimeIni.settings();
        const QVariant resolution = ini.value(QStringLiteral("ScreenResolution"));
        designScreenSize = designSizeOf(resolution);
        // A missing entry falls back without a word; one that is there but had to be replaced is
        // reported. A stored 0 x 480 becomes 800 x 480 and is noted, a stored 800 x 480 equals its
        // result and is not.
        if (resolution.isValid() && designScreenSize != resolution.toSize())
            sceneDamage->add(QStringLiteral("runtime.ini"),
                             QStringLiteral("the screen size %1 is no panel's; 800 x 480 is used").arg(resolution.toString()));
        bool ok = false;
        // Read as text first, so a number stored either way is accepted, with blanks around it.
        // Anything else counts as 401, the value that makes loadProject and buildObjects read the
        // oldest layout.
        const int release = ini.value(QStringLiteral("ReleaseVersion")).toString().trimmed().toInt(&ok);
        setReleaseVersion(ok ? release : 401);
        // The tests run from the broadest cause to the narrowest, so the reason names the first
        // thing that went wrong. It is kept aside and not reported here: an absent release matters
        // only if the index or a screen then turns out damaged.
        if (!runtimeIni.exists() && runtimeIni.error().isEmpty())
            releaseMissing = QStringLiteral("the file is missing");
        else if (!runtimeIni.exists() || ini.status() != QSettings::NoError)
            releaseMissing = QStringLiteral("the file cannot be read");
        else if (!ini.contains(QStringLiteral("ReleaseVersion")))
            releaseMissing = QStringLiteral("it names no release");
        else if (!ok)
            releaseMissing = QStringLiteral("its release is no number");
    } else {
        designScreenSize = QSize(800, 480);
        setReleaseVersion(401);
    }
    // The path lies in the mounted resource, so this has to follow the mount. Without the file Qt
    // returns -1 and the text falls back to other fonts.
    QFontDatabase::addApplicationFont(QStringLiteral(":/images/DroidSansFallback.ttf"));

    // The lock only marks a local scene as in use; the window runs either way.
    if (RunningScene::current() && RunningScene::current()->sceneKind() == 2) {
        inUseLock = new SystemMutex(projectDir + QStringLiteral("/runtime.rcc"));
        inUseLock->lock(0);
    }

    {
        const QString pinyin = FileLocations::documents() + QStringLiteral("/Projects/data.db");
        if (!QFile::exists(pinyin) && QFile::exists(QStringLiteral(":/database/data.db"))) {
            // Off the window's thread: the copy is synced, which on a busy
            // disk holds whoever makes it. Qt writes it under another name
            // and renames it without replacing, so a reader finds it whole
            // or not at all.
            QThreadPool::globalInstance()->start([pinyin] {
                Platform::markCurrentThreadAsBackground();
                QDir().mkpath(QFileInfo(pinyin).path());
                // Asked again on the pool's thread, since the file may have appeared between
                // queueing and running; QFile::copy would not replace it either. The lambda holds
                // a copy of the path and nothing of the window, so it may end after the window has
                // gone.
                if (!QFile::exists(pinyin))
                    QFile::copy(QStringLiteral(":/database/data.db"), pinyin);
            });
        }
    }

    runtimeView = new QGraphicsView(this);
    runtimeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    runtimeView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    runtimeView->setRenderHint(QPainter::Antialiasing);
    // Cuts the scroll bars' own connections to the view. Hidden bars still move on wheel or focus
    // changes, and without this the screen's content would shift with them.
    runtimeView->horizontalScrollBar()->disconnect();
    runtimeView->verticalScrollBar()->disconnect();
    runtimeView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    runtimeView->setFrameShape(QFrame::NoFrame);
    setRuntimeView(runtimeView);

    // From here on the type is taken from getHMIDeviceType(), not from the parameter, because 10
    // is run as 22.
    setHMIDeviceType(hmiDeviceType == 10 ? 22 : hmiDeviceType);
    const int type = getHMIDeviceType();
    if (usesPointSize(type) && QGuiApplication::primaryScreen()) {
        QFont f = runtimeView->font();
        // Keeps the text at about 13.3 pixels whatever the resolution: 960 / 96 dpi gives 10
        // points, 960 / 120 dpi gives 8. Above 960 dpi the result is 0, which Qt does not accept
        // as a point size, hence the test.
        const int size = int(960.0 / QGuiApplication::primaryScreen()->logicalDotsPerInch());
        if (size > 0)
            f.setPointSize(size);
        runtimeView->setFont(f);
    }
    KeypadSeam::install(KeypadLayer::shared());
    // Keys of both keypads go to the soft keys of the screen in the main view, through
    // slot_keyPressed.
    connect(NumericKeypad::instance(), &NumericKeypad::signal_kTypeKeyPressed, this, &MainWin::slot_keyPressed);
    connect(CharacterKeypad::instance(), &CharacterKeypad::signal_kTypeKeyPressed, this, &MainWin::slot_keyPressed);
    LogonDialog::setCharacterKeypad([] { return static_cast<QObject *>(CharacterKeypad::instance()); });

    if (type == 1 || type == 3) {
        auto *help = new QShortcut(QKeySequence(Qt::Key_Help), this);
        help->setContext(Qt::WindowShortcut);
        connect(help, SIGNAL(activated()), this, SLOT(slot_helpInfo()));
    }

    scriptEngine = new QScriptEngine(this);
    scriptGuard = new ScriptGuard(scriptEngine);
    makeScriptTimers();
    // Scripts reach the window's system functions, not its children or
    // QObject's own slots.
    const QScriptEngine::QObjectWrapOptions wrap = QScriptEngine::ExcludeSuperClassContents
                                                   | QScriptEngine::ExcludeDeleteLater
                                                   | QScriptEngine::ExcludeChildObjects;
    QScriptValue global = scriptEngine->globalObject();
    // QtOwnership keeps the garbage collector from deleting the window along with its script
    // wrapper. The flags the property had before are passed back unchanged.
    global.setProperty(QStringLiteral("HmiRuntime"), scriptEngine->newQObject(this, QScriptEngine::QtOwnership, wrap),
                       global.propertyFlags(QStringLiteral("HmiRuntime")));

    // The outer of two views. It draws the frame around the screen, while runtimeView becomes its
    // child below and shows the screen itself. It takes no focus, so that key presses stay with
    // the screen.
    frameView = new QGraphicsView(this);
    frameView->setFocusPolicy(Qt::NoFocus);
    frameView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameView->setFrameStyle(0);
    keyFrameScene = new KeyScreenScene(runtimeView, this);
    frameView->setScene(keyFrameScene);

    // Without a parent the window is one pixel larger each way than the design, because the views
    // are laid out on the size less one pixel. A design of 800 x 480 gives a window of 801 x 481,
    // a view of 800 x 480 and a scale of exactly 1.
    const QSize host = parent ? parent->size() : QSize(designScreenSize.width() + 1, designScreenSize.height() + 1);
    setFixedSize(host);
    frameView->setFixedSize(host);
    setFrameSceneGeometry(host - QSize(1, 1), keyFrameScene);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(frameView);
    runtimeView->setParent(frameView);

    // When the frame scrolls, the screen's view, being a child widget and no scene item, has to be
    // moved after it by hand.
    connect(frameView->horizontalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(slot_changeSimulatorViewPos()));
    connect(frameView->verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(slot_changeSimulatorViewPos()));
    connect(keyFrameScene, SIGNAL(helpTriggered()), this, SLOT(slot_helpInfo()));

    if (resourceMounted) {
        const QStringList dbs = QDir(projectDir).entryList({QStringLiteral("*.hmidb")}, QDir::Files, QDir::Unsorted);
        // The part before the first dot becomes the title: "plant.v2.hmidb" shows as "plant".
        if (!dbs.isEmpty())
            setWindowTitle(dbs.first().section(QLatin1Char('.'), 0, 0));
        QString readOnly;
        // A failure is reported but does not stop the load: the screens are still built and shown.
        // On success a non-empty readOnly text holds the reason why the database could not be
        // opened for writing.
        if (!openRuntimeDatabase(projectDir + QStringLiteral("/runtime.db"), &readOnly)) {
            prompts().critical(tr("Cannot open database"),
                               tr("Unable to establish a database connection.\nThis example needs SQLite support. "
                                  "Please read the Qt SQL driver documentation for information how to build "
                                  "it.\n\nClick Cancel to exit."));
            RUNTIME_DIAG() << projectDir + QStringLiteral("/runtime.db")
                           << QSqlDatabase::database(QSqlDatabase::defaultConnection, false).lastError().text();
        }
        if (!readOnly.isEmpty())
            sceneDamage->add(QStringLiteral("runtime.db"), readOnly + QStringLiteral(": read only, recipes and users are not saved"));
        loadProject();
        QFile lists(QStringLiteral(":/textgraph.dat"));
        parseTextGraphicLists(lists.open(QIODevice::ReadOnly) ? lists.readAll() : QByteArray());
        loadScreens();
        if (!releaseMissing.isEmpty() && !sceneDamage->files().isEmpty()) {
            qWarning().noquote() << "scene file runtime.ini damaged:" << releaseMissing
                                 << "; the project and screen files were read in the oldest layout";
            // The index and the screens are the files read by the release.
            sceneDamage->traceTo(QStringLiteral("runtime.ini"), [](const QString &file) {
                return file.endsWith(QLatin1String(".sr"));
            });
        }
        // The language is set after the window is made, when this message
        // has gone: its files are checked now, so it names them.
        const QStringList translations =
            QDir(QStringLiteral(":/images/")).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
        for (const QString &qm : translations) {
            QFile file(QStringLiteral(":/images/") + qm);
            QString why;
            if (!file.open(QIODevice::ReadOnly))
                why = QStringLiteral("it cannot be read");
            else
                TranslationFileCheck::isWhole(file.readAll(), &why);
            if (!why.isEmpty())
                sceneDamage->add(QStringLiteral("images/") + qm, QStringLiteral("translations not used: ") + why);
        }
        // One message for everything the scene's files lost, once the
        // readers that go on after the load (the data log's) are done too;
        // the details are in the log.
        sceneDamage->whenComplete(this, [this](const QString &damage) {
            if (!damage.isEmpty())
                prompts().warning(this, tr("Orvo"), damage);
        });
    } else {
        // The text is kept in a member and sent 100 ms later. A signal emitted inside the
        // constructor would be lost, as whoever makes the window can connect to it only after the
        // constructor returns.
        errorText = tr("The project under '") + projectDir + tr("' does not exist or there is an error!");
        QTimer::singleShot(100, this, SLOT(sendErrInfo()));
    }

    fitRuntimeView(host);
    // The one dialog shared by all modal popups. It has to exist before processEvents below, which
    // can already deliver the start screen's queued loaded signal, and a function bound to that
    // may open a popup.
    popupDialog = new ScreenDialog(getMainWin());
    popupDialog->hide();
    setWindowFlags(windowFlags());
    // Installed on the application, not on single dialogs, so that popup windows made later are
    // seen by eventFilter as well.
    qApp->installEventFilter(this);
    // Slots of this window can run here, before the constructor has returned. Members they rely on
    // therefore have to be set above this line.
    QCoreApplication::processEvents();
}

MainWin::~MainWin()
{
    // First of all, because the pending damage report calls back into this window and must not
    // arrive while it is being taken apart.
    sceneDamage->cancel();
    // The folder is global. It is cleared only if it is still this project's, so a window made in
    // the meantime keeps its own; the comparisons with getMainWin and getRuntimeView below serve
    // the same end.
    if (kmTagMapFolder() == projectDir)
        kmSetTagMapFolder(QString());
    qApp->removeEventFilter(this);
    closeLogonDialog();
    deleteUserModel();
    QFile::remove(projectDir + QStringLiteral("/printpximap.png"));
    closeRuntimeDatabase();
    delete tagService;
    tagService = nullptr;
    // Drops every connection to the window's signals, so that receivers hear nothing from the
    // remaining steps.
    disconnect();
    firstLanguageChange = true;
    ScreenScene::clearTextCaches();
    TrendManager::destroyInstance();
    // Taken out of the application here; the object itself is a child of the window and is deleted
    // with its other children.
    if (translator)
        QCoreApplication::removeTranslator(translator);
    if (inUseLock) {
        inUseLock->unlock();
        delete inUseLock;
        inUseLock = nullptr;
    }
    if (getMainWin() == this && KeypadSeam::current() == KeypadLayer::shared())
        KeypadSeam::install(nullptr);
    if (getMainWin() == this)
        setMainWin(nullptr);
    if (getRuntimeView() == runtimeView)
        setRuntimeView(nullptr);
}

// False both when the scene needed no lock and when the lock could not be had.
bool MainWin::holdsInUseLock() const
{
    return inUseLock && inUseLock->isHeld();
}

// The first fit, called once at the end of the constructor; later sizes go through reShow. Types
// that are neither fitted nor of fixed size keep the view as it is.
void MainWin::fitRuntimeView(const QSize &host)
{
    const int type = getHMIDeviceType();
    if (hostFitted(type)) {
        const int w = host.width() - 1;
        const int h = host.height() - 1;
        runtimeView->setFixedSize(w, h);
        QTransform t;
        if (w < h) {
            // QTransform applies the last operation first: the scene is scaled along its own axes
            // and then turned. So the design's width is stretched to the view's height. A view of
            // 480 x 800 with a design of 800 x 480 gets the factors 800 / 800 and 480 / 480, that
            // is 1 and 1.
            t.rotate(90, Qt::ZAxis);
            screenRotated = true;
            t.scale(double(h) / designScreenSize.width(), double(w) / designScreenSize.height());
        } else {
            t.scale(double(w) / designScreenSize.width(), double(h) / designScreenSize.height());
        }
        // With true the matrix is combined with the one already on the view, which is untouched at
        // this first fit. A repeated call would scale on top of it, which is why reShow sets its
        // matrix without the flag.
        runtimeView->setTransform(t, true);
    } else if (fixedViewSize(type).isValid()) {
        runtimeView->setFixedSize(fixedViewSize(type));
    }
}

void MainWin::reShow(int)
{
    reShow();
}

// Runs at every resize and, unlike fitRuntimeView, for every device type. The frame, the stored
// resolution, the view and the keypads all follow the same size, the window's less one pixel.
void MainWin::reShow()
{
    frameView->setFixedSize(size());
    const QSize s = size() - QSize(1, 1);
    setFrameSceneGeometry(s, frameView->scene());
    setScreenResolution(s);
    runtimeView->setFixedSize(s);
    QTransform t;
    const bool rotated = s.width() < s.height();
    // The two axes are scaled apart, so the screen fills the view and its proportions may change.
    // For a design of 800 x 480 a window of 1601 x 961 gives the factors 2 and 2, one of 1601 x
    // 481 gives 2 and 1. A window higher than wide is turned by 90 degrees, with the sides
    // swapped.
    t.rotate(rotated ? 90 : 0, Qt::ZAxis);
    screenRotated = rotated;
    if (rotated)
        t.scale(double(s.height()) / designScreenSize.width(), double(s.width()) / designScreenSize.height());
    else
        t.scale(double(s.width()) / designScreenSize.width(), double(s.height()) / designScreenSize.height());
    runtimeView->setTransform(t);
    placeKeypads(s.width(), s.height(), true);
}

// Puts the screen's view where the origin of the frame scene now lies in the frame view, so the
// drawn frame and the screen stay together.
void MainWin::slot_changeSimulatorViewPos()
{
    runtimeView->move(frameView->mapFromScene(QPointF(0, 0)));
}

void MainWin::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    slot_changeSimulatorViewPos();
    reShow();
}

void MainWin::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void MainWin::closeEvent(QCloseEvent *event)
{
    // Only the runtime's own windows: the client's stay as they are.
    // Popup windows are windows of their own: follow parents across them.
    const auto ours = [this](QWidget *w) {
        for (; w; w = w->parentWidget()) {
            if (w == this)
                return true;
        }
        return false;
    };
    for (QWidget *w : QApplication::allWidgets()) {
        if (ours(w))
            w->hide();
    }
    // Asked for after the hiding, which may itself have moved the focus. Clearing it sends the
    // widget a focus-out event, so a field being edited can react before screenClosed goes out.
    if (QWidget *focus = QApplication::focusWidget(); focus && ours(focus))
        focus->clearFocus();
    emit screenClosed();
    event->accept();
}

void MainWin::sendErrInfo()
{
    emit signal_getErrInfo(errorText);
}

// Goes over the scenes of all screens, shown or not, because the data views sit in proxy items and
// are not children of the window. Template items that are on no screen at the moment are not
// reached.
void MainWin::setDataViewsStopped()
{
    for (ScreenScene *scene : qAsConst(screens)) {
        for (QGraphicsItem *item : scene->items()) {
            if (item->type() != QGraphicsProxyWidget::Type)
                continue;
            QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget();
            if (w && w->inherits("DataView"))
                w->setProperty("stopped", true);
        }
    }
}

void MainWin::showAlarmAudioBttn(bool show)
{
    if (!show) {
        if (alarmAudioButton) {
            // Emits the button's own clicked signal. That runs slot_alarmAudioClicked at once,
            // with the button as sender, which takes it out of its scene and stops the sound; only
            // then may it be deleted.
            QMetaObject::invokeMethod(alarmAudioButton, "clicked");
            delete alarmAudioButton;
            alarmAudioButton = nullptr;
        }
        return;
    }
    QGraphicsScene *scene = runtimeView->scene();
    // Nowhere to put it before a screen is shown.
    if (!scene)
        return;
    // A new button is made for each showing, so that it lands on the screen visible now and not on
    // the one where the last alarm sounded.
    delete alarmAudioButton;
    alarmAudioButton = ItemFactory::create(QStringLiteral("Button"));
    QGraphicsItem *item = objectToGraphicsItem(alarmAudioButton);
    if (!item) {
        delete alarmAudioButton;
        alarmAudioButton = nullptr;
        return;
    }
    item->setEnabled(true);
    alarmAudioButton->setObjectName(QStringLiteral("button"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    alarmAudioButton->setProperty("font", f);
    const QRectF r = scene->sceneRect();
    // Bottom right with a margin of 5 pixels. On a scene of 800 x 480 the button covers x 665 to
    // 795 and y 445 to 475.
    const QRectF place(r.x() + r.width() - 135, r.y() + r.height() - 35, 130, 30);
    alarmAudioButton->setProperty("geometry", place);
    alarmAudioButton->setProperty("text", tr("close alarm audio"));
    // Finds the highest item in that place so that the button can lie above it. This comes before
    // the button is added, which would otherwise be counted itself. Starting at 0 means items with
    // a negative z value do not pull the button down.
    int top = 0;
    for (QGraphicsItem *other : scene->items(place, Qt::IntersectsItemShape, Qt::DescendingOrder))
        top = qMax(top, int(other->zValue()));
    item->setZValue(top + 10);
    scene->addItem(item);
    QObject *button = alarmAudioButton;
    connect(button, SIGNAL(clicked()), this, SLOT(slot_alarmAudioClicked()));
    // The scene is remembered on the button, because by the time of the click the main view may
    // show another screen.
    button->setProperty("orvoAudioScene", QVariant::fromValue(static_cast<QObject *>(scene)));
}

// The button is taken out and disabled but not deleted, since it is still in the middle of
// emitting its signal. alarmAudioButton keeps pointing to it, and the next call of
// showAlarmAudioBttn deletes it.
void MainWin::slot_alarmAudioClicked()
{
    QObject *button = sender();
    if (!button)
        return;
    QGraphicsItem *item = objectToGraphicsItem(button);
    auto *scene = qobject_cast<QGraphicsScene *>(button->property("orvoAudioScene").value<QObject *>());
    if (item && scene && item->scene() == scene)
        scene->removeItem(item);
    if (item)
        item->setEnabled(false);
    if (alarmAdmin)
        alarmAdmin->stopAlarmAudio();
}

// An item's help text travels as its tooltip. Without a focused item there is nothing to explain
// and the call does nothing.
void MainWin::slot_helpInfo()
{
    QGraphicsScene *scene = runtimeView->scene();
    if (!scene || !scene->focusItem())
        return;
    const QString tip = scene->focusItem()->toolTip();
    if (HelpInfoDialog *dialog = helpDialogForScene(scene))
        dialog->showHelp(tip);
}

void MainWin::slot_keyPressed(int key)
{
    if (auto *scene = qobject_cast<ScreenScene *>(runtimeView->scene()))
        scene->pressSoftKey(key);
}

// ---- project load ----------------------------------------------------

void MainWin::loadProject()
{
    QFile file(QStringLiteral(":/0.sr"));
    if (!file.open(QIODevice::ReadOnly)) {
        RUNTIME_DIAG() << file.error();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    ProjectIndex index;
    // A false result still leaves the entries read up to that point in the index. They are used as
    // they are, so a damaged project runs with what could be saved.
    if (!index.read(bytes, getReleaseVersion() == 401)) {
        RUNTIME_DIAG() << QStringLiteral(":/0.sr") << QStringLiteral("damaged, read in part");
        sceneDamage->add(QStringLiteral("0.sr"), QStringLiteral("the project index could be read only in part"));
    }
    const QList<qint32> &screenList = index.screenList, &popupList = index.popupList, &jobIds = index.jobIds,
                        &tagIds = index.tagIds, &analogIds = index.analogIds, &discreteIds = index.discreteIds,
                        &alwaysRead = index.alwaysRead;
    const QMap<QString, QFont> &fonts = index.fonts;
    const QHash<qint32, QList<qint32>> &screenTags = index.screenTags;
    const QVariant &softKeyBlock = index.softKeyBlock, &bindingBlock = index.bindingBlock,
                   &alarmClasses = index.alarmClasses, &alarmViews = index.alarmViews;
    const QHash<qint32, QString> &tagTexts = index.tagTexts;

    screenNumbers = screenList;
    popupNumbers = popupList;
    languageFonts = fonts;
    // Each of these objects stands for one id of the project and gives it signals to which
    // functions can be bound. Having the window as parent, they are deleted with it.
    for (int id : qAsConst(jobIds))
        jobObjects.insert(id, new JobObj(this));
    for (int id : qAsConst(tagIds))
        tagObjects.insert(id, new TagObj(this));
    for (int id : qAsConst(analogIds))
        analogAlarmObjects.insert(id, new AnalogObj(this));
    for (int id : qAsConst(discreteIds))
        discreteAlarmObjects.insert(id, new DiscreteObj(this));

    // Has to exist before the tag service, which takes it in its constructor.
    alarmAdmin = new AlarmAdmin(this);
    alarmAdmin->loadAlarmClasses(alarmClasses.toByteArray(), *sceneDamage);
    alarmAdmin->createAlarmViewModels(alarmViews.toByteArray(), *sceneDamage);

    QHash<int, QList<int>> tagsOfScreens;
    for (auto it = screenTags.cbegin(); it != screenTags.cend(); ++it)
        tagsOfScreens.insert(it.key(), it.value());
    resetTagService(alwaysRead, tagsOfScreens, screenBitsOf(tagTexts));

    // The scene's data and alarm logs go to the logging thread, unless
    // another backend was put in place before.
    if (!DataLogBackend::hasFactory())
        DataLogThreadBackend::install();
    tagService = new HMIService(projectDir, this, alarmAdmin, *sceneDamage);
    // Queued, so the window passes the status on from its event loop and not in the middle of the
    // service's own work.
    connect(tagService, SIGNAL(signal_showConnectStatus(QString, QString, int)), this,
            SIGNAL(signal_showConnectStatus(QString, QString, int)), Qt::QueuedConnection);

    RecipeAdmin::create(this);
    TrendManager::createInstance(this, *sceneDamage);
    Scheduler::create(this, *sceneDamage);
    if (Scheduler *scheduler = getScheduler()) {
        connect(scheduler, SIGNAL(jobScheduledEvent(int)), this, SLOT(slot_jobScheduledEvent(int)));
        // This is the signal without arguments, which showScreen leaves out on a silent change.
        // The start screen is shown silently, so its first showing sets off no screen change job;
        // startup covers that moment.
        connect(this, SIGNAL(screenChanged()), scheduler, SLOT(slot_screenChangedEvent()));
        connect(this, SIGNAL(screenSaverActivated()), scheduler, SLOT(slot_screenSaverActivated()));
        connect(this, SIGNAL(startup()), scheduler, SLOT(slot_startup()));
        connect(alarmAdmin, SIGNAL(exceedAlarmBuffer()), scheduler, SLOT(slot_alarmBufferOverflowEvent()));
        if (UserModel *users = getUserModel())
            connect(users, SIGNAL(logon()), scheduler, SLOT(slot_logon()));
    }

    {
        // The block is a run of names and values. "className" starts a new key, "id" files it in
        // softKeys, and other values become properties of the key started last. Values before the
        // first "className" have no owner and are passed over.
        QDataStream keys(softKeyBlock.toByteArray());
        keys.setVersion(QDataStream::Qt_5_12);
        SoftKey *current = nullptr;
        while (!keys.atEnd()) {
            QString name;
            QVariant value;
            keys >> name;
            // After a value that cannot be read, the start of the next name is unknown, so reading
            // ends here. The keys made so far stay.
            if (!BoundedStream::read(keys, value, ProjectIndex::softKeyKinds()))
                break;
            if (name == QLatin1String("className")) {
                // These keys belong to the main view and so hold for the whole project; keys from
                // a screen file are made by createObject with their scene as parent.
                current = new SoftKey(runtimeView);
                continue;
            }
            if (!current)
                continue;
            if (name == QLatin1String("id")) {
                softKeys.insert(value.toInt(), current);
                continue;
            }
            current->setProperty(name.toLatin1().constData(), value);
            bool ok = false;
            const int tag = value.toInt(&ok);
            // A tag id of -1 means no tag. The property has been set above in either case; only
            // the connection depends on the tag being known.
            if (name == QLatin1String("tagId") && ok && tag != -1) {
                if (TagObj *t = tagObject(tag))
                    connect(t, SIGNAL(update(QVariant, int)), current, SLOT(slot_tagValueChanged(QVariant, int)));
            }
        }
    }

    {
        // A record has five fields: kind, id, signal, function and argument. The kind says in
        // which table the id is looked up: -1 jobs, -2 tags, -3 analog alarms, -4 discrete alarms,
        // 0 soft keys. A record with another kind or an unknown id is skipped, and reading goes on
        // with the next.
        QDataStream records(bindingBlock.toByteArray());
        records.setVersion(QDataStream::Qt_5_12);
        while (!records.atEnd()) {
            qint32 kind = 0, id = 0;
            QString signal, function, argument;
            records >> kind >> id >> signal >> function >> argument;
            // One test after all five fields is enough: once a QDataStream has failed, its status
            // stays and the later reads give empty values.
            if (records.status() != QDataStream::Ok)
                break;
            QObject *source = nullptr;
            switch (kind) {
            case -1:
                source = jobObject(id);
                break;
            case -2:
                if (TagObj *t = tagObject(id)) {
                    // Called here just for tags that have a function bound to them. Limit events
                    // for the tag reach the same object through customEvent.
                    t->setLimitMonitoring(true);
                    source = t;
                }
                break;
            case -3:
                source = analogAlarmObject(id);
                break;
            case -4:
                source = discreteAlarmObject(id);
                break;
            case 0:
                source = softKeys.value(id);
                break;
            default:
                break;
            }
            if (source)
                bindFunction(source, signal, function, argument, QStringLiteral(":/0.sr"));
        }
    }

    // The alarm part reports an alarm as a pair of kind and id. The slots turn that pair into a
    // signal of the one AnalogObj or DiscreteObj to which the bindings above are tied.
    connect(alarmAdmin, SIGNAL(activate(bool, int)), this, SLOT(slot_activate(bool, int)));
    connect(alarmAdmin, SIGNAL(deactivate(bool, int)), this, SLOT(slot_deactivate(bool, int)));
    connect(alarmAdmin, SIGNAL(acknowledge(bool, int)), this, SLOT(slot_acknowledge(bool, int)));
    connect(alarmAdmin, SIGNAL(showColseAudioBttn(bool)), this, SLOT(showAlarmAudioBttn(bool)));
}

// Connects by names read from data, so the texts for QObject::connect are built by hand. The
// signal comes with its brackets, such as "clicked()", the function without. Returns false when
// the function is not on the list or a connection fails; the callers carry on with the next
// binding.
bool MainWin::bindFunction(QObject *sender, const QString &signal, QString function, QString argument,
                           const QString &where)
{
    if (function == QLatin1String("GetUserName"))
        function = QStringLiteral("GetUserNameww");
    if (function.startsWith(QLatin1String("script_"))) {
        const QString script = function.mid(7);
        // From a screen file "script_calc" without argument gives "calc", and with "3,4" it gives
        // "calc,3,4". From the index the comma is kept even without argument: "calc,". The
        // two-value form of arg() fills both places in one pass, so a "%1" inside the argument is
        // not replaced by mistake.
        argument = argument.isEmpty() && where != QLatin1String(":/0.sr") ? script
                                                                           : QStringLiteral("%1,%2").arg(script, argument);
        function = QStringLiteral("execScript");
    }
    // Comes after both rewrites, because it is the final name that has to be on the list.
    if (!isSystemFunction(function)) {
        RUNTIME_DIAG() << where << sender->metaObject()->className() << signal << function << argument
                       << QStringLiteral("is no system function");
        return false;
    }
    // "2" and "1" are the codes that the SIGNAL and SLOT macros put before a signature; without
    // them connect takes the text for neither.
    const QByteArray signalText = "2" + signal.toLatin1();
    const QByteArray slotText = "1" + function.toLatin1() + (argument.isEmpty() ? "()" : "(const QString &)");
    if (argument.isEmpty())
        return connect(sender, signalText.constData(), this, slotText.constData());
    // The signal cannot carry the text from the data, so a mapper of its own adds it: signal, then
    // map(), then mapped(QString), then the slot. As a result sender() in such a slot is the
    // mapper and not the item that was clicked.
    auto *mapper = new QSignalMapper(this);
    const bool first = connect(sender, signalText.constData(), mapper, SLOT(map()));
    if (!first)
        RUNTIME_DIAG() << sender->metaObject()->className() << signal << function << argument << where;
    mapper->setMapping(sender, argument);
    const bool second = connect(mapper, SIGNAL(mapped(QString)), this, slotText.constData());
    if (!second)
        qDebug().noquote() << "sig:" << signal << " args:" << argument << " sl:" << function;
    return first && second;
}

// ---- screens -----------------------------------------------------------

QObject *MainWin::createItem(const QString &className)
{
    if (className == QLatin1String("ComplexeTable")) {
        prompts().warning(this, tr("Orvo"), QStringLiteral("This version do not support ComplexeTable."));
        return nullptr;
    }
    QObject *object = ItemFactory::create(className);
    if (!object)
        return nullptr;
    if (auto *indicator = qobject_cast<AlarmIndicator *>(object)) {
        alarmIndicator = object;
        if (alarmAdmin)
            alarmAdmin->setAlarmIndicator(indicator);
    }
    if (auto *field = qobject_cast<InputField *>(object))
        inputField = field;
    return object;
}

// Builds every screen at the start, so a later change of screen needs no file. The first number of
// the index is the start screen.
void MainWin::loadScreens()
{
    if (screenNumbers.isEmpty())
        return;
    int start = screenNumbers.first();
    const QStringList files = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.sr")}, QDir::Files,
                                                                    QDir::Unsorted);
    for (const QString &fileName : files) {
        if (fileName == QLatin1String("0.sr"))
            continue;
        qDebug().noquote() << fileName;
        FileState state;
        state.fileName = fileName;
        state.screenNumber = fileName.left(fileName.size() - 3).toInt();
        QFile file(QStringLiteral(":/") + fileName);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            RUNTIME_DIAG() << fileName << file.error();
        QVariant objects, connections;
        // Reported only when no objects came out at all. If the file could be split in part, the
        // objects found are still built.
        if (!ScreenPropertyReader::splitFile(bytes, objects, connections) && objects.isNull())
            sceneDamage->add(fileName, QStringLiteral("the screen could not be read"));
        // Objects come before connections, since makeConnections finds its senders in the tables
        // that buildObjects fills. The items table is shared by all files and not cleared in
        // between.
        buildObjects(objects.toByteArray(), state);
        if (connections.type() == QVariant::ByteArray)
            makeConnections(connections.toByteArray(), state);
        if (getReleaseVersion() != 401 && state.scene)
            state.scene->setFont(state.scene->languageFont());
    }
    // Runs once, when the event loop is going and the delay has passed; the scheduler takes it as
    // the sign to run the startup jobs.
    QTimer::singleShot(startupDelayMs, this, SIGNAL(startup()));
    // A first entry of 0 stands for screen 1. If there is no screen of that number, showScreen
    // gets a null scene and the main view stays empty.
    if (start == 0)
        start = 1;
    startScreenNumber = start;
    showScreen(runtimeView, screens.value(start), start, true, true, true);
}

// Reads the block pair by pair until its end. "className" makes a new object; other pairs are
// properties of the current one, unless it is being skipped. A widget takes two entries: first its
// GraphicsProxyWidget, then the widget's own class, which goes into that holder.
void MainWin::buildObjects(const QByteArray &block, FileState &state)
{
    ScreenPropertyReader reader(block, getReleaseVersion() == 401);
    QString name;
    QVariant value;
    while (true) {
        if (!reader.next(name, value)) {
            if (reader.failed()) {
                // The rest of the file cannot be found again after a bad value.
                RUNTIME_DIAG() << state.fileName << state.id << name << QStringLiteral("unreadable");
                sceneDamage->add(state.fileName, QStringLiteral("object %1 and the objects after it were dropped")
                                                      .arg(state.id));
                dropObject(state);
            }
            break;
        }
        if (name == QLatin1String("className"))
            createObject(state, value.toString());
        else if (!state.skipping)
            applyProperty(state, name, value);

        // Looked at after each pair, because the property that sets the widget's focus policy can
        // come at any point. A holder left focusable around a widget that takes no focus could be
        // chosen by showScreen as the item to focus.
        if (state.holder && state.holder->widget()) {
            QWidget *w = state.holder->widget();
            if (w->focusPolicy() == Qt::NoFocus && !keepsHolderFocusable(w))
                state.holder->setFlag(QGraphicsItem::ItemIsFocusable, false);
        }
    }
}

void MainWin::dropObject(FileState &state)
{
    // The screen itself stays with what it has; an item half made is taken
    // out of it and out of every table that could reach it.
    QObject *object = state.object;
    // Also covers a second call for the same object, as state.object is cleared at the end.
    if (!object || object == state.scene)
        return;
    QGraphicsItem *item = nullptr;
    // Finds the item behind the object: the holder if the object is the holder or its widget, the
    // item itself for a drawn object. An animation or a soft key has no item and is just handed to
    // the window and skipped.
    if (state.holder && (object == state.holder || state.holder->widget() == object))
        item = state.holder;
    else if (state.item && graphicsItemToObject(state.item) == object)
        item = state.item;
    // Owned by the window from here on, so it goes when the window does.
    QObject *owner = item && item == state.holder ? static_cast<QObject *>(state.holder) : object;
    if (item) {
        // QGraphicsScene::removeItem hands ownership to the caller, which is why the object gets
        // the window as its parent further down. For a widget it is the holder that is handed
        // over, as the holder owns the widget.
        if (item->scene())
            item->scene()->removeItem(item);
        // The whole table is searched by value, so the item goes whichever id it is filed under.
        for (auto it = items.begin(); it != items.end();)
            it = it.value() == item ? items.erase(it) : std::next(it);
        templateItems.removeAll(item);
        if (state.group == item)
            state.group = nullptr;
        if (state.holder == item)
            state.holder = nullptr;
        state.item = nullptr;
    }
    for (auto it = alarmWindows.begin(); it != alarmWindows.end();)
        it = it.value() == object ? alarmWindows.erase(it) : std::next(it);
    for (auto it = softKeys.begin(); it != softKeys.end();)
        it = it.value() == object ? softKeys.erase(it) : std::next(it);
    if (object == alarmIndicator)
        alarmIndicator = nullptr;
    if (object == inputField)
        inputField = nullptr;
    owner->setParent(this);
    state.object = nullptr;
    state.skipping = true;
}

// Makes the object for a class name and points state at it. Every way out without an object sets
// skipping, so that the properties that follow do not end up on the object before.
void MainWin::createObject(FileState &state, const QString &className)
{
    state.skipping = false;
    // A file must open with its screen; anything before it has no place.
    if (!state.scene && className != QLatin1String("ScreenScene")) {
        RUNTIME_DIAG() << state.fileName << className << QStringLiteral("before the screen, skipped");
        state.object = nullptr;
        state.skipping = true;
        return;
    }
    QObject *created = nullptr;
    if (className == QLatin1String("ScreenScene")) {
        auto *scene = new ScreenScene(this);
        if (hasDesignSceneRect(getHMIDeviceType()))
            scene->setSceneRect(0, 0, designScreenSize.width(), designScreenSize.height());
        screens.insert(state.screenNumber, scene);
        if (popupNumbers.contains(state.screenNumber))
            scene->setTitle(QStringLiteral("%1_title").arg(state.screenNumber));
        // A hidden view one pixel high. With it the scene has a view of its own even while neither
        // the main view nor a popup shows it.
        auto *pixelView = new QGraphicsView(this);
        pixelView->setFixedHeight(1);
        pixelView->hide();
        pixelView->setScene(scene);
        state.scene = scene;
        state.object = scene;
        created = scene;
    } else if (className == QLatin1String("GraphicsProxyWidget")) {
        auto *holder = new GraphicsProxyWidget(nullptr, Qt::WindowFlags());
        holder->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        state.scene->addItem(holder);
        state.holder = holder;
        state.item = holder;
        state.object = holder;
        created = holder;
    } else if (className == QLatin1String("ShapeItemAnimation") || className == QLatin1String("WidgetItemAnimation")) {
        // An animation belongs to the item before it in the file; without one there is nothing to
        // move.
        if (!state.item) {
            state.object = nullptr;
            state.skipping = true;
            return;
        }
        // The animation becomes a child of the item's object and goes with it. A holder without an
        // object of its own is used directly.
        QObject *owner = graphicsItemToObject(state.item);
        if (!owner && state.item == state.holder)
            owner = state.holder;
        ShapeItemAnimation *animation = className == QLatin1String("ShapeItemAnimation")
                                            ? new ShapeItemAnimation(owner)
                                            : new WidgetItemAnimation(owner);
        // Filed under data key 1 as a void pointer. The inner cast to QGraphicsItemAnimation fixes
        // the address of that base, so whoever reads it has to cast back to exactly that type and
        // not to the derived class.
        state.item->setData(1, QVariant::fromValue(static_cast<void *>(static_cast<QGraphicsItemAnimation *>(animation))));
        state.object = animation;
        created = animation;
    } else if (className == QLatin1String("Group")) {
        auto *group = new Group(nullptr);
        state.scene->addItem(group);
        state.group = group;
        state.item = group;
        state.object = group;
        created = group;
    } else if (className == QLatin1String("KeyItem")) {
        // Not a graphics item: state.item goes on pointing to the item before it, which
        // applyProperty has to allow for when the key's id comes.
        auto *key = new SoftKey(state.scene);
        state.object = key;
        created = key;
    } else {
        QObject *object = createItem(className);
        if (!object) {
            state.object = nullptr;
            state.skipping = true;
            return;
        }
        // A widget cannot be put into a scene by itself, so it goes into the last holder.
        // state.item stays the holder, and so the id and z value of the widget lead to it.
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            widget->setStyle(screenWidgetStyle());
            if (state.holder)
                state.holder->setWidget(widget);
            else
                RUNTIME_DIAG() << state.fileName << className << QStringLiteral("widget without holder");
        } else {
            QGraphicsItem *item = objectToGraphicsItem(object);
            if (!item) {
                RUNTIME_DIAG() << state.fileName << className << QStringLiteral("has no graphics item, skipped");
                delete object;
                state.object = nullptr;
                state.skipping = true;
                return;
            }
            state.item = item;
            state.scene->addItem(item);
            if (getReleaseVersion() == 401) {
                if (auto *edit = qobject_cast<LineEditItem *>(object))
                    edit->setFont(state.scene->font());
            }
        }
        state.object = object;
        created = object;
    }
    // Set before the object's own properties are read, so a font in the file replaces it.
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    created->setProperty("font", f);
}

// Connects the tag's update signal to the slot listed for this property and then stores the id on
// the object. Expects state.object to be set, which applyProperty has tested.
void MainWin::bindTag(FileState &state, const QString &name, const QVariant &value)
{
    bool ok = false;
    const int tag = value.toInt(&ok);
    // No tag, given as -1, or no number: the value is stored as it is and nothing is connected.
    if (!ok || !state.object || tag == -1) {
        state.object->setProperty(name.toLatin1().constData(), value);
        return;
    }
    TagObj *t = tagObject(tag);
    // If the project has no such tag, tagId and appTagId are still stored, while other tag
    // properties are left unset.
    if (t)
        connect(t, SIGNAL(update(QVariant, int)), state.object, tagSlots().value(name));
    else if (name != QLatin1String("tagId") && name != QLatin1String("appTagId"))
        return;
    if (name == QLatin1String("xMaxTagId"))
        qDebug().noquote() << name << tag;
    state.object->setProperty(name.toLatin1().constData(), value);
}

// The names with a meaning of their own come first. Some are finished there and return;
// gCodeDataTag, defaultFocusObjectId and nameAtScript do their part and then also run through the
// general way at the end: check the value, bound the size of a widget, set the property.
void MainWin::applyProperty(FileState &state, const QString &name, const QVariant &value)
{
    if (!state.object)
        return;
    if (name == QLatin1String("id")) {
        state.id = value.toInt();
        state.object->setProperty("id", state.id);
        if (state.object->inherits("AlarmWindow"))
            alarmWindows.insert(state.id, state.object);
        // Returns before the item table is touched: a soft key has no item, and state.item still
        // is the item before it, which would otherwise be filed under the key's id.
        if (auto *key = qobject_cast<SoftKey *>(state.object)) {
            softKeys.insert(state.id, key);
            return;
        }
        if (!state.item)
            return;
        items.insert(state.id, state.item);
        // The texts are built from the id: a Button with id 7 gets "7_text" and "7_onText", a
        // Gauge "7_label" and "7_unitLabel".
        const QString id = QString::number(state.id);
        if (state.object->inherits("TextField") || state.object->inherits("Meter")) {
            state.object->setProperty("text", id + QStringLiteral("_text"));
        } else if (state.object->inherits("Button") || state.object->inherits("TextSwitch")
                   || state.object->inherits("GraphicSwitch")) {
            state.object->setProperty("text", id + QStringLiteral("_text"));
            state.object->setProperty("onText", id + QStringLiteral("_onText"));
        } else if (state.object->inherits("Gauge")) {
            state.object->setProperty("label", id + QStringLiteral("_label"));
            state.object->setProperty("unitLabel", id + QStringLiteral("_unitLabel"));
        }
        return;
    }
    // A template item belongs to no single screen. It leaves the scene it was read into and waits
    // in templateItems, from where showScreen adds it to a screen that uses the template. The
    // presence of the name is enough; the value is not looked at.
    if (name == QLatin1String("isTemplate")) {
        if (state.item) {
            templateItems.append(state.item);
            if (state.item->scene() == state.scene)
                state.scene->removeItem(state.item);
        }
        return;
    }
    if (name == QLatin1String("childIds")) {
        if (!state.group)
            return;
        // Lets the members receive mouse events themselves; by default a QGraphicsItemGroup takes
        // them all.
        state.group->setHandlesChildEvents(false);
        const QString text = value.toString();
        state.group->setChildIds(text);
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // A member is looked up at once, so it has to stand before its group in the file. For
            // "4,7" the items 4 and 7 join the group; an id not known yet, or the group's own, is
            // logged and left out.
            QGraphicsItem *member = items.value(part.toInt());
            if (member && member != state.group)
                state.group->addToGroup(member);
            else
                RUNTIME_DIAG() << state.fileName << part;
        }
        return;
    }
    if (tagSlots().contains(name)) {
        bindTag(state, name, value);
        return;
    }
    if (name == QLatin1String("gCodeDataTag")) {
        const QVariantList ids = value.toList();
        for (int i = 0; i < ids.size(); ++i) {
            bool ok = false;
            const int tag = ids.at(i).toInt(&ok);
            TagObj *t = ok && tag != -1 ? tagObject(tag) : nullptr;
            if (!t)
                continue;
            // The data tag is only written; the item follows the others.
            if (i == 0)
                continue;
            const char *slot = i == 1 ? SLOT(slot_flagValueChanged(QVariant, int))
                                      : SLOT(slot_XYZValueChanged(QVariant, int));
            connect(t, SIGNAL(update(QVariant, int)), state.object, slot);
        }
    } else if (name == QLatin1String("defaultFocusObjectId")) {
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!state.scene)
            return;
        if (ok && id != -1)
            state.scene->setDefaultFocusObjectId(id);
    } else if (name == QLatin1String("nameAtScript")) {
        if (!state.item)
            return;
        if (QObject *object = graphicsItemToObject(state.item)) {
            // Turns back from an animation or holder to the item's own object, so the properties
            // that follow go there. For three classes the object is also put into the script
            // engine under the given name; scripts cannot delete the name, and the engine does not
            // own the object.
            state.object = object;
            if (object->inherits("WireBend") || object->inherits("SpringMachine226") || object->inherits("KMForm")) {
                scriptEngine->globalObject().setProperty(
                    value.toString(),
                    scriptEngine->newQObject(object, QScriptEngine::QtOwnership,
                                             QScriptEngine::ExcludeDeleteLater | QScriptEngine::ExcludeChildObjects),
                    QScriptValue::Undeletable);
            }
        }
    } else if (name == QLatin1String("opacity") || name == QLatin1String("zValue")) {
        if (!state.item)
            return;
        if (name == QLatin1String("opacity"))
            state.item->setOpacity(value.toDouble());
        else
            state.item->setZValue(value.toDouble());
        return;
    }
    if (state.object->inherits("RecipeView"))
        qDebug().noquote() << value.toString() << name;
    const QByteArray key = name.toLatin1();
    // An empty text means the value may be set. Otherwise this one object is dropped and reading
    // goes on at the next className, unlike an unreadable value in buildObjects, which ends the
    // file.
    const QString problem = PropertyValueCheck::problem(state.object, key.constData(), value);
    if (!problem.isEmpty()) {
        RUNTIME_DIAG() << state.fileName << state.id << name << problem;
        sceneDamage->add(state.fileName, QStringLiteral("object %1 was dropped: its %2 holds %3")
                                              .arg(state.id)
                                              .arg(name, problem));
        dropObject(state);
        return;
    }
    QVariant applied = value;
    // A widget keeps pictures of its own size (its backing store, its
    // proxy's cache), which the file sets: held to the items' bound.
    if (name == QLatin1String("geometry") && state.object->isWidgetType() && value.canConvert<QRect>()) {
        QRect place = value.toRect();
        place.setSize(ItemPicture::bounded(place.size()));
        applied = place;
    }
    // Qt returns false for a name the class does not declare and keeps the value as a dynamic
    // property, so the log line marks an unknown name and not a lost value.
    if (!state.object->setProperty(key.constData(), applied))
        RUNTIME_DIAG() << state.fileName << state.id << state.object->metaObject()->className() << name
                       << value.toString();
}

// Finds the sender of each connection and leaves the rest to bindFunction. The id -1 is the screen
// itself. Soft keys are looked up before items, so a key wins if both have the same id. A
// connection without a sender is skipped and the others still count.
void MainWin::makeConnections(const QByteArray &block, FileState &state)
{
    for (const ConnectionBlock::Connection &c : ConnectionBlock::read(block)) {
        const qint32 senderId = c.senderId;
        const QString &signal = c.signal;
        const QString &slot = c.slot;
        const QString &argument = c.argument;
        QObject *sender = nullptr;
        if (senderId == -1) {
            sender = state.scene;
        } else if (softKeys.contains(senderId)) {
            sender = softKeys.value(senderId);
            if (!sender)
                continue;
        } else {
            QGraphicsItem *item = items.value(senderId);
            if (!item) {
                RUNTIME_DIAG() << state.fileName << senderId << signal << slot << argument;
                continue;
            }
            // The signals come from the widget inside, not from the proxy around it.
            if (item->type() == QGraphicsProxyWidget::Type) {
                sender = static_cast<QGraphicsProxyWidget *>(item)->widget();
            } else {
                sender = graphicsItemToObject(item);
                // A function is bound to this item, so it has to be usable: it is made focusable,
                // takes the left button and shows the pointing hand.
                if (item->type() == ItemType::GraphicsView) {
                    item->setFlag(QGraphicsItem::ItemIsFocusable, true);
                    item->setAcceptedMouseButtons(Qt::LeftButton);
                    item->setCursor(Qt::PointingHandCursor);
                }
            }
            if (!sender)
                continue;
        }
        bindFunction(sender, signal, slot, argument, state.fileName);
    }
}

// Takes the old scene out of the view and puts the new one in, in a fixed order: quiet the old
// items, change the scene, tell the listeners, bring in the shared items, set the focus. With
// silent the plain screenChanged() is left out; recordHistory notes the old screen for going back;
// mainActivation marks a change of the main view, which closes keypads and sends loaded.
void MainWin::showScreen(QGraphicsView *view, ScreenScene *scene, int number, bool silent, bool recordHistory,
                         bool mainActivation)
{
    if (!scene || !view || view->scene() == scene || activationInProgress)
        return;
    // An open entry keypad keeps its screen.
    if (isTouchDevice() && entryKeypadVisible())
        return;
    if (!view->updatesEnabled())
        view->setUpdatesEnabled(true);
    const bool isPopup = popupNumbers.contains(number);
    // Receivers of the signals below run inside this function and may ask for another screen. The
    // flag makes such a nested call return at once, before scene and focus are half changed. There
    // must be no return between here and the last line, or no screen could be shown again.
    activationInProgress = true;

    if (auto *old = qobject_cast<ScreenScene *>(view->scene())) {
        // A keypad does not outlive the screen of the field that opened it.
        if (mainActivation && anyKeypadVisible())
            closeAllKeypads();
        if (mainActivation)
            old->emitLoaded(false);
        old->setActiveWindow(nullptr);
        old->clearFocus();
        for (QGraphicsItem *item : old->items(Qt::DescendingOrder)) {
            QObject *object = nullptr;
            if (item->type() == QGraphicsProxyWidget::Type) {
                QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget();
                if (w && (w->inherits("DataView") || w->inherits("RecipeView") || w->inherits("Keyboard")
                          || w->inherits("RecipeViewer")))
                    w->setProperty("display", false);
                if (w && w->inherits("GCode"))
                    w->setVisible(true);
                continue;
            }
            object = graphicsItemToObject(item);
            if (object && (object->inherits("TrendView") || object->inherits("LogTrendView")
                           || object->inherits("ReflowRealtimeTrendView") || object->inherits("BufferTrendView")
                           || object->inherits("KMForm")))
                object->setProperty("display", false);
        }
        if (recordHistory) {
            // Keeps at most ten screens, dropping the oldest. Popups are not noted, so going back
            // leads to a main screen.
            const int prev = screens.key(old, 0);
            if (screenHistory.size() >= 10)
                screenHistory.removeFirst();
            if (!popupNumbers.contains(prev))
                screenHistory.append(prev);
        }
    }

    // Open menus and drop-down lists are windows of their own and would stay on top of the new
    // screen.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowType() == Qt::Popup && w->isVisible())
            w->hide();
    }
    if (!isPopup)
        setPopupNumber(-1);

    view->setScene(scene);
    view->setFont(scene->font());
    view->viewport()->setFont(scene->font());

    // For the start screen the signal is queued, so its receivers run after this function has
    // finished. For other screens they run right here, while the flag still turns away nested
    // changes.
    if (number == startScreenNumber)
        QMetaObject::invokeMethod(this, "screenChanged", Qt::QueuedConnection, Q_ARG(int, number), Q_ARG(bool, isPopup));
    else
        emit screenChanged(number, isPopup);

    // Makes the scene active at once instead of waiting for the window system to activate its
    // window. HideAllPopups goes by this state.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene, &activate);

    QGraphicsItem *focusItem = scene->rememberedFocusItem();
    if (scene->useTemplate()) {
        // One set of template items serves all screens: addItem takes an item out of the scene
        // that had it. Members of a group are left out here because they move with their group.
        for (QGraphicsItem *item : qAsConst(templateItems)) {
            if (item->scene() != scene && !item->group())
                scene->addItem(item);
        }
    }
    // Runs after the template items were added, so these are switched on too. The order is from
    // the top down: without a remembered item, the topmost one that is enabled, visible and
    // focusable gets the focus and is remembered.
    for (QGraphicsItem *item : scene->items(Qt::DescendingOrder)) {
        if (item->type() == QGraphicsProxyWidget::Type) {
            QWidget *w = static_cast<QGraphicsProxyWidget *>(item)->widget();
            if (w && (w->inherits("DataView") || w->inherits("RecipeView") || w->inherits("KnittingMachine")
                      || w->inherits("RecipeViewer")))
                w->setProperty("display", true);
        } else if (QObject *object = graphicsItemToObject(item)) {
            if (object->inherits("TrendView") || object->inherits("BufferTrendView") || object->inherits("KMForm"))
                object->setProperty("display", true);
        }
        if (!focusItem && item->isEnabled() && item->isVisible() && (item->flags() & QGraphicsItem::ItemIsFocusable)) {
            focusItem = item;
            scene->setRememberedFocusItem(item);
        }
    }
    if (alarmIndicator) {
        if (QGraphicsItem *item = objectToGraphicsItem(alarmIndicator); item && item->scene() != scene)
            scene->addItem(item);
    }
    if (inputField) {
        scene->setInputField(inputField);
        if (inputField->scene() != scene)
            scene->addItem(inputField);
        inputField->setText(QString(), false);
    }
    if (focusItem) {
        if (focusItem->type() == QGraphicsProxyWidget::Type) {
            if (QWidget *w = static_cast<QGraphicsProxyWidget *>(focusItem)->widget()) {
                // A widget's focus lies on one of its children. The old inner focus is cleared and
                // a Tab key sent, so the widget itself moves the focus on to a field inside it.
                if (QWidget *f = w->focusWidget())
                    f->clearFocus();
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(w, &tab);
            }
        } else {
            scene->setFocusItem(focusItem, Qt::OtherFocusReason);
        }
        focusItem->update();
    }
    // Comes after the choice above and wins over it, as SetFocusObject sets the focus 10 ms later.
    if (scene->defaultFocusObjectId() != -1)
        SetFocusObject(QString::number(scene->defaultFocusObjectId()));
    if (!silent)
        emit screenChanged();
    // The start screen is shown silently, and its items wait on loaded() too.
    if (mainActivation)
        QMetaObject::invokeMethod(scene, "loaded", Qt::QueuedConnection);
    scene->setFocus(Qt::OtherFocusReason);
    if (!visitedScreens.contains(number))
        visitedScreens.append(number);
    activationInProgress = false;
}

// A popup number is shown in a dialog, any other in the main view. The caller's signals are
// blocked meanwhile, so the binding that led here cannot fire again halfway. ShowPopup passes
// false because it places the dialog itself.
void MainWin::ActivateScreen(const QString &numberText, bool showPopup)
{
    const int n = numberText.toInt();
    ScreenScene *scene = screens.value(n);
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    ScreenDialog *dialog = nullptr;
    if (popupNumbers.contains(n)) {
        // A popup number without screen shows nothing.
        if (scene) {
            dialog = popupWindowFor(scene, n);
            setPopupNumber(n);
            showScreen(dialog->view(), scene, n, false, true, false);
            dialog->adjustToScene(scene);
        }
    } else {
        showScreen(runtimeView, scene, n, false, true, true);
    }
    if (caller)
        caller->blockSignals(wasBlocked);
    if (showPopup && dialog)
        placePopup(dialog, true, true, -1, -1);
}

// Modal popups share popupDialog; each other popup gets a window on first use that is kept for its
// number. The function runs at each showing and hiding, so UniqueConnection is needed: without it
// the close button would be connected once more each time.
ScreenDialog *MainWin::popupWindowFor(ScreenScene *scene, int number)
{
    if (!scene)
        return nullptr;
    if (scene->isModal()) {
        if (scene->titleBar())
            connect(scene->titleBar(), SIGNAL(closeRequested()), popupDialog, SLOT(reject()), Qt::UniqueConnection);
        return popupDialog;
    }
    ScreenDialog *dialog = popupWindows.value(number);
    if (!dialog) {
        dialog = new ScreenDialog(getMainWin());
        dialog->setWindowModality(Qt::NonModal);
        popupWindows.insert(number, dialog);
        popupWindowScenes.insert(number, scene);
        if (scene->titleBar())
            connect(scene->titleBar(), SIGNAL(closeRequested()), dialog, SLOT(reject()), Qt::UniqueConnection);
    } else if (popupWindowScenes.value(number) != scene) {
        popupWindowScenes.insert(number, scene);
    }
    return dialog;
}

// Places the dialog in the runtime view, then keeps it on the screen, and shows it if it is not
// visible yet.
void MainWin::placePopup(ScreenDialog *dialog, bool centreX, bool centreY, double x, double y)
{
    if (!dialog)
        return;
    const int vw = runtimeView->width();
    const int vh = runtimeView->height();
    const QSize frame = dialog->frameGeometry().size();
    const QPoint origin = runtimeView->mapToGlobal(QPoint(0, 0));
    // With a view 800 wide and a dialog 300 wide, room is 500: centred gives 250, a wish of 700 is
    // cut to 500 and a negative one becomes 0.
    const auto offset = [](bool centred, int room, double at) {
        if (centred)
            return room / 2;
        if (at < 0)
            return 0;
        if (at > room)
            return room;
        return int(at);
    };
    QPoint pos = origin + QPoint(offset(centreX, vw - frame.width(), x), offset(centreY, vh - frame.height(), y));
    if (QScreen *screen = runtimeView->screen()) {
        const QRect area = screen->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. Right and bottom are corrected
        // first, left and top after them, so a dialog larger than the screen keeps its upper left
        // corner, and with it the title, in sight.
        if (pos.x() + frame.width() > area.right() + 1)
            pos.setX(area.right() + 1 - frame.width());
        if (pos.y() + frame.height() > area.bottom() + 1)
            pos.setY(area.bottom() + 1 - frame.height());
        if (pos.x() < area.left())
            pos.setX(area.left());
        if (pos.y() < area.top())
            pos.setY(area.top());
    }
    dialog->move(pos);
    // Already open: it has just been moved, and its scene is told instead of showing it a second
    // time.
    if (dialog->isVisible()) {
        dialog->notifyScene(true);
        return;
    }
    // Another modal dialog still open would keep input from the new one.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != dialog && w->inherits("QDialog") && w->isVisible() && w->windowModality() != Qt::NonModal)
            w->hide();
    }
    QMetaObject::invokeMethod(dialog, "showPopup");
}

namespace {

// A coordinate part of ShowPopup: a number, or "ID%1" for a tag's value.
bool popupCoordinate(const QString &part, double *value, bool *centred)
{
    // "12%1" takes the current value of tag 12, and false is returned if that value is no number.
    // A plain "-1" asks for the centre; a tag value of -1 does not, and is later treated as 0.
    if (part.endsWith(QLatin1String("%1"))) {
        bool ok = false;
        *value = getTagValue(part.left(part.size() - 2).toInt()).toDouble(&ok);
        *centred = false;
        return ok;
    }
    *value = part.toDouble();
    *centred = *value == -1;
    return true;
}

} // namespace

// "5,-1,40" opens screen 5 centred across and 40 pixels from the top of the view. Both coordinates
// are worked out before the screen is activated, so an unusable tag value leaves everything as it
// was. If the number is no popup, the main view changes to it and no placing follows.
void MainWin::ShowPopup(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    double x = 0, y = 0;
    bool centreX = false, centreY = false;
    if (!popupCoordinate(parts.at(1), &x, &centreX) || !popupCoordinate(parts.at(2), &y, &centreY))
        return;
    ActivateScreen(parts.at(0), false);
    const int n = parts.at(0).toInt();
    if (popupNumbers.contains(n) && screens.value(n))
        placePopup(popupWindowFor(screens.value(n), n), centreX, centreY, x, y);
}

// Closes with accept(), while HideAllPopups and the title bar's close button use reject(). An
// unknown number, or one of a main screen, closes nothing.
void MainWin::HidePopup(const QString &numberText)
{
    const int n = numberText.toInt();
    if (!screens.contains(n))
        return;
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    if (popupNumbers.contains(n)) {
        ScreenDialog *dialog = popupWindowFor(screens.value(n), n);
        if (dialog && dialog->view()->isVisible())
            dialog->accept();
    }
    if (caller)
        caller->blockSignals(wasBlocked);
}

// Goes by the active state of each popup's scene, which showScreen turns on. The caller's signals
// are held back during the closing, as in HidePopup.
void MainWin::HideAllPopups()
{
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    for (int n : qAsConst(popupNumbers)) {
        ScreenScene *scene = screens.value(n);
        if (scene && scene->isActive()) {
            if (ScreenDialog *dialog = popupWindowFor(scene, n))
                dialog->reject();
        }
    }
    if (caller)
        caller->blockSignals(wasBlocked);
}

QScriptValue MainWin::Screens(int number)
{
    ScreenScene *scene = screens.value(number);
    if (!scene)
        return QScriptValue(QScriptValue::UndefinedValue);
    // The screen stays the window's; scripts see its own members only.
    return scriptEngine->newQObject(scene, QScriptEngine::QtOwnership,
                                    QScriptEngine::ExcludeSuperClassContents | QScriptEngine::ExcludeDeleteLater
                                        | QScriptEngine::ExcludeChildObjects);
}

// Sends loaded again for a screen without showing it; an unknown number is ignored.
void MainWin::sendScreenSignal(int number)
{
    if (ScreenScene *scene = screens.value(number))
        QMetaObject::invokeMethod(scene, "loaded", Qt::QueuedConnection);
}

// Sees the events of the whole application and returns false throughout, so it holds none of them
// back. The filter runs before the dialog handles the event, which is why the signals speak of
// what is about to happen.
bool MainWin::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->inherits("ScreenDialog")) {
        auto *dialog = static_cast<ScreenDialog *>(watched);
        if (auto *scene = qobject_cast<ScreenScene *>(dialog->view()->scene())) {
            // INT_MIN stands for "not found", since 0 could be the number of a screen.
            const int n = screens.key(scene, INT_MIN);
            if (n != INT_MIN) {
                const bool modal = dialog->windowModality() != Qt::NonModal;
                if (event->type() == QEvent::Show)
                    emit popupAboutToShow(n, modal);
                else
                    emit popupAboutToHide(n, modal);
            }
        }
    }
    return false;
}

// The argument is a tag id, not a screen number: the tag's value names the screen. Values outside
// the project's list do nothing. The leading :: picks the free function, as the window has a slot
// of the same name.
void MainWin::ActivateScreenByNumber(const QString &tagIdText)
{
    bool ok = false;
    const int n = ::getTagValue(tagIdText.toInt()).toInt(&ok);
    if (ok && screenNumbers.contains(n))
        ActivateScreen(QString::number(n), true);
}

void MainWin::ActivatePreviousScreen()
{
    // With nothing to go back to, a system message is posted to the alarm part; postEvent takes
    // over the event object.
    if (screenHistory.isEmpty()) {
        if (alarmAdmin)
            QCoreApplication::postEvent(
                alarmAdmin,
                new SystemAlarmEvent(70026,
                                     tr("No other screens can be selected. No other screens are stored in the "
                                        "internal screen memory."),
                                     QString()));
        return;
    }
    // The entry is used up, and the screen being left is not noted, as recordHistory is false.
    // After the screens 1, 2, 3 the history is 1, 2: the first call shows 2, the second 1, and the
    // third finds it empty. Noting the screen would make two calls swing to and fro.
    const int n = screenHistory.takeLast();
    ScreenScene *scene = screens.value(n);
    if (!scene || runtimeView->scene() == scene)
        return;
    QObject *caller = sender();
    const bool wasBlocked = caller ? caller->blockSignals(true) : false;
    showScreen(runtimeView, scene, n, false, false, true);
    if (caller)
        caller->blockSignals(wasBlocked);
}

void MainWin::SetFocusObject(const QString &text)
{
    auto *scene = qobject_cast<ScreenScene *>(runtimeView->scene());
    if (!scene)
        return;
    QGraphicsItem *target = nullptr;
    bool ok = false;
    const uint id = text.toUInt(&ok);
    // A number is first tried as an item id, but only if that item is on the current screen;
    // anything else is searched as a name.
    if (ok && items.contains(int(id)) && scene->containsItem(items.value(int(id))))
        target = items.value(int(id));
    else
        target = scene->findItemByName(text);
    if (!target)
        return;
    QPointer<ScreenScene> guard(scene);
    // The short delay lets showScreen finish setting its own focus first. Within it the screen may
    // change or the item be deleted, so the item is looked up in the scene again before it is
    // used.
    QTimer::singleShot(10, this, [guard, target, this] {
        if (guard && guard->containsItem(target) && runtimeView->scene() == guard)
            guard->setFocusItem(target, Qt::OtherFocusReason);
    });
}

// An empty text loads the runtime's own Chinese texts, "Toggle" takes the next language file of
// the project, and anything else names a file under images. The translator's object name holds the
// file in use, which is how "Toggle" knows where it stands.
void MainWin::SetLanguage(const QString &language)
{
    if (language.isEmpty()) {
        if (!translator)
            translator = new CheckedTranslator(this);
        QCoreApplication::removeTranslator(translator);
        QString why;
        if (translator->loadChecked(QStringLiteral(":/translations/hmi_zh_CN.qm"), &why))
            QCoreApplication::installTranslator(translator);
        else
            qWarning().noquote() << "the runtime's Chinese texts are not used:" << why;
        retranslateLogonDialog();
        return;
    }
    if (translator)
        QCoreApplication::removeTranslator(translator);
    else
        translator = new CheckedTranslator(this);
    QString path;
    if (language == QLatin1String("Toggle")) {
        const QStringList files =
            QDir(QStringLiteral(":/images/")).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Unsorted);
        if (files.isEmpty())
            return;
        const int at = files.indexOf(translator->objectName());
        // With a.qm and b.qm, a.qm is followed by b.qm and b.qm by a.qm again. A current file that
        // is not in the list also leads to the first.
        const QString chosen = at < 0 || at + 1 >= files.size() ? files.first() : files.at(at + 1);
        currentLanguage = chosen.left(chosen.size() - 3);
        path = QStringLiteral(":/images/") + chosen;
        translator->setObjectName(chosen);
        if (clientLanguageFlag == 1)
            emit languageChanged(0);
    } else {
        currentLanguage = language;
        path = QStringLiteral(":/images/") + language + QStringLiteral(".qm");
        translator->setObjectName(language + QStringLiteral(".qm"));
    }
    if (!QFile::exists(path))
        return;
    QCoreApplication::removeTranslator(translator);
    // Qt is handed the bytes that were checked, never the path.
    QString why;
    if (!translator->loadChecked(path, &why)) {
        sceneDamage->add(path.mid(2), QStringLiteral("translations not used: ") + why);
        return;
    }
    // Qt answers with a LanguageChange event, which reaches changeEvent and has the screens
    // retranslated. The language is written to runtime.ini only now, when its file has been
    // loaded.
    QCoreApplication::installTranslator(translator);
    ConfinedSettings(projectDir, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes)
        .change({{QStringLiteral("i18n"), currentLanguage}});
    if (getReleaseVersion() != 401) {
        if (languageFonts.contains(currentLanguage)) {
            setLanguageFontFamily(currentLanguage);
            setLanguageFont(languageFonts.value(currentLanguage));
        }
        if (auto *scene = qobject_cast<ScreenScene *>(runtimeView->scene())) {
            const QFont f = scene->languageFont();
            scene->setFont(f);
            runtimeView->setFont(f);
            runtimeView->viewport()->setFont(f);
        }
    }
}

// "zh-CN" becomes "zh_CN", as the files are named with an underscore; without a hyphen, "farsi"
// becomes "Farsi". The result is written to runtime.ini even when SetLanguage found no usable file
// for it.
void MainWin::SetDefaultLanguage(const QString &language)
{
    QString s = language;
    if (s.contains(QLatin1Char('-')))
        s.replace(QLatin1Char('-'), QLatin1Char('_'));
    else
        s.replace(QStringLiteral("farsi"), QStringLiteral("Farsi"));
    SetLanguage(s);
    ConfinedSettings(projectDir, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes)
        .change({{QStringLiteral("i18n"), s}});
}

void MainWin::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateLogonDialog();
        retranslateScreens(firstLanguageChange);
        firstLanguageChange = false;
    }
    QFrame::changeEvent(event);
}

void MainWin::retranslateScreens(bool first)
{
    for (ScreenScene *scene : qAsConst(screens))
        slot_languageChange(scene, first);
}

void MainWin::slot_languageChange(QGraphicsScene *graphicsScene, bool first)
{
    auto *scene = qobject_cast<ScreenScene *>(graphicsScene);
    if (!scene)
        return;
    const QList<QGraphicsItem *> list = scene->items(Qt::DescendingOrder);
    scene->setFont(scene->languageFont());
    scene->retranslateItems(list, first);
    // Template items on no screen are missing from every scene's list. They are retranslated along
    // with the screen in the main view alone, so that a pass over all screens handles them once.
    if (runtimeView->scene() == scene && !scene->useTemplate()) {
        QList<QGraphicsItem *> loose;
        for (QGraphicsItem *item : qAsConst(templateItems)) {
            if (!item->scene())
                loose << item;
        }
        if (!loose.isEmpty())
            scene->retranslateItems(templateItems, first);
    }
}

// Texts are brought up to date before the screen is seen. An unknown number gives a null scene, at
// which both calls return.
void MainWin::slot_activateScreen(int number)
{
    slot_languageChange(screens.value(number), false);
    showScreen(runtimeView, screens.value(number), number, false, true, true);
}

// ---- events --------------------------------------------------------------

void MainWin::customEvent(QEvent *event)
{
    if (event->type() != OutOfLimitEvent::EventType)
        return;
    auto *e = static_cast<OutOfLimitEvent *>(event);
    TagObj *obj = tagObject(e->tagId);
    if (!obj)
        return;
    obj->notify(e->value, int(e->limitState), getTagDataType(e->tagId) == 9);
}

void MainWin::slot_jobScheduledEvent(int jobId)
{
    if (JobObj *job = jobObject(jobId))
        job->trigger();
}

// The states handed on are 1 for activated, 2 for deactivated and 3 for acknowledged, here and in
// the two slots below. Analog and discrete alarms have tables of their own, so the flag is needed
// to tell apart equal ids.
void MainWin::slot_activate(bool analog, int alarmId)
{
    if (analog) {
        if (AnalogObj *o = analogAlarmObject(alarmId))
            o->emitAlarmState(1);
    } else if (DiscreteObj *o = discreteAlarmObject(alarmId)) {
        o->emitAlarmState(1);
    }
}

void MainWin::slot_deactivate(bool analog, int alarmId)
{
    if (analog) {
        if (AnalogObj *o = analogAlarmObject(alarmId))
            o->emitAlarmState(2);
    } else if (DiscreteObj *o = discreteAlarmObject(alarmId)) {
        o->emitAlarmState(2);
    }
}

void MainWin::slot_acknowledge(bool analog, int alarmId)
{
    if (analog) {
        if (AnalogObj *o = analogAlarmObject(alarmId))
            o->emitAlarmState(3);
    } else if (DiscreteObj *o = discreteAlarmObject(alarmId)) {
        o->emitAlarmState(3);
    }
}

void MainWin::slot_logOn(int group)
{
    logonPlcUser(group);
}

void MainWin::slot_logOff()
{
    logoffUser();
}

void MainWin::slot_readRecipeFromPLC(int recipe, int record, bool overwrite)
{
    readDataRecordFromPlc(recipe, record, overwrite ? 1 : 0, 0);
}

void MainWin::slot_writeRecipeToPLC(int recipe, int record)
{
    writeDataRecordToPlc(recipe, record, 0);
}

// ---- free functions ------------------------------------------------------

bool openRuntimeDatabase(const QString &path, QString *readOnly)
{
    return RuntimeDatabase::open(path, readOnly);
}

void closeRuntimeDatabase()
{
    RuntimeDatabase::close();
}

// For 800 x 480 the screenRect is 640 x 384 at (80, 48), a margin of a tenth on each side, and the
// paintRect is the whole area. Dividing by 10.0 keeps fractions that whole numbers would lose. The
// constructor and reShow both pass the window's size less one pixel.
void setFrameSceneGeometry(const QSize &size, QGraphicsScene *scene)
{
    if (!scene)
        return;
    const int w = size.width();
    const int h = size.height();
    scene->setSceneRect(0, 0, w, h);
    scene->setProperty("screenRect", QRectF(w / 10.0, h / 10.0, 8.0 * w / 10, 8.0 * h / 10));
    scene->setProperty("paintRect", QRectF(0, 0, w, h));
}
