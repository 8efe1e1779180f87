#include "SimWorld.h"

#include <bit>

#include "DataDB/DBManager.h"
#include "SimNumber.h"
#include "board/controller/GameLoopManager.h"
#include "utils/Random.h"

// Keeps the look of each slot as state without logging it, and logs effects as events. A change of
// picture alone therefore leaves the log hash as it was; tests of it have to read drawn. Slots
// outside 0 to 79 throw through at().
struct SimWorld::Screen : GameScreen, BloomView {
    explicit Screen(SimWorld& w) : w(w) {}
    SimWorld& w;

    void startFireView() override { w.log("screen.startFireView"); }
    void endFireView() override { w.log("screen.endFireView"); }
    SlotHolder& getImage(int slot) override { return w.holders.at(static_cast<size_t>(slot)); }
    SlotBlockImage& getBlock(int slot) override { return w.images.at(static_cast<size_t>(slot)); }
    void changeImage(int slot, int frame, const std::string& kind, bool visible) override {
        Drawn& d = w.drawn.at(static_cast<size_t>(slot));
        d.frame = frame;
        d.kind = kind;
        d.visible = visible;
        // A new picture drops any dark, light or thunder look, so a look has to be set after the
        // image.
        d.look = "normal";
        double size = kind == "block" && frame == 11 ? 62 : 60;
        // Plain indexing is enough here, as at() above has already checked the slot against an
        // array of the same length.
        w.images[static_cast<size_t>(slot)].setSize(size, size);
    }
    void setGuges(int slot, double ratio) override { w.drawn.at(static_cast<size_t>(slot)).gauge = ratio; }
    void changeConnectedView(int slot, int, const std::string&) override { look(slot, "normal"); }
    void changeUnConnectedView(int slot, int, const std::string&) override { look(slot, "dark"); }
    void changeLightBlock(int slot, int frame) override {
        // Other frames keep the look the slot had: frame 11 on a dark slot leaves it dark.
        if (frame >= 1 && frame <= 5) look(slot, "light");
    }
    void changDarkBlock(int slot, int frame) override {
        if (frame >= 1 && frame <= 5) look(slot, "dark");
    }
    void changThunderBlock(int slot, int frame) override {
        if (frame >= 1 && frame <= 5) look(slot, "thunder");
    }
    void look(int slot, const char* l) { w.drawn.at(static_cast<size_t>(slot)).look = l; }
    void viewEffect(int slot, double x, double y) override { w.log("pop ", slot, " ", x, ",", y); }
    void viewItemEffect(int kind, double x, double y) override { w.log("itemEffect ", kind, " ", x, ",", y); }
    BloomView& bloomManager() override { return *this; }
    void startView(double tx, double ty) override { w.log("bloom.startView ", tx, ",", ty); }
    void attackTarget(const std::vector<std::pair<int, int>>& hits, int n) override {
        // An attack without hits leaves no event, so it cannot alter the hash.
        if (!hits.empty()) w.log("bloom.attackTarget ", hits.size(), " ", n);
    }
};

// One object answers for all the HUD pieces. Most calls become events, but the fire bar, wave
// change, boss time and coin calls go on to the play models, so this recorder is also part of how
// the game runs.
struct SimWorld::Hud : ScoreCounter,
                       ComboGauge,
                       BossView,
                       TimeView,
                       ItemGauges,
                       CoinCounter,
                       ShieldRow,
                       GameSound {
    explicit Hud(SimWorld& w) : w(w) {}
    SimWorld& w;

    void update(double score) override { w.log("score ", score); }
    void updateScore(double level, double share, double count) override {
        w.log("combo ", level, " ", share, " ", count);
        w.fire->giveBack();
    }
    void startFireView(int level) override { w.fire->start(level); }
    void endFireView() override { w.fire->end(); }
    void missed() override {
        // Neither a miss nor an attack is recorded while a wave change is running.
        if (!w.wave->running()) w.log("boss.missed");
    }
    void attacked() override {
        if (!w.wave->running()) w.log("boss.attacked");
    }
    void setGuges(double ratio) override { w.log("boss.gauge ", ratio); }
    void showIn() override {
        w.log("boss.showIn ", w.play().clearLineNum);
        // From here WaveChange takes over and comes back through the hooks set in the constructor,
        // which hold the clock, move the blocks down and release the clock.
        w.wave->showIn();
    }
    void addClearBossTime() override {
        w.clock->addClearBossTime(static_cast<int>(DBManager::_ins().getNumberField("lvtime")));
    }
    // Builds a single event from many parts. The map iterates in key order, so equal gauges give
    // equal text and hash; an empty map still logs "gauges".
    void updateView(const std::map<std::string, double>& fill) override {
        w.logPart("gauges");
        for (const auto& [l, v] : fill) {
            w.logPart(" ");
            w.logPart(l);
            w.logPart("=");
            w.logPart(v);
        }
        w.endEvent();
    }
    void updateOnView(const std::string& letter) override { w.log("gaugeFull ", letter); }
    void updateCoin(double c) override { w.log("coin ", c); }
    // The position is dropped; value and delay are what the coin flight needs.
    void viewCoin(double, double, double value, double delay) override { w.coins->viewCoin(value, delay); }
    void viewBossCoin(double, double) override {
        w.coins->viewBossCoin(static_cast<int>(w.play().clearCount), static_cast<int>(w.play().clearLineNum));
    }
    void playSound(const std::string& name) override { w.log("sound ", name); }
    void playNextComboSnd(double count) override { w.log("comboSound ", count); }
    // Background music and volume calls leave no trace in the log.
    void pauseBg() override {}
    void playBg() override {}
    void setBg(double) override {}
    void setEffect(double) override {}
    void updateItem() override { w.log("shields ", w.config().defenceNum, "/", w.config().defenceBoomNum); }
};

