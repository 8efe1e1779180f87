#include "engine/native/NativeLayer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/display/Painter.h"
#include "engine/display/Renderer.h"
#include "engine/display/Texture.h"
#include "engine/native/Utf8.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

bool inside(const NativeRect& r, double x, double y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

Color colorOf(std::uint32_t rgba) {
    return Color::fromRgb(rgba >> 8);
}
double alphaOf(std::uint32_t rgba) {
    return (rgba & 0xff) / 255.0;
}

Rect toRect(const NativeRect& r) {
    return {r.x, r.y, r.width, r.height};
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

NativeLayer::NativeLayer(Renderer& renderer, std::shared_ptr<Clock> clock, TextInputControl& textInput)
    : renderer_(renderer), clock_(std::move(clock)), textInput_(textInput) {
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
    white_ = renderer_.createTexture(pixel);
    SDL_FreeSurface(pixel);
}

NativeLayer::~NativeLayer() {
    blur();
}

void NativeLayer::attach(const std::shared_ptr<NativeClip>& clip) {
    if (!clip) return;
    std::erase(clips_, clip);
    clips_.push_back(clip);
}

void NativeLayer::detach(const std::shared_ptr<NativeClip>& clip) {
    std::erase(clips_, clip);
    dropFocusIfGone();
}

bool NativeLayer::contains(const std::shared_ptr<NativeClip>& clip) const {
    return std::find(clips_.begin(), clips_.end(), clip) != clips_.end();
}

void NativeLayer::setViewport(const DeviceRect& viewport) {
    bool changed = viewport.x != viewport_.x || viewport.y != viewport_.y ||
                   viewport.width != viewport_.width || viewport.height != viewport_.height;
    viewport_ = viewport;
    if (changed) viewportChanged_.call(viewport_);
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
        bool clickable = child->kind() == NativeChildKind::Button || child->kind() == NativeChildKind::Input;
        if (clickable && child->visible() && inside(clip.deviceRect(child->rect()), x, y)) return child;
    }
    return nullptr;
}

bool NativeLayer::handlePointer(const PointerInput& pointer) {
    if (pointer.phase == PointerPhase::Began) {
        touches_.erase(pointer.id);
        auto clip = clipAt(pointer.x, pointer.y);
        std::shared_ptr<NativeChild> child = clip ? childAt(*clip, pointer.x, pointer.y) : nullptr;
        // A touch anywhere but on the focused field ends its editing.
        if (auto current = focusedChild_.lock(); current && current != child) blur();
        if (!clip) return false;
        touches_[pointer.id] = Touch{clip, child};
        return true;
    }
    auto it = touches_.find(pointer.id);
    if (it == touches_.end()) return false;
    if (pointer.phase == PointerPhase::Moved) return true;

    Touch touch = it->second;
    touches_.erase(it);
    auto clip = touch.clip.lock();
    auto child = touch.child.lock();
    if (!clip || !child || !contains(clip) || !clip->visible || !child->visible()) return true;
    if (childAt(*clip, pointer.x, pointer.y) != child) return true;
    if (child->kind() == NativeChildKind::Button) {
        static_cast<NativeButton&>(*child).click();
    } else if (child->kind() == NativeChildKind::Input) {
        focus(static_cast<NativeInputField&>(*child), *clip);
    }
    return true;
}

void NativeLayer::routePointer(const PointerInput& pointer,
                               const std::function<void(const PointerInput&)>& stage) {
    if (!handlePointer(pointer) && stage) stage(pointer);
}

void NativeLayer::focus(NativeInputField& field, const NativeClip& clip) {
    std::shared_ptr<NativeClip> owner;
    for (const auto& c : clips_) {
        if (c.get() == &clip) owner = c;
    }
    std::shared_ptr<NativeChild> child;
    for (const auto& c : clip.children()) {
        if (c.get() == &field) child = c;
    }
    if (!owner || !child) return;
    if (focusedChild_.lock() == child) return;
    blur();
    focusedChild_ = child;
    focusedClip_ = owner;
    field.focused_ = true;
    field.caretSinceMs = clock_->nowMs();
    textInput_.start(focusedDeviceRect());
}

void NativeLayer::blur() {
    auto child = focusedChild_.lock();
    focusedChild_.reset();
    focusedClip_.reset();
    if (!child) return;
    auto& field = static_cast<NativeInputField&>(*child);
    field.focused_ = false;
    field.field().blur();
    textInput_.stop();
}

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
    if (NativeInputField* field = focused()) {
        field->field().feedCommit(input.text);
        field->caretSinceMs = clock_->nowMs();
    }
}

void NativeLayer::handleTextEditing(const TextEditing& editing) {
    dropFocusIfGone();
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
            return false;
    }
    field->caretSinceMs = clock_->nowMs();
    return true;
}

