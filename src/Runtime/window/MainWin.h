/*
 * Gives the HMI runtime one widget that serves as screen host, target of project bindings and
 * script interface. Project data is turned into objects through a per-file build state, and the
 * objects land in tables that the inline getters search by id. Requests arrive as slots, many in
 * two forms: one QString holding all arguments for bindings, and typed arguments for scripts. Slot
 * names, overloads and default arguments are thus an interface that projects rely on. Dialogs,
 * clock and cloud calls go through static, replaceable functions, so replacing one affects every
 * window in the process.
 */
#pragma once

#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QScriptValue>
#include <QScriptable>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Forward declarations are enough because the header uses these types only through pointers,
// references and a shared_ptr. A source file that calls into one of them has to include its full
// header.
class AlarmAdmin;
class AnalogObj;
class DiscreteObj;
class HMIService;
class InputField;
class JobObj;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QScriptEngine;
class QTimerEvent;
class QPainter;
class RunningScene;
class CheckedTranslator;
class ScreenScene;
class ScreenDialog;
class SoftKey;
class SystemMutex;
class TagObj;
class SceneDamage;
class ScriptGuard;
class ScriptTimers;

// The built-in HMI runtime's window: shows one compiled project (a scene
// folder with "runtime.rcc"), builds all its screens at start and offers
// the system functions that screen events, jobs and scripts call. As a
// QScriptable it tells whether the running script called one of them.
class MainWin : public QFrame, protected QScriptable
{
    Q_OBJECT
public:
    // The scene record members further down are filled in after construction, so the constructor
    // sees only their defaults. Code that depends on sceneId or cloudScene has to run later.
    MainWin(int hmiDeviceType, const QString &projectDir, const QString &name, QWidget *parent,
            Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWin() override;

    // Message boxes the window shows; tests answer them.
    struct Prompts
    {
        // Takes a parent widget for the message box, whereas critical has none and so can be used
        // without a window. Calling an empty std::function throws std::bad_function_call, so a
        // replacement should fill both members.
        std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;
        std::function<void(const QString &title, const QString &text)> critical;
    };
    // The prompts are static: a replacement stays in force for later windows too until
    // resetPrompts is called, so a test that installs one should also reset it.
    static void setPrompts(const Prompts &prompts);
    static void resetPrompts();
    static const Prompts &currentPrompts();

    // The screen size a scene's "ScreenResolution" gives; 800 x 480 for
    // one that is no size or larger than any panel's.
    static constexpr int MaxDesignSide = 16384;
    // Takes the raw QVariant, so a value that holds no size is handled here and callers need no
    // check of their own. The result is a usable size in that case as well, unlike designSize(),
    // which starts as an invalid one.
    static QSize designSizeOf(const QVariant &value);

    // Whether `name` is a system function bindings may reach.
    static bool isSystemFunction(const QString &name);

    // How long after its screens are loaded a window signals start-up, for
    // windows made from now on (0: StartupDelayMs); tests shorten it.
    static constexpr int StartupDelayMs = 1000;
    // Because 0 selects the default, it cannot be used to ask for no delay: setStartupDelay(0)
    // means 1000 ms, while setStartupDelay(1) gives the shortest wait.
    static void setStartupDelay(int ms);

    void loadProject();
    QObject *createItem(const QString &className);
    // The three flags stand side by side and are all bool, so the compiler accepts them in any
    // order. Check each call against silent, recordHistory, mainActivation when changing one.
    void showScreen(QGraphicsView *view, ScreenScene *scene, int number, bool silent, bool recordHistory,
                    bool mainActivation);
    void setDataViewsStopped();
    void retranslateScreens(bool first);
    QString language() const { return currentLanguage; }
    int clientLanguageFlag = 1;
    // The scene record the page copies in after construction.
    bool cloudScene = false;
    // These members are plain public data with no setter, so changing one notifies nobody. Their
    // defaults describe a scene that is not from the cloud, has id 0 and has no label or path.
    bool ownFolderScene = false;
    quint64 sceneId = 0;
    QString sceneLabel;
    QString scenePath;
    ScreenDialog *popupWindowFor(ScreenScene *scene, int number);
    void placePopup(ScreenDialog *dialog, bool centreX, bool centreY, double x, double y);
    // Returns the single dialog held in popupDialog, which is separate from the numbered windows
    // in popupWindows. Code that must deal with every popup has to look at both.
    ScreenDialog *modalPopupWindow() const { return popupDialog; }

    // QHash::value returns a null pointer for an unknown id and adds no entry, so jobObject(7)
    // without a job 7 gives nullptr. The other lookups by id or number work the same way, and
    // callers have to test the result.
    JobObj *jobObject(int id) const { return jobObjects.value(id); }
    TagObj *tagObject(int id) const { return tagObjects.value(id); }
    // Analog and discrete alarms live in separate tables, so the same id may exist in both. An
    // alarm is identified only by its kind together with its id.
    AnalogObj *analogAlarmObject(int id) const { return analogAlarmObjects.value(id); }
    DiscreteObj *discreteAlarmObject(int id) const { return discreteAlarmObjects.value(id); }

    QGraphicsView *view() const { return runtimeView; }
    QGraphicsView *frame() const { return frameView; }
    QGraphicsScene *keyFrame() const { return keyFrameScene; }
    ScreenScene *screen(int number) const { return screens.value(number); }
    // Returns the list by value. Qt shares the data until one side writes, so the call is cheap,
    // and a caller may change its copy or loop over it while the window's own list changes.
    QList<int> screenNumberList() const { return screenNumbers; }
    QList<int> popupNumberList() const { return popupNumbers; }
    QMap<QString, QFont> languageFontMap() const { return languageFonts; }
    QGraphicsItem *item(int id) const { return items.value(id); }
    SoftKey *softKey(int id) const { return softKeys.value(id); }
    QList<QGraphicsItem *> templateItemList() const { return templateItems; }
    // Is -1 until a start screen is known, so test for that before passing the number to screen().
    int startScreen() const { return startScreenNumber; }
    QList<int> history() const { return screenHistory; }
    HMIService *service() const { return tagService; }
    AlarmAdmin *alarms() const { return alarmAdmin; }
    bool isResourceMounted() const { return resourceMounted; }
    bool holdsInUseLock() const;
    // Is QSize(-1, -1) until the design size is set. QSize::isValid() is false for that value,
    // which tells it apart from a real size.
    QSize designSize() const { return designScreenSize; }
    // Hides QScriptable::engine(), which is non-null only while a script is calling into this
    // object. This one returns the window's own engine whether or not a script is running, so use
    // the qualified QScriptable::engine() to ask if the current call came from a script.
    QScriptEngine *engine() const { return scriptEngine; }
    ScriptGuard *guard() const { return scriptGuard; }
    InputField *lastInputField() const { return inputField; }
    QObject *audioButton() const { return alarmAudioButton; }

    // Both flags are static and writable from outside: a change made for one window is seen by the
    // others.
    static bool screenRotated;
    static bool firstLanguageChange;

signals:
    void screenClosed();
    void signal_getErrInfo(const QString &text);
    void signal_showConnectStatus(const QString &text, const QString &connectionName, int station);
    void languageChanged(int language);
    void startup();
    // screenChanged is overloaded, so a connect by member pointer needs qOverload<int, bool> or
    // qOverload<>. A string connect has to spell out the signature.
    void screenChanged(int number, bool isPopup);
    void screenChanged();
    void screenSaverActivated();
    void popupAboutToShow(int number, bool modal);
    void popupAboutToHide(int number, bool modal);

public slots:
    // System functions.
    void ActivateScreen(const QString &number, bool showPopup = true);
    // Takes the id of a tag as text, not a screen number, unlike ActivateScreen above. Passing a
    // screen number here would name whichever tag has that id.
    void ActivateScreenByNumber(const QString &tagId);
    void ActivatePreviousScreen();
    void SetLanguage(const QString &language);
    void SetDefaultLanguage(const QString &language);
    void ShowPopup(const QString &text);
    void HidePopup(const QString &number);
    void HideAllPopups();
    void SetFocusObject(const QString &idOrName);
    void sendScreenSignal(int number);
    // Returns a QScriptValue so that a script can go on using the result as an object in the same
    // expression.
    QScriptValue Screens(int number);
    void sendErrInfo();

private slots:
    // Private slots can be the target of a connect, but QtScript does not offer them to scripts.
    // Moving one to a public section would add it to what scripts can call.
    void slot_languageChange(QGraphicsScene *scene, bool first);
    void slot_activateScreen(int number);
    void slot_jobScheduledEvent(int jobId);
    // The flag picks the alarm table in which alarmId is looked up. With analog true, id 5 means
    // analogAlarmObjects, with false discreteAlarmObjects, and the two may be different alarms.
    // The two slots that follow use the same pair.
    void slot_activate(bool analog, int alarmId);
    void slot_deactivate(bool analog, int alarmId);
    void slot_acknowledge(bool analog, int alarmId);
    void slot_logOn(int group);
    void slot_logOff();
    void slot_readRecipeFromPLC(int recipe, int record, bool overwrite);
    void slot_writeRecipeToPLC(int recipe, int record);

    // Scripts: the runner, script timers and the queries meant for scripts.
public slots:
    void execScript(const QString &text);
    // The expression is a QScriptValue, so it can carry a function as well as program text. The
    // returned number is the handle for clearInterval; a script that drops it can no longer stop
    // the timer itself.
    int setInterval(const QScriptValue &expression, int delay);
    int setTimeout(const QScriptValue &expression, int delay);
    void clearInterval(int timerId);
    void clearTimeout(int timerId);
    QScriptValue smartTags(int tagId);
    QScriptValue getTagValue(const QScriptValue &tagId);
    void setRealTime2PLC(int tagId);
    void ReadMultiTagValue(const QScriptValue &value);
    QScriptValue getScreenNumber();
    QScriptValue JS_ScreenNumVal(const QString &text);
    void JS_ShowPopup(int screenId, int x, int y);
    void JS_HidePopup(int screenId);
    void JS_ActivateScreen(const QString &number);
    void JS_ActivateScreenByNumber(int screenId);
    void JS_ActivatePreviousScreen();
    void JS_LoadDataRecord(const QString &text);
    void JS_SaveDataRecord(const QString &text);
    void JS_SetRecipeTags(const QString &text);
    void JS_SetDataRecordToPLC(const QString &text);
    void JS_ShowLogonDialog();
    // Device connections of the running scene.
    QString GetDeviceName(int COMNum);
    QString GetDeviceIP(int COMNum);
    int GetDeviceState(int COMNum);
    // The two overloads differ only in argument type, and QtScript picks one by how well the
    // script's value converts. A device name has to be passed as a string and a connection number
    // as a number.
    bool IsPLCDeviceConnected(const QString &name);
    bool IsPLCDeviceConnected(int cid);
    // Reflow curve files, screensaver settings, USB stick.
    void OpenReflowCurve(const QString &itemId);
    void SaveReflowCurve(const QString &itemId);
    // Without an argument this is the query, and the overload with a string is the setter.
    // ScreensaverInterval follows the same pattern, so removing the empty-argument form would
    // break scripts that read the setting.
    bool IsScreensaverEnabled();
    void IsScreensaverEnabled(const QString &args);
    double ScreensaverInterval();
    void ScreensaverInterval(const QString &args);
    void SetScreensaver(const QString &args);
    bool CheckUSB();

    // Data and alarm logs, their export to CSV.
    void ClearAlarmBuffer();
    void LogTag(const QString &tagId);
    void OpenAllLogs();
    void CloseAllLogs();
    void StartLogging(const QString &args);
    void StopLogging(const QString &args);
    void ClearLog(const QString &args);
    void GetLogTagAverage(const QString &args);
    void QueryHistoryLog(const QString &args);
    void ExportDataLogFile();
    void ExportAlarmLogFile();

    // Tag values: set, step, scale, print, bits, date-times, the input field.
    void SetValue(const QString &args);
    // The typed form for scripts. The value stays a QScriptValue, so its script type is still
    // known here and can be matched to the tag, whereas the string form has to take the tag id and
    // the value out of one text.
    void SetValue(int tagId, const QScriptValue &txt);
    void IncreaseValue(const QString &args);
    void IncreaseValue(int tagId, const QScriptValue &txt);
    void DecreaseValue(const QString &args);
    void DecreaseValue(int tagId, const QScriptValue &txt);
    void LinearScaling(const QString &args);
    // The order of arguments differs from InverseLinearScaling. LinearScaling(1, 2, 3, 4) means Y
    // tag 1, a = 2, X tag 3, b = 4, while InverseLinearScaling(1, 2, 3, 4) means X tag 1, Y tag 2,
    // a = 3, b = 4. Swapped arguments still compile, because a QScriptValue can be made from an
    // int.
    void LinearScaling(int tagYId, const QScriptValue &a, int tagXId, const QScriptValue &b);
    void InverseLinearScaling(const QString &args);
    void InverseLinearScaling(int tagXId, int tagYId, const QScriptValue &a, const QScriptValue &b);
    void IncreaseDateTime(const QString &args);
    void DecreaseDateTime(const QString &args);
    void PrintDateTime(const QString &args);
    void PrintTagValue(const QString &args);
    void SetBit(const QString &tagId);
    void SetBit(int tagId);
    void ResetBit(const QString &tagId);
    void ResetBit(int tagId);
    void InvertBit(const QString &tagId);
    void InvertBit(int tagId);
    void SetBitInTag(const QString &args);
    // Both arguments are int, with the tag first: SetBitInTag(12, 3) addresses bit 3 of tag 12.
    // The compiler does not notice a swapped pair.
    void SetBitInTag(int tagId, int bit);
    void ResetBitInTag(const QString &args);
    void ResetBitInTag(int tagId, int bit);
    void InvertBitInTag(const QString &args);
    void InvertBitInTag(int tagId, int bit);
    QScriptValue GetValue(int tagId);
    void FinishInput(const QString &tagId);
    void ClearInput(const QString &tagId);

    // Setting-curve values and sheet-bending calculations.
    void SetCoordinatePosTagValue(const QString &args);
    void SetCoordinatePos(const QString &args);
    void SetWholeCurveThickness(const QString &args);
    void SmoothWholeCurve(const QString &args);
    void SetBorderValue(const QString &args);
    double db(double Vd, double ad, double rd, double hd, double ap, double rp, double hp, double t, double ab);
    // The argument lists of these calculations are not interchangeable: the fourth value is hd in
    // db but ap here and in pbgx. The last parameter has the same name as the method and hides it
    // inside the body.
    double ddb(double Vd, double ad, double rd, double ap, double rp, double t, double ab, double aa, double ddb);
    double pbgx(double Vd, double ad, double rd, double ap, double rp, double t, double ab, double pbg);
    int bend(int mode, int tagId);

    // Data records and recipes.
    void LoadDataRecord(const QString &args);
    void SaveDataRecord(const QString &args);
    void DeleteDataRecord(const QString &args);
    void GetDataRecordFromPLC(const QString &args);
    void SetDataRecordToPLC(const QString &args);
    void GetDataRecordTagsFromPLC(const QString &args);
    void SetDataRecordTagsToPLC(const QString &args);
    void GetDataRecordName(const QString &args);
    void SetRecipeTags(const QString &args);
    void ExportDataRecords(const QString &args);
    void ImportDataRecords(const QString &args);
    // Users, the system and windows.
    void Logon(const QString &args);
    void Logoff();
    void ShowLogonDialog();
    void GetUserNameww(const QString &tagId);
    void GetPassword(const QString &tagId);
    void GetGroupNumber(const QString &tagId);
    void RemoveUser(const QString &tagId);
    void SetPassword(const QString &args);
    void slot_reboot();
    void Reboot();
    void ShutdownPC();
    void StayOnTop(const QString &itemId);
    void ShowAlarmWindow(const QString &args);
    void SymbolicIOFieldCurrentText(const QString &args);
    void RemoveScreenshots();
    void ExportScreenshots();
    void PrintPreviewRuntimeScreen();
    void PrintRuntimeScreen();

    // Commands to screen items by id.
    void PrintAlarm(const QString &itemId);
    void AlarmViewAcknowledgeAlarm(const QString &itemId);
    void AlarmViewShowOperatorNotes(const QString &itemId);
    void SaveSettingCurve(const QString &itemId);
    void AddDividingLine(const QString &itemId);
    void RemoveDividingLine(const QString &itemId);
    void MoveUpCoordinateLine(const QString &itemId);
    void MoveDownCoordinateLine(const QString &itemId);
    void StretchBlockCurve(const QString &itemId);
    void ShrinkBlockCurve(const QString &itemId);
    void ConvertBlockCurveToLine(const QString &itemId);
    void ResetBlockCurve(const QString &itemId);
    void LinearFitting(const QString &itemId);
    void CurveFitting(const QString &itemId);
    void StartRealtimeBitTrend(const QString &itemId);
    void StopRealtimeBitTrend(const QString &itemId);
    void ClearRealtimeBitTrend(const QString &itemId);
    void ShowMainGrid(const QString &itemId);
    void HideMainGrid(const QString &itemId);
    void ShowMinGrid(const QString &itemId);
    void HideMinGrid(const QString &itemId);
    void ZoomInCurve(const QString &itemId);
    void ZoomOutCurve(const QString &itemId);
    void SwitchToInitialPage(const QString &itemId);
    void ShowReflowMainGrid(const QString &itemId);
    void HideReflowMainGrid(const QString &itemId);
    void ShowReflowMinGrid(const QString &itemId);
    void HideReflowMinGrid(const QString &itemId);
    void StartReflowTrendView(const QString &itemId);
    void StopReflowTrendView(const QString &itemId);
    void ZoomInReflowCurve(const QString &itemId);
    void ZoomOutReflowCurve(const QString &itemId);
    void RestoreReflowCurve(const QString &itemId);
    void ShowFirstRuler(const QString &itemId);
    void HideFristRuler(const QString &itemId);
    void ShowSecondRuler(const QString &itemId);
    void HideSecondRuler(const QString &itemId);
    void GCodeNewFile(const QString &itemId);
    void GCodeOpenFile(const QString &itemId);
    void GCodeReturnBack(const QString &itemId);
    void RecipeViewNewDataRecord(const QString &itemId);
    void RecipeViewSaveDataRecord(const QString &itemId);
    void RecipeViewSaveAsDataRecord(const QString &itemId);
    void RecipeViewDeleteDataRecord(const QString &itemId);
    void RecipeViewGetDataRecordFromPLC(const QString &itemId);
    void RecipeViewSetDataRecordToPLC(const QString &itemId);
    void RecipeViewSynchronizeDataRecordWithTags(const QString &itemId);
    void RecipeViewShowOperatorNotes(const QString &itemId);
    void PrintRecipe(const QString &itemId);
    void StopPrintRecipeData(const QString &itemId);
    void PrintLog(const QString &itemId);
    void StopPrintDataLog(const QString &itemId);
    void TrendViewBackToBeginning(const QString &itemId);
    void TrendViewScrollBack(const QString &itemId);
    void TrendViewScrollForward(const QString &itemId);
    void TrendViewStartStop(const QString &itemId);
    void TrendViewRulerBackward(const QString &itemId);
    void TrendViewRulerForward(const QString &itemId);
    void TrendViewSetRulerMode(const QString &itemId);
    void LoadSettingCurve(const QString &itemId);
    void OpenGLItemAddPoint(const QString &itemId);
    void OpenGLItemViewAdjustment(const QString &itemId);
    void GCodeSaveFile(const QString &itemId);
    void GCodeDownload(const QString &itemId);
    void GCodeOperation(const QString &itemId);
    void GCodeSimulator(const QString &itemId);
    void WMCopyFromTag(const QString &itemId);
    void StartPrintRecipeData(const QString &itemId);
    void StartPrintDataLog(const QString &itemId);
    QScriptValue ScreenItems(int id);

    // Project update, upload and download through the cloud.
    int UpdateProject();
    // Returns nothing, whereas the overload without arguments returns an int. A caller that needs
    // the result directly has to use that one. UpdateTarget is split in the same way.
    void UpdateProject(const QString &tagId);
    int UpdateTarget();
    void UpdateTarget(const QString &tagId);
    void UploadUrl(const QString &tagId);
    void UploadEnd(const QString &args);
    void GetDownloadUrl(const QString &tagId);
    // Both numbers arrive as text, while UpdateTableLineSignal carries them as int, so they have
    // to be converted before the signal can be emitted.
    void UpdateComplexeTableData(const QString &TableId, const QString &Line);
    void CopyComplexeTableRow(const QString &TableId, const QString &Row);
    void ChangeComplexeTableID(const QString &TableId);

    // A picture of the screen on show.
    void PrintScreen();

    // The knitting tools: file lines and tag maps, spits, the work file and
    // the knitting machine items.
    void KMToConfigTag(const QString &key_name, int tag_id, const QString &args = QString());
    void KMFinishConfig(const QString &key_name, const QString &args = QString());
    // line_bytes is a uchar and holds at most 255. A C++ caller passing 256 would have it
    // converted to 0.
    int KMFileLineCount(const QString &key_name, uchar line_bytes);
    // line is a ushort, so lines above 65535 cannot be addressed. Both trailing arguments default
    // to 0, which makes an explicit 0 indistinguishable from leaving them out.
    int KMReadFile(const QString &key_name, ushort line = 0, uchar read_bytes = 0);
    int KMWriteLine(const QString &key_name, ushort line);
    int KMSaveFile(const QString &key_name);
    int KMCancelModifyFile(const QString &key_name);
    int KMSpitCount();
    int KMReplaceSpit(uint beforeBit, uint afterBit);
    int KMCheckCurrentWorkFile(const QString &name, int value);
    QString KMCurrentWorkFile();
    int KMSendCurrentWorkFile(int objId);
    int KMSendCurrentWorkFile(const QString &args);
    // The default of -1 stands for no tag given, here and in the functions that follow, so -1
    // cannot serve as a real id. moc registers the shorter signature as well, which lets scripts
    // leave the argument out.
    void KnittingMachineDoubleClick(int objId, int tagId = -1);
    void KnittingMachineDoubleClick(const QString &args);
    void KnittingMachineRefresh(int objId);
    void KnittingMachineRefresh(const QString &args);
    void KnittingMachineDeleteFile(int objId, int tagId = -1);
    void KnittingMachineEmptyFile(int objId, int tagId = -1);
    void KnittingMachineCopyFile(int objId, int tagId = -1);
    QString KnittingMachineCopyFileName(int objId, int tagId = -1);
    void KnittingMachinePasteFile(int objId, int tagId = -1);
    void KnittingMachineExportFile(int objId, int tagId = -1);
    void KnittingMachineImportFile(int objId, int tagId = -1);
    // The workspace comes second here, where most neighbouring functions take tagId. A call with
    // two numbers sets the object and the workspace and leaves the tag at -1.
    void KnittingMachineChangeWorkspace(int objId, int workspace, int tagId = -1);
    void KnittingMachineSetPrmPara(int group, int slot, int tagId);
    void KnittingMachineSetSystemPara(int tagId);
    void KnittingMachineSetWorkPara(int tagId);
    void KnittingMachineSendFile(int objId, int tagId = -1);
    void KnittingMachineAddToActFile(int objId, int tagId = -1, int rstId = -1);
    // The second object id has no default, so both have to be given. The optional third argument
    // is rstId, not a tag id.
    void KnittingMachineOpenFile(int objId, int objId_2, int rstId = -1);
    QString KnittingMachineSelectedFile(int objId, int mode = 0, int rstId = -1);

signals:
    void ScriptRunEndSignal(QString ScriptName, QScriptValue result);
    void UpdateTableLineSignal(int Id, int Line);
    void CopyTableRowSignal(int Id, int Line);
    void ChangeTableIDSignal(int Id);

public:
    // The clock the script functions read; tests set their own.
    static void setClock(std::function<QDateTime()> clock);
    // Static, so free functions and other classes can read the same clock. Code that calls
    // QDateTime::currentDateTime() directly instead would ignore a clock set by a test.
    static QDateTime currentDateTime();
    // File dialogs the reflow functions open; tests answer them.
    struct FilePrompts
    {
        // The third argument is a starting folder here, whereas saveFile takes a path there, which
        // can include a proposed file name.
        std::function<QString(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)>
            openFile;
        std::function<QString(QWidget *parent, const QString &caption, const QString &path, const QString &filter)>
            saveFile;
    };
    static void setFilePrompts(const FilePrompts &prompts);
    static void resetFilePrompts();
    static QString filePromptsSave(QWidget *parent, const QString &caption, const QString &path,
                                   const QString &filter);
    // The yes/no question the reboot asks; tests answer it.
    // The cloud service's scene requests (result byte 1 success, 255 no
    // reply) and the signed-in account, whose folder holds the copies of
    // cloud scenes; the client installs them, until then nothing is answered
    // and no account is signed in.
    struct CloudCalls
    {
        // The byte of the pair is the result and has to be checked before the string list is used,
        // since a request without a reply has nothing to deliver in it.
        std::function<QPair<quint8, QStringList>(quint64 sceneId, const QString &label, const QString &folder,
                                                 const QStringList &files)>
            uploadRequest;
        std::function<quint8(quint64 uploadId, bool reupload, quint8 status)> uploadEnd;
        std::function<QPair<quint8, QStringList>(quint64 sceneId)> downloadRequest;
        std::function<QString()> accountName;
    };
    static void setCloudCalls(const CloudCalls &calls);
    // The function returns true for yes. It is set on its own and is not part of Prompts, so
    // resetPrompts has no member through which to restore it.
    static void setQuestionPrompt(std::function<bool(QWidget *parent, const QString &title, const QString &text)> ask);

private slots:
    void slot_printInit(QPainter *painter);

private:
    QString connectIniPath() const;
    // The owner string travels with the expression because a timer fires after the script that set
    // it has ended, when the running script can no longer be asked for its name.
    void runTimerExpression(const QScriptValue &expression, const QString &owner);
    // What a script stopped past a bound lost, in the scene's report.
    void noteStoppedScript(const QString &name, bool ownFile);
    // The direction is in increase, so amount is just the size of the step. amountOk is passed
    // separately because a double has no spare value for an unreadable amount: 0 is a valid step.
    void stepValue(int tagId, bool increase, bool amountOk, double amount);
    void stepDateTime(const QString &args, bool increase);
    void reportScriptException(const QString &program);
    QString scriptOwner() const;
    QMap<QString, QString> scriptTexts;
    QString commonScriptText;
    void noteSlowedScript(const QString &owner, const QString &what);
    void makeScriptTimers();
    // Null until makeScriptTimers has run, so the timer functions depend on that call having come
    // first.
    ScriptTimers *scriptTimers = nullptr;
    RunningScene *scenePage = nullptr;
    QList<int> onTopItems;
    quint64 uploadId = 0;
    int printMarker = 0;
    int savedPrintMarker = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void customEvent(QEvent *event) override;
    // Returning true stops the event from reaching the watched object. Events that are not handled
    // here should go on to the base class so that the object still gets them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void loadScreens();
    void reShow();
    // Overloads the reShow without arguments, so connecting to either by member pointer needs
    // qOverload to select one.
    void reShow(int screen);
    void slot_changeSimulatorViewPos();
    void showAlarmAudioBttn(bool show);
    void slot_helpInfo();
    void slot_alarmAudioClicked();
    void slot_keyPressed(int key);

private:
    // Only declared here, which keeps the build details out of the header. The functions below
    // take it by reference, so what one of them changes is seen by the next.
    struct FileState;
    void buildObjects(const QByteArray &block, FileState &state);
    // Takes the same state as buildObjects. A connection needs its sender and receiver to exist,
    // so the objects it names have to be built before this runs.
    void makeConnections(const QByteArray &block, FileState &state);
    void applyProperty(FileState &state, const QString &name, const QVariant &value);
    void createObject(FileState &state, const QString &className);
    void dropObject(FileState &state);
    void bindTag(FileState &state, const QString &name, const QVariant &value);
    // Connects `signal` of `sender` to the system function `function`,
    // with `argument` through a signal mapper when it is not empty.
    bool bindFunction(QObject *sender, const QString &signal, QString function, QString argument,
                      const QString &where);
    void fitRuntimeView(const QSize &host);

    // The constructor has a parameter of the same name, which hides this member in the constructor
    // body; this->projectDir is needed there.
    QString projectDir;
    QString instanceName;
    QSize designScreenSize{-1, -1};
    bool resourceMounted = false;
    // What the scene's files lost while it opened.
    std::shared_ptr<SceneDamage> sceneDamage;
    SystemMutex *inUseLock = nullptr;
    QString errorText;
    // This pointer and those after it start as null, and their getters hand them out unchecked.
    // Code that may run before the project is loaded has to allow for nullptr.
    HMIService *tagService = nullptr;
    AlarmAdmin *alarmAdmin = nullptr;
    QGraphicsView *runtimeView = nullptr;
    QGraphicsView *frameView = nullptr;
    QGraphicsScene *keyFrameScene = nullptr;
    QScriptEngine *scriptEngine = nullptr;
    ScriptGuard *scriptGuard = nullptr;

    // Kept beside the screens hash because a QHash has no dependable iteration order. Go through
    // this list when the order of screens matters.
    QList<int> screenNumbers;
    QList<int> popupNumbers;
    QMap<QString, QFont> languageFonts;
    QHash<int, JobObj *> jobObjects;
    QHash<int, TagObj *> tagObjects;
    QHash<int, AnalogObj *> analogAlarmObjects;
    QHash<int, DiscreteObj *> discreteAlarmObjects;
    QHash<int, SoftKey *> softKeys;
    QHash<int, ScreenScene *> screens;
    // The table holds plain pointers and does not delete the items. An item that is destroyed has
    // to be taken out as well, or item() would return a dangling pointer for its id.
    QHash<int, QGraphicsItem *> items;
    QHash<int, QObject *> alarmWindows;
    QList<QGraphicsItem *> templateItems;
    QObject *alarmIndicator = nullptr;
    InputField *inputField = nullptr;
    // Starts at -1 so that 0 remains usable as a screen number.
    int startScreenNumber = -1;
    QList<int> screenHistory;
    QList<int> visitedScreens;
    bool activationInProgress = false;
    QObject *alarmAudioButton = nullptr;
    CheckedTranslator *translator = nullptr;
    QString currentLanguage;
    ScreenDialog *popupDialog = nullptr;
    QHash<int, ScreenDialog *> popupWindows;
    // Keyed by int like popupWindows, so a popup's window and scene can be found under one number.
    // Add and remove entries in both tables together.
    QHash<int, ScreenScene *> popupWindowScenes;
};

// The runtime database as the default SQL connection.
// False when it cannot be opened; read only, with *readOnly saying why, when
// it may not be written.
bool openRuntimeDatabase(const QString &path, QString *readOnly = nullptr);
// The default SQL connection is shared by the whole process, so closing it affects every window
// and every QSqlQuery made without naming a connection. Finish such queries first.
void closeRuntimeDatabase();
void setFrameSceneGeometry(const QSize &size, QGraphicsScene *scene);
