// Writes the fixed seed corpus of the AMF fuzz run into the directory given as the argument.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AmfSamples.h"
#include "engine/net/Remoting.h"

// Samples go out in both encodings, then one packet per encoding adds a header, a request and a
// status reply with a fault. Files are numbered in that order, so a name keeps its content only
// while the samples and their order stay the same.
int main(int argc, char** argv) {
    using namespace engine::amf;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<std::byte>> seeds;
    for (const auto& v : amftest::samples()) {
        // A long text would make a seed large without adding a new form.
        if (const std::string* t = v.text(); t && t->size() > 1000) continue;
        seeds.push_back(encode(v, Encoding::Amf0));
        seeds.push_back(encode(v, Encoding::Amf3));
    }
    for (Encoding enc : {Encoding::Amf0, Encoding::Amf3}) {
        Packet p;
        p.encoding = enc;
        p.headers.push_back({"AppendToGatewayUrl", false, "?s=1"});
        p.messages.push_back(makeRequest("ServiceManager.getUserAllData2", 1, {"kim", "d41d8c"}));
        p.messages.push_back(makeStatus(2, makeFault("AUTH", "no session")));
        seeds.push_back(encodePacket(p));
    }
    int n = 0;
    for (const auto& s : seeds) {
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
        // A stream that failed to open ignores the write and stays failed, so this check also
        // catches a missing directory.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
