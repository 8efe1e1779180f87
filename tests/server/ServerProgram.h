#pragma once

// The built gameserver program (GAMESERVER_PATH) on a database file, on a free port, for tests of the
// process itself: signals, kills, restarts.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace gameserver::test {

// The built program on a free port.
class Program {
public:
    // On a database file, quiet: nobody reads the log while the program runs.
    explicit Program(const std::string& db) : Program({"--db", db, "--quiet"}) {}
    // With these arguments; with a `home`, the user's data folder (HOME, XDG_DATA_HOME) is there; with a
    // `mask`, the program starts under that umask.
    explicit Program(std::vector<std::string> args, const std::string& home = {},
                     std::optional<mode_t> mask = std::nullopt) {
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        args.insert(args.begin(), GAMESERVER_PATH);
        args.insert(args.end(), {"--port", "0"});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        if (!home.empty()) env = {"XDG_DATA_HOME=" + home, "HOME=" + home};
        for (char** e = environ; *e; ++e) {
            std::string_view var(*e);
            if (home.empty() || (!var.starts_with("XDG_DATA_HOME=") && !var.starts_with("HOME=")))
                env.emplace_back(var);
        }
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        mode_t before = mask ? umask(*mask) : 0;
        EXPECT_EQ(posix_spawn(&pid_, GAMESERVER_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        if (mask) umask(before);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        output_ = pipeFds[0];
        char buffer[256];
        while (port_ == 0) {
            ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) break;
            text_.append(buffer, static_cast<std::size_t>(n));
            auto at = text_.find("listening on http://127.0.0.1:");
            if (at != std::string::npos && text_.find('/', at + 30) != std::string::npos)
                port_ = std::atoi(text_.c_str() + at + 30);
        }
    }
    ~Program() {
        if (pid_ > 0) stop(SIGKILL);
        close(output_);
    }
    int port() const { return port_; }
    const std::string& output() const { return text_; }
    // Sends the signal and returns the wait status.
    int stop(int signal) {
        int status = 0;
        kill(pid_, signal);
        waitpid(pid_, &status, 0);
        pid_ = 0;
        char buffer[256];
        for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;)
            text_.append(buffer, static_cast<std::size_t>(n));
        return status;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    int output_ = -1;
    std::string text_;
};

inline std::string tempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gameserver-test-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

}  // namespace gameserver::test
