#include "ReachDamages.h"

#include "SceneFiles.h"

#include <QRegularExpression>

QList<DamageCase> ReachDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    // The calls, as a scene's script makes them; the dialogs they may open
    // are the operator's, and none is answered in a run.
    static const char *const Calls[][2] = {
        {"SetLanguage, SetDefaultLanguage", "HmiRuntime.SetLanguage('English'); HmiRuntime.SetDefaultLanguage('English');"},
        {"SetScreensaver and its readers",
         "HmiRuntime.SetScreensaver('1,1'); HmiRuntime.IsScreensaverEnabled(); HmiRuntime.ScreensaverInterval();"},
        {"CheckUSB", "HmiRuntime.CheckUSB();"},
        {"KMToConfigTag, KMFinishConfig of the user's key",
         "HmiRuntime.KMToConfigTag('cnt', 1, '1,2'); HmiRuntime.KMFinishConfig('cnt', '128');"},
        {"KMToConfigTag, KMFinishConfig of a new key",
         "HmiRuntime.KMToConfigTag('Other_1', 1, '1,2'); HmiRuntime.KMFinishConfig('Other_1', '');"},
        {"the knitting line readers",
         "HmiRuntime.KMReadFile('cnt', 1, 128); HmiRuntime.KMFileLineCount('cnt', 128); "
         "HmiRuntime.KMCancelModifyFile('cnt'); HmiRuntime.KMCurrentWorkFile();"},
        {"the log functions",
         "HmiRuntime.StartLogging('1'); HmiRuntime.LogTag('1'); HmiRuntime.ClearLog('1'); HmiRuntime.StopLogging('1');"},
        {"the record and user functions",
         "HmiRuntime.SaveDataRecord('1,1,1'); HmiRuntime.DeleteDataRecord('1,1'); HmiRuntime.Logon('1,1');"},
        {"the G-code functions", "HmiRuntime.GCodeNewFile('1'); HmiRuntime.GCodeSaveFile('1');"},
        {"the cloud functions", "HmiRuntime.UploadUrl('1'); HmiRuntime.GetDownloadUrl('1'); HmiRuntime.UploadEnd('0');"},
        {"the item commands with files", "HmiRuntime.SaveSettingCurve('1'); HmiRuntime.PrintAlarm('1');"},
    };
    QList<DamageCase> out;
    const QRegularExpression own(QStringLiteral("^images/UserScripts_(\\w+)\\.js$"));
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        const QRegularExpressionMatch m = own.match(f);
        if (!m.hasMatch())
            continue;
        const QByteArray fn = m.captured(1).toUtf8();
        for (const auto &call : Calls) {
            DamageCase c = bytesCase(scene, QStringLiteral("data/") + f, QStringLiteral("the script calls ") + QLatin1String(call[0]),
                                     "function " + fn + "() { " + call[1] + " }\n");
            c.watchOutside = true;
            c.ownHome = true;
            out << c;
        }
    }
    return out;
}
