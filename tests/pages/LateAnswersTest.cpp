#include "utils/LateAnswers.h"

#include <gtest/gtest.h>

#include "engine/display/Container.h"

namespace {

// A display object: its enable_shared_from_this is the base's.
class Panel : public engine::Container {
public:
    int hits = 0;
};

// A class shared from itself.
class Form : public std::enable_shared_from_this<Form> {};

}  // namespace

TEST(LateAnswers, WeakSelfIsTypedAndEndsWithTheObject) {
    auto panel = std::make_shared<Panel>();
    std::weak_ptr<Panel> self = weakSelf(panel.get());
    ASSERT_EQ(self.lock(), panel);
    self.lock()->hits++;
    EXPECT_EQ(panel->hits, 1);

    auto form = std::make_shared<Form>();
    std::weak_ptr<Form> formSelf = weakSelf(form.get());
    EXPECT_EQ(formSelf.lock(), form);

    panel.reset();
    form.reset();
    EXPECT_TRUE(self.expired());
    EXPECT_TRUE(formSelf.expired());
}

TEST(LateAnswers, WeakSelfIsEmptyWhenNothingSharesTheObject) {
    Panel onStack;
    EXPECT_TRUE(weakSelf(&onStack).expired());
}

TEST(LateAnswers, ARunEndsAtNextAndWithItsGuard) {
    RunGuard::Run never;
    EXPECT_FALSE(never.current());

    auto guard = std::make_unique<RunGuard>();
    const RunGuard::Run first = guard->run();
    EXPECT_TRUE(first.current());
    EXPECT_TRUE(guard->run().current());

    guard->next();
    const RunGuard::Run second = guard->run();
    EXPECT_FALSE(first.current());
    EXPECT_TRUE(second.current());
    // The owner handed to calls that hold it weakly is the current run.
    EXPECT_FALSE(guard->owner().expired());

    std::weak_ptr<const void> owner = guard->owner();
    guard.reset();
    EXPECT_FALSE(second.current());
    EXPECT_TRUE(owner.expired());
}
