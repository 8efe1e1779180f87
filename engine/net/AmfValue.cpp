/*
 * Gives a decoded value its typed accessors, its equality and a readable text form. Scalars and
 * text sit directly in the variant, while the larger kinds sit behind shared pointers to const
 * payloads, so the accessors hand out borrowed pointers. Equality and the text form both walk the
 * tree recursively, going back through Value for nested values.
 */
#include "engine/net/AmfValue.h"

#include <cstdio>

namespace engine::amf {

namespace {

// Gives null when the variant holds another kind, so callers can test for a kind and fetch it in
// one step. The pointer is borrowed and stays valid while some Value still shares the payload.
template <class T, class V>
const T* ptrOf(const V& v) {
    if (auto p = std::get_if<std::shared_ptr<const T>>(&v)) return p->get();
    return nullptr;
}

// A linear search in stored order; when a key occurs twice, the first entry wins.
const Value* findMember(const std::vector<Member>& members, std::string_view key) {
    for (const auto& [name, value] : members) {
        if (name == key) return &value;
    }
    return nullptr;
}

}  // namespace

bool List::operator==(const List& o) const {
    return items == o.items;
}

const Value* Record::find(std::string_view key) const {
    return findMember(entries, key);
}

// Replacing a value keeps the entry's position, and a new key goes to the end, so the order of
// members is the order of first insertion. With duplicate keys the first one is changed, the same
// one find returns.
void Record::set(std::string key, Value value) {
    for (auto& [name, v] : entries) {
        if (name == key) {
            v = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::move(key), std::move(value));
}

// Order counts: a record with a then b differs from one with b then a, even when the values match.
bool Record::operator==(const Record& o) const {
    return form == o.form && entries == o.entries;
}

const Value* TypedObject::find(std::string_view key) const {
    return findMember(members, key);
}

bool TypedObject::operator==(const TypedObject& o) const {
    return className == o.className && sealedCount == o.sealedCount && dynamic == o.dynamic &&
           members == o.members;
}

bool ObjectVector::operator==(const ObjectVector& o) const {
    return typeName == o.typeName && fixed == o.fixed && items == o.items;
}

bool Dictionary::operator==(const Dictionary& o) const {
    return weakKeys == o.weakKeys && entries == o.entries;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return "boolean";
        case Kind::Integer:
            return "integer";
        case Kind::Number:
            return "number";
        case Kind::Text:
            return "text";
        case Kind::Date:
            return "date";
        case Kind::Xml:
            return "xml";
        case Kind::ByteArray:
            return "byte array";
        case Kind::List:
            return "list";
        case Kind::Record:
            return "record";
        case Kind::Object:
            return "typed object";
        case Kind::IntVector:
            return "int vector";
        case Kind::UintVector:
            return "uint vector";
        case Kind::DoubleVector:
            return "double vector";
        case Kind::ObjectVector:
            return "object vector";
        case Kind::Dictionary:
            return "dictionary";
    }
    // Reached when the number matches no enumerator. The switch has no default, which lets the
    // compiler warn about a kind added without a name.
    return "?";
}

std::optional<bool> Value::boolean() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return std::nullopt;
}

// A double is not converted, even a whole one: a value stored as 3.0 gives nothing here but 3 from
// number().
std::optional<std::int32_t> Value::integer() const {
    if (auto p = std::get_if<std::int32_t>(&v_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::number() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    // Every 32-bit integer fits a double exactly, so the widening loses nothing.
    if (auto p = std::get_if<std::int32_t>(&v_)) return static_cast<double>(*p);
    return std::nullopt;
}

// Points into this Value itself, not into a shared payload, so it dangles once the Value is
// destroyed or holds another kind.
const std::string* Value::text() const {
    return std::get_if<std::string>(&v_);
}

std::optional<Date> Value::date() const {
    if (auto p = std::get_if<Date>(&v_)) return *p;
    return std::nullopt;
}

const Xml* Value::xml() const {
    return ptrOf<Xml>(v_);
}
const ByteArray* Value::byteArray() const {
    return ptrOf<ByteArray>(v_);
}
const List* Value::list() const {
    return ptrOf<List>(v_);
}
const Record* Value::record() const {
    return ptrOf<Record>(v_);
}
const TypedObject* Value::object() const {
    return ptrOf<TypedObject>(v_);
}
const IntVector* Value::intVector() const {
    return ptrOf<IntVector>(v_);
}
const UintVector* Value::uintVector() const {
    return ptrOf<UintVector>(v_);
}
const DoubleVector* Value::doubleVector() const {
    return ptrOf<DoubleVector>(v_);
}
const ObjectVector* Value::objectVector() const {
    return ptrOf<ObjectVector>(v_);
}
const Dictionary* Value::dictionary() const {
    return ptrOf<Dictionary>(v_);
}

// Null means either that the key is absent or that the value is neither a record nor a typed
// object.
const Value* Value::get(std::string_view key) const {
    if (auto r = record()) return r->find(key);
    if (auto o = object()) return o->find(key);
    return nullptr;
}

// Copies of a Value that share a payload give the same address, while equal payloads built
// separately give different ones. The address identifies a payload as long as that payload lives;
// afterwards it may be used again.
const void* Value::payloadId() const {
    return std::visit(
        [](const auto& x) -> const void* {
            using T = std::decay_t<decltype(x)>;
            // Shared pointers are told apart by having get(); kinds stored in place have no
            // identity and give null.
            if constexpr (requires { x.get(); }) {
                return x.get();
            } else {
                (void)sizeof(T);
                return nullptr;
            }
        },
        v_);
}

bool Value::operator==(const Value& other) const {
    // Different kinds are unequal even when the numbers agree, so integer 1 differs from double
    // 1.0. The check also makes the std::get below safe from throwing.
    if (v_.index() != other.v_.index()) return false;
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            const auto& b = std::get<T>(other.v_);
            if constexpr (requires { a.get(); }) {
                // A shared payload is equal without walking it. This also means a list holding NaN
                // equals a copy that shares it, though not a separately built list with the same
                // items.
                return a == b || *a == *b;
            } else {
                return a == b;
            }
        },
        v_);
}

