#include "engine/native/NativeLayer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/display/Fonts.h"
#include "engine/display/Painter.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextRaster.h"
#include "engine/display/TextRuns.h"
#include "engine/display/Texture.h"
#include "engine/native/Utf8.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/DisplayHost.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// The right and bottom edges are outside: a rect at x 10 with width 5 holds 10 and 14.9 but not
// 15, so two rects that touch never share a point.
bool inside(const NativeRect& r, double x, double y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The alpha sits in the low byte: 0xFF800080 gives the colour 0xFF8000 here and 128 / 255, about
// 0.5, in alphaOf().
Color colorOf(std::uint32_t rgba) {
    return Color::fromRgb(rgba >> 8);
}
double alphaOf(std::uint32_t rgba) {
    return (rgba & 0xff) / 255.0;
}

Rect toRect(const NativeRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

NativeLayer::NativeLayer(Renderer& renderer, std::shared_ptr<Clock> clock, TextInputControl& textInput,
                         Fonts* fonts)
    : renderer_(renderer),
      clock_(std::move(clock)),
      textInput_(textInput),
      ownFonts_(fonts ? nullptr : std::make_unique<Fonts>()),
      fonts_(fonts ? *fonts : *ownFonts_) {
    // One white pixel, which fillRect() stretches and tints for the caret and the composition
    // underline.
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
    white_ = renderer_.createTexture(pixel);
    SDL_FreeSurface(pixel);
}

NativeLayer::~NativeLayer() {
    // The hooks capture this, so they must not outlive the layer. The host pointer is used only
    // while its lifetime token holds, since the host may have been destroyed first.
    if (host_ && !hostAlive_.expired()) {
        host_->setOverlay({});
        host_->setNativeRouting({}, {});
    }
    // Ends a running edit, so the platform's text input does not stay on after the layer.
    blur();
}

void NativeLayer::install(DisplayHost& host) {
    host_ = &host;
    hostAlive_ = host.lifetime();
    host.setOverlay([this](Painter& painter) { draw(painter); });
    host.setNativeRouting([this](Point p) { return claimTouch(p.x, p.y); },
                          [this](const PointerInput& p) { deliver(p); });
}

void NativeLayer::attach(const std::shared_ptr<NativeClip>& clip) {
    if (!clip) return;
    // The last entry is the topmost one. Erasing before appending raises a clip that is already
    // attached and keeps it from being listed twice.
    std::erase(clips_, clip);
    clips_.push_back(clip);
}

void NativeLayer::detach(const std::shared_ptr<NativeClip>& clip) {
    // Erased first, because dropFocusIfGone() judges by whether the focused clip is still in the
    // list.
    std::erase(clips_, clip);
    dropFocusIfGone();
}

bool NativeLayer::contains(const std::shared_ptr<NativeClip>& clip) const {
    return std::find(clips_.begin(), clips_.end(), clip) != clips_.end();
}

void NativeLayer::setViewport(const DeviceRect& viewport) {
    bool changed = viewport.x != viewport_.x || viewport.y != viewport_.y ||
                   viewport.width != viewport_.width || viewport.height != viewport_.height;
    // Stored before the listeners run, so viewport() already gives them the new value.
    viewport_ = viewport;
    if (changed) viewportChanged_.call(viewport_);
    // Listeners may have moved the clip that holds the field, so the input rectangle is sent again
    // after they have run.
    if (focused()) textInput_.start(focusedDeviceRect());
}

std::shared_ptr<NativeClip> NativeLayer::clipAt(double x, double y) const {
    for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
        const auto& clip = *it;
        if (clip->visible && clip->scale > 0 && inside(clip->deviceBounds(), x, y)) return clip;
    }
    return nullptr;
}

std::shared_ptr<NativeChild> NativeLayer::childAt(const NativeClip& clip, double x, double y) const {
    const auto& children = clip.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = *it;
        // Images and labels are passed over, so a label laid over a button does not block it.
        bool clickable = child->kind() == NativeChildKind::Button || child->kind() == NativeChildKind::Input;
        if (clickable && child->visible() && inside(clip.deviceRect(child->rect()), x, y)) return child;
    }
    return nullptr;
}

