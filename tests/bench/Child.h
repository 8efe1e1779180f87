#pragma once

// Starting a program of the benchmark as a child process: the monotonic clock at its start handed to it
// as BENCH_T0_NS, what it prints on either stream read back, its peak memory from the kernel's own
// accounting, and a deadline after which it is killed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    int exitCode = -1;  // -1: killed or not started
    std::string output;
    long peakKb = 0;
    // The name=number figures of its output (what libraries print on the way is not one).
    std::map<std::string, double> figures() const {
        std::map<std::string, double> out;
        std::istringstream in(output);
        std::string word;
        while (in >> word) {
            const auto eq = word.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            char* end = nullptr;
            const double v = std::strtod(word.c_str() + eq + 1, &end);
            if (end && *end == '\0' && end != word.c_str() + eq + 1) out[word.substr(0, eq)] = v;
        }
        return out;
    }
};

inline ChildRun runChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int deadlineSeconds = 60) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const std::string start = std::to_string(static_cast<long long>(t0.tv_sec) * 1000000000LL + t0.tv_nsec);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("BENCH_T0_NS", start.c_str(), 1);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    const time_t deadline = time(nullptr) + deadlineSeconds;
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            run.output.append(buf, static_cast<size_t>(n));
        }
        if (time(nullptr) > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.peakKb = usage.ru_maxrss;
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

// A fresh data folder for the game's local store, as XDG_DATA_HOME of the children, removed with
// everything in it; empty when it could not be made.
class DataFolder {
public:
    explicit DataFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool made() const { return !path_.empty(); }
    // The children's environment: this folder and the game's assets.
    std::map<std::string, std::string> environment(const std::string& assets) const {
        return {{"XDG_DATA_HOME", path_.string()}, {"MB_ASSETS", assets}};
    }

private:
    std::filesystem::path path_;
};

}  // namespace bench
