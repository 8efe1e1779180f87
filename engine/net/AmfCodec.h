#pragma once

// The decoders and encoders behind Amf.h and Remoting.h. One AMF0 decoder (with the AMF3 decoder it
// switches to) serves one packet body, so the reference tables live exactly as long as that body.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Amf.h"
#include "engine/net/AmfReader.h"
#include "engine/net/AmfValue.h"

namespace engine::amf::detail {

// A marker byte as the error messages show it, "0x0D".
inline std::string hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// What the decoded tree has cost so far, shared by every body of one packet.
struct Budget {
    std::size_t nodes = 0;
    std::size_t textBytes = 0;
    // What was spent since an earlier reading of the budget.
    Budget since(const Budget& before) const { return {nodes - before.nodes, textBytes - before.textBytes}; }
};

// "0x2A": a marker byte as it appears in error messages.
std::string hexByte(unsigned v);

// What both decoders share: the input, its limits, the budget of the packet and the table of complex
// values (AMF0 objects, AMF3 objects and their kin) that references point back at.
class DecoderBase {
protected:
    DecoderBase(Reader& in, const Limits& limits, Budget& budget)
        : in_(in), limits_(limits), budget_(budget) {}

    // Adds to the budget; false, with the input failed, once a limit is passed.
    bool charge(std::size_t nodes, std::size_t textBytes) {
        budget_.nodes += nodes;
        budget_.textBytes += textBytes;
        if (budget_.nodes <= limits_.maxNodes && budget_.textBytes <= limits_.maxTextBytes) [[likely]]
            return true;
        return overBudget();
    }
    // Claims the next table slot before the value's members are read, as the peer numbered them.
    std::size_t reserveObject();
    void completeObject(std::size_t slot, const Budget& before, const Value& value);
    // The object a reference names, charged again for what it cost; the input fails on an index ahead
    // of the table or on an object still being decoded (a cycle).
    Value objectAt(std::uint32_t index);

    Reader& in_;
    const Limits& limits_;
    Budget& budget_;

private:
    [[gnu::cold]] bool overBudget();

    // A decoded object and what it cost, charged again at each reference to it.
    struct ObjectEntry {
        Value value;
        Budget cost;
        bool complete = false;
    };
    std::vector<ObjectEntry> objects_;
};

class Amf3Decoder : private DecoderBase {
public:
    Amf3Decoder(Reader& in, const Limits& limits, Budget& budget) : DecoderBase(in, limits, budget) {}
    Value read(int depth);

private:
    struct Traits {
        std::string className;
        std::vector<std::string> sealed;
        bool dynamic = false;
    };

    std::uint32_t u29();
    std::string readString();
    bool checkCount(std::uint32_t count, std::size_t itemBytes, const char* what);
    // Reads the header of a value that may be a reference; a new value is read by `body` from the
    // header's count or length and takes its table slot.
    template <class Body>
    Value referenceable(Body&& body);
    Value readArray(int depth);
    Value readObject(int depth);
    Value readXml(bool e4x);
    Value readDate();
    Value readByteArray();
    template <class T>
    Value readNumberVector();
    Value readObjectVector(int depth);
    Value readDictionary(int depth);

    std::vector<std::string> strings_;
    std::vector<Traits> traits_;
};

class Amf0Decoder : private DecoderBase {
public:
    Amf0Decoder(Reader& in, const Limits& limits, Budget& budget)
        : DecoderBase(in, limits, budget), amf3_(in, limits, budget) {}
    Value read(int depth = 0);
    // Whether a value switched to AMF3 (the peer speaks AMF3).
    bool sawAmf3() const { return sawAmf3_; }

private:
    // The start of every value: its depth, its marker, and its charge as one value.
    bool beginValue(int depth, std::uint8_t& marker) {
        if (depth > limits_.maxDepth) [[unlikely]] {
            tooDeep();
            return false;
        }
        marker = in_.u8();
        return in_.ok() && charge(1, 0);
    }
    template <class Make>
    bool readScalar(std::uint8_t marker, Make&& make);
    Value readOther(std::uint8_t marker, int depth);
    [[gnu::cold]] Value tooDeep();
    // Short and long strings alike, once their length is read: the bytes in the input, charged; empty
    // on failure. Inline with beginValue, as both run for every member of every record.
    std::string_view readString(std::uint32_t length) {
        if (!in_.ok()) return {};
        if (length > limits_.maxStringBytes) [[unlikely]]
            return stringTooLong(length);
        if (!charge(0, length)) return {};
        return in_.chars(length);
    }
    [[gnu::cold]] std::string_view stringTooLong(std::uint32_t length);
    bool readMembers(std::vector<Member>& members, int depth);
    std::size_t plainMembersAhead() const;

    Amf3Decoder amf3_;
    bool sawAmf3_ = false;
};

class Amf3Encoder {
public:
    explicit Amf3Encoder(Writer& out) : out_(out) {}
    void write(const Value& value);

private:
    void u29(std::uint32_t v);
    void writeString(const std::string& s);
    // Writes a reference when the payload went out before; otherwise claims the next table slot.
    bool reference(const Value& value);
    void writeMembers(const std::vector<Member>& members, std::size_t from);

    Writer& out_;
    std::map<std::string, std::uint32_t> strings_;
    std::map<const void*, std::uint32_t> objects_;
    std::map<std::string, std::uint32_t> traits_;
    std::uint32_t objectCount_ = 0;
};

class Amf0Encoder {
public:
    explicit Amf0Encoder(Writer& out) : out_(out), amf3_(out) {}
    void write(const Value& value);
    // The switch to AMF3 followed by the value.
    void writeAmf3(const Value& value);

private:
    void writeKey(const std::string& key);
    void writeMembers(const std::vector<Member>& members);

    Writer& out_;
    Amf3Encoder amf3_;
};

}  // namespace engine::amf::detail
