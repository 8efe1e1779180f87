#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/display/TouchRouter.h"
#include "tests/data/LoadedAssets.h"

namespace pagetest {

// Loads the assets once for all cases of a suite; each case starts on an empty stage, past the time in
// which a tap of the case before could still hold back a repeat.
template <int StageHeight = 800>
class SharedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loaded_ = std::make_unique<assettest::LoadedAssets>(StageHeight); }
    static void TearDownTestSuite() { loaded_.reset(); }
    void TearDown() override {
        h().stage().removeChildren();
        h().advance(engine::TouchRouter::kRepeatMs + 1);
    }

    static engine::Harness& h() { return loaded_->h(); }
    static GameAsset& assets() { return loaded_->assets(); }

private:
    inline static std::unique_ptr<assettest::LoadedAssets> loaded_;
};

}  // namespace pagetest
