#ifndef RATIOREPORTER_H
#define RATIOREPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Console output plus one line per figure stating its ratio to the floor
// measured in the same run, so a reader never has to divide. Runs pair by
// the part of their name after the function name ("/512", "/1048576" ...).
// On a busy machine run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true: the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the lines are read in logs as often as on a terminal.
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void addPair(const std::string &measured, const std::string &floor, const std::string &label);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // The ratio lines as printed, for a caller that wants them again.
    const std::vector<std::string> &lines() const { return m_lines; }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    struct Pair {
        std::string measured, floor, label;
    };
    std::map<std::string, Times> m_times;
    std::set<std::string> m_medians;
    std::vector<std::string> m_order; // as reported
    std::vector<Pair> m_pairs;
    std::vector<std::string> m_lines;
};

// Runs the registered benchmarks with the reporter; for a bench's main().
int runWithRatios(int *argc, char **argv, RatioReporter &reporter);

#endif
