/*
 * Decodes and encodes AMF3 values around tables of strings, objects and traits that both ends
 * number alike. A header integer follows most composite markers: its low bit says whether the
 * payload is inline or a table index, and the upper bits hold the length, count or index. An
 * inline object takes its slot before its contents are read or written, so nested ones get higher
 * numbers; one entry too many or too few would shift each later reference. read charges the budget
 * and dispatches to the typed readers, which return early once the reader has failed, while write
 * calls itself for nested values.
 */
#include "engine/net/AmfCodec.h"

namespace engine::amf::detail {

namespace {

enum Marker : std::uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

}  // namespace

// ---- decoding ----

std::uint32_t Amf3Decoder::u29() {
    // Seven bits come from each of the first three bytes, and the high bit says another byte
    // follows: 0x81 0x00 gives (1 << 7) | 0 = 128.
    std::uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t b = in_.u8();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    // A fourth byte has no continuation bit and gives all its 8 bits, so 21 + 8 = 29 bits is the
    // most a header can carry.
    return (v << 8) | in_.u8();
}

bool Amf3Decoder::charge(std::size_t nodes, std::size_t textBytes) {
    budget_.nodes += nodes;
    budget_.textBytes += textBytes;
    if (budget_.nodes > limits_.maxNodes) {
        in_.fail("too many values (limit " + std::to_string(limits_.maxNodes) + ")");
        return false;
    }
    if (budget_.textBytes > limits_.maxTextBytes) {
        in_.fail("too much text (limit " + std::to_string(limits_.maxTextBytes) + " bytes)");
        return false;
    }
    return true;
}

bool Amf3Decoder::checkCount(std::uint32_t count, std::size_t itemBytes, const char* what) {
    if (count > limits_.maxCollection) {
        in_.fail(std::string(what) + " of " + std::to_string(count) + " items exceeds the limit of " +
                 std::to_string(limits_.maxCollection));
        return false;
    }
    // itemBytes is the least one item can take. Three doubles need 24 bytes, so a count of 3 with
    // 20 bytes left is refused before anything is reserved.
    if (static_cast<std::size_t>(count) * itemBytes > in_.remaining()) {
        in_.fail(std::string(what) + " of " + std::to_string(count) + " items is longer than the input");
        return false;
    }
    return true;
}

std::string Amf3Decoder::readString() {
    // Inline text has the low bit set: 0x07 is a length of 3, 0x02 a reference to string 1, and
    // 0x01 the empty string.
    std::uint32_t header = u29();
    if (!in_.ok()) return {};
    if (!(header & 1)) {
        std::uint32_t index = header >> 1;
        if (index >= strings_.size()) {
            in_.fail("string reference " + std::to_string(index) + " ahead of its string (table holds " +
                     std::to_string(strings_.size()) + ")");
            return {};
        }
        if (!charge(0, strings_[index].size())) return {};
        return strings_[index];
    }
    std::uint32_t length = header >> 1;
    if (length > limits_.maxStringBytes) {
        in_.fail("string of " + std::to_string(length) + " bytes exceeds the limit of " +
                 std::to_string(limits_.maxStringBytes));
        return {};
    }
    std::string s(in_.chars(length));
    if (!in_.ok() || !charge(0, s.size())) return {};
    // The empty string gets no table entry, just as writeString gives it none; storing it would
    // move every later index by one.
    if (!s.empty()) {
        if (strings_.size() >= limits_.maxReferences) {
            in_.fail("too many distinct strings (limit " + std::to_string(limits_.maxReferences) + ")");
            return {};
        }
        strings_.push_back(s);
    }
    return s;
}

bool Amf3Decoder::reference(std::uint32_t header, Value& out) {
    // False means an inline payload follows. True means the header was a reference, even one that
    // failed, in which case `out` keeps its default and the reader holds the error.
    if (header & 1) return false;
    std::uint32_t index = header >> 1;
    if (index >= objects_.size()) {
        in_.fail("object reference " + std::to_string(index) + " ahead of its object (table holds " +
                 std::to_string(objects_.size()) + ")");
    } else if (!objects_[index].complete) {
        // The slot was reserved but its contents are still being read, so the value would have to
        // contain itself.
        in_.fail("object reference " + std::to_string(index) + " to an object still being decoded (a cycle)");
    } else if (charge(objects_[index].cost.nodes, objects_[index].cost.textBytes)) {
        out = objects_[index].value;
    }
    return true;
}

std::size_t Amf3Decoder::reserveObject() {
    if (objects_.size() >= limits_.maxReferences) {
        in_.fail("too many objects (limit " + std::to_string(limits_.maxReferences) + ")");
    }
    // Appended even after the failure above, so the index returned is valid in either case;
    // completeObject then leaves the slot unfinished.
    objects_.emplace_back();
    return objects_.size() - 1;
}

void Amf3Decoder::completeObject(std::size_t slot, const Budget& before, const Value& value) {
    if (!in_.ok()) return;
    objects_[slot].value = value;
    // `before` is taken after read charged the object's own node, so the cost is that of the
    // contents. An array of ten numbers costs 10, and each reference to it pays 1 for its marker
    // and 10 more.
    objects_[slot].cost = budget_.since(before);
    objects_[slot].complete = true;
}

Value Amf3Decoder::read(int depth) {
    if (depth > limits_.maxDepth) {
        in_.fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        return {};
    }
    std::uint8_t marker = in_.u8();
    if (!in_.ok() || !charge(1, 0)) return {};
    switch (marker) {
        case kUndefined:
            return {};
        case kNull:
            return Value::null();
        case kFalse:
            return false;
        case kTrue:
            return true;
        case kInteger: {
            std::uint32_t v = u29();
            // Bit 28 is the sign of the 29-bit number: 0x1FFFFFFF - 0x20000000 = -1, and
            // 0x10000000 becomes -268435456.
            if (v & 0x10000000u) return static_cast<std::int32_t>(static_cast<std::int64_t>(v) - 0x20000000);
            return static_cast<std::int32_t>(v);
        }
        case kDouble:
            return in_.f64();
        case kString:
            return readString();
        case kXmlDoc:
            return readXml(false);
        case kXml:
            return readXml(true);
        case kDate:
            return readDate();
        case kArray:
            return readArray(depth);
        case kObject:
            return readObject(depth);
        case kByteArray:
            return readByteArray();
        case kVectorInt:
            return readNumberVector<std::int32_t>();
        case kVectorUint:
            return readNumberVector<std::uint32_t>();
        case kVectorDouble:
            return readNumberVector<double>();
        case kVectorObject:
            return readObjectVector(depth);
        case kDictionary:
            return readDictionary(depth);
        default:
            in_.fail("unknown AMF3 marker " + hex(marker));
            return {};
    }
}

Value Amf3Decoder::readXml(bool e4x) {
    std::uint32_t header = u29();
    Value out;
    // Ends here on a failed header or on a reference, resolved or not; below this line the payload
    // is inline. The other readers open in the same way.
    if (!in_.ok() || reference(header, out)) return out;
    std::uint32_t length = header >> 1;
    if (length > limits_.maxStringBytes) {
        in_.fail("XML of " + std::to_string(length) + " bytes exceeds the limit");
        return {};
    }
    Budget before = budget_;
    std::size_t slot = reserveObject();
    std::string text(in_.chars(length));
    if (!charge(0, text.size())) return {};
    out = Xml{std::move(text), e4x};
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readDate() {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    Budget before = budget_;
    std::size_t slot = reserveObject();
    out = Date{in_.f64()};
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readByteArray() {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    std::uint32_t length = header >> 1;
    if (length > limits_.maxBodyBytes) {
        in_.fail("byte array of " + std::to_string(length) + " bytes exceeds the limit");
        return {};
    }
    Budget before = budget_;
    std::size_t slot = reserveObject();
    auto bytes = in_.bytes(length);
    if (!charge(0, bytes.size())) return {};
    out = ByteArray(bytes.begin(), bytes.end());
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readArray(int depth) {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    // The count of unnamed items arrives here, but the items themselves come after the named
    // entries, so it is kept until then.
    std::uint32_t dense = header >> 1;
    Budget before = budget_;
    std::size_t slot = reserveObject();
    std::vector<Member> named;
    while (in_.ok()) {
        std::string key = readString();
        // An empty name ends the named part. readString also returns one on failure, which the
        // test of in_.ok() below sorts out.
        if (key.empty()) break;
        if (named.size() >= limits_.maxCollection) {
            in_.fail("array with more than " + std::to_string(limits_.maxCollection) + " named entries");
            break;
        }
        Value v = read(depth + 1);
        named.emplace_back(std::move(key), std::move(v));
    }
    // Tested only now because the named entries have used up input: what remains must hold one
    // marker byte per item.
    if (!checkCount(dense, 1, "array")) return {};
    std::vector<Value> items;
    items.reserve(dense);
    for (std::uint32_t i = 0; i < dense && in_.ok(); ++i)
        items.push_back(read(depth + 1));
    if (!in_.ok()) return {};
    // With no names the result is a List, even when it is empty. A name "a" plus two items becomes
    // a Record with the keys "a", "0" and "1", in that order.
    if (named.empty()) {
        out = List{std::move(items)};
    } else {
        Record r{std::move(named), Record::Form::Array};
        for (std::size_t i = 0; i < items.size(); ++i)
            r.entries.emplace_back(std::to_string(i), std::move(items[i]));
        out = std::move(r);
    }
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readObject(int depth) {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    Traits traits;
    // Bit 1 tells inline traits from a reference, bit 2 marks externalizable, bit 3 dynamic, and
    // the rest counts sealed names. 0x23 is an inline static class with 2 sealed names, 0x05 a
    // reference to traits 1.
    if (!(header & 2)) {
        std::uint32_t index = header >> 2;
        if (index >= traits_.size()) {
            in_.fail("traits reference " + std::to_string(index) + " ahead of its traits (table holds " +
                     std::to_string(traits_.size()) + ")");
            return {};
        }
        // A copy, since nested objects may add to traits_ and move its storage while the members
        // are read.
        traits = traits_[index];
    } else if (header & 4) {
        // Such a class writes its own body without a length, so there is no way to skip it and the
        // whole input fails; the name serves the message.
        std::string className = readString();
        in_.fail("externalizable object of class \"" + className + "\" cannot be decoded");
        return {};
    } else {
        traits.dynamic = (header & 8) != 0;
        std::uint32_t sealed = header >> 4;
        traits.className = readString();
        if (!checkCount(sealed, 1, "traits")) return {};
        for (std::uint32_t i = 0; i < sealed && in_.ok(); ++i)
            traits.sealed.push_back(readString());
        if (!in_.ok()) return {};
        if (traits_.size() >= limits_.maxReferences) {
            in_.fail("too many traits (limit " + std::to_string(limits_.maxReferences) + ")");
            return {};
        }
        // Stored before the members are read, because a nested object of the same class may
        // already refer to it.
        traits_.push_back(traits);
    }
    Budget before = budget_;
    std::size_t slot = reserveObject();
    std::vector<Member> members;
    members.reserve(traits.sealed.size());
    for (const auto& name : traits.sealed) {
        if (!in_.ok()) break;
        members.emplace_back(name, read(depth + 1));
    }
    if (traits.dynamic) {
        while (in_.ok()) {
            std::string key = readString();
            if (key.empty()) break;
            if (members.size() >= limits_.maxCollection) {
                in_.fail("object with more than " + std::to_string(limits_.maxCollection) + " members");
                break;
            }
            Value v = read(depth + 1);
            members.emplace_back(std::move(key), std::move(v));
        }
    }
    if (!in_.ok()) return {};
    // Only a nameless object without sealed names becomes a Record; one with sealed names stays a
    // TypedObject with an empty class, so sealedCount survives for encoding.
    if (traits.className.empty() && traits.sealed.empty()) {
        out = Record{std::move(members), Record::Form::Object};
    } else {
        out = TypedObject{traits.className, std::move(members), traits.sealed.size(), traits.dynamic};
    }
    completeObject(slot, before, out);
    return out;
}

template <class T>
Value Amf3Decoder::readNumberVector() {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    std::uint32_t count = header >> 1;
    Budget before = budget_;
    std::size_t slot = reserveObject();
    Vector<T> v;
    v.fixed = in_.u8() != 0;
    // The items bypass read, so their nodes are charged in one sum. The count was checked against
    // their exact size, which is why the loop does not test the reader.
    if (!checkCount(count, sizeof(T), "vector") || !charge(count, 0)) return {};
    v.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, double>) {
            v.items.push_back(in_.f64());
        } else {
            // Signed items travel as the same 32 bits, so 0xFFFFFFFF becomes -1 for std::int32_t.
            v.items.push_back(static_cast<T>(in_.u32()));
        }
    }
    out = std::move(v);
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readObjectVector(int depth) {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    std::uint32_t count = header >> 1;
    Budget before = budget_;
    std::size_t slot = reserveObject();
    ObjectVector v;
    v.fixed = in_.u8() != 0;
    v.typeName = readString();
    if (!checkCount(count, 1, "vector")) return {};
    v.items.reserve(count);
    for (std::uint32_t i = 0; i < count && in_.ok(); ++i)
        v.items.push_back(read(depth + 1));
    if (!in_.ok()) return {};
    out = std::move(v);
    completeObject(slot, before, out);
    return out;
}

Value Amf3Decoder::readDictionary(int depth) {
    std::uint32_t header = u29();
    Value out;
    if (!in_.ok() || reference(header, out)) return out;
    std::uint32_t count = header >> 1;
    Budget before = budget_;
    std::size_t slot = reserveObject();
    Dictionary d;
    d.weakKeys = in_.u8() != 0;
    // An entry takes at least two markers, one for the key and one for the value: 3 entries need 6
    // bytes.
    if (!checkCount(count, 2, "dictionary")) return {};
    d.entries.reserve(count);
    for (std::uint32_t i = 0; i < count && in_.ok(); ++i) {
        // Two statements fix the order; as arguments of one call the two reads could run in
        // either.
        Value key = read(depth + 1);
        Value value = read(depth + 1);
        d.entries.emplace_back(std::move(key), std::move(value));
    }
    if (!in_.ok()) return {};
    out = std::move(d);
    completeObject(slot, before, out);
    return out;
}

// ---- encoding ----

void Amf3Encoder::u29(std::uint32_t v) {
    // Writes the shortest form, 7 bits to a byte: 300 is 2 * 128 + 44 and goes out as 0x82 0x2C.
    v &= kU29Max;
    if (v < 0x80) {
        out_.u8(static_cast<std::uint8_t>(v));
    } else if (v < 0x4000) {
        out_.u8(static_cast<std::uint8_t>((v >> 7) | 0x80));
        out_.u8(static_cast<std::uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        out_.u8(static_cast<std::uint8_t>((v >> 14) | 0x80));
        out_.u8(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
        out_.u8(static_cast<std::uint8_t>(v & 0x7F));
    } else {
        // Shifts of 22, 15 and 8 rather than 21, 14 and 7, because the last byte carries 8 bits,
        // as the decoder expects.
        out_.u8(static_cast<std::uint8_t>((v >> 22) | 0x80));
        out_.u8(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
        out_.u8(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
        out_.u8(static_cast<std::uint8_t>(v & 0xFF));
    }
}

void Amf3Encoder::writeString(const std::string& s) {
    if (s.empty()) {
        out_.u8(0x01);
        return;
    }
    if (auto it = strings_.find(s); it != strings_.end()) {
        u29(it->second << 1);
        return;
    }
    // The size is read before the insertion, so the first string gets 0 and the numbers follow the
    // decoder's push_back order.
    strings_.emplace(s, static_cast<std::uint32_t>(strings_.size()));
    u29((static_cast<std::uint32_t>(s.size()) << 1) | 1);
    out_.chars(s);
}

bool Amf3Encoder::reference(const Value& value) {
    const void* id = value.payloadId();
    // Call it after the marker and before nested values are written. False means the value has
    // taken its number and the caller writes it inline; a payload without an id takes a number but
    // cannot be found again.
    if (id) {
        if (auto it = objects_.find(id); it != objects_.end()) {
            u29(it->second << 1);
            return true;
        }
        objects_.emplace(id, objectCount_);
    }
    ++objectCount_;
    return false;
}

// Empty names end a member list on the wire, so a member with an empty name cannot be sent.
void Amf3Encoder::writeMembers(const std::vector<Member>& members, std::size_t from) {
    for (std::size_t i = from; i < members.size(); ++i) {
        if (members[i].first.empty()) continue;
        writeString(members[i].first);
        write(members[i].second);
    }
    out_.u8(0x01);
}

void Amf3Encoder::write(const Value& value) {
    switch (value.kind()) {
        case Kind::Undefined:
            out_.u8(kUndefined);
            return;
        case Kind::Null:
            out_.u8(kNull);
            return;
        case Kind::Boolean:
            out_.u8(*value.boolean() ? kTrue : kFalse);
            return;
        case Kind::Integer: {
            std::int32_t i = *value.integer();
            if (i < kAmf3IntMin || i > kAmf3IntMax) {
                out_.u8(kDouble);
                out_.f64(i);
            } else {
                out_.u8(kInteger);
                // Masking keeps the low 29 bits, so -1 becomes 0x1FFFFFFF, four bytes of 0xFF.
                u29(static_cast<std::uint32_t>(i) & kU29Max);
            }
            return;
        }
        case Kind::Number:
            out_.u8(kDouble);
            out_.f64(*value.number());
            return;
        case Kind::Text:
            out_.u8(kString);
            writeString(*value.text());
            return;
        case Kind::Date:
            out_.u8(kDate);
            // Dates are sent in full each time, yet the decoder reserves a slot for each one, so
            // the count must rise or later references would point one too low.
            ++objectCount_;
            u29(1);
            out_.f64(value.date()->ms);
            return;
        case Kind::Xml: {
            const Xml& x = *value.xml();
            out_.u8(x.e4x ? kXml : kXmlDoc);
            if (reference(value)) return;
            u29((static_cast<std::uint32_t>(x.text.size()) << 1) | 1);
            out_.chars(x.text);
            return;
        }
        case Kind::ByteArray: {
            const ByteArray& b = *value.byteArray();
            out_.u8(kByteArray);
            if (reference(value)) return;
            u29((static_cast<std::uint32_t>(b.size()) << 1) | 1);
            out_.bytes(b);
            return;
        }
        case Kind::List: {
            const List& l = *value.list();
            out_.u8(kArray);
            if (reference(value)) return;
            u29((static_cast<std::uint32_t>(l.items.size()) << 1) | 1);
            // An empty name closes the named part at once, which makes the decoder return a List.
            out_.u8(0x01);
            for (const auto& item : l.items)
                write(item);
            return;
        }
        case Kind::Record: {
            const Record& r = *value.record();
            if (r.form == Record::Form::Array) {
                out_.u8(kArray);
                if (reference(value)) return;
                // A dense count of 0: the entries go out by name, numeric keys included.
                u29(1);
                writeMembers(r.entries, 0);
                return;
            }
            out_.u8(kObject);
            if (reference(value)) return;
            // Anonymous dynamic traits without sealed members, sent once and referenced afterwards.
            if (auto it = traits_.find(std::string(1, '\0')); it != traits_.end()) {
                u29((it->second << 2) | 1);
            } else {
                traits_.emplace(std::string(1, '\0'), static_cast<std::uint32_t>(traits_.size()));
                // 0x0B is inline object, inline traits and dynamic, with 0 sealed names.
                u29(0x0B);
                writeString("");
            }
            writeMembers(r.entries, 0);
            return;
        }
        case Kind::Object: {
            const TypedObject& o = *value.object();
            out_.u8(kObject);
            if (reference(value)) return;
            std::size_t sealed = std::min(o.sealedCount, o.members.size());
            // Members beyond the sealed ones can only travel as dynamic: 3 members with
            // sealedCount 2 force the flag even when o.dynamic is false.
            bool dynamic = o.dynamic || sealed < o.members.size();
            std::string key = o.className + '\0' + (dynamic ? 'd' : 's');
            // The separator keeps the names "ab", "c" apart from "a", "bc".
            for (std::size_t i = 0; i < sealed; ++i)
                key += '\0' + o.members[i].first;
            if (auto it = traits_.find(key); it != traits_.end()) {
                u29((it->second << 2) | 1);
            } else {
                traits_.emplace(key, static_cast<std::uint32_t>(traits_.size()));
                u29((static_cast<std::uint32_t>(sealed) << 4) | (dynamic ? 8u : 0u) | 3u);
                writeString(o.className);
                for (std::size_t i = 0; i < sealed; ++i)
                    writeString(o.members[i].first);
            }
            // Values follow in the order of the names in the traits, as the decoder pairs them by
            // position.
            for (std::size_t i = 0; i < sealed; ++i)
                write(o.members[i].second);
            if (dynamic) writeMembers(o.members, sealed);
            return;
        }
        case Kind::IntVector:
        case Kind::UintVector:
        case Kind::DoubleVector: {
            Kind k = value.kind();
            out_.u8(k == Kind::IntVector ? kVectorInt : k == Kind::UintVector ? kVectorUint : kVectorDouble);
            if (reference(value)) return;
            auto body = [&](const auto& v) {
                u29((static_cast<std::uint32_t>(v.items.size()) << 1) | 1);
                out_.u8(v.fixed ? 1 : 0);
                // One body serves three element types; the copy made by `auto` is what decltype
                // compares, so it must not become a reference.
                for (auto item : v.items) {
                    if constexpr (std::is_same_v<decltype(item), double>) {
                        out_.f64(item);
                    } else {
                        out_.u32(static_cast<std::uint32_t>(item));
                    }
                }
            };
            if (k == Kind::IntVector) body(*value.intVector());
            if (k == Kind::UintVector) body(*value.uintVector());
            if (k == Kind::DoubleVector) body(*value.doubleVector());
            return;
        }
        case Kind::ObjectVector: {
            const ObjectVector& v = *value.objectVector();
            out_.u8(kVectorObject);
            if (reference(value)) return;
            u29((static_cast<std::uint32_t>(v.items.size()) << 1) | 1);
            out_.u8(v.fixed ? 1 : 0);
            writeString(v.typeName);
            for (const auto& item : v.items)
                write(item);
            return;
        }
        case Kind::Dictionary: {
            const Dictionary& d = *value.dictionary();
            out_.u8(kDictionary);
            if (reference(value)) return;
            u29((static_cast<std::uint32_t>(d.entries.size()) << 1) | 1);
            out_.u8(d.weakKeys ? 1 : 0);
            for (const auto& [k, v] : d.entries) {
                // Key first, then value, as readDictionary takes them.
                write(k);
                write(v);
            }
            return;
        }
    }
}

}  // namespace engine::amf::detail