// Apart from the HUD recorder, whose pieces have operations of these names.
struct SimWorld::Points : FloatingPoints {
    explicit Points(SimWorld& w) : w(w) {}
    SimWorld& w;
    void viewNowScore(double d) override {
        w.pointsShown.push_back(d);
        w.log("points ", d);
    }
};

struct SimWorld::Count : ComboCountView {
    explicit Count(SimWorld& w) : w(w) {}
    SimWorld& w;
    void startFireView() override { w.log("comboCount.hide"); }
    void endFireView() override { w.log("comboCount.show"); }
    void viewNowScore(double count) override { w.log("comboCount ", count); }
};

SimWorld::SimWorld(std::uint64_t rulesSeed, std::uint64_t cosmeticSeed)
    : screen_(std::make_unique<Screen>(*this)),
      hud_(std::make_unique<Hud>(*this)),
      points_(std::make_unique<Points>(*this)),
      count_(std::make_unique<Count>(*this)) {
    Config::_destroy();
    DBManager::destroy();
    GameLoopManager::destroy();
    BoardManager::destroy();
    Random::rules().reseed(rulesSeed);
    Random::cosmetic().reseed(cosmeticSeed);
    DBManager::_ins().setFieldReader([this](const std::string& key) {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    });

    clock = std::make_unique<GameClock>(time);
    clock->onTimeOver = [this] {
        ++timeOvers;
        log("timeOver");
        if (Config::_ins().clearWin) Config::_ins().clearWin->missed();
    };
    fire = std::make_unique<FireTimer>();
    fire->gamming = [] { return Config::GAMMING; };
    fire->onRunOut = [] { Config::_ins().endComboMode(); };
    wave = std::make_unique<WaveChange>(time, WaveChange::Hooks{[this] { clock->waitStart(); },
                                                                [this] {
                                                                    ++shifts;
                                                                    view().moveDownBlocks();
                                                                },
                                                                [this] { log("sound effect4"); },
                                                                [this] {
                                                                    log("boss.gauge 1");
                                                                    view().waveChangeEnded();
                                                                    clock->waitEnd();
                                                                }});
    coins = std::make_unique<CoinFlights>(time, [this](double v) { play().addCoin(v); });

    Config& cfg = Config::_ins();
    Config::gameTarget = screen_.get();
    cfg.scoreView = hud_.get();
    cfg.comboView = hud_.get();
    cfg.nowScoreView = count_.get();
    cfg.clearWin = hud_.get();
    cfg.timeViewRef = hud_.get();
    cfg.magicViewRef = hud_.get();
    cfg.coinView = hud_.get();
    cfg.shieldWin = hud_.get();
    cfg.snd = hud_.get();
    cfg.nowScore = points_.get();

    play_ = std::make_unique<GamePlayData>();
    cfg.registerGamePlayData(play_.get(), play_.get());
    GameLoopManager::_ins().init();
    BoardManager::_ins().init();
}

// Takes things down explicitly, since callbacks tie the parts together: the board goes before the
// models its views call, and the singletons go while the recorders they point to still exist.
SimWorld::~SimWorld() {
    BoardManager::destroy();
    coins.reset();
    wave.reset();
    fire.reset();
    clock.reset();
    GameLoopManager::destroy();
    Config::_destroy();
    DBManager::destroy();
}

