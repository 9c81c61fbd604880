// The window's script runner, script timers, the queries meant for scripts,
// the device connection queries and the device settings functions.

#include "MainWin.h"

#include "ConfinedSettings.h"
#include "ConnectFileGuard.h"
#include "FileLocations.h"
#include "ItemTargets.h"
#include "HMIService.h"
#include "RunningScene.h"
#include "SceneDamage.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "ScriptGuard.h"
#include "ScriptTimers.h"
#include "TagApi.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsObject>
#include <QGraphicsView>
#include <QMetaObject>
#include <QScriptContext>
#include <QScriptEngine>
#include <QSettings>

#include <cmath>

#define RUNTIME_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QStringLiteral(__FILE__)).arg(__LINE__)

namespace {

std::function<QDateTime()> &scriptClock()
{
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

MainWin::FilePrompts defaultFilePrompts()
{
    MainWin::FilePrompts p;
    p.openFile = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    };
    p.saveFile = [](QWidget *parent, const QString &caption, const QString &path, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, path, filter);
    };
    return p;
}

MainWin::FilePrompts &filePrompts()
{
    static MainWin::FilePrompts p = defaultFilePrompts();
    return p;
}

// A string literal that any script engine parses back to exactly `text`.
QString stringLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            // Line terminators and other controls would break the literal;
            // brackets, written out, would count towards the nesting bound
            // of the script's text.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0x2028 || c.unicode() == 0x2029
                || QStringLiteral("()[]{}").contains(c))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// A tag value as a script literal in the call text.
QString scriptLiteral(const QVariant &value)
{
    switch (int(value.type())) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return stringLiteral(value.toString());
    }
}

// The desktop settings' data location, the user's documents by default.
QString dataLocation(QObject *parent)
{
    const QString documents = FileLocations::documents();
    QSettings settings(documents + QStringLiteral("/setting.ini"), QSettings::IniFormat, parent);
    return settings.value(QStringLiteral("Harnwick/FrameWork/locationpath"), documents).toString();
}

// The screensaver's keys live in the scene's own runtime.ini, read and
// written through its checked folder: a script reaches no file outside it.
const QString screensaverFile = QStringLiteral("runtime.ini");

QString deviceKey(int comNum)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral("192.168.125.1")).arg(3636 + comNum);
}

} // namespace

void MainWin::setClock(std::function<QDateTime()> c)
{
    scriptClock() = c ? std::move(c) : [] { return QDateTime::currentDateTime(); };
}

QDateTime MainWin::currentDateTime()
{
    return scriptClock()();
}

void MainWin::setFilePrompts(const FilePrompts &p)
{
    filePrompts() = p;
}

void MainWin::resetFilePrompts()
{
    filePrompts() = defaultFilePrompts();
}

QString MainWin::filePromptsSave(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
{
    return filePrompts().saveFile(parent, caption, path, filter);
}

// ---- scripts -------------------------------------------------------------

void MainWin::execScript(const QString &text)
{
    // Asked for while a script runs, by what turned up as the engine turned
    // the event loop (a value, a job): it runs after that script. Asked for
    // by the running script itself, it runs inside it.
    if (scriptGuard->isRunning() && !QScriptable::engine()) {
        scriptGuard->afterRuns([this, text] { execScript(text); });
        return;
    }
    const QStringList parts = text.split(QLatin1Char(','));
    const QString name = parts.first();
    if (!scriptTexts.contains(name)) {
        QFile own(QStringLiteral(":/images/UserScripts_%2.js").arg(name));
        if (own.open(QIODevice::ReadOnly)) {
            scriptTexts.insert(name, QString::fromUtf8(own.readAll()));
        } else {
            RUNTIME_DIAG() << own.fileName() << own.error();
            if (commonScriptText.isEmpty()) {
                QFile common(QStringLiteral(":/images/UserScripts.js"));
                if (common.open(QIODevice::ReadOnly))
                    commonScriptText = QString::fromUtf8(common.readAll());
            }
        }
    }

    scriptTimers->stopOwnedBy(name);

    QStringList arguments;
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.endsWith(QLatin1String("%1")))
            arguments << scriptLiteral(::getTagValue(part.left(part.size() - 2).toInt()));
        else
            arguments << part;
    }
    const QString call = name + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QStringLiteral(");");
    const auto own = scriptTexts.constFind(name);
    const QString program = (own != scriptTexts.constEnd() ? own.value() : commonScriptText) + call;

    const QScriptValue result = scriptGuard->evaluate(program);
    if (!scriptGuard->stopReason().isEmpty())
        noteStoppedScript(name, own != scriptTexts.constEnd());
    if (result.isError())
        RUNTIME_DIAG() << program << result.toString();
    emit ScriptRunEndSignal(name, result);
    if (scriptEngine->hasUncaughtException()) {
        RUNTIME_DIAG() << scriptEngine->uncaughtExceptionBacktrace().join(QStringLiteral("\n"));
        scriptEngine->clearExceptions();
    }
    scriptEngine->collectGarbage();
}

