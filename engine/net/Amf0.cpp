#include "engine/net/AmfCodec.h"

namespace engine::amf::detail {

namespace {

enum Marker : std::uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kMovieClip = 0x04,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
    kUnsupported = 0x0D,
    kRecordSet = 0x0E,
    kXmlDocument = 0x0F,
    kTypedObject = 0x10,
    kAvmPlus = 0x11,
};

}  // namespace

// ---- decoding ----

std::string_view Amf0Decoder::stringTooLong(std::uint32_t length) {
    in_.fail("string of " + std::to_string(length) + " bytes exceeds the limit of " +
             std::to_string(limits_.maxStringBytes));
    return {};
}

// How many members come before the end or before the first member whose value is not a plain scalar
// (that one included): a record reserves this once, which in a reply of plain fields is exact.
std::size_t Amf0Decoder::plainMembersAhead() const {
    // Scans a view of the input without consuming it. The bytes 00 01 61 05 00 00 09 hold the key
    // "a" with a null, then the end: `at` moves from 0 to 4, n becomes 1, and the key length 0
    // stops the loop.
    const std::span<const std::byte> b = in_.ahead();
    auto u16At = [&](std::size_t at) {
        return (static_cast<std::size_t>(b[at]) << 8) | static_cast<std::size_t>(b[at + 1]);
    };
    std::size_t at = 0;
    std::size_t n = 0;
    while (n < limits_.maxCollection && b.size() - at >= 3) {
        const std::size_t keyLength = u16At(at);
        // The key needs its two length bytes and at least one byte after it for the marker; `at`
        // is at most b.size() here, so the subtraction cannot wrap.
        if (keyLength == 0 || b.size() - at - 2 <= keyLength) break;
        at += 2 + keyLength;
        const auto marker = static_cast<std::uint8_t>(b[at++]);
        ++n;
        std::size_t length = 0;
        switch (marker) {
            case kNumber:
                length = 8;
                break;
            case kBoolean:
                length = 1;
                break;
            case kNull:
            case kUndefined:
                break;
            case kString:
                if (b.size() - at < 2) return n;
                length = 2 + u16At(at);
                break;
            default:
                return n;
        }
        // Keeps `at` within the view, which the unsigned subtractions of the next round depend on.
        if (b.size() - at < length) break;
        at += length;
    }
    return n;
}

bool Amf0Decoder::readMembers(std::vector<Member>& members, int depth) {
    members.reserve(members.size() + plainMembersAhead());
    while (in_.ok()) {
        const std::uint16_t keyLength = in_.u16();
        if (!in_.ok()) return false;
        if (keyLength == 0) {
            std::uint8_t end = in_.u8();
            if (in_.ok() && end != kObjectEnd) in_.fail("object end marker expected, found " + hexByte(end));
            return in_.ok();
        }
        if (keyLength > limits_.maxStringBytes) [[unlikely]] {
            stringTooLong(keyLength);
            return false;
        }
        if (members.size() >= limits_.maxCollection) {
            in_.fail("object with more than " + std::to_string(limits_.maxCollection) + " members");
            return false;
        }
        if (depth + 1 > limits_.maxDepth) [[unlikely]] {
            tooDeep();
            return false;
        }
        // The name and the value's marker in one look at the input, and charged together: the name's text
        // and one value. The name still lies in the input, so it is copied once, into its place; so is a
        // scalar value.
        const std::span<const std::byte> head = in_.bytes(std::size_t{keyLength} + 1);
        if (!in_.ok() || !charge(1, keyLength)) return false;
        const std::string_view key(reinterpret_cast<const char*>(head.data()), keyLength);
        const auto marker = static_cast<std::uint8_t>(head[keyLength]);
        const bool placed = readScalar(marker, [&](auto&& made) {
            members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(made));
        });
        if (!placed) {
            Value v = readOther(marker, depth + 1);
            members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(std::move(v)));
        }
    }
    return false;
}

