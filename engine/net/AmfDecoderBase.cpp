/*
 * Keeps the table of decoded objects that references point back at, and reports every failure
 * through the shared reader. A slot runs from reserveObject, before the members are read, to
 * completeObject, after them; objectAt refuses it in between, which stops cycles.
 */
#include <cstdio>

#include "engine/net/AmfCodec.h"

namespace engine::amf::detail {

std::string hexByte(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

bool DecoderBase::overBudget() {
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

std::size_t DecoderBase::reserveObject() {
    if (objects_.size() >= limits_.maxReferences) {
        in_.fail("too many objects (limit " + std::to_string(limits_.maxReferences) + ")");
    }
    // The slot is added even after the failure above, so the returned index is valid for the
    // caller.
    objects_.emplace_back();
    return objects_.size() - 1;
}

void DecoderBase::completeObject(std::size_t slot, const Budget& before, const Value& value) {
    if (!in_.ok()) return;
    objects_[slot].value = value;
    // The cost includes everything nested inside: an object of 10 values referenced 3 times adds
    // 30 more to the budget, so small input cannot expand without limit.
    objects_[slot].cost = budget_.since(before);
    objects_[slot].complete = true;
}

Value DecoderBase::objectAt(std::uint32_t index) {
    if (index >= objects_.size()) {
        in_.fail("object reference " + std::to_string(index) + " ahead of its object (table holds " +
                 std::to_string(objects_.size()) + ")");
    } else if (!objects_[index].complete) {
        in_.fail("object reference " + std::to_string(index) + " to an object still being decoded (a cycle)");
    } else if (charge(objects_[index].cost.nodes, objects_[index].cost.textBytes)) {
        return objects_[index].value;
    }
    return {};
}

}  // namespace engine::amf::detail
