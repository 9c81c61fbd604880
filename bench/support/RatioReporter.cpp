/*
 * Stores the times of each benchmark as the library reports them, then prints how many times
 * longer a measured one took than its floor. ReportRuns keeps seconds under the run's name, and
 * Finalize looks up the registered pairs in that store and writes a line for each match. Pairs
 * must be added before runWithRatios is called, since the runs and the final lines both happen
 * inside it.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <ostream>

void RatioReporter::addPair(const std::string &measured, const std::string &floor, const std::string &label)
{
    m_pairs.push_back({measured, floor, label});
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
        if (r.error_occurred)
            continue;
        // With repetitions the median stands for the figure; without, the
        // one run does.
        const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
        if (r.run_type != Run::RT_Iteration && !median)
            continue;
        const std::string name = r.run_name.str();
        // The run name carries no aggregate suffix, so single runs and their median share one key;
        // a single run reported after the median must not replace it.
        if (!median && m_medians.count(name))
            continue;
        if (median)
            m_medians.insert(name);
        Times t;
        // In seconds, so runs reported in different units compare.
        const double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
        // The adjusted time is per iteration in the run's own unit: 2.5 ms, at 1000 to the second,
        // is stored as 0.0025.
        t.real = r.GetAdjustedRealTime() / perSecond;
        t.cpu = r.GetAdjustedCPUTime() / perSecond;
        if (!m_times.count(name))
            m_order.push_back(name);
        m_times[name] = t;
    }
}

// Seconds in the unit that keeps a few digits before the point.
static std::string timeText(double seconds)
{
    char buf[32];
    if (seconds >= 1)
        std::snprintf(buf, sizeof buf, "%.3g s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(buf, sizeof buf, "%.3g ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(buf, sizeof buf, "%.3g us", seconds * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.3g ns", seconds * 1e9);
    return buf;
}

static std::string ratioText(double value, double floor)
{
    if (floor <= 0)
        return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2fx", value / floor);
    return buf;
}

void RatioReporter::Finalize()
{
    for (const Pair &p : m_pairs) {
        for (const std::string &name : m_order) {
            if (name.compare(0, p.measured.size(), p.measured) != 0)
                continue;
            const std::string suffix = name.substr(p.measured.size());
            // A remainder without a leading slash belongs to another function whose name starts
            // alike: "BM_Log" must not match "BM_LogWindowQuery".
            if (!suffix.empty() && suffix[0] != '/')
                continue;
            const auto floor = m_times.find(p.floor + suffix);
            if (floor == m_times.end())
                continue;
            const Times &m = m_times.at(name);
            const Times &f = floor->second;
            char buf[512];
            std::snprintf(buf, sizeof buf, "ratio %s%s: real %s, cpu %s the floor %s (%s vs %s real)",
                          p.label.c_str(), suffix.c_str(), ratioText(m.real, f.real).c_str(),
                          ratioText(m.cpu, f.cpu).c_str(), p.floor.c_str(), timeText(m.real).c_str(),
                          timeText(f.real).c_str());
            m_lines.push_back(buf);
            GetOutputStream() << buf << "\n";
        }
    }
    ConsoleReporter::Finalize();
}

int runWithRatios(int *argc, char **argv, RatioReporter &reporter)
{
    // Initialize takes the library's own flags out of argv, so anything left after the program's
    // name is unknown and ends the run.
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