std::vector<Subscription> NativeLayer::connect(Runtime& runtime) {
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(runtime.onTextInput([this](const TextInput& t) { handleTextInput(t); }));
    subscriptions.push_back(runtime.onTextEditing([this](const TextEditing& t) { handleTextEditing(t); }));
    subscriptions.push_back(runtime.onKeyDown([this](KeyEvent& key) {
        if (!key.isBack() && handleKey(key.keyCode())) key.stopPropagation();
    }));
    // A touch that began on a clip gets no ended phase after a deactivation.
    subscriptions.push_back(runtime.onDeactivate([this] { touches_.clear(); }));
    return subscriptions;
}

void NativeLayer::fillRect(Painter& painter, const NativeRect& device, std::uint32_t rgba, double alpha) {
    painter.drawQuad(*white_, Rect{0, 0, 1, 1}, toRect(device), Matrix{}, colorOf(rgba),
                     alpha * alphaOf(rgba), BlendMode::Normal);
}

std::shared_ptr<Texture> NativeLayer::textTexture(const NativeChild* child, int line, TTF_Font* font,
                                                  const std::string& text, const std::string& family,
                                                  int pixelSize) {
    TextCache& cache = textCache_[{child, line}];
    cache.used = true;
    if (cache.texture && cache.text == text && cache.font == family && cache.pixelSize == pixelSize) {
        return cache.texture;
    }
    cache.text = text;
    cache.font = family;
    cache.pixelSize = pixelSize;
    cache.texture.reset();
    if (SDL_Surface* surface = fonts_.render(font, text)) {
        cache.texture = renderer_.createTexture(surface);
        SDL_FreeSurface(surface);
    }
    return cache.texture;
}

void NativeLayer::draw(Painter& painter) {
    dropFocusIfGone();
    for (auto& [key, cache] : textCache_)
        cache.used = false;
    const auto snapshot = clips_;
    for (const auto& clip : snapshot) {
        if (clip->visible && clip->alpha > 0 && clip->scale > 0) drawClip(painter, *clip);
    }
    std::erase_if(textCache_, [](const auto& entry) { return !entry.second.used; });
    painter.flush();
}

void NativeLayer::drawClip(Painter& painter, NativeClip& clip) {
    const Matrix world = Matrix::translation(clip.x, clip.y) * Matrix::scaling(clip.scale, clip.scale);
    if (const auto& bg = clip.background()) {
        painter.drawQuad(*bg, Rect{0, 0, double(bg->width()), double(bg->height())},
                         Rect{0, 0, clip.width(), clip.height()}, world, Color{}, clip.alpha,
                         BlendMode::Normal);
    }
    for (const auto& child : clip.children()) {
        if (!child->visible() || child->alpha() <= 0) continue;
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
    const int pixelSize = static_cast<int>(std::lround(style.size * clip.scale));
    TTF_Font* font = fonts_.font(style.font, pixelSize);
    if (!font || label.text().empty()) return;
    const NativeRect box = clip.deviceRect(label.rect());
    const auto lines = splitLines(label.text());
    const int lineHeight = TTF_FontLineSkip(font);
    double y = box.y + (box.height - lineHeight * static_cast<double>(lines.size())) / 2;
    if (!painter.pushClip(Matrix{}, toRect(box))) return;
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        auto texture = textTexture(&label, static_cast<int>(i), font, lines[i], style.font, pixelSize);
        if (!texture) continue;
        double w = texture->width();
        double x = style.align == NativeAlign::Left     ? box.x
                   : style.align == NativeAlign::Center ? box.x + (box.width - w) / 2
                                                        : box.x + box.width - w;
        painter.drawQuad(*texture, Rect{0, 0, w, double(texture->height())},
                         Rect{std::round(x), std::round(y), w, double(texture->height())}, Matrix{},
                         colorOf(style.color), alpha * alphaOf(style.color), BlendMode::Normal);
    }
    painter.popClip();
}

void NativeLayer::drawInput(Painter& painter, NativeClip& clip, NativeInputField& input, double alpha) {
    const NativeTextStyle& style = input.style();
    const int pixelSize = static_cast<int>(std::lround(style.size * clip.scale));
    TTF_Font* font = fonts_.font(style.font, pixelSize);
    if (!font) return;
    const NativeRect box = clip.deviceRect(input.rect());
    const TextInputField::Display shown = input.field().display();
    const std::string text = toUtf8(shown.text);
    const auto widthTo = [&](std::size_t codePoints) {
        return NativeFonts::measure(font, toUtf8(std::u32string_view(shown.text).substr(0, codePoints)));
    };
    const double textWidth = NativeFonts::measure(font, text);
    const double caretX = widthTo(shown.caret);
    const double pad = std::max(1.0, std::round(2 * clip.scale));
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
    if (auto texture = textTexture(&input, 0, font, text, style.font, pixelSize)) {
        painter.drawQuad(*texture, Rect{0, 0, double(texture->width()), double(texture->height())},
                         Rect{std::round(left), top, double(texture->width()), double(texture->height())},
                         Matrix{}, colour, a, BlendMode::Normal);
    }
    const double thickness = std::max(1.0, std::round(clip.scale));
    if (shown.preeditEnd > shown.preeditBegin) {
        const double from = widthTo(shown.preeditBegin);
        const double to = widthTo(shown.preeditEnd);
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