bool NativeLayer::claimTouch(double x, double y) {
    auto clip = clipAt(x, y);
    std::shared_ptr<NativeChild> child = clip ? childAt(*clip, x, y) : nullptr;
    // A touch on the focused field keeps its edit. Any other point ends it, including one outside
    // all clips, so this has to run even for touches the layer then declines.
    if (auto current = focusedChild_.lock(); current && current != child) blur();
    return clip != nullptr;
}

void NativeLayer::deliver(const PointerInput& pointer) {
    if (pointer.phase == PointerPhase::Began) {
        auto clip = clipAt(pointer.x, pointer.y);
        std::shared_ptr<NativeChild> child = clip ? childAt(*clip, pointer.x, pointer.y) : nullptr;
        // Only records what lies under the finger; nothing fires until the touch finishes. Both
        // pointers are weak, so a clip may go away in the meantime.
        touches_[pointer.id] = Touch{clip, child};
        return;
    }
    auto it = touches_.find(pointer.id);
    // Moves are ignored and only the final position counts, so a finger can slide off a button and
    // back and still click it.
    if (it == touches_.end() || pointer.phase == PointerPhase::Moved) return;

    Touch touch = it->second;
    // Removed before the click runs, so whatever the click does to the layer, it finds this touch
    // already finished.
    touches_.erase(it);
    auto clip = touch.clip.lock();
    auto child = touch.child.lock();
    // The clip may have been detached, hidden or destroyed while the finger was down; the release
    // then does nothing.
    if (!clip || !child || !contains(clip) || !clip->visible || !child->visible()) return;
    // The release must hit the same topmost child as the press: pressing one button and releasing
    // on another clicks neither.
    if (childAt(*clip, pointer.x, pointer.y) != child) return;
    if (child->kind() == NativeChildKind::Button) {
        static_cast<NativeButton&>(*child).click();
    } else if (child->kind() == NativeChildKind::Input) {
        focus(static_cast<NativeInputField&>(*child), *clip);
    }
}

bool NativeLayer::handlePointer(const PointerInput& pointer) {
    if (pointer.phase == PointerPhase::Began) {
        // An entry left from an earlier touch with this id would make the later phases of an
        // unclaimed touch look claimed.
        touches_.erase(pointer.id);
        if (!claimTouch(pointer.x, pointer.y)) return false;
    } else if (!touches_.contains(pointer.id)) {
        return false;
    }
    deliver(pointer);
    return true;
}

void NativeLayer::routePointer(const PointerInput& pointer,
                               const std::function<void(const PointerInput&)>& stage) {
    if (!handlePointer(pointer) && stage) stage(pointer);
}

void NativeLayer::focus(NativeInputField& field, const NativeClip& clip) {
    // Focus is kept in weak pointers, so the shared pointers behind both references are looked up
    // here. A clip that is not attached, or a field that is not a child of it, is refused and the
    // present focus stays.
    std::shared_ptr<NativeClip> owner;
    for (const auto& c : clips_) {
        if (c.get() == &clip) owner = c;
    }
    std::shared_ptr<NativeChild> child;
    for (const auto& c : clip.children()) {
        if (c.get() == &field) child = c;
    }
    if (!owner || !child) return;
    // Returns before blur(), which would end a composition in progress in the same field.
    if (focusedChild_.lock() == child) return;
    // Has to come before the new focus is stored, because blur() acts on focusedChild_ and clears
    // it.
    blur();
    focusedChild_ = child;
    focusedClip_ = owner;
    field.focused_ = true;
    field.caretSinceMs = clock_->nowMs();
    // Needs both focus pointers set, as the rectangle is worked out from them.
    textInput_.start(focusedDeviceRect());
}

void NativeLayer::blur() {
    auto child = focusedChild_.lock();
    focusedChild_.reset();
    focusedClip_.reset();
    if (!child) return;
    auto& field = static_cast<NativeInputField&>(*child);
    field.focused_ = false;
    // Some input methods commit the composition themselves when input stops, a moment later; that
    // copy must not land in the next focused field as well.
    lateCommit_ = field.field().composing() ? field.field().preedit() : std::string();
    // Follows the reading of preedit() above, because this call ends the composition.
    field.field().blur();
    textInput_.stop();
    // A live composition went into the value; Escape must not stay with an input method that stopped.
    if (runtime_ && !runtimeAlive_.expired()) runtime_->endComposition();
}

