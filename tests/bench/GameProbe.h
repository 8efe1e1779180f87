#pragma once

// What the programs that run the real game in its real window share: the settings from the environment,
// taps pushed into the window's input as a person's would come, and a new player's login form filled in
// by touches. Their clock is MonotonicClock.h's.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DataDB/amf/AmfConfig.h"
#include "MonotonicClock.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Stage.h"
#include "engine/native/NativeClip.h"
#include "engine/runtime/Runtime.h"
#include "pages/login/LoginBeta.h"
#include "startGame.h"

namespace bench {

// MB_GATEWAY and MB_ASSETS as the game's main reads them; the asset folder, or empty after a message.
inline std::string gameSettings() {
    if (const char* gateway = std::getenv("MB_GATEWAY"); gateway && *gateway) {
        const std::string wrong = AmfConfig::setGateway(gateway);
        if (!wrong.empty()) {
            std::fprintf(stderr, "MB_GATEWAY=%s: %s\n", gateway, wrong.c_str());
            return {};
        }
    }
    const char* assets = std::getenv("MB_ASSETS");
    if (!assets || !*assets) std::fprintf(stderr, "MB_ASSETS must name the game's asset folder\n");
    return assets ? assets : "";
}

// A press and release at a point of the window, in its pixels, delivered between frames.
inline void tapAt(engine::Runtime& rt, double x, double y) {
    rt.pushInput(engine::PointerInput{engine::kMousePointerId, engine::PointerPhase::Began, x, y});
    rt.pushInput(engine::PointerInput{engine::kMousePointerId, engine::PointerPhase::Ended, x, y});
}

// A tap at the centre of a display object; the window is 480 wide, one stage unit a pixel.
inline void tap(engine::Runtime& rt, const engine::DisplayObject& node, const engine::Stage& stage) {
    const engine::Rect b = node.bounds(&stage);
    tapAt(rt, b.x + b.width / 2, b.y + b.height / 2);
}

// A new player through the login form, as a person does: once the form has settled (half a second),
// the name field, the name, the button, a few frames apart. Call once a frame.
class LoginByTouches {
public:
    explicit LoginByTouches(std::string name) : name_(std::move(name)) {}
    void frame(startGame& entry, engine::Runtime& rt) {
        if (name_.empty() || !entry.login() || typing_ > 2 || !entry.login()->armed()) return;
        if (++formFrames_ < 30 || formFrames_ % 5 != 0) return;
        const engine::NativeClip& form = *entry.login()->clip();
        if (typing_ == 0) tapChild(rt, form, "idFld");
        if (typing_ == 1) rt.pushInput(engine::TextInput{name_});
        if (typing_ == 2) tapChild(rt, form, "bt");
        ++typing_;
    }

private:
    static void tapChild(engine::Runtime& rt, const engine::NativeClip& form, const char* child) {
        const engine::NativeRect r = form.deviceRect(form.find(child)->rect());
        tapAt(rt, r.x + r.width / 2, r.y + r.height / 2);
    }

    std::string name_;
    int formFrames_ = 0;
    int typing_ = 0;
};

}  // namespace bench
