#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/SideWindow.h"
#include "pages/setup/SetupTextData.h"

class GameSound;
class UserLocalDataManager;

// The settings window: the music and effect switches (kept on the device, obeyed at the next start),
// the story and the tutorial again, the support text with the player's id and the credits. A side
// window of the second content layer, opened from the bottom menu. Make it with std::make_shared.
class SetupWindow : public SideWindow {
public:
    inline static const std::string BGM = "btBgm";
    inline static const std::string EFFECT = "btEff";
    inline static const std::string STORY = "btStory";
    inline static const std::string WAY = "btWay";
    inline static const std::string OK = "btOkAlert";
    inline static const std::string CLOSE = "closeAlert";
    static constexpr std::int64_t DIRECT_MS = 600;

    // Builds the window once, hidden, with the texts and the switches' icons as stored.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    // Closes upwards and calls the close callback.
    void endEvent() override;
    // Closes downwards without the close callback: the story or the tutorial takes over.
    void endEventDirect();

    SetupTextData textData;
    std::shared_ptr<engine::Container> page;
    std::map<std::string, std::shared_ptr<engine::Button>> buttons;
    std::shared_ptr<engine::Image> bgmIcon;
    std::shared_ptr<engine::Image> effectIcon;
    std::shared_ptr<engine::TextField> titleText;
    std::shared_ptr<engine::TextField> infoText;

private:
    void onTrigger(const std::string& button);
    void setBgm();
    void setEff();
    void toggle(int (UserLocalDataManager::*stored)() const, void (UserLocalDataManager::*setOn)(),
                void (UserLocalDataManager::*setOff)(), void (GameSound::*apply)(double));
    void updateIcons();
    void arm(bool on);
};
