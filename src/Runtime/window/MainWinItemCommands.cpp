// The window's commands to screen items: each names an item by its id, and
// reaches one operation of it by class and operation name.

#include "MainWin.h"

#include "ItemTargets.h"
#include "ItemUtils.h"
#include "TagApi.h"

#include <QGraphicsItem>
#include <QMetaObject>
#include <QScriptEngine>

namespace {

// Calls `operation` on the item (or its chart) when the item is a `className`.
bool command(QGraphicsItem *item, const char *className, const char *chartClass, const char *operation,
             QGenericArgument argument = QGenericArgument())
{
    // The class check comes first, so an id that belongs to another kind of item ends in false
    // instead of reaching a wrong operation.
    QObject *target = ItemTargets::ofClass(item, className);
    // With a chart class given, the operation is looked up on the view's chart and no longer on
    // the view itself.
    if (target && chartClass)
        target = ItemTargets::chart(target, chartClass);
    if (!target)
        return false;
    // The direct connection runs the operation before this function returns, in the caller's
    // thread. The operation is found by its text and argument type at run time: a renamed slot or
    // a changed parameter still compiles, but the call then returns false, and the window's
    // commands do not look at that result.
    return QMetaObject::invokeMethod(target, operation, Qt::DirectConnection, argument);
}

// The print list: the first two entries, then each further one not yet in it.
QStringList printList(const QStringList &parts)
{
    // Entry 0 is the item id and is skipped. The parts "5,a,a,b,b" give "a,a,b": the first two are
    // kept even when equal, and the second "b" is dropped as already listed.
    QStringList list;
    for (int i = 1; i < parts.size(); ++i) {
        if (i <= 2 || !list.contains(parts.at(i)))
            list << parts.at(i);
    }
    return list;
}

} // namespace

// The pattern of the one-line commands below: the text becomes an id, the id an item, and
// command() checks the class before calling. Text that is no number converts to 0, so it addresses
// whatever item has the id 0.
void MainWin::PrintAlarm(const QString &itemId)
{
    command(items.value(itemId.toInt()), "AlarmView", nullptr, "print");
}

// The operation name has to match the item's method letter by letter, abbreviations included, as
// the compiler does not check it.
void MainWin::AlarmViewAcknowledgeAlarm(const QString &itemId)
{
    command(items.value(itemId.toInt()), "AlarmView", nullptr, "slot_emitAckSgnl");
}

void MainWin::AlarmViewShowOperatorNotes(const QString &itemId)
{
    command(items.value(itemId.toInt()), "AlarmView", nullptr, "slot_disHelpInfo");
}

// Addresses the view itself, as the null chart class shows; the BufferTrendView commands down to
// CurveFitting all do so.
void MainWin::SaveSettingCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "saveSettingCurve");
}

void MainWin::AddDividingLine(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "addDividingLine");
}

void MainWin::RemoveDividingLine(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "removeDividingLine");
}

// Up and down share one operation and differ only in the flag: true for up, false for down.
void MainWin::MoveUpCoordinateLine(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "moveCoordinateLine", Q_ARG(bool, true));
}

void MainWin::MoveDownCoordinateLine(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "moveCoordinateLine", Q_ARG(bool, false));
}

void MainWin::StretchBlockCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "stretchBlockCurve");
}

void MainWin::ShrinkBlockCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "shrinkBlockCurve");
}

void MainWin::ConvertBlockCurveToLine(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "convertBlockCurveToLine");
}

void MainWin::ResetBlockCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "resetBlockCurve");
}

void MainWin::LinearFitting(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "linearFitting");
}

void MainWin::CurveFitting(const QString &itemId)
{
    command(items.value(itemId.toInt()), "BufferTrendView", nullptr, "curveFitting");
}

// The three RealtimeBitTrendView commands are independent calls; no running state is kept here, so
// a stop without a start is passed on as well.
void MainWin::StartRealtimeBitTrend(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RealtimeBitTrendView", nullptr, "startTrends");
}

void MainWin::StopRealtimeBitTrend(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RealtimeBitTrendView", nullptr, "stopTrends");
}

void MainWin::ClearRealtimeBitTrend(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RealtimeBitTrendView", nullptr, "clearTrends");
}