// Can be called again on the same world. The frame number, the event log, timeOvers and shifts
// carry on from the previous game; pointsShown starts afresh.
void SimWorld::newGame(int pet, bool startClock) {
    Config& cfg = Config::_ins();
    wave->cancel();
    // Settles coins still in flight before startInit() prepares the play data, so that they cannot
    // land in the new game.
    coins->flush();
    fire->end();
    cfg.monsterIndex = pet;
    DBManager::_ins().monsterDB->updateMonsters();
    play().startInit();
    pointsShown.clear();
    cfg.isComboMode = false;
    cfg.updateNowGameCombo();
    view().createBoardAllView();
    if (cfg.easeViewMode) view().easeViewStart();
    GameLoopManager::_ins().playGame();
    // Puts the time at the current frame before the timer starts from it; frame 7 is 116 ms.
    time.setNow(frameMs(frame_));
    if (startClock) clock->startTimer(cfg.startAddTime);
}

void SimWorld::setBoard(const std::vector<std::vector<std::string>>& rows) {
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::string c = rows.at(static_cast<size_t>(y)).at(static_cast<size_t>(x));
            // Short codes become the board's own: "iA" turns into "itemA" and "m12" into
            // "em_12_1". The length test keeps a full "itemA" unchanged.
            if (c.size() == 2 && c[0] == 'i') c = "item" + c.substr(1);
            if (c[0] == 'm') c = "em_" + c.substr(1) + "_1";
            board().setBlockData(x, y, c);
        }
    }
    // A second pass, after all the data is in place, brings the block images into line with it.
    for (int i = 0; i < 80; ++i) {
        BlockImage& s = view().blockViewData.getBlock(i);
        // Movement is stopped first, so that nothing left over carries the block away from its new
        // cell.
        s.stopMove();
        int x = i % 8, y = i / 8;
        s.setPos(x, y);
        // Cells are 59 apart: column 3, row 2 lies at 177, 118.
        s.position = {59.0 * x, 59.0 * y, x, y};
        std::string c = board().getBlockData(x, y);
        // A "Z" slot gets its type and is cleared instead of being given a view.
        if (c == "Z") {
            s.setType("Z");
            s.clear(false);
        } else {
            s.setView(c);
        }
    }
}

void SimWorld::runFrame() {
    ++frame_;
    // Time is worked out from the frame number, so rounding does not add up: frames 1, 2 and 3 are
    // at 16, 33 and 50 ms.
    time.setNow(frameMs(frame_));
    GameLoopManager::_ins().frame();
    time.advanceTo(frameMs(frame_));
}

void SimWorld::tap(int x, int y) {
    // Without a handler in boardCheck the tap is ignored.
    if (Config::boardCheck) Config::boardCheck(x, y);
}

void SimWorld::endGame() {
    clock->stopTimer();
    GameLoopManager::_ins().stopPlay();
    coins->flush();
}

namespace {
// Xor before multiply makes the result depend on the order of the bytes; the unsigned product
// wraps by design.
void mixByte(std::uint64_t& h, unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
}
}  // namespace

void SimWorld::logPart(std::string_view text) {
    for (char c : text)
        mixByte(logHash_, static_cast<unsigned char>(c));
    if (keepEvents) event_ += text;
}

void SimWorld::logPart(double number) {
    // Hashing the bits tells apart what may print alike, and 0.0 from -0.0. Whole numbers take the
    // text overload, so 1 and 1.0 hash differently.
    const auto bits = std::bit_cast<std::uint64_t>(number);
    // Shifting takes the lowest byte first on every machine, whatever its byte order.
    for (int i = 0; i < 8; ++i)
        mixByte(logHash_, static_cast<unsigned char>(bits >> (8 * i)));
    if (keepEvents) event_ += simNumber(number);
}

void SimWorld::endEvent() {
    // The line end separates events in the hash, so "ab", "c" differs from "a", "bc".
    mixByte(logHash_, '\n');
    if (keepEvents) events_.push_back(std::move(event_));
    // A moved-from string has no guaranteed content, so it is emptied before the next event.
    event_.clear();
}

// Writes the board in the short codes setBoard() takes, one line per row.
std::string SimWorld::gridDump() const {
    std::string out;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::string c = code(x, y);
            if (c.rfind("item", 0) == 0) c = "i" + c.substr(4);
            // Cuts the three leading and two trailing characters: "em_12_1" has 7, so 2 remain and
            // give "m12". The ending must be an underscore and one digit.
            if (c.rfind("em_", 0) == 0) c = "m" + c.substr(3, c.size() - 5);
            // Pads each code to four characters to keep columns aligned; a longer one would be
            // cut.
            c.resize(4, ' ');
            out += c;
        }
        out += "\n";
    }
    return out;
}
