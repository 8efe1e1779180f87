#pragma once

// What every benchmark program shares: repeated measurements summarised as min and median, and one
// line per figure with its goal, so that scripts/bench can show a regression at a glance. The median
// decides a goal; the min shows what the machine can do when nothing disturbs it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bench {

inline double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty()) return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

struct Goal {
    std::optional<double> atMost;
    std::optional<double> atLeast;
    bool met(double v) const { return (!atMost || v <= *atMost) && (!atLeast || v >= *atLeast); }
    std::string text() const {
        char buf[64] = "";
        if (atMost) std::snprintf(buf, sizeof buf, "goal <= %g", *atMost);
        if (atLeast) std::snprintf(buf, sizeof buf, "goal >= %g", *atLeast);
        return buf;
    }
};

inline Goal atMost(double v) {
    return Goal{v, std::nullopt};
}
inline Goal atLeast(double v) {
    return Goal{std::nullopt, v};
}

// Collects the verdicts of one program; exit() is its exit status.
class Report {
public:
    explicit Report(std::string section) : section_(std::move(section)) {}

    // One figure: "section  what  min .. median .. unit  goal  ok|MISSED". Without a goal it is only shown.
    void figure(const std::string& what, const Series& s, const char* unit, Goal goal = {}) {
        const bool judged = goal.atMost || goal.atLeast;
        const bool ok = !judged || goal.met(s.median());
        if (!ok) ++missed_;
        std::printf("%-8s %-52s min %10.3f  median %10.3f %-6s %-14s %s\n", section_.c_str(), what.c_str(),
                    s.min(), s.median(), unit, goal.text().c_str(), judged ? (ok ? "ok" : "MISSED") : "");
        std::fflush(stdout);
    }
    void note(const std::string& line) {
        std::printf("%-8s %s\n", section_.c_str(), line.c_str());
        std::fflush(stdout);
    }
    // A failure that leaves a figure unmeasured counts as a miss.
    void failed(const std::string& why) {
        ++missed_;
        note("FAILED: " + why);
    }
    int exit() const { return missed_ == 0 ? 0 : 1; }

private:
    std::string section_;
    int missed_ = 0;
};

// The repeat count: BENCH_REPEATS, else the program's default.
inline int repeats(int fallback) {
    const char* v = std::getenv("BENCH_REPEATS");
    const int n = v && *v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

}  // namespace bench
