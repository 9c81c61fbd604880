#include "ScriptDamages.h"

#include "SceneFiles.h"

#include <QRegularExpression>

QList<DamageCase> ScriptDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const QRegularExpression own(QStringLiteral("^images/UserScripts_(\\w+)\\.js$"));
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        const QRegularExpressionMatch m = own.match(f);
        if (!m.hasMatch())
            continue;
        const QString function = m.captured(1);
        const QString file = QStringLiteral("data/") + f;
        const QByteArray text = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        const QByteArray fn = function.toUtf8();
        const QList<QPair<QString, QByteArray>> scripts = {
            {QStringLiteral("a second script of the same name that never ends"),
             text + "\nfunction " + fn + "() { for (;;) {} }\n"},
            {QStringLiteral("a second script that starts itself again"),
             text + "\nfunction Again() { HmiRuntime.setTimeout(Again, 0); }\nAgain();\n"},
            {QStringLiteral("an endless loop"), "function " + fn + "() { var i = 0; while (true) { ++i; } }\n"},
            {QStringLiteral("an endless recursion"), "function " + fn + "() { return " + fn + "() + 1; }\n"},
            {QStringLiteral("memory without end"),
             "function " + fn + "() { var a = []; for (;;) a.push(new Array(100000).join('x')); }\n"},
            {QStringLiteral("a text that doubles without end"), "function " + fn + "() { var s = 'x'; for (;;) s += s; }\n"},
            {QStringLiteral("a timer of 0 ms that never ends"),
             "function " + fn + "() { HmiRuntime.setInterval(function() { for (;;) {} }, 0); }\n"},
            {QStringLiteral("timers without end"),
             "function " + fn + "() { for (;;) HmiRuntime.setInterval(function() {}, 0); }\n"},
            {QStringLiteral("a loop that catches its own stop"),
             "function " + fn + "() { for (;;) { try { for (;;) {} } catch (e) {} } }\n"},
            {QStringLiteral("a script that never ends its text"), "function " + fn + "() { var s = '"},
        };
        for (const auto &s : scripts)
            out << bytesCase(scene, file, s.first, s.second);
        // The common file: the one read when the script has no file of its own.
        DamageCase c = DamageCase::named(scene.name, name(), QStringLiteral("data/images/UserScripts.js"), QStringLiteral("the common script file with a second, endless script, the own file gone"));
        c.prepare = [f, fn](const DamageCase::Place &p, QString *why) {
            return SceneFiles::removePacked(p.scene, f, why)
                   && SceneFiles::addPacked(p.scene, QStringLiteral("images/UserScripts.js"),
                                            "function Other() {}\nfunction " + fn + "() { for (;;) {} }\n", why);
        };
        out << c;
    }
    return out;
}
