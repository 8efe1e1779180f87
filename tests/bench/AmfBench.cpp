// The AMF codec on the reply the game waits for at every start: the player's whole data
// ("getUserAllData2"), as the real server sends it, decoded and encoded again, in both encodings.

#include <cstdlib>
#include <string>

#include "BenchReport.h"
#include "ServerReply.h"

namespace {

using engine::amf::Encoding;

// Microseconds per call of fn, over a batch long enough for the clock.
template <class Fn>
double microsecondsPerCall(int calls, Fn&& fn) {
    const double start = bench::nowSeconds();
    for (int i = 0; i < calls; ++i)
        fn();
    return (bench::nowSeconds() - start) * 1e6 / calls;
}

void measure(bench::Report& report, const std::vector<std::byte>& reply, const char* name,
             bench::Goal decodeGoal) {
    auto decoded = engine::amf::decodePacket(reply);
    if (!decoded.ok()) {
        report.failed(std::string(name) + " reply does not decode: " + decoded.error);
        return;
    }
    const engine::amf::Packet packet = decoded.value;
    if (std::getenv("BENCH_SHOW")) report.note(engine::amf::describe(packet.messages.at(0).body));
    if (packet.messages.empty() || !packet.messages[0].targetUri.ends_with("/onResult")) {
        report.failed(
            std::string(name) + " reply is not a result: " +
            (packet.messages.empty() ? "no message" : engine::amf::describe(packet.messages[0].body)));
        return;
    }
    std::size_t sink = 0;
    bench::Series decode, encode;
    const int calls = 20000;
    for (int r = bench::repeats(15); r > 0; --r) {
        decode.add(microsecondsPerCall(
            calls, [&] { sink += engine::amf::decodePacket(reply).value.messages.size(); }));
        encode.add(microsecondsPerCall(calls, [&] { sink += engine::amf::encodePacket(packet).size(); }));
    }
    if (sink == 0) report.failed("nothing decoded");
    report.figure(
        std::string(name) + " decode of the all-data reply (" + std::to_string(reply.size()) + " bytes)",
        decode, "us", decodeGoal);
    report.figure(std::string(name) + " encode of the same reply", encode, "us");
}

}  // namespace

int main() {
    bench::Report report("amf");
    std::vector<std::byte> amf0, amf3;
    try {
        // The replies first; the server and its threads are gone before anything is timed.
        bench::InProcessServer local;
        bench::Exchanger server(local.gatewayUrl());
        const std::string name = "benchplayer";
        const std::string device = "bench-device";
        server.call("createUserID3", {name, device, ""}, Encoding::Amf0);
        amf0 = server.call("getUserAllData2", {name, device}, Encoding::Amf0);
        amf3 = server.call("getUserAllData2", {name, device}, Encoding::Amf3);
    } catch (const std::exception& e) {
        report.failed(e.what());
        return report.exit();
    }
    if (std::getenv("BENCH_AMF_PROFILE")) {  // only AMF0 decodes, for a profiler
        for (int i = 0; i < 100000; ++i)
            engine::amf::decodePacket(amf0);
        return 0;
    }
    measure(report, amf0, "AMF0", bench::atMost(1.0));
    measure(report, amf3, "AMF3", {});
    return report.exit();
}