namespace {

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // A newline becomes \x0a. The cast to unsigned char in the test matters where char is
            // signed: bytes from 0x80 up would be negative and pass as control characters,
            // breaking UTF-8 text.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double d) {
    char buf[32];
    // 17 significant digits are enough to read back the same double, so 0.1 shows as
    // 0.10000000000000001. The longest result, such as -1.7976931348623157e+308, takes 24
    // characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    out += buf;
}

// Declared ahead because the helpers below and this function call each other.
void describeInto(std::string& out, const Value& v);

void describeMembers(std::string& out, const std::vector<Member>& members) {
    out += '{';
    bool first = true;
    for (const auto& [k, val] : members) {
        if (!first) out += ", ";
        first = false;
        appendQuoted(out, k);
        out += ": ";
        describeInto(out, val);
    }
    out += '}';
}

template <class Items>
void describeItems(std::string& out, const Items& items) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        // Chosen at compile time, so one template serves lists of values and vectors of plain
        // numbers. Whole numbers of up to 17 digits print without a point or exponent, so 32-bit
        // items look like integers.
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, Value>) {
            describeInto(out, item);
        } else {
            appendNumber(out, static_cast<double>(item));
        }
    }
    out += ']';
}

// Each case dereferences its accessor without a test, which relies on kind() matching the
// alternative held. A payload shared by several values is written out in full at each place it
// appears.
void describeInto(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
            out += "undefined";
            return;
        case Kind::Null:
            out += "null";
            return;
        case Kind::Boolean:
            out += *v.boolean() ? "true" : "false";
            return;
        case Kind::Integer:
            out += std::to_string(*v.integer());
            return;
        case Kind::Number:
            appendNumber(out, *v.number());
            return;
        case Kind::Text:
            appendQuoted(out, *v.text());
            return;
        case Kind::Date:
            out += "Date(";
            appendNumber(out, v.date()->ms);
            out += ')';
            return;
        case Kind::Xml:
            out += v.xml()->e4x ? "XML(" : "XMLDocument(";
            appendQuoted(out, v.xml()->text);
            out += ')';
            return;
        case Kind::ByteArray:
            // Shows the length alone, which keeps binary data out of the text.
            out += "ByteArray(" + std::to_string(v.byteArray()->size()) + " bytes)";
            return;
        case Kind::List:
            describeItems(out, v.list()->items);
            return;
        case Kind::Record:
            describeMembers(out, v.record()->entries);
            return;
        case Kind::Object:
            out += v.object()->className.empty() ? std::string("<anonymous>") : v.object()->className;
            describeMembers(out, v.object()->members);
            return;
        case Kind::IntVector:
            out += "Vector<int>";
            describeItems(out, v.intVector()->items);
            return;
        case Kind::UintVector:
            out += "Vector<uint>";
            describeItems(out, v.uintVector()->items);
            return;
        case Kind::DoubleVector:
            out += "Vector<Number>";
            describeItems(out, v.doubleVector()->items);
            return;
        case Kind::ObjectVector:
            out += "Vector<" + v.objectVector()->typeName + ">";
            describeItems(out, v.objectVector()->items);
            return;
        case Kind::Dictionary: {
            out += "Dictionary{";
            bool first = true;
            for (const auto& [k, val] : v.dictionary()->entries) {
                if (!first) out += ", ";
                first = false;
                // Keys here are values of any kind, so they go through the full description
                // instead of being quoted as member names.
                describeInto(out, k);
                out += " => ";
                describeInto(out, val);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string describe(const Value& value) {
    std::string out;
    describeInto(out, value);
    return out;
}

}  // namespace engine::amf
