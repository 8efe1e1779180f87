#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/native/FormPlacement.h"
#include "engine/native/NativeClip.h"
#include "engine/native/TextInputControl.h"
#include "engine/runtime/InputEvent.h"
#include "engine/runtime/SubscriptionList.h"

namespace engine {

class Clock;
class DisplayHost;
class Fonts;
class Painter;
class Renderer;
class Runtime;
class Texture;

// The layer drawn after the GPU stage, in device pixels, above everything on it and not clipped to
// the viewport. It hosts clips (each attached on top of the others), takes first every touch that
// begins inside a visible attached clip, turns touches into clicks, and keeps at most one editable
// field focused, feeding it the platform's text input.
class NativeLayer {
public:
    // `fonts` may be null: the layer then keeps fonts of its own with the default font table.
    NativeLayer(Renderer& renderer, std::shared_ptr<Clock> clock, TextInputControl& textInput,
                Fonts* fonts = nullptr);
    ~NativeLayer();
    NativeLayer(const NativeLayer&) = delete;
    NativeLayer& operator=(const NativeLayer&) = delete;

    // On top of the other clips; attaching an attached clip raises it.
    void attach(const std::shared_ptr<NativeClip>& clip);
    void detach(const std::shared_ptr<NativeClip>& clip);
    bool contains(const std::shared_ptr<NativeClip>& clip) const;
    const std::vector<std::shared_ptr<NativeClip>>& clips() const { return clips_; }

    // The GPU stage's viewport in device pixels, and the full screen; forms place themselves by it.
    void setViewport(const DeviceRect& viewport);
    const DeviceRect& viewport() const { return viewport_; }
    [[nodiscard]] Subscription onViewportChanged(std::function<void(const DeviceRect&)> fn) {
        return viewportChanged_.add(std::move(fn));
    }

    // Draws over the stage and takes its touches first on `host`, until this layer is destroyed. Either
    // may go first.
    void install(DisplayHost& host);

    // Asked at every began: true when the point lies inside a visible attached clip, so the touch
    // belongs to the layer for all its phases. A began anywhere but on the focused field ends its editing.
    bool claimTouch(double x, double y);
    // A phase of a touch the layer claimed.
    void deliver(const PointerInput& pointer);
    // claimTouch and deliver in one: true when the layer takes the phase.
    bool handlePointer(const PointerInput& pointer);
    // Sends the phase to `stage` when the layer does not take it.
    void routePointer(const PointerInput& pointer, const std::function<void(const PointerInput&)>& stage);
    void handleTextInput(const TextInput& input);
    void handleTextEditing(const TextEditing& editing);
    // Backspace, Delete, the arrows, Home and End while a field has focus; true when used.
    bool handleKey(int keyCode);
    // Subscribes the text and key handlers on the runtime. Connect before the game's key listeners:
    // editing keys a focused field uses stop there.
    std::vector<Subscription> connect(Runtime& runtime);

    void focus(NativeInputField& field, const NativeClip& clip);
    void blur();
    // The focused field, while its clip is attached and visible; null otherwise.
    NativeInputField* focused() const;

    // Draws every visible attached clip; the renderer's overlay hook calls it after the stage.
    void draw(Painter& painter);

    static constexpr std::int64_t kCaretBlinkMs = 500;

private:
    struct Touch {
        std::weak_ptr<NativeClip> clip;
        std::weak_ptr<NativeChild> child;
    };
    struct TextCache {
        std::string key;
        std::shared_ptr<Texture> texture;
        bool used = false;
    };

    std::shared_ptr<NativeClip> clipAt(double x, double y) const;
    std::shared_ptr<NativeChild> childAt(const NativeClip& clip, double x, double y) const;
    void dropFocusIfGone();
    void drawClip(Painter& painter, NativeClip& clip);
    void drawLabel(Painter& painter, NativeClip& clip, NativeLabel& label, double alpha);
    void drawInput(Painter& painter, NativeClip& clip, NativeInputField& input, double alpha);
    // Kept per child until what it shows (`key`) changes.
    std::shared_ptr<Texture> cachedText(const NativeChild* child, const std::string& key,
                                        const std::function<std::shared_ptr<Texture>()>& make);
    void fillRect(Painter& painter, const NativeRect& device, std::uint32_t rgba, double alpha);
    NativeRect focusedDeviceRect() const;

    Renderer& renderer_;
    std::shared_ptr<Clock> clock_;
    TextInputControl& textInput_;
    std::unique_ptr<Fonts> ownFonts_;
    Fonts& fonts_;
    DisplayHost* host_ = nullptr;
    std::weak_ptr<const void> hostAlive_;  // the host may go first
    Runtime* runtime_ = nullptr;           // from connect(), told when editing ends mid-composition
    std::weak_ptr<const void> runtimeAlive_;
    std::shared_ptr<Texture> white_;
    std::vector<std::shared_ptr<NativeClip>> clips_;
    std::map<std::int64_t, Touch> touches_;
    std::weak_ptr<NativeChild> focusedChild_;
    std::weak_ptr<NativeClip> focusedClip_;
    std::string lateCommit_;
    DeviceRect viewport_{0, 0, 480, 800};
    SubscriptionList<const DeviceRect&> viewportChanged_;
    std::map<const NativeChild*, TextCache> textCache_;
    std::map<const NativeChild*, Rect> labelPlacement_;  // where each label's cached picture lies in its box
};

}  // namespace engine
