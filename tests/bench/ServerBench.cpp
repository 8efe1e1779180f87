// The game server under load, on loopback: a fresh gameserver with a fresh database in a temporary
// folder, driven by gameserver_load at 1, 8 and 64 clients (mixed reads and writes, bounded in time and
// in calls). Skipped, without failing, while gameserver_load is not built.
//   bench_server GAMESERVER GAMESERVER_LOAD

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "BenchReport.h"
#include "Child.h"

namespace {

// The server as a process of its own, stopped when this goes.
class ServerProcess {
public:
    ServerProcess(const std::string& program, const std::filesystem::path& folder) {
        const std::string log = (folder / "gameserver.log").string();
        const std::string db = (folder / "gameserver.db").string();
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            dup2(fd, STDOUT_FILENO);
            execl(program.c_str(), program.c_str(), "--port", "0", "--db", db.c_str(), "--quiet", nullptr);
            _exit(127);
        }
        const std::regex address(R"(http://127\.0\.0\.1:[0-9]+/php/service\.php)");
        for (int i = 0; i < 100 && gateway_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            std::smatch m;
            if (std::regex_search(text, m, address)) gateway_ = m.str();
        }
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    const std::string& gateway() const { return gateway_; }

private:
    pid_t pid_ = -1;
    std::string gateway_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::Report report("server");
    if (argc != 3) {
        report.failed("usage: bench_server GAMESERVER GAMESERVER_LOAD");
        return report.exit();
    }
    const std::string server = argv[1], load = argv[2];
    if (access(load.c_str(), X_OK) != 0) {
        report.note("skipped: gameserver_load is not built");
        return 0;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-server-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        report.failed("mkdtemp failed");
        return report.exit();
    }
    const std::filesystem::path folder = pattern;
    {
        ServerProcess running(server, folder);
        if (running.gateway().empty()) {
            report.failed("the game server did not start");
        } else {
            const char* seconds = std::getenv("BENCH_SERVER_SECONDS");
            for (int clients : {1, 8, 64}) {
                bench::Series rate, p50, p99, errors;
                for (int r = bench::repeats(3); r > 0; --r) {
                    const bench::ChildRun run = bench::runChild(
                        {load, "--gateway", running.gateway(), "--clients", std::to_string(clients),
                         "--seconds", seconds && *seconds ? seconds : "3", "--calls", "1000000"},
                        {}, 120);
                    auto f = run.figures();
                    if (run.exitCode != 0 || !f.count("calls_per_second")) {
                        report.failed("gameserver_load at " + std::to_string(clients) +
                                      " clients: " + run.output);
                        break;
                    }
                    rate.add(f["calls_per_second"]);
                    p50.add(f["p50_ms"]);
                    p99.add(f["p99_ms"]);
                    errors.add(f["errors"]);
                }
                const std::string at = std::to_string(clients) + (clients == 1 ? " client" : " clients");
                const bool judged = clients > 1;
                report.figure("calls per second, " + at, rate, "1/s",
                              judged ? bench::atLeast(20000) : bench::Goal{});
                report.figure("p50 latency, " + at, p50, "ms");
                report.figure("p99 latency, " + at, p99, "ms", judged ? bench::atMost(5) : bench::Goal{});
                report.figure("failed calls, " + at, errors, "", bench::atMost(0));
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return report.exit();
}