void MainWin::noteStoppedScript(const QString &name, bool ownFile)
{
    // Named by its file, and by itself when it shares the common one.
    QString file = QStringLiteral("images/UserScripts.js");
    if (ownFile)
        file = QStringLiteral("images/UserScripts_%1.js").arg(name);
    else if (!name.isEmpty())
        file += QStringLiteral(" (%1)").arg(name);
    const QString what = name.isEmpty() ? QStringLiteral("a timer's script") : QStringLiteral("script ") + name;
    sceneDamage->add(file, what + QStringLiteral(" stopped: ") + scriptGuard->stopReason());
}

QString MainWin::scriptOwner() const
{
    const QStringList trace = scriptEngine->currentContext() ? scriptEngine->currentContext()->backtrace()
                                                             : QStringList();
    if (trace.size() < 2)
        return QString();
    const QString entry = trace.at(trace.size() - 2);
    return entry.left(entry.indexOf(QLatin1Char('(')));
}

void MainWin::makeScriptTimers()
{
    ScriptTimers::Calls calls;
    calls.running = [this] { return scriptGuard->isRunning(); };
    calls.afterRuns = [this](const std::function<void()> &work) { scriptGuard->afterRuns(work); };
    calls.budgetWait = [this] {
        const ScriptTimeBudget &b = scriptGuard->budget();
        return b.waitAt(b.now());
    };
    calls.run = [this](const QScriptValue &expression, const QString &owner) { runTimerExpression(expression, owner); };
    calls.refused = [this](const QString &owner) {
        noteSlowedScript(owner, QStringLiteral("asked for more than %1 timers at once; the rest were refused")
                                    .arg(ScriptTimers::MaxPending));
    };
    calls.slowed = [this](const QString &owner) {
        noteSlowedScript(owner, QStringLiteral("timers slowed: the scripts took more than %1 ms of a second")
                                    .arg(scriptGuard->bounds().shareMsPerSecond));
    };
    scriptTimers = new ScriptTimers(calls, this);
}

void MainWin::noteSlowedScript(const QString &owner, const QString &what)
{
    QString file = QStringLiteral("images/UserScripts.js");
    if (scriptTexts.contains(owner))
        file = QStringLiteral("images/UserScripts_%1.js").arg(owner);
    else if (!owner.isEmpty())
        file += QStringLiteral(" (%1)").arg(owner);
    const QString who = owner.isEmpty() ? QStringLiteral("a timer's script") : QStringLiteral("script ") + owner;
    sceneDamage->add(file, who + QLatin1Char(' ') + what);
}

int MainWin::setInterval(const QScriptValue &expression, int delay)
{
    return scriptTimers->start(expression, delay, true, [this] { return scriptOwner(); });
}

int MainWin::setTimeout(const QScriptValue &expression, int delay)
{
    return scriptTimers->start(expression, delay, false, [this] { return scriptOwner(); });
}

void MainWin::clearInterval(int timerId)
{
    scriptTimers->stop(timerId, true);
}

void MainWin::clearTimeout(int timerId)
{
    scriptTimers->stop(timerId, false);
}

void MainWin::runTimerExpression(const QScriptValue &expression, const QString &owner)
{
    if (expression.isString()) {
        const QString program = expression.toString();
        const QScriptValue result = scriptGuard->evaluate(program);
        if (result.isError())
            RUNTIME_DIAG() << program << result.toString();
    } else if (expression.isFunction()) {
        const QScriptValue result = scriptGuard->call(expression);
        if (result.isError())
            RUNTIME_DIAG() << result.toString();
    }
    if ((expression.isString() || expression.isFunction()) && !scriptGuard->stopReason().isEmpty())
        noteStoppedScript(owner, scriptTexts.contains(owner));
    if (scriptEngine->hasUncaughtException()) {
        RUNTIME_DIAG() << scriptEngine->uncaughtExceptionBacktrace().join(QStringLiteral("\n"));
        scriptEngine->clearExceptions();
    }
}

QScriptValue MainWin::smartTags(int tagId)
{
    const QVariant value = ::getTagValue(tagId);
    switch (getTagDataType(tagId)) {
    case 7: case 8: case 40: case 41: case 42:
        return QScriptValue(value.toDouble());
    case 9:
        if (value.toString() == invalidValueText())
            return QScriptValue(false);
        return QScriptValue(value.toBool());
    case 10: case 43:
        return QScriptValue(value.toString());
    case 11:
        return scriptEngine->newDate(value.toDateTime());
    case 6: case 12: case 18: case 19: case 20: case 21:
        return QScriptValue(uint(value.toULongLong()));
    default:
        return QScriptValue(int(value.toLongLong()));
    }
}

