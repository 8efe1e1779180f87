#pragma once

#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/SideWindow.h"
#include "pages/message/MessageTextData.h"

namespace engine {
class Runtime;
}

class MessageList;

// The message box of the lobby. On every opening it fetches the server's gift field, merges it into
// the box kept on the device, empties the field on the server, and lists the box; it also takes every
// life gift at once. Opened from the bottom menu on the second content layer. Make it with
// std::make_shared, then init it once.
class MessageWindow : public SideWindow {
public:
    static constexpr double WD = 450;
    static constexpr double HT = 640;

    explicit MessageWindow(engine::Runtime& runtime);
    ~MessageWindow() override;

    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    // Slides in; the buttons work once the gifts are fetched and listed.
    void startEvent() override;
    void endEvent() override;
    // The receive-all button shows while the box holds a life gift.
    void updateRecivedAllBt();

    bool armed() const { return armed_; }
    MessageList& list() { return *list_; }

    MessageTextData texts;
    std::shared_ptr<engine::Container> win;
    std::shared_ptr<engine::Image> background;
    std::shared_ptr<engine::Button> closeBt;
    std::shared_ptr<engine::Button> receiveAllBt;
    std::shared_ptr<engine::Button> okBt;
    std::shared_ptr<engine::TextField> titleText;

private:
    void fetched();
    void listed();
    void arm();
    void disarm();
    void receiveAll();

    engine::Runtime& runtime_;
    std::unique_ptr<MessageList> list_;
    bool armed_ = false;
    bool opening_ = false;
};
