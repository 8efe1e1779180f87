// gameserver: the local game server.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/store/DataFolder.h"
#include "server/Admin.h"
#include "server/GameServer.h"

namespace {

// Printed on standard output for --help, and on standard error with exit status 2 for a missing
// value, an unknown option or an unknown command.
constexpr const char* kUsage =
    "usage: gameserver [--db FILE] [--port N] [--bind ADDR] [--test-interface] [--quiet] [--durable]\n"
    "                  [--threads N] [--connections N] [--connections-per-peer N]\n"
    "       gameserver [--db FILE] add-coupon CODE... | set-version N | set-video ID | show-player NAME\n"
    "Serves the game's AMF gateway at /php/service.php (default 127.0.0.1, port 8765).\n"
    "The database defaults to gameserver.db in the user's data folder.\n";

// A number option's value, or exit with a message.
long numberOption(const std::string& name, const std::string& text, long low, long high) {
    // strtol leaves end at the first character it did not use, so "80x" fails on *end. Empty text
    // would read as 0 with nothing left over, hence its own test. A number too large for long
    // comes back as LONG_MAX, which is above every upper bound passed in here.
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || n < low || n > high) {
        std::cerr << name << " needs a number from " << low << " to " << high << "\n";
        std::exit(2);
    }
    return n;
}

// Every connection holds two descriptors (the server's and its watchdog's copy).
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // Only the soft limit moves, and never past the hard one: soft 1024 with hard 4096 becomes
    // 4096, with hard 1048576 it becomes 65536. A failure is ignored and the old limit stays.
    rlim_t want = std::min<rlim_t>(limit.rlim_max, 65536);
    if (limit.rlim_cur < want) {
        limit.rlim_cur = want;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct. This matters because the log function calls
    // timestamp() before it takes its mutex.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::filesystem::path defaultDatabase() {
    auto folder = engine::dataFolderFor("monsterblocks");
    if (folder.empty()) return "gameserver.db";
    std::error_code ec;
    // The error_code form does not throw when the folder cannot be made; main calls this outside
    // its try block.
    std::filesystem::create_directories(folder, ec);
    return folder / "gameserver.db";
}

}  // namespace

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    options.port = 8765;
    std::string db;
    bool quiet = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop's own step then passes
        // over it.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        // After the first plain word everything belongs to the command, dashes included, so
        // options for the program itself must come before it.
        if (!rest.empty()) {
            rest.push_back(a);
        } else if (a == "--db") {
            db = value();
        } else if (a == "--port") {
            options.port = static_cast<int>(numberOption(a, value(), 0, 65535));
        } else if (a == "--threads") {
            options.http.threads = static_cast<unsigned>(numberOption(a, value(), 1, 64));
        } else if (a == "--connections") {
            options.http.connections = static_cast<unsigned>(numberOption(a, value(), 1, 30000));
        } else if (a == "--connections-per-peer") {
            options.http.connectionsPerPeer = static_cast<unsigned>(numberOption(a, value(), 1, 30000));
        } else if (a == "--durable") {
            options.durability = gameserver::Durability::Full;
        } else if (a == "--bind") {
            options.bindAddress = value();
        } else if (a == "--test-interface") {
            options.testInterface = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a.starts_with("-")) {
            std::cerr << "unknown option " << a << "\n" << kUsage;
            return 2;
        } else {
            rest.push_back(a);
        }
    }
    options.dbPath = db.empty() ? defaultDatabase().string() : db;

    try {
        if (!rest.empty()) {
            gameserver::Store store(options.dbPath);
            // -1 is kept for a command runAdmin does not know and becomes exit status 2; any other
            // result is the exit status as it stands.
            int rc =
                gameserver::runAdmin(store, rest[0], {rest.begin() + 1, rest.end()}, std::cout, std::cerr);
            if (rc == -1) {
                std::cerr << "unknown command " << rest[0] << "\n" << kUsage;
                return 2;
            }
            return rc;
        }

        // The signals are taken by sigwait below, never by a handler on some server thread.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // Must come before the server exists: a new thread inherits the mask of the thread that
        // starts it, and one started earlier could still take SIGINT with its default action and
        // end the process.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        // Shared, so that the mutex lives as long as any copy of the log function.
        auto logMutex = std::make_shared<std::mutex>();
        if (!quiet) {
            options.log = [logMutex](const std::string& line) {
                std::string text = timestamp() + " " + line + "\n";
                std::lock_guard lock(*logMutex);
                std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
            };
        }
        raiseDescriptorLimit();
        gameserver::GameServer server(options);
        server.start();
        std::cerr << timestamp() << " gameserver listening on " << server.gatewayUrl() << " (database "
                  << options.dbPath << ")" << std::endl;
        int signal = 0;
        // A signal that arrived while the server was starting has stayed pending and is taken here
        // at once.
        sigwait(&stopSignals, &signal);
        std::cerr << timestamp() << " " << strsignal(signal) << ": shutting down" << std::endl;
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "gameserver: " << e.what() << "\n";
        return 1;
    }
}