// The grid belongs to the chart inside the view, so the chart class is named too. The command
// passes the wanted state instead of toggling, so its effect does not depend on what was sent
// before.
void MainWin::ShowMainGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "setMainGridVisible", Q_ARG(bool, true));
}

void MainWin::HideMainGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "setMainGridVisible", Q_ARG(bool, false));
}

void MainWin::ShowMinGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "setMinGridVisible", Q_ARG(bool, true));
}

void MainWin::HideMinGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "setMinGridVisible", Q_ARG(bool, false));
}

// The zoom and page commands also go to the LogChart, but as slots without an argument.
void MainWin::ZoomInCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "slot_zoomIn");
}

void MainWin::ZoomOutCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "slot_zoomOut");
}

void MainWin::SwitchToInitialPage(const QString &itemId)
{
    command(items.value(itemId.toInt()), "LogTrendView", "LogChart", "slot_goCurrent");
}

// Same operation names as for ShowMainGrid, but another view and chart class. An id of a
// LogTrendView does nothing here, and an id of a ReflowRealtimeTrendView does nothing there.
void MainWin::ShowReflowMainGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setMainGridVisible", Q_ARG(bool, true));
}

void MainWin::HideReflowMainGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setMainGridVisible", Q_ARG(bool, false));
}

void MainWin::ShowReflowMinGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setMinGridVisible", Q_ARG(bool, true));
}

void MainWin::HideReflowMinGrid(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setMinGridVisible", Q_ARG(bool, false));
}

// Start and stop are separate slots of the chart, unlike TrendViewStartStop, which has one command
// for both.
void MainWin::StartReflowTrendView(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "slot_startTrend");
}

void MainWin::StopReflowTrendView(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "slot_stopTrend");
}

void MainWin::ZoomInReflowCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "slot_zoomIn");
}

void MainWin::ZoomOutReflowCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "slot_zoomOut");
}

void MainWin::RestoreReflowCurve(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "slot_restore");
}

// Each ruler has its own operation with an explicit state, so showing or hiding one sends nothing
// about the other.
void MainWin::ShowFirstRuler(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setFirstRulerVisible", Q_ARG(bool, true));
}

void MainWin::HideFristRuler(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setFirstRulerVisible", Q_ARG(bool, false));
}

void MainWin::ShowSecondRuler(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setSecondRulerVisible", Q_ARG(bool, true));
}

void MainWin::HideSecondRuler(const QString &itemId)
{
    command(items.value(itemId.toInt()), "ReflowRealtimeTrendView", "ReflowChart", "setSecondRulerVisible", Q_ARG(bool, false));
}

// These GCode commands take a bare id and report nothing back; GCodeSaveFile and GCodeDownload can
// write their result to a tag.
void MainWin::GCodeNewFile(const QString &itemId)
{
    command(items.value(itemId.toInt()), "GCode", nullptr, "newFile");
}

void MainWin::GCodeOpenFile(const QString &itemId)
{
    command(items.value(itemId.toInt()), "GCode", nullptr, "open");
}

void MainWin::GCodeReturnBack(const QString &itemId)
{
    command(items.value(itemId.toInt()), "GCode", nullptr, "returnBack");
}

// The recipe commands down to RecipeViewShowOperatorNotes call the view's button slots, so a
// change to such a slot also changes what the command does.
void MainWin::RecipeViewNewDataRecord(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_newButtonClicked");
}

void MainWin::RecipeViewSaveDataRecord(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_saveButtonClicked");
}

void MainWin::RecipeViewSaveAsDataRecord(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_saveAsButtonClicked");
}

void MainWin::RecipeViewDeleteDataRecord(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_deleteButtonClicked");
}

void MainWin::RecipeViewGetDataRecordFromPLC(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_fromPlcButtonClicked");
}

void MainWin::RecipeViewSetDataRecordToPLC(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_toPlcButtonClicked");
}

// The slot's spelling is part of the lookup: it can only be changed together with the name in the
// item's class.
void MainWin::RecipeViewSynchronizeDataRecordWithTags(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_synthronizeButtonClicked");
}

void MainWin::RecipeViewShowOperatorNotes(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "slot_helpButtonClicked");
}

void MainWin::PrintRecipe(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "printRecipe");
}

// Takes the id alone, while StartPrintRecipeData needs the id and at least two entries after it.
void MainWin::StopPrintRecipeData(const QString &itemId)
{
    command(items.value(itemId.toInt()), "RecipeView", nullptr, "stopPrintRecipeData");
}

