#pragma once

namespace engine {

// A key-down. Listeners run in registration order; a back key that no listener prevents quits with 0.
class KeyEvent {
public:
    KeyEvent(int keyCode, bool back, bool repeat = false) : keyCode_(keyCode), back_(back), repeat_(repeat) {}

    int keyCode() const { return keyCode_; }
    bool isBack() const { return back_; }
    // Sent again while the key is held.
    bool isRepeat() const { return repeat_; }

    void preventDefault() { prevented_ = true; }
    void stopPropagation() { stopped_ = true; }
    bool defaultPrevented() const { return prevented_; }
    bool propagationStopped() const { return stopped_; }

private:
    int keyCode_;
    bool back_;
    bool repeat_;
    bool prevented_ = false;
    bool stopped_ = false;
};

}  // namespace engine
