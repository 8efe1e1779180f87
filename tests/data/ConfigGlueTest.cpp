/*
 * Checks that Config passes game events on to the play data, the HUD views, the screen and the
 * sound in a fixed order, and that it leaves out the steps whose target is not registered. The
 * fakes for those targets share one log by reference and add a line for the calls of interest, so
 * an expected result is simply a list of strings. Tests start from a fresh Config, register all,
 * some or none of the fakes, run operations and compare the log or a field. The figures in the log
 * come from the small play data fake, whose count and score the tests can set directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/Config.h"

namespace {

// One log of every call on the HUD, the screen, the sound and the play data, so that the tests see
// the order in which the glue reaches them.
struct Log {
    std::vector<std::string> calls;
    void add(const std::string& call) { calls.push_back(call); }
};

// Whole doubles print without a decimal point and others with at most six significant digits, so
// 42.0 gives "42" and 5.0 / 35 gives "0.142857". Expected strings must be written in this form or
// be built with num itself.
std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Only the two fire view calls reach the log. The other overrides leave no trace, so a log
// comparison would not notice if the glue made one of those calls.
struct FakeScreen : GameScreen {
    Log& log;
    explicit FakeScreen(Log& l) : log(l) {}
    void startFireView() override { log.add("screen.startFireView"); }
    void endFireView() override { log.add("screen.endFireView"); }

    // The cell operations of the board are not part of the glue.
    struct Still : SlotHolder, SlotBlockImage, BloomView {
        double x() const override { return 0; }
        double y() const override { return 0; }
        void setPosition(double, double) override {}
        void setSize(double, double) override {}
        void startView(double, double) override {}
        void attackTarget(const std::vector<std::pair<int, int>>&, int) override {}
    } still;
    // One object implements all three board interfaces, so getImage, getBlock and bloomManager can
    // return a reference to it whatever the index, valid as long as the screen lives.
    SlotHolder& getImage(int) override { return still; }
    SlotBlockImage& getBlock(int) override { return still; }
    void changeImage(int, int, const std::string&, bool) override {}
    void setGuges(int, double) override {}
    void changeConnectedView(int, int, const std::string&) override {}
    void changeUnConnectedView(int, int, const std::string&) override {}
    void changeLightBlock(int, int) override {}
    void changDarkBlock(int, int) override {}
    void changThunderBlock(int, int) override {}
    void viewEffect(int, double, double) override {}
    void viewItemEffect(int, double, double) override {}
    BloomView& bloomManager() override { return still; }
};

struct FakeScore : ScoreCounter {
    Log& log;
    explicit FakeScore(Log& l) : log(l) {}
    void update(double score) override { log.add("scoreView.update " + num(score)); }
};

struct FakeCombo : ComboGauge {
    Log& log;
    explicit FakeCombo(Log& l) : log(l) {}
    void updateScore(double level, double share, double count) override {
        log.add("comboView.updateScore " + num(level) + " " + num(share) + " " + num(count));
    }
    void startFireView(int level) override { log.add("comboView.startFireView " + num(level)); }
    void endFireView() override { log.add("comboView.endFireView"); }
};

struct FakeCount : ComboCountView {
    Log& log;
    explicit FakeCount(Log& l) : log(l) {}
    void startFireView() override { log.add("nowScoreView.startFireView"); }
    void endFireView() override { log.add("nowScoreView.endFireView"); }
    void viewNowScore(double count) override { log.add("nowScoreView.viewNowScore " + num(count)); }
};

struct FakeBoss : BossView {
    Log& log;
    explicit FakeBoss(Log& l) : log(l) {}
    void missed() override { log.add("clearWin.missed"); }
    void attacked() override { log.add("clearWin.attacked"); }
    void setGuges(double ratio) override { log.add("clearWin.setGuges " + num(ratio)); }
    void showIn() override { log.add("clearWin.showIn"); }
};

struct FakeSound : GameSound {
    Log& log;
    explicit FakeSound(Log& l) : log(l) {}
    void playSound(const std::string& name) override { log.add("snd.playSound " + name); }
    void playNextComboSnd(double count) override { log.add("snd.playNextComboSnd " + num(count)); }
    void pauseBg() override { log.add("snd.pauseBg"); }
    void playBg() override { log.add("snd.playBg"); }
    void setBg(double value) override { log.add("snd.setBg " + num(value)); }
    void setEffect(double value) override { log.add("snd.setEffect " + num(value)); }
};

// Just enough play data to show what the glue passes on: a combo of 35 per level, a score that
// grows by the points.
struct FakePlayData : PlayDataGlue {
    Log& log;
    double count = 0, score = 0;
    explicit FakePlayData(Log& l) : log(l) {}
    void addClearScore(double points) override {
        log.add("play.addClearScore " + num(points));
        // The factor keeps the score different from the points: 200 points give 300. The expected
        // "scoreView.update 300" therefore shows that the glue reads the score back after adding
        // and does not just hand the points on.
        score += points * 1.5;
    }
    double getScore() override { return score; }
    void addCombo() override {
        log.add("play.addCombo");
        ++count;
    }
    void clearCombo() override {
        log.add("play.clearCombo");
        count = 0;
    }
    // Nothing is stored here, since the getters below derive level, rate and share from count at
    // each call.
    void calcComboRate() override { log.add("play.calcComboRate"); }
    double getComboCount() const override { return count; }
    void setComboCount(double c) override {
        log.add("play.comboCount= " + num(c));
        count = c;
    }
    // The cast drops the fraction, so counts 0 to 34 are level 0 and 35 to 69 are level 1.
    double getComboScore() const override { return static_cast<int>(count / 35); }
    // Unlike the level, the rate has a floor of 1. After a reset the combo view is expected to get
    // 0, which shows that it is given the level and not the rate.
    double getComboRate() const override { return getComboScore() < 1 ? 1 : getComboScore(); }
    // The part of the current level already done. A count of 42 is level 1, which gives (42 - 35)
    // / 35 = 0.2.
    double getComboRateNext() const override { return (count - 35 * getComboScore()) / 35; }
};

class ConfigGlueTest : public ::testing::Test {
protected:
    void SetUp() override { Config::_destroy(); }
    // TearDown runs before the members of the fixture are destroyed, so the Config holding plain
    // pointers to the fakes is gone before they are.
    void TearDown() override { Config::_destroy(); }

    // Must be called again after a _destroy, because these pointers sit in the instance that was
    // thrown away. The screen is the exception: it goes into a static field.
    void registerAll() {
        Config& c = Config::_ins();
        c.registerGamePlayData(nullptr, &play);
        c.scoreView = &score;
        c.comboView = &combo;
        c.nowScoreView = &count;
        c.clearWin = &boss;
        c.snd = &sound;
        Config::gameTarget = &screen;
    }

    Log log;
    FakeScreen screen{log};
    FakeScore score{log};
    FakeCombo combo{log};
    FakeCount count{log};
    FakeBoss boss{log};
    FakeSound sound{log};
    FakePlayData play{log};
};

using Calls = std::vector<std::string>;

TEST_F(ConfigGlueTest, EachOperationCallsItsStepsInOrder) {
    struct Case {
        const char* name;
        std::function<void(Config&)> run;
        Calls calls;
    };
    // Expected calls for a combo count of 41 and a score of 0. In clearCombo the miss is shown
    // before the count is reset, and the gauge is updated after it, so it gets zeros. In
    // updateNowGameCombo the count drops from 41 to 0 because a fresh Config has an opening combo
    // of 0.
    const Case cases[] = {
        {"updateClearScore",
         [](Config& c) { c.updateClearScore(200); },
         {"play.addClearScore 200", "scoreView.update 300"}},
        {"addCombo",
         [](Config& c) { c.addCombo(); },
         {"play.addCombo", "comboView.updateScore 1 0.2 42", "snd.playNextComboSnd 42"}},
        {"clearCombo",
         [](Config& c) { c.clearCombo(); },
         {"clearWin.missed", "play.clearCombo", "comboView.updateScore 0 0 0", "snd.playSound snBad"}},
        {"updateNowGameCombo",
         [](Config& c) { c.updateNowGameCombo(); },
         {"play.comboCount= 0", "play.calcComboRate", "comboView.updateScore 0 0 0"}},
        {"startComboMode",
         [](Config& c) { c.startComboMode(3); },
         {"comboView.startFireView 3", "nowScoreView.startFireView", "screen.startFireView"}},
        {"endComboMode",
         [](Config& c) { c.endComboMode(); },
         {"comboView.endFireView", "nowScoreView.endFireView", "screen.endFireView"}},
        {"playSound", [](Config& c) { c.playSound("effect4"); }, {"snd.playSound effect4"}},
        {"pauseGame", [](Config& c) { c.pauseGame(); }, {"snd.pauseBg"}},
        {"resumeGame", [](Config& c) { c.resumeGame(); }, {"snd.playBg"}},
    };
    for (const Case& c : cases) {
        // A new Config for each case keeps state such as the combo mode flag from carrying over
        // into the next operation.
        Config::_destroy();
        registerAll();
        // One below 42, so that addCombo reaches level 1 with a share of exactly 7 / 35.
        play.count = 41;
        play.score = 0;
        // The log is emptied last, so that nothing from the setup can mix with the calls of the
        // operation.
        log.calls.clear();
        c.run(Config::_ins());
        EXPECT_EQ(log.calls, c.calls) << c.name;
    }
}

TEST_F(ConfigGlueTest, FireModeFlagFollowsStartAndEnd) {
    Config& c = Config::_ins();
    // A fresh Config already has the flag set, so ending comes first: it shows the flag being
    // cleared, and the start after it shows it being set again. No view is registered, so the flag
    // must change without them.
    c.endComboMode();
    EXPECT_FALSE(c.isComboMode);
    c.startComboMode(1);
    EXPECT_TRUE(c.isComboMode);
}

TEST_F(ConfigGlueTest, StartFireNumSetsTheOpeningCombo) {
    registerAll();
    Config& c = Config::_ins();
    c.startFireNum = 40;
    c.updateNowGameCombo();
    // A count of 40 is level 1 with 5 of 35 done. Building the share with num rounds both sides
    // alike. Only the last call is compared, as the gauge update comes after the count is set and
    // the rate calculated.
    EXPECT_EQ(log.calls.back(), "comboView.updateScore 1 " + num(5.0 / 35) + " 40");
    EXPECT_EQ(c.getComboRate(), 1);
}

TEST_F(ConfigGlueTest, StepsOfUnregisteredPiecesAreSkipped) {
    Config& c = Config::_ins();
    // Nothing registered: nothing to call and nothing breaks.
    c.updateClearScore(10);
    c.addCombo();
    c.clearCombo();
    c.updateNowGameCombo();
    c.startComboMode(2);
    c.endComboMode();
    c.pauseGame();
    c.resumeGame();
    // Without play data there is no count to derive a rate from, and the result falls back to 1.
    EXPECT_EQ(c.getComboRate(), 1);
    EXPECT_TRUE(log.calls.empty());

    // Play data and sound only: the HUD steps are left out, the rest keeps its order.
    c.registerGamePlayData(nullptr, &play);
    c.snd = &sound;
    // Clearing first puts the count at 0, so the addCombo that follows passes 1 to the combo
    // sound.
    c.clearCombo();
    c.addCombo();
    c.updateClearScore(10);
    EXPECT_EQ(log.calls, (Calls{"play.clearCombo", "snd.playSound snBad", "play.addCombo",
                                "snd.playNextComboSnd 1", "play.addClearScore 10"}));
}

TEST_F(ConfigGlueTest, ResumeWithoutSoundManagerDoesNothing) {
    Config& c = Config::_ins();
    c.resumeGame();
    // The resume made before this point must not be remembered: the log has to begin with the
    // pause.
    c.snd = &sound;
    c.pauseGame();
    c.resumeGame();
    EXPECT_EQ(log.calls, (Calls{"snd.pauseBg", "snd.playBg"}));
}

}  // namespace