void MainWin::PrintLog(const QString &itemId)
{
    command(items.value(itemId.toInt()), "DataView", nullptr, "printLog");
}

void MainWin::StopPrintDataLog(const QString &itemId)
{
    command(items.value(itemId.toInt()), "DataView", nullptr, "stopPrintDataLog");
}

namespace {

// The trend view and its chart when the view pages by time.
QObject *timeTrendChart(QGraphicsItem *item)
{
    QObject *view = ItemTargets::ofClass(item, "TrendView");
    // A view without an xMode value reads as 0 and so counts as paging by time; any other number
    // makes the time commands do nothing.
    if (!view || view->property("xMode").toInt() != 0)
        return nullptr;
    return ItemTargets::chart(view, "Chart");
}

// Returns the chart only while the view's showRuler property is true; a property that is not set
// reads as false. This keeps the ruler commands from moving a hidden ruler.
QObject *rulerTrendChart(QGraphicsItem *item)
{
    QObject *view = ItemTargets::ofClass(item, "TrendView");
    if (!view || !view->property("showRuler").toBool())
        return nullptr;
    return ItemTargets::chart(view, "Chart");
}

} // namespace

// No connection type is given here, so Qt calls the slot directly when the chart lives in the
// current thread and queues it otherwise.
void MainWin::TrendViewBackToBeginning(const QString &itemId)
{
    if (QObject *chart = timeTrendChart(items.value(itemId.toInt())))
        QMetaObject::invokeMethod(chart, "slot_goCurrent");
}

void MainWin::TrendViewScrollBack(const QString &itemId)
{
    if (QObject *chart = timeTrendChart(items.value(itemId.toInt())))
        QMetaObject::invokeMethod(chart, "slot_goPrevious");
}

void MainWin::TrendViewScrollForward(const QString &itemId)
{
    if (QObject *chart = timeTrendChart(items.value(itemId.toInt())))
        QMetaObject::invokeMethod(chart, "slot_goNext");
}

// Sends the same slot whether the trend is running or not, as the window itself holds no state for
// it.
void MainWin::TrendViewStartStop(const QString &itemId)
{
    if (QObject *chart = timeTrendChart(items.value(itemId.toInt())))
        QMetaObject::invokeMethod(chart, "slot_startTrend");
}

void MainWin::TrendViewRulerBackward(const QString &itemId)
{
    if (QObject *chart = rulerTrendChart(items.value(itemId.toInt()))) {
        // The move is followed at once by the stop call, so a single command does not leave the
        // ruler in its moving state. The order matters: a stop sent first would come before there
        // is a move to end.
        QMetaObject::invokeMethod(chart, "slot_moveRulerLeft");
        QMetaObject::invokeMethod(chart, "slot_stopMovingRuler");
    }
}

void MainWin::TrendViewRulerForward(const QString &itemId)
{
    if (QObject *chart = rulerTrendChart(items.value(itemId.toInt()))) {
        QMetaObject::invokeMethod(chart, "slot_moveRulerRight");
        QMetaObject::invokeMethod(chart, "slot_stopMovingRuler");
    }
}

// Flips the property that rulerTrendChart() reads, so this command decides whether
// TrendViewRulerBackward and TrendViewRulerForward have any effect. It does not look at xMode.
void MainWin::TrendViewSetRulerMode(const QString &itemId)
{
    if (QObject *view = ItemTargets::ofClass(items.value(itemId.toInt()), "TrendView"))
        view->setProperty("showRuler", !view->property("showRuler").toBool());
}

// Takes "item,tag": "12,300" loads tag 300 into item 12, together with that tag's array count.
// With fewer than two parts nothing happens, and further parts are ignored.
void MainWin::LoadSettingCurve(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    const int tag = parts.at(1).toInt();
    if (QObject *view = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "BufferTrendView"))
        QMetaObject::invokeMethod(view, "loadSettingCurve", Q_ARG(int, tag), Q_ARG(int, getTagArrayCount(tag)));
}