QScriptValue MainWin::getTagValue(const QScriptValue &tagId)
{
    const int id = tagId.toInt32();
    if (id <= 0)
        return QScriptValue(0);
    return smartTags(id);
}

void MainWin::setRealTime2PLC(int tagId)
{
    const QTime now = scriptClock()().time();
    const quint16 t = quint16(now.hour() * 256 + now.minute());
    if (quint16(smartTags(tagId).toUInt16()) != t)
        ::setTagValue(tagId, QVariant(int(t)));
}

void MainWin::ReadMultiTagValue(const QScriptValue &value)
{
    Q_UNUSED(value);
}

QScriptValue MainWin::getScreenNumber()
{
    const int popup = getPopupNumber();
    if (popup > 0)
        return QScriptValue(popup);
    QGraphicsScene *shown = runtimeView ? runtimeView->scene() : nullptr;
    if (shown) {
        for (auto it = screens.constBegin(); it != screens.constEnd(); ++it) {
            if (it.value() == shown)
                return QScriptValue(it.key());
        }
    }
    return QScriptValue(0);
}

QScriptValue MainWin::JS_ScreenNumVal(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return QScriptValue(ok ? n : 0);
}

// The JS_ functions act once the script that called them has returned,
// also when the engine turned the event loop while it ran.
void MainWin::JS_ShowPopup(int screenId, int x, int y)
{
    if (screenId <= 0)
        return;
    const QString where = QStringLiteral("%1,%2,%3").arg(screenId).arg(x).arg(y);
    scriptGuard->afterRuns([this, where] { ShowPopup(where); });
}

void MainWin::JS_HidePopup(int screenId)
{
    if (screenId <= 0)
        return;
    const QString screen = QString::number(screenId);
    scriptGuard->afterRuns([this, screen] { HidePopup(screen); });
}

void MainWin::JS_ActivateScreen(const QString &number)
{
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok)
        return;
    const QString screen = QString::number(n);
    scriptGuard->afterRuns([this, screen] { ActivateScreen(screen); });
}

void MainWin::JS_ActivateScreenByNumber(int screenId)
{
    if (screenId <= 0)
        return;
    const QString screen = QString::number(screenId);
    scriptGuard->afterRuns([this, screen] { ActivateScreenByNumber(screen); });
}

void MainWin::JS_ActivatePreviousScreen()
{
    scriptGuard->afterRuns([this] { ActivatePreviousScreen(); });
}

void MainWin::JS_LoadDataRecord(const QString &text)
{
    scriptGuard->afterRuns([this, text] { LoadDataRecord(text); });
}

void MainWin::JS_SaveDataRecord(const QString &text)
{
    scriptGuard->afterRuns([this, text] { SaveDataRecord(text); });
}

void MainWin::JS_SetRecipeTags(const QString &text)
{
    scriptGuard->afterRuns([this, text] { SetRecipeTags(text); });
}

void MainWin::JS_SetDataRecordToPLC(const QString &text)
{
    scriptGuard->afterRuns([this, text] { SetDataRecordToPLC(text); });
}

void MainWin::JS_ShowLogonDialog()
{
    scriptGuard->afterRuns([this] { ShowLogonDialog(); });
}

// ---- device connections --------------------------------------------------

QString MainWin::connectIniPath() const
{
    MainWin *self = const_cast<MainWin *>(this);
    if (!self->scenePage)
        self->scenePage = RunningScene::current();
    if (!scenePage)
        return QString();
    return ConnectFileGuard::sceneFile(scenePage->sceneName());
}

QString MainWin::GetDeviceName(int COMNum)
{
    const QString fallback = tr("未定义设备%1").arg(COMNum);
    const QString path = connectIniPath();
    if (path.isEmpty())
        return fallback;
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(deviceKey(COMNum) + QStringLiteral("name"), fallback).toString();
}

QString MainWin::GetDeviceIP(int COMNum)
{
    const QString fallback = tr("未定义");
    const QString path = connectIniPath();
    QString value = fallback;
    if (!path.isEmpty()) {
        QSettings ini(path, QSettings::IniFormat);
        value = ini.value(deviceKey(COMNum) + QStringLiteral("new IP"), fallback).toString();
    }
    const int colon = value.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? value : value.left(colon);
}

