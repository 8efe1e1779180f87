// A reply of the game server as the game waits for it during start-up: the read of the player's data
// through the game's own client (UserDB on the window loop, polled as the game polls it), against the
// same exchange made blocking on one kept-alive connection, which is the server's own time and the
// loopback's; side by side, one pair at a time. The server runs in this process, on its own threads.

#include <cstdlib>
#include <functional>
#include <string>

#include "BenchReport.h"
#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "ServerReply.h"
#include "data/Config.h"
#include "engine/runtime/WindowApp.h"

int main() {
    bench::Report report("reply");
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    try {
        bench::InProcessServer local;
        AmfConfig::AMF_PATH = local.gatewayUrl();
        bench::Exchanger blocking(local.gatewayUrl());
        const std::string name = "benchreply", device = "bench-reply-device";
        Config::deviceId = device;

        engine::WindowApp app({.window = {.title = "bench", .width = 480, .height = 800, .resizable = true}});
        engine::Runtime& rt = app.runtime();
        engine::Subscription polling = rt.addPoller([] { UserDB::getInstance().poll(); });
        UserDB& db = UserDB::getInstance();

        bench::Series client, anchor, extra;
        int left = bench::repeats(30);
        std::function<void()> next = [&] {
            double start = bench::nowSeconds();
            blocking.call("getUserAllData2", {name, device}, engine::amf::Encoding::Amf3);
            const double own = bench::nowSeconds() - start;
            start = bench::nowSeconds();
            db.getFirstUserAllData(name, [&, start, own](const ServerValue& reply) {
                const double waited = bench::nowSeconds() - start;
                if (reply.get("error")) {
                    report.failed("the read failed");
                    rt.quit(1);
                    return;
                }
                client.add(waited * 1e3);
                anchor.add(own * 1e3);
                extra.add((waited - own) * 1e3);
                if (--left > 0) {
                    next();
                } else {
                    rt.quit(0);
                }
            });
        };
        db.addCallCreate(
            name, "", [&](const ServerValue&) { next(); },
            [&](const ServerValue&, const ServerValue&) {
                report.failed("the account was not created");
                rt.quit(1);
            });
        app.run();
        UserDB::_destroy();
        report.figure("one read through the game's client on its loop", client, "ms");
        report.figure("the same read made blocking (server and loopback)", anchor, "ms");
        report.figure("what the game's loop adds to a reply", extra, "ms", bench::atMost(2));
    } catch (const std::exception& e) {
        report.failed(e.what());
    }
    return report.exit();
}