// Checked afresh at each call: a hidden or detached clip gives null although focusedChild_ is
// still set. dropFocusIfGone() then turns that state into a proper blur().
NativeInputField* NativeLayer::focused() const {
    auto child = focusedChild_.lock();
    auto clip = focusedClip_.lock();
    if (!child || !clip || !clip->visible || !child->visible() || !contains(clip)) return nullptr;
    return static_cast<NativeInputField*>(child.get());
}

void NativeLayer::dropFocusIfGone() {
    if (!focusedChild_.expired() && !focused()) blur();
}

NativeRect NativeLayer::focusedDeviceRect() const {
    auto child = focusedChild_.lock();
    auto clip = focusedClip_.lock();
    if (!child || !clip) return {};
    return clip->deviceRect(child->rect());
}

void NativeLayer::handleTextInput(const TextInput& input) {
    dropFocusIfGone();
    // Swallows one commit that repeats the composition blur() already put into the old field. If
    // "한" was being composed at the blur, a following commit of "한" is dropped. The note is
    // cleared whatever arrives, so typing "한" again afterwards works.
    if (!lateCommit_.empty()) {
        bool repeat = input.text == lateCommit_;
        lateCommit_.clear();
        if (repeat) return;
    }
    if (NativeInputField* field = focused()) {
        field->field().feedCommit(input.text);
        field->caretSinceMs = clock_->nowMs();
    }
}

void NativeLayer::handleTextEditing(const TextEditing& editing) {
    dropFocusIfGone();
    // A new composition shows that the input method has moved on, so an equal commit after it is
    // real typing and must be kept.
    if (!editing.text.empty()) lateCommit_.clear();
    if (NativeInputField* field = focused()) {
        field->field().feedEditing(editing.text, editing.start);
        field->caretSinceMs = clock_->nowMs();
    }
}

bool NativeLayer::handleKey(int keyCode) {
    dropFocusIfGone();
    NativeInputField* field = focused();
    if (!field) return false;
    TextInputField& model = field->field();
    switch (keyCode) {
        case SDLK_BACKSPACE:
            model.backspace();
            break;
        case SDLK_DELETE:
            model.deleteForward();
            break;
        case SDLK_LEFT:
            model.left();
            break;
        case SDLK_RIGHT:
            model.right();
            break;
        case SDLK_HOME:
            model.home();
            break;
        case SDLK_END:
            model.end();
            break;
        default:
            // A key the field has no use for is reported as unused, so connect() lets it travel on
            // to the other listeners.
            return false;
    }
    // Restarts the blink, so the caret is visible right after the key.
    field->caretSinceMs = clock_->nowMs();
    return true;
}

// The handlers capture this, so the returned subscriptions must not outlive the layer.
std::vector<Subscription> NativeLayer::connect(Runtime& runtime) {
    runtime_ = &runtime;
    runtimeAlive_ = runtime.lifetime();
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(runtime.onTextInput([this](const TextInput& t) { handleTextInput(t); }));
    subscriptions.push_back(runtime.onTextEditing([this](const TextEditing& t) { handleTextEditing(t); }));
    subscriptions.push_back(runtime.onKeyDown([this](KeyEvent& key) {
        // The back key is passed on even while a field has focus.
        if (!key.isBack() && handleKey(key.keyCode())) key.stopPropagation();
    }));
    // A touch that began on a clip gets no ended phase after a deactivation.
    subscriptions.push_back(runtime.onDeactivate([this] { touches_.clear(); }));
    return subscriptions;
}

void NativeLayer::fillRect(Painter& painter, const NativeRect& device, std::uint32_t rgba, double alpha) {
    // The rect is already in device pixels, hence the identity matrix.
    painter.drawQuad(*white_, Rect{0, 0, 1, 1}, toRect(device), Matrix{}, colorOf(rgba),
                     alpha * alphaOf(rgba), BlendMode::Normal);
}

