#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::amf {

class Value;

struct Undefined {
    bool operator==(const Undefined&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};

// Milliseconds since the Unix epoch, UTC.
struct Date {
    double ms = 0;
    bool operator==(const Date&) const = default;
};

// `e4x` marks the newer XML type of AMF3; otherwise it is the legacy XML document of both encodings.
struct Xml {
    std::string text;
    bool e4x = false;
    bool operator==(const Xml&) const = default;
};

using ByteArray = std::vector<std::byte>;
using Member = std::pair<std::string, Value>;

struct List {
    std::vector<Value> items;
    bool operator==(const List&) const;
};

// Names mapped to values in the order they came. `Array` remembers that the peer sent an associative
// array (AMF0 ECMA array, AMF3 array with named entries) rather than an anonymous object.
struct Record {
    enum class Form { Object, Array };
    std::vector<Member> entries;
    Form form = Form::Object;

    const Value* find(std::string_view key) const;
    // Replaces the value of an existing key, or appends the key.
    void set(std::string key, Value value);
    bool operator==(const Record&) const;
};

// An object with a class name. The first `sealedCount` members are the sealed members of its traits;
// the rest are dynamic members (only when `dynamic`).
struct TypedObject {
    std::string className;
    std::vector<Member> members;
    std::size_t sealedCount = 0;
    bool dynamic = false;

    const Value* find(std::string_view key) const;
    bool operator==(const TypedObject&) const;
};

template <class T>
struct Vector {
    std::vector<T> items;
    bool fixed = false;
    bool operator==(const Vector&) const = default;
};
using IntVector = Vector<std::int32_t>;
using UintVector = Vector<std::uint32_t>;
using DoubleVector = Vector<double>;

struct ObjectVector {
    std::string typeName;
    std::vector<Value> items;
    bool fixed = false;
    bool operator==(const ObjectVector&) const;
};

struct Dictionary {
    std::vector<std::pair<Value, Value>> entries;
    bool weakKeys = false;
    bool operator==(const Dictionary&) const;
};

enum class Kind {
    Undefined,
    Null,
    Boolean,
    Integer,
    Number,
    Text,
    Date,
    Xml,
    ByteArray,
    List,
    Record,
    Object,
    IntVector,
    UintVector,
    DoubleVector,
    ObjectVector,
    Dictionary,
};

const char* kindName(Kind kind);

// One AMF value. Compound payloads are immutable and shared, so copying a value is cheap and a value
// that the peer sent by reference shares its payload instead of being copied.
class Value {
public:
    Value() = default;  // undefined
    Value(Undefined) {}
    Value(Null) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(std::int32_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::in_place_type<std::string>, s) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Date d) : v_(d) {}
    Value(Xml x) : v_(std::make_shared<const Xml>(std::move(x))) {}
    Value(ByteArray b) : v_(std::make_shared<const ByteArray>(std::move(b))) {}
    Value(List l) : v_(std::make_shared<const List>(std::move(l))) {}
    Value(std::vector<Value> items) : Value(List{std::move(items)}) {}
    Value(Record r) : v_(std::make_shared<const Record>(std::move(r))) {}
    Value(TypedObject o) : v_(std::make_shared<const TypedObject>(std::move(o))) {}
    Value(IntVector v) : v_(std::make_shared<const IntVector>(std::move(v))) {}
    Value(UintVector v) : v_(std::make_shared<const UintVector>(std::move(v))) {}
    Value(DoubleVector v) : v_(std::make_shared<const DoubleVector>(std::move(v))) {}
    Value(ObjectVector v) : v_(std::make_shared<const ObjectVector>(std::move(v))) {}
    Value(Dictionary d) : v_(std::make_shared<const Dictionary>(std::move(d))) {}

    static Value null() { return Value(Null{}); }
    static Value list(std::initializer_list<Value> items) { return Value(List{std::vector<Value>(items)}); }
    static Value record(std::initializer_list<Member> entries) {
        return Value(Record{std::vector<Member>(entries)});
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed access: nullptr or nullopt when the value is of another kind.
    std::optional<bool> boolean() const;
    std::optional<std::int32_t> integer() const;
    // A Number or an Integer as a double.
    std::optional<double> number() const;
    const std::string* text() const;
    std::optional<Date> date() const;
    const Xml* xml() const;
    const ByteArray* byteArray() const;
    const List* list() const;
    const Record* record() const;
    const TypedObject* object() const;
    const IntVector* intVector() const;
    const UintVector* uintVector() const;
    const DoubleVector* doubleVector() const;
    const ObjectVector* objectVector() const;
    const Dictionary* dictionary() const;

    // A member of a record or of a typed object; nullptr when absent or not keyed.
    const Value* get(std::string_view key) const;

    // Identity of a shared compound payload (nullptr for scalars); encoders use it to emit references.
    const void* payloadId() const;

    bool operator==(const Value& other) const;

private:
    template <class T>
    using Ptr = std::shared_ptr<const T>;
    std::variant<Undefined, Null, bool, std::int32_t, double, std::string, Date, Ptr<Xml>, Ptr<ByteArray>,
                 Ptr<List>, Ptr<Record>, Ptr<TypedObject>, Ptr<IntVector>, Ptr<UintVector>, Ptr<DoubleVector>,
                 Ptr<ObjectVector>, Ptr<Dictionary>>
        v_;
};

// A readable one-line rendering for logs and test failures.
std::string describe(const Value& value);

}  // namespace engine::amf