// The scalars most values are, each handed to `make` as what a Value is made of, so that a record's
// member is built in its place; false, with nothing read, for any other marker.
template <class Make>
bool Amf0Decoder::readScalar(std::uint8_t marker, Make&& make) {
    switch (marker) {
        case kNumber:
            make(in_.f64());
            return true;
        case kBoolean:
            make(in_.u8() != 0);
            return true;
        case kString:
            make(readString(in_.u16()));
            return true;
        case kNull:
            make(Null{});
            return true;
        case kUndefined:
            make(Undefined{});
            return true;
        default:
            return false;
    }
}

Value Amf0Decoder::read(int depth) {
    std::uint8_t marker = 0;
    if (!beginValue(depth, marker)) return {};
    Value v;
    // The generic lambda is needed because `made` has another type for each marker: a double, a
    // bool, a text view, Null or Undefined.
    if (readScalar(marker, [&v](auto&& made) { v = Value(made); })) return v;
    return readOther(marker, depth);
}

Value Amf0Decoder::tooDeep() {
    in_.fail("nesting deeper than " + std::to_string(limits_.maxDepth));
    return {};
}

Value Amf0Decoder::readOther(std::uint8_t marker, int depth) {
    // Complex values take a reference slot before their members, as the peer numbered them.
    auto complex = [&](auto&& body) -> Value {
        Budget before = budget_;
        // Taken before the body runs, so an outer object is numbered ahead of the objects inside
        // it: for an object holding an array, the object comes first and the array second. The
        // copy of the budget marks where its spending began.
        std::size_t slot = reserveObject();
        Value v = body();
        // A body can stop halfway; its slot is then never completed.
        if (!in_.ok()) return {};
        completeObject(slot, before, v);
        return v;
    };
    switch (marker) {
        case kLongString:
            return Value(readString(in_.u32()));
        case kUnsupported:
            return {};
        case kDate: {
            double ms = in_.f64();
            in_.s16();  // time zone, unused by every writer
            return Date{ms};
        }
        case kXmlDocument:
            return Xml{std::string(readString(in_.u32())), false};
        case kObject:
            return complex([&]() -> Value {
                Record r;
                // The result can be ignored because `complex` tests the reader after the body.
                readMembers(r.entries, depth);
                return r;
            });
        case kEcmaArray:
            return complex([&]() -> Value {
                in_.u32();  // a count hint; the end marker is what ends it
                Record r;
                r.form = Record::Form::Array;
                readMembers(r.entries, depth);
                return r;
            });
        case kTypedObject:
            return complex([&]() -> Value {
                TypedObject o;
                o.className = std::string(readString(in_.u16()));
                readMembers(o.members, depth);
                // AMF0 does not tell declared members from added ones, so all count as sealed; the
                // AMF3 encoder would then send their names in the traits.
                o.sealedCount = o.members.size();
                return o;
            });
        case kStrictArray:
            return complex([&]() -> Value {
                std::uint32_t count = in_.u32();
                if (count > limits_.maxCollection) {
                    in_.fail("array of " + std::to_string(count) + " items exceeds the limit of " +
                             std::to_string(limits_.maxCollection));
                    return {};
                }
                // Each item takes at least its marker byte, so 5 items cannot fit in 3 remaining
                // bytes. Tested before reserve, which keeps a large count from claiming memory the
                // input cannot fill.
                if (count > in_.remaining()) {
                    in_.fail("array of " + std::to_string(count) + " items is longer than the input");
                    return {};
                }
                List l;
                l.items.reserve(count);
                for (std::uint32_t i = 0; i < count && in_.ok(); ++i)
                    l.items.push_back(read(depth + 1));
                return l;
            });
        case kReference: {
            std::uint16_t index = in_.u16();
            return in_.ok() ? objectAt(index) : Value();
        }
        case kAvmPlus:
            sawAmf3_ = true;
            --budget_.nodes;  // the AMF3 value counts itself
            // Passing the depth on makes the nesting limit cover both encodings together.
            return amf3_.read(depth);
        case kObjectEnd:
            in_.fail("object end marker outside an object");
            return {};
        case kMovieClip:
        case kRecordSet:
            in_.fail("reserved AMF0 marker " + hexByte(marker));
            return {};
        default:
            in_.fail("unknown AMF0 marker " + hexByte(marker));
            return {};
    }
}

