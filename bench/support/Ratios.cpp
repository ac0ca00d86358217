/*
 * Collects declared ratios, runs the benchmarks and prints each ratio whose figures are known. The
 * Ratio constructors only append to a shared list, so the objects must exist before the reporter's
 * Finalize reads it; namespace-scope constants do. While the cases run, ReportRuns stores seconds
 * and instructions per iteration under the run's name, and Finalize looks the declared names up
 * there.
 */
#include "bench/support/Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

namespace bench {
namespace {

// An empty reference means that referenceSeconds is the divisor.
struct Declared {
    std::string label, subject, reference;
    double referenceSeconds = 0;  // when there is no reference case
    std::optional<double> atMost;
    bool showSubject = false;
};

// Built on first call, so Ratio objects in other source files can register during static
// initialization, whatever order the files are initialized in.
std::vector<Declared>& declared() {
    static std::vector<Declared> all;
    return all;
}

// The console report, then one line per declared ratio whose cases both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as means are skipped, and zero iterations would divide by zero
            // below.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            // The accumulated time covers all iterations: 0.5 s over 1000 gives 0.0005 s.
            // Repetitions share a name, so the last one stays.
            seconds_[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (auto it = run.counters.find("instructions"); it != run.counters.end())
                instructions_[run.run_name.str()] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Declared& d : declared()) {
            auto subject = seconds_.find(d.subject);
            // A case left out by a filter has no time, so its ratio is dropped without a message.
            if (subject == seconds_.end()) continue;
            double reference = d.referenceSeconds;
            if (!d.reference.empty()) {
                auto it = seconds_.find(d.reference);
                if (it == seconds_.end()) continue;
                reference = it->second;
            }
            // Written as a negation so that NaN is skipped along with zero.
            if (!(reference > 0)) continue;
            // For example, 0.002 s over a fixed 0.016667 s prints as 0.12x.
            const double ratio = subject->second / reference;
            char line[256];
            std::snprintf(line, sizeof line, "%s = %.3gx", d.label.c_str(), ratio);
            GetOutputStream() << line;
            if (d.atMost) {
                std::snprintf(line, sizeof line, " (goal: at most %.3gx, %s)", *d.atMost,
                              ratio <= *d.atMost ? "met" : "NOT MET");
                GetOutputStream() << line;
            }
            if (d.showSubject) {
                std::snprintf(line, sizeof line, "; %.1f us", subject->second * 1e6);
                GetOutputStream() << line;
                if (auto it = instructions_.find(d.subject); it != instructions_.end()) {
                    std::snprintf(line, sizeof line, ", %.3g M instructions", it->second * 1e-6);
                    GetOutputStream() << line;
                }
            }
            GetOutputStream() << "\n";
        }
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> instructions_;  // per iteration, where the run counted them
};

}  // namespace

Ratio::Ratio(std::string label, std::string subject, std::string reference, std::optional<double> atMost,
             bool showSubject) {
    declared().push_back({std::move(label), std::move(subject), std::move(reference), 0, atMost, showSubject});
}

Ratio::Ratio(std::string label, std::string subject, double referenceSeconds, std::optional<double> atMost,
             bool showSubject) {
    declared().push_back({std::move(label), std::move(subject), {}, referenceSeconds, atMost, showSubject});
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever remains stops the program before a
    // case runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