// Takes the item id and six numbers, in the order in which the operation receives them. Fewer than
// seven parts add no point at all, and extra parts are ignored.
void MainWin::OpenGLItemAddPoint(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() < 7)
        return;
    QObject *item = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "OpenGLItem");
    if (!item)
        return;
    double v[6];
    // Part 0 is the id, so value i comes from part i + 1 and the last read is part 6, which the
    // size check above guarantees. Text that is no number becomes 0 and the point is still added.
    for (int i = 0; i < 6; ++i)
        v[i] = parts.at(i + 1).toDouble();
    // Called directly because command() carries one argument at most.
    QMetaObject::invokeMethod(item, "addColoredPathPoint", Q_ARG(double, v[0]), Q_ARG(double, v[1]),
                              Q_ARG(double, v[2]), Q_ARG(double, v[3]), Q_ARG(double, v[4]), Q_ARG(double, v[5]));
}

// "9,2" passes 2 to item 9. A second part that is no number is passed as 0, not refused.
void MainWin::OpenGLItemViewAdjustment(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() >= 2)
        command(items.value(parts.at(0).toInt()), "OpenGLItem", nullptr, "viewOperation",
                Q_ARG(int, parts.at(1).toInt()));
}

// "8" only saves; "8,40" saves and writes the outcome to tag 40. With three or more parts the save
// still runs but no tag is written. Reading part 0 needs no size check, since splitting even an
// empty text gives one part.
void MainWin::GCodeSaveFile(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    QObject *editor = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "GCode");
    if (!editor)
        return;
    // Starts as false, so a call that cannot be made is reported as a failure. The direct
    // connection is required, because a queued call cannot hand back a return value.
    bool result = false;
    QMetaObject::invokeMethod(editor, "save", Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    if (parts.size() == 2)
        ::setTagValue(parts.at(1).toInt(), QVariant(result));
}

// Same argument form and reporting as GCodeSaveFile. If the id names no GCode item, the function
// returns early and the result tag keeps its old value.
void MainWin::GCodeDownload(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    QObject *editor = ItemTargets::ofClass(items.value(parts.at(0).toInt()), "GCode");
    if (!editor)
        return;
    bool result = false;
    QMetaObject::invokeMethod(editor, "download", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                              Q_ARG(bool, false));
    if (parts.size() == 2)
        ::setTagValue(parts.at(1).toInt(), QVariant(result));
}

// Needs "item,number"; the number goes to the editor unchecked, so the range is for the operation
// to judge.
void MainWin::GCodeOperation(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() >= 2)
        command(items.value(parts.at(0).toInt()), "GCode", nullptr, "operation", Q_ARG(int, parts.at(1).toInt()));
}

void MainWin::GCodeSimulator(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() >= 2)
        command(items.value(parts.at(0).toInt()), "GCode", nullptr, "simulator", Q_ARG(int, parts.at(1).toInt()));
}

// Only the first part is used: "6,100" addresses item 6, and the rest of the text is ignored.
void MainWin::WMCopyFromTag(const QString &itemId)
{
    command(items.value(itemId.split(QLatin1Char(',')).value(0).toInt()), "WindingMachine", nullptr,
            "slot_copyFromTag");
}

// Needs the id and at least two entries, the two that printList() keeps without comparing them.
// "4,a,b,a" sends "a,b" to item 4.
void MainWin::StartPrintRecipeData(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    // The argument holds only a pointer to the temporary list. That works because command() calls
    // directly, so the operation has finished before the list is destroyed at the end of the
    // statement.
    command(items.value(parts.at(0).toInt()), "RecipeView", nullptr, "startPrintRecipeData",
            Q_ARG(QStringList, printList(parts)));
}

// Same text form as StartPrintRecipeData, but for a DataView; entries after the second are again
// sent without repeats.
void MainWin::StartPrintDataLog(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    command(items.value(parts.at(0).toInt()), "DataView", nullptr, "startPrintDataLog",
            Q_ARG(QStringList, printList(parts)));
}

// Gives scripts the item as an object, without the class check that command() makes, so the script
// has to know what kind of item the id names. When there is no object for the id, the script
// receives undefined and can test for it.
QScriptValue MainWin::ScreenItems(int id)
{
    QObject *object = graphicsItemToObject(items.value(id));
    if (!object)
        return QScriptValue(QScriptValue::UndefinedValue);
    // The item stays its screen's; scripts may not delete it or walk its children.
    return scriptEngine->newQObject(object, QScriptEngine::QtOwnership,
                                    QScriptEngine::ExcludeDeleteLater | QScriptEngine::ExcludeChildObjects);
}
