#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "engine/display/AssetSource.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "pages/login/LoginBeta.h"
#include "tests/e2e/LocalServer.h"

namespace {

// Given to Config as the device id and later read back from the server as the account's uniqid.
constexpr const char* kDevice = "login-test-device";

// The form on the harness's native layer, with its generated clip, against the real server.
class LoginForm : public ::testing::Test {
protected:
    void SetUp() override {
        Config::deviceId = kDevice;
        // Keeps the user's local data in memory, so a stored name does not carry over to the next
        // case.
        local_ = std::make_unique<UserLocalDataManager>(std::make_shared<engine::MemoryKeyValueStore>());
        Config::_ins().useTracker(tracker_);
        // Lets the runtime poll UserDB, so stepping the harness also moves pending server calls
        // along.
        poll_ = h_.runtime().addPoller([] { UserDB::getInstance().poll(); });
        layer_ = std::make_unique<engine::NativeLayer>(h_.renderer(), h_.runtime().clock(), ime_,
                                                       &h_.host().fonts());
        layer_->install(h_.host());
        keys_ = layer_->connect(h_.runtime());
        clips_ = std::make_unique<engine::NativeClipLibrary>(assets_, h_.renderer());
        form_ = std::make_shared<LoginBeta>([this] { ++callbacks_; }, *clips_, *layer_, h_.tweens());
        form_->show();
    }
    // The form goes first, while the layer and the clip library it was given by reference still
    // exist.
    void TearDown() override {
        form_.reset();
        LM_UserDB::_destroy();
        UserDB::_destroy();
        local_.reset();
        Config::_destroy();
    }

    // A touch on a child of the form, through the harness's device routing.
    void tapChild(const std::string& name) {
        // The clip's rectangle is in device units but tap expects a stage point, so the centre is
        // converted first.
        const engine::NativeClip& clip = *form_->clip();
        const engine::NativeRect r = clip.deviceRect(clip.find(name)->rect());
        h_.tap(h_.host().toStage(engine::Point{r.x + r.width / 2, r.y + r.height / 2}));
    }
    // Sets the fields directly, past the platform's text input that the account case goes through.
    void type(const std::string& idText, const std::string& codeText) {
        form_->clip()->input("idFld").setText(idText);
        form_->clip()->input("codeFld").setText(codeText);
    }
    bool newUserEventSent() const {
        for (const auto& call : tracker_->calls)
            if (call.kind == "event" && !call.args.empty() && call.args[0] == "NEW_USER") return true;
        return false;
    }

    // Members are destroyed in reverse order, so the server and the harness, declared first,
    // outlive the objects below that use them.
    e2e::LocalServer server_;
    engine::Harness h_;
    std::shared_ptr<engine::RecordingTracker> tracker_ = std::make_shared<engine::RecordingTracker>();
    std::unique_ptr<UserLocalDataManager> local_;
    engine::Subscription poll_;
    engine::RecordingTextInputControl ime_;
    std::unique_ptr<engine::NativeLayer> layer_;
    std::vector<engine::Subscription> keys_;
    engine::FolderAssetSource assets_{MB_ASSETS_DIR};
    std::unique_ptr<engine::NativeClipLibrary> clips_;
    std::shared_ptr<LoginBeta> form_;
    int callbacks_ = 0;
};

TEST_F(LoginForm, ANameShorterThanThreeCharactersOnceCleanedDoesNothing) {
    // Length is judged after cleaning and in characters: "a b" shrinks to two, and "한글" is two
    // characters although it takes six bytes in UTF-8.
    for (const char* typed : {"", "ab", "a b", "a.", "한글"}) {
        SCOPED_TRACE(typed);
        type(typed, "");
        tapChild("bt");
        h_.step(30);
        EXPECT_TRUE(form_->armed());
        EXPECT_DOUBLE_EQ(form_->clip()->button("bt").alpha(), 1);
        EXPECT_EQ(form_->clip()->input("idFld").text(), typed);
        EXPECT_TRUE(UserDB::getInstance().amf->stack.empty());
        EXPECT_TRUE(form_->clip()->visible);
    }
    EXPECT_EQ(callbacks_, 0);
    EXPECT_EQ(local_->getUserID(), "");
    EXPECT_FALSE(newUserEventSent());
}

// Typed through the platform's text input: the name and the code lose their spaces and punctuation,
// the server holds the account bound to this device, the device holds the name, and the callback
// comes 0.2 s after the answer.
TEST_F(LoginForm, TheCleanedNameBecomesAnAccountBoundToThisDevice) {
    // The tap gives the field the focus, so the text that follows lands there.
    tapChild("idFld");
    h_.textInput("홍.길 동");
    h_.step();
    tapChild("codeFld");
    h_.textInput("AB-12 3");
    h_.step();
    tapChild("bt");
    EXPECT_FALSE(form_->armed());
    EXPECT_DOUBLE_EQ(form_->clip()->button("bt").alpha(), 0.25);
    EXPECT_EQ(form_->nowUserId, "홍길동");
    EXPECT_EQ(form_->nowCodeFld, "AB123");

    // The answer takes no fixed number of steps, so the case waits for the event. The ASSERT also
    // stops the case before calls.back() if nothing was tracked.
    ASSERT_TRUE(e2e::stepUntil(h_, [&] { return newUserEventSent(); }));
    EXPECT_EQ(tracker_->calls.back(),
              (engine::RecordingTracker::Call{"event", {"NEW_USER", "홍길동", "AB123"}}));
    EXPECT_EQ(local_->getUserID(), "홍길동");
    EXPECT_FALSE(layer_->contains(form_->clip()));
    EXPECT_EQ(server_.stored("홍길동", "uniqid"), kDevice);
    // Stops 20 ms short of the delay to show that the callback has not come early; the last 20 ms
    // then bring it.
    h_.advance(LoginBeta::CALLBACK_DELAY_MS - 20);
    EXPECT_EQ(callbacks_, 0);
    h_.advance(20);
    EXPECT_EQ(callbacks_, 1);
}

TEST_F(LoginForm, ASecondPressWhileTheServerAnswersSendsNothing) {
    server_->injectFailure("createUserID3", e2e::heldAnswer());
    type("a.b.c", "");
    tapChild("bt");
    tapChild("bt");
    form_->submit();
    EXPECT_EQ(UserDB::getInstance().amf->stack.size(), 1u);
    server_->releaseDelays();
    ASSERT_TRUE(e2e::stepUntil(h_, [&] { return callbacks_ > 0; }));
    h_.advance(500);
    EXPECT_EQ(callbacks_, 1);
    EXPECT_TRUE(server_.hasPlayer("abc"));
}

TEST_F(LoginForm, AFailedCreationStillStoresTheNameAndGoesOn) {
    server_->injectFailure("createUserID3", gameserver::Failure{gameserver::FailureKind::Http500});
    type("newbie", "");
    tapChild("bt");
    ASSERT_TRUE(e2e::stepUntil(h_, [&] { return callbacks_ > 0; }));
    EXPECT_EQ(local_->getUserID(), "newbie");
    EXPECT_TRUE(newUserEventSent());
    // Confirms that the injected failure really kept the account from being created, so the checks
    // above describe the failing path.
    EXPECT_FALSE(server_.hasPlayer("newbie"));
}

}  // namespace