int MainWin::GetDeviceState(int COMNum)
{
    const QString path = connectIniPath();
    if (path.isEmpty())
        return 0;
    QSettings ini(path, QSettings::IniFormat);
    const int n = ini.value(QStringLiteral("connect count"), 0).toInt();
    if (scenePage->connectionState(COMNum) == 0 || n <= 0)
        return 0;
    const QString key = deviceKey(COMNum);
    int cid = -1;
    for (int i = 0; i < n && cid < 0; ++i) {
        if (ini.value(QStringLiteral("Connect %1").arg(i)).toString() == key)
            cid = ini.value(QStringLiteral("Connect %1 cid").arg(i), -1).toInt();
    }
    if (cid < 0)
        return 0;
    return isPlcConnected(cid) ? 2 : 1;
}

bool MainWin::IsPLCDeviceConnected(const QString &name)
{
    return isPlcConnectedByName(name);
}

bool MainWin::IsPLCDeviceConnected(int cid)
{
    return isPlcConnected(cid);
}

// ---- reflow curves, screensaver, USB -------------------------------------

void MainWin::OpenReflowCurve(const QString &itemId)
{
    QObject *view = ItemTargets::object(items.value(itemId.toInt()));
    if (!view || !view->inherits("ReflowRealtimeTrendView"))
        return;
    const QString folder = dataLocation(this) + QStringLiteral("/PcbCurve");
    const QString file = filePrompts().openFile(this, tr("Open existing project"), folder,
                                                tr("Pcb Curve Test File (*.slr)"));
    if (file.isEmpty())
        return;
    int result = 0;
    if (QObject *chart = ItemTargets::chart(view, "ReflowChart"))
        QMetaObject::invokeMethod(chart, "readWriteCurveFile", Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                  Q_ARG(QString, file), Q_ARG(int, 1));
    if (result == -1)
        currentPrompts().warning(nullptr, tr("Open existing file"), tr("Can't open the specified file!"));
    else if (result == -2)
        currentPrompts().warning(
            nullptr, tr("Open existing file"),
            tr("The number of the trends in the opening file isn't equal to the current project!"));
}

void MainWin::SaveReflowCurve(const QString &itemId)
{
    QObject *view = ItemTargets::object(items.value(itemId.toInt()));
    if (!view || !view->inherits("ReflowRealtimeTrendView"))
        return;
    const QString suffix = QStringLiteral("slr");
    const QString name = scriptClock()().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QString path = dataLocation(this) + QStringLiteral("/PcbCurve/") + name + QLatin1Char('.') + suffix;
    const QString filter = tr("%1 Files (*.%2);;All Files (*)").arg(suffix.toUpper(), suffix);
    const QString file = filePrompts().saveFile(this, tr("Save As"), path, filter);
    if (file.isEmpty())
        return;
    int result = -1;
    if (QObject *chart = ItemTargets::chart(view, "ReflowChart"))
        QMetaObject::invokeMethod(chart, "readWriteCurveFile", Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                  Q_ARG(QString, file), Q_ARG(int, 0));
    if (result != 0)
        currentPrompts().warning(nullptr, tr("Save As"), tr("Can't save data to the specified file!"));
}

bool MainWin::IsScreensaverEnabled()
{
    return ConfinedSettings(projectDir, screensaverFile).value(QStringLiteral("SCR/SCREnabled"), true).toBool();
}

void MainWin::IsScreensaverEnabled(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.isEmpty())
        return;
    ::setTagValue(parts.first().toInt(), QVariant(IsScreensaverEnabled()));
}

double MainWin::ScreensaverInterval()
{
    // Stored as text by SetScreensaver; "2.5" is 2.5, not 0.
    bool ok = false;
    const double value =
        ConfinedSettings(projectDir, screensaverFile).value(QStringLiteral("SCR/SCRInterval"), 5).toDouble(&ok);
    return ok ? value : 0;
}

void MainWin::ScreensaverInterval(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.isEmpty())
        return;
    ::setTagValue(parts.first().toInt(), QVariant(ScreensaverInterval()));
}

void MainWin::SetScreensaver(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    bool okE = false, okI = false;
    const int enabledTag = parts.at(0).toInt(&okE, 10);
    const int intervalTag = parts.at(1).toInt(&okI, 10);
    if (!okE || !okI)
        return;
    const bool enabled = ::getTagValue(enabledTag).toBool();
    bool ok = false;
    const double interval = ::getTagValue(intervalTag).toDouble(&ok);
    if (!ok)
        return;
    ConfinedSettings(projectDir, screensaverFile)
        .change({{QStringLiteral("SCR/SCREnabled"), enabled},
                 {QStringLiteral("SCR/SCRInterval"), QString::number(interval, 'g', 6)}});
}

bool MainWin::CheckUSB()
{
    return QFile::exists(QStringLiteral("mnt/"));
}
