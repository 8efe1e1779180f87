#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pages/PageView.h"

// The pause overlay on the alert layer: opened by the in-game pause control ("pause": Resume and
// Main), the back key ("back": Resume and Exit) and the app's loss of focus ("wait": Resume alone).
// Every tween is frozen while it shows, and its dimmer keeps every touch from what lies beneath.
// Make it with std::make_shared, then init it once.
class AlertBackAct : public PageView {
public:
    inline static const std::string PAUSE = "pause";
    inline static const std::string BACK = "back";
    inline static const std::string WAIT = "wait";

    static constexpr double wd = 399;
    static constexpr double ht = 300;

    // `quit` ends the app with code 0 (the Exit choice, after the analytics session is closed).
    AlertBackAct(std::function<void()> quit);

    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void openAlert(const std::string& mode = BACK);
    void startEvent() override;
    void endEvent() override;

    bool isOpen() const { return visible() && parent() != nullptr; }
    // The choices as images; their touches act when they end on them.
    engine::Image& choice(const std::string& name) const;

    std::string winType;
    double sx = 0;
    double sy = 0;

private:
    void arm(const std::string& name, void (AlertBackAct::*act)());
    void disarmAll();
    void resume();
    void toMain();
    void exitApp();

    std::weak_ptr<engine::Container> _base;
    std::function<void()> selectedCallBack;
    std::function<void()> quit_;
    std::map<std::string, engine::ListenerId> handlers_;
};