std::shared_ptr<Texture> NativeLayer::cachedText(const NativeChild* child, const std::string& key,
                                                 const std::function<std::shared_ptr<Texture>()>& make) {
    TextCache& cache = textCache_[child];
    cache.used = true;
    // A null texture never counts as a hit, so make() is tried again at the next draw after a
    // failure or an empty result.
    if (cache.key != key || !cache.texture) {
        cache.key = key;
        cache.texture = make();
    }
    return cache.texture;
}

void NativeLayer::draw(Painter& painter) {
    dropFocusIfGone();
    // Mark and sweep over the text cache: entries no child asks for during this frame are erased
    // after the loop. A label that was hidden for a frame is therefore rasterised again when it
    // returns.
    for (auto& [key, cache] : textCache_)
        cache.used = false;
    // A copy keeps the loop valid and each clip alive even if the list changes while drawing.
    const auto snapshot = clips_;
    for (const auto& clip : snapshot) {
        if (clip->visible && clip->alpha > 0 && clip->scale > 0) drawClip(painter, *clip);
    }
    std::erase_if(textCache_, [](const auto& entry) { return !entry.second.used; });
    painter.flush();
}

void NativeLayer::drawClip(Painter& painter, NativeClip& clip) {
    // Pictures are drawn in clip units through this matrix. Text does not use it: it is rasterised
    // at its final size and placed in device pixels.
    const Matrix world = Matrix::translation(clip.x, clip.y) * Matrix::scaling(clip.scale, clip.scale);
    if (const auto& bg = clip.background()) {
        painter.drawQuad(*bg, Rect{0, 0, double(bg->width()), double(bg->height())},
                         Rect{0, 0, clip.width(), clip.height()}, world, Color{}, clip.alpha,
                         BlendMode::Normal);
    }
    for (const auto& child : clip.children()) {
        if (!child->visible() || child->alpha() <= 0) continue;
        // Opacities multiply: a child at 0.5 in a clip at 0.5 is drawn at 0.25. For text, the
        // alpha of the style colour is multiplied in as well.
        const double alpha = clip.alpha * child->alpha();
        const Rect local = toRect(child->rect());
        switch (child->kind()) {
            case NativeChildKind::Image:
            case NativeChildKind::Button: {
                const auto& picture = child->kind() == NativeChildKind::Image
                                          ? static_cast<NativeImage&>(*child).picture()
                                          : static_cast<NativeButton&>(*child).picture();
                if (picture) {
                    painter.drawQuad(*picture,
                                     Rect{0, 0, double(picture->width()), double(picture->height())}, local,
                                     world, Color{}, alpha, BlendMode::Normal);
                }
                break;
            }
            case NativeChildKind::Text:
                drawLabel(painter, clip, static_cast<NativeLabel&>(*child), alpha);
                break;
            case NativeChildKind::Input:
                drawInput(painter, clip, static_cast<NativeInputField&>(*child), alpha);
                break;
        }
    }
}

void NativeLayer::drawLabel(Painter& painter, NativeClip& clip, NativeLabel& label, double alpha) {
    const NativeTextStyle& style = label.style();
    if (label.text().empty()) return;
    const NativeRect box = clip.deviceRect(label.rect());
    const HAlign align = style.align == NativeAlign::Left     ? HAlign::Left
                         : style.align == NativeAlign::Center ? HAlign::Center
                                                              : HAlign::Right;
    // Laid out in device pixels (scale 1), so the text is as sharp as the screen.
    const std::string key = label.text() + '\0' + style.font + '\0' +
                            std::to_string(style.size * clip.scale) + '\0' + std::to_string(box.width) + 'x' +
                            std::to_string(box.height) + '\0' + std::to_string(static_cast<int>(align));
    // The picture covers only the text; where it lies in the box is what the alignment decided.
    Rect& placed = labelPlacement_[&label];
    // The lambda runs only when the key changes, so on a cache hit the placement still holds what
    // the last rasterising found. Colour is not part of the key, because the tint is applied when
    // the quad is drawn and a recoloured label can reuse its picture.
    auto texture = cachedText(&label, key, [&] {
        TtfRequest request{
            label.text(), style.font, style.size * clip.scale, Color{}, align, VAlign::Center, {}, box.width,
            box.height,   1.0};
        TtfText text = rasteriseTtf(&renderer_, fonts_, request);
        placed = text.placement;
        return text.texture;
    });
    if (!texture) return;
    // Whole-pixel position and the texture's own size, so the glyphs are not resampled.
    painter.drawQuad(*texture, Rect{0, 0, double(texture->width()), double(texture->height())},
                     Rect{std::round(box.x + placed.x), std::round(box.y + placed.y),
                          double(texture->width()), double(texture->height())},
                     Matrix{}, colorOf(style.color), alpha * alphaOf(style.color), BlendMode::Normal);
}

