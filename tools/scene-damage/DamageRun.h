#pragma once

#include "DamageCase.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Runs the runtime host on each case's copy of its scene, a few at once,
// each bounded in time, and sorts what became of it. A crash (a signal), a
// hang (no exit within the bound), a peak resident memory past the bound,
// an exit with an error other than the refusal and, for the cases that
// watch it, any change outside the scene folder are failures.
class DamageRun
{
public:
    enum class Outcome { Ran, RanAndTold, Refused, Failed, Crashed, Hung, TooLarge, WroteOutside, NotMade };
    struct Settings
    {
        QString host;
        QString work;
        int timeoutMs = 20000;
        int jobs = 4;
        qint64 maxRssMiB = 1536;
        int afterMs = 300;
        // How long past afterMs a run waits for its first PLC values: a
        // damaged scene often has none, and the wait is most of a run.
        int valuesWithinMs = 2000;
        quint32 seed = 1;
        QList<QByteArray> environment;
    };
    struct Tally
    {
        QMap<Outcome, int> outcomes;
        int cases = 0;
        long peakKiB = 0;
    };

    explicit DamageRun(const Settings &settings) : settings(settings) {}
    // Runs the cases; asked to stop (SIGINT, SIGTERM), it kills the runs
    // under way and returns.
    void run(const QList<DamageCase> &cases);
    bool stopped = false;

    QMap<QString, Tally> families;
    QStringList faults;
    static bool isFailure(Outcome o);
    static QString nameOf(Outcome o);
    // One word for the outcome, for the line of counts.
    static QString keyOf(Outcome o);

private:
    struct Running;
    Running *start(int index, const DamageCase &c);
    void finish(Running *r, bool hung, bool tooLarge);

    Settings settings;
};