// ---- encoding ----

void Amf0Encoder::writeKey(const std::string& key) {
    // The cast holds the full length only up to 65535; writeMembers and write test that before
    // they call.
    out_.u16(static_cast<std::uint16_t>(key.size()));
    out_.chars(key);
}

// Empty names end a member list on the wire; names longer than 65535 bytes have no AMF0 form.
void Amf0Encoder::writeMembers(const std::vector<Member>& members) {
    for (const auto& [key, value] : members) {
        if (key.empty() || key.size() > 0xFFFF) continue;
        writeKey(key);
        write(value);
    }
    out_.u16(0);
    out_.u8(kObjectEnd);
}

void Amf0Encoder::writeAmf3(const Value& value) {
    out_.u8(kAvmPlus);
    amf3_.write(value);
}

void Amf0Encoder::write(const Value& value) {
    switch (value.kind()) {
        case Kind::Undefined:
            out_.u8(kUndefined);
            return;
        case Kind::Null:
            out_.u8(kNull);
            return;
        case Kind::Boolean:
            out_.u8(kBoolean);
            out_.u8(*value.boolean() ? 1 : 0);
            return;
        case Kind::Integer:
        case Kind::Number:
            out_.u8(kNumber);
            out_.f64(*value.number());
            return;
        case Kind::Text: {
            const std::string& s = *value.text();
            // A 16-bit length reaches 65535; a text of 65536 bytes takes the long form with a
            // 32-bit length.
            if (s.size() <= 0xFFFF) {
                out_.u8(kString);
                out_.u16(static_cast<std::uint16_t>(s.size()));
            } else {
                out_.u8(kLongString);
                out_.u32(static_cast<std::uint32_t>(s.size()));
            }
            out_.chars(s);
            return;
        }
        case Kind::Date:
            out_.u8(kDate);
            out_.f64(value.date()->ms);
            // The time zone field, which the decoder reads and drops.
            out_.u16(0);
            return;
        case Kind::Xml:
            if (value.xml()->e4x) break;
            out_.u8(kXmlDocument);
            out_.u32(static_cast<std::uint32_t>(value.xml()->text.size()));
            out_.chars(value.xml()->text);
            return;
        case Kind::List: {
            const List& l = *value.list();
            out_.u8(kStrictArray);
            out_.u32(static_cast<std::uint32_t>(l.items.size()));
            // Nested lists, records and objects are written in full each time, as no branch here
            // emits kReference; a list held by two fields is sent twice.
            for (const auto& item : l.items)
                write(item);
            return;
        }
        case Kind::Record: {
            const Record& r = *value.record();
            if (r.form == Record::Form::Array) {
                out_.u8(kEcmaArray);
                out_.u32(static_cast<std::uint32_t>(r.entries.size()));
            } else {
                out_.u8(kObject);
            }
            writeMembers(r.entries);
            return;
        }
        case Kind::Object: {
            const TypedObject& o = *value.object();
            // Decided before a marker is written, since the AMF3 form starts with its own.
            if (o.className.empty() || o.className.size() > 0xFFFF) break;
            out_.u8(kTypedObject);
            writeKey(o.className);
            writeMembers(o.members);
            return;
        }
        default:
            break;
    }
    // No AMF0 form: byte arrays, vectors, dictionaries, E4X XML, objects without a class name.
    writeAmf3(value);
}

}  // namespace engine::amf::detail