void NativeLayer::drawInput(Painter& painter, NativeClip& clip, NativeInputField& input, double alpha) {
    const NativeTextStyle& style = input.style();
    const int pixelSize = static_cast<int>(std::lround(style.size * clip.scale));
    TTF_Font* font = fonts_.ttf(style.font, pixelSize);
    if (!font) return;
    const NativeRect box = clip.deviceRect(input.rect());
    const TextInputField::Display shown = input.field().display();
    const std::string text = toUtf8(shown.text);
    // Emoji and right-to-left letters too, each in a font that has it and in the order it is read.
    const TtfLine line(fonts_, style.font, pixelSize, shown.text);
    const double textWidth = line.width();
    const double caretX = line.caretX(shown.caret);
    // Typed text keeps clear of the drawn box around the field.
    const double pad = std::max(1.0, std::round(8 * clip.scale));
    const double inner = std::max(1.0, box.width - 2 * pad);

    // Left, centred or right while it fits; once longer, scrolled so the caret stays in view.
    double origin = style.align == NativeAlign::Left     ? 0
                    : style.align == NativeAlign::Center ? (inner - textWidth) / 2
                                                         : inner - textWidth;
    if (textWidth > inner) {
        input.scroll = std::clamp(input.scroll, caretX - inner, caretX);
        input.scroll = std::clamp(input.scroll, 0.0, textWidth - inner + 1);
        origin = -input.scroll;
    } else {
        input.scroll = 0;
    }
    const double left = box.x + pad + origin;
    const double lineHeight = TTF_FontHeight(font);
    const double top = std::round(box.y + (box.height - lineHeight) / 2);

    if (!painter.pushClip(Matrix{}, toRect(box))) return;
    const Color colour = colorOf(style.color);
    const double a = alpha * alphaOf(style.color);
    auto texture = cachedText(&input, text + '\0' + style.font + '\0' + std::to_string(pixelSize), [&] {
        if (text.empty() || line.width() <= 0) return std::shared_ptr<Texture>();
        SurfacePtr whole(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::ceil(line.width())),
                                                        std::max(1, TTF_FontHeight(font)), 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
        if (!whole) return std::shared_ptr<Texture>();
        SDL_FillRect(whole.get(), nullptr, SDL_MapRGBA(whole->format, 255, 255, 255, 0));
        for (const TtfLine::Part& part : line.parts()) {
            SurfacePtr drawn = TtfLine::renderPart(part);
            if (!drawn) continue;
            SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{static_cast<int>(std::lround(part.x)),
                        TTF_FontAscent(font) - TTF_FontAscent(part.font), drawn->w, drawn->h};
            SDL_BlitSurface(drawn.get(), nullptr, whole.get(), &at);
        }
        return renderer_.createTexture(whole.get());
    });
    if (texture) {
        painter.drawQuad(*texture, Rect{0, 0, double(texture->width()), double(texture->height())},
                         Rect{std::round(left), top, double(texture->width()), double(texture->height())},
                         Matrix{}, colour, a, BlendMode::Normal);
    }
    const double thickness = std::max(1.0, std::round(clip.scale));
    if (shown.preeditEnd > shown.preeditBegin) {
        // The list form: it gives values, not references to these temporaries.
        const auto [from, to] = std::minmax({line.caretX(shown.preeditBegin), line.caretX(shown.preeditEnd)});
        fillRect(painter, {std::round(left + from), top + lineHeight - thickness, to - from, thickness},
                 style.color, alpha);
    }
    const bool caretOn = ((clock_->nowMs() - input.caretSinceMs) / kCaretBlinkMs) % 2 == 0;
    if (input.focused() && caretOn) {
        fillRect(painter, {std::round(left + caretX), top, thickness, lineHeight}, style.color, alpha);
    }
    painter.popClip();
}

}  // namespace engine
