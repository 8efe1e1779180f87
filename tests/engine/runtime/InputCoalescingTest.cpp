/*
 * Feeds hand-built event batches to coalesceInput and checks what is left of them. Moves of one
 * pointer shrink to the last position, presses and releases are kept in order, and resizes shrink
 * to the last size. Pointer results are compared through a helper that first filters out other
 * kinds of event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/InputEvent.h"

namespace engine {
namespace {

PointerInput ptr(std::int64_t id, PointerPhase phase, double x) {
    return {id, phase, x, 0};
}

std::vector<PointerInput> pointers(const std::vector<InputEvent>& events) {
    std::vector<PointerInput> out;
    for (const auto& e : events) {
        if (auto* p = std::get_if<PointerInput>(&e)) out.push_back(*p);
    }
    return out;
}

// The size check must come first: ASSERT_EQ leaves this helper on a mismatch, so the loop never
// indexes past the shorter list. y is not compared.
void expectPointers(const std::vector<InputEvent>& events, const std::vector<PointerInput>& expected) {
    const auto got = pointers(events);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, expected[i].id) << i;
        EXPECT_EQ(got[i].phase, expected[i].phase) << i;
        EXPECT_EQ(got[i].x, expected[i].x) << i;
    }
}

constexpr auto B = PointerPhase::Began;
constexpr auto M = PointerPhase::Moved;
constexpr auto E = PointerPhase::Ended;

TEST(InputCoalescing, FiveMotionsGiveOneMoveAtTheLastPosition) {
    std::vector<InputEvent> in;
    for (int i = 1; i <= 5; ++i)
        in.emplace_back(ptr(1, M, i * 10));
    expectPointers(coalesceInput(in), {ptr(1, M, 50)});
}

TEST(InputCoalescing, BeganMovedEndedKeepTheirOrder) {
    std::vector<InputEvent> in{ptr(1, B, 0), ptr(1, M, 5), ptr(1, M, 9), ptr(1, E, 10)};
    expectPointers(coalesceInput(in), {ptr(1, B, 0), ptr(1, M, 9), ptr(1, E, 10)});

    // A began or ended without motion gets no moved; each pointer is coalesced on its own.
    std::vector<InputEvent> two{ptr(1, B, 0), ptr(2, M, 1), ptr(1, E, 3), ptr(2, M, 2), ptr(2, E, 4)};
    // Pointer 2 moves to 1 and then to 2, with pointer 1's release in between; the merged move
    // stands after that release.
    expectPointers(coalesceInput(two), {ptr(1, B, 0), ptr(1, E, 3), ptr(2, M, 2), ptr(2, E, 4)});
}

TEST(InputCoalescing, ResizesBecomeOneWithTheLastSize) {
    std::vector<InputEvent> in{ResizeInput{100, 200}, KeyInput{27, true}, ResizeInput{300, 400}};
    const auto out = coalesceInput(in);
    ASSERT_EQ(out.size(), 2u);
    // The merged resize takes the place of the later one, so the key now comes first.
    EXPECT_TRUE(std::holds_alternative<KeyInput>(out[0]));
    ASSERT_TRUE(std::holds_alternative<ResizeInput>(out[1]));
    EXPECT_EQ(std::get<ResizeInput>(out[1]).width, 300);
}

}  // namespace
}  // namespace engine
