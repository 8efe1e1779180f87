/*
 * Parses a clip's JSON into a checked description, or throws at the first problem. The small
 * readers fetch one typed value each and take the clip or child name only to put it in the error
 * message. Parsing reads the clip's own fields first, then checks and appends the children one by
 * one, so a caller gets a complete description or none. A caller can then use require to confirm
 * that the children its code depends on are there.
 */
#include "engine/native/NativeClipDescription.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Being noreturn lets parseKind and parseAlign end in a call to it without a return value.
[[noreturn]] void fail(const std::string& clip, const std::string& what) {
    throw NativeClipError("native clip \"" + clip + "\": " + what);
}

// A missing key gives the fallback unless `required` is set; a value of the wrong type fails even
// for an optional key.
double number(const json& object, const char* key, const std::string& clip, double fallback, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) fail(clip, std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!it->is_number()) fail(clip, std::string("\"") + key + "\" is not a number");
    return it->get<double>();
}

// A missing key reads as empty text, so callers that need a value test for empty.
std::string text(const json& object, const char* key, const std::string& clip) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) fail(clip, std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

std::uint32_t parseColor(const std::string& value, const std::string& clip) {
    // The length test comes first, so value[0] is not read from an empty string. The digit test is
    // needed because stoul would accept a sign or stop quietly at a bad character.
    if ((value.size() != 7 && value.size() != 9) || value[0] != '#' ||
        value.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        fail(clip, "colour \"" + value + "\" is not #RRGGBB or #RRGGBBAA");
    }
    std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    // Six digits get an opaque alpha: "#333333" becomes 0x333333ff. Eight digits already fill the
    // 32 bits.
    return value.size() == 7 ? (rgb << 8) | 0xff : rgb;
}

NativeChildKind parseKind(const std::string& kind, const std::string& clip) {
    if (kind == "image") return NativeChildKind::Image;
    if (kind == "text") return NativeChildKind::Text;
    if (kind == "input") return NativeChildKind::Input;
    if (kind == "button") return NativeChildKind::Button;
    fail(clip, "unknown child kind \"" + kind + "\"");
}

NativeAlign parseAlign(const std::string& align, const std::string& clip) {
    // Empty covers a missing "align" key.
    if (align.empty() || align == "left") return NativeAlign::Left;
    if (align == "center") return NativeAlign::Center;
    if (align == "right") return NativeAlign::Right;
    fail(clip, "unknown alignment \"" + align + "\"");
}

}  // namespace

std::string_view toString(NativeChildKind kind) {
    switch (kind) {
        case NativeChildKind::Image:
            return "image";
        case NativeChildKind::Text:
            return "text";
        case NativeChildKind::Input:
            return "input";
        case NativeChildKind::Button:
            return "button";
    }
    // Reached only by a value outside the enum.
    return "?";
}

NativeClipDescription NativeClipDescription::parse(std::string_view source) {
    // With exceptions off, malformed JSON comes back as a discarded value, so it is reported as a
    // NativeClipError like the other failures.
    json root = json::parse(source, nullptr, false);
    if (root.is_discarded() || !root.is_object()) fail("?", "not a JSON object");
    NativeClipDescription clip;
    // Read first because later messages quote it; "?" takes its place until then.
    clip.name = text(root, "name", "?");
    if (clip.name.empty()) fail("?", "missing \"name\"");
    clip.width = number(root, "width", clip.name, 0, true);
    clip.height = number(root, "height", clip.name, 0, true);
    if (clip.width <= 0 || clip.height <= 0) fail(clip.name, "size must be positive");
    clip.background = text(root, "background", clip.name);

    auto children = root.find("children");
    // An empty list passes, a missing one does not.
    if (children == root.end() || !children->is_array()) fail(clip.name, "missing \"children\" list");
    for (const json& item : *children) {
        if (!item.is_object()) fail(clip.name, "a child is not an object");
        NativeChildDescription child;
        child.name = text(item, "name", clip.name);
        if (child.name.empty()) fail(clip.name, "a child has no name");
        // Searches the children appended so far, so the second of two equal names fails and
        // lookups by name stay unambiguous.
        if (clip.find(child.name)) fail(clip.name, "two children named \"" + child.name + "\"");
        // Names the child in messages, as in "couponWindow.idFld".
        const std::string where = clip.name + "." + child.name;
        child.kind = parseKind(text(item, "kind", where), where);
        auto rect = item.find("rect");
        if (rect == item.end() || !rect->is_array() || rect->size() != 4)
            fail(where, "\"rect\" is not [x, y, w, h]");
        for (const json& v : *rect) {
            if (!v.is_number()) fail(where, "\"rect\" holds a non-number");
        }
        child.rect = {(*rect)[0].get<double>(), (*rect)[1].get<double>(), (*rect)[2].get<double>(),
                      (*rect)[3].get<double>()};
        // Zero is allowed here, unlike for the clip's own size.
        if (child.rect.width < 0 || child.rect.height < 0) fail(where, "negative size");
        child.picture = text(item, "picture", where);
        child.text = text(item, "text", where);
        child.font = text(item, "font", where);
        child.size = number(item, "size", where, 20, false);
        // Tested for presence because parseColor rejects empty text; without the key the default
        // colour stays.
        if (item.contains("color")) child.color = parseColor(text(item, "color", where), where);
        child.align = parseAlign(text(item, "align", where), where);
        double maxLength = number(item, "maxLength", where, 0, false);
        // Checked while still a double, since converting a negative or too large value to size_t
        // is undefined. The cast then drops any fraction: 8.9 becomes 8.
        if (maxLength < 0 || maxLength > 10000) fail(where, "\"maxLength\" out of range");
        child.maxLength = static_cast<std::size_t>(maxLength);
        // A picture given for a text or input child is stored without complaint.
        bool needsPicture = child.kind == NativeChildKind::Image || child.kind == NativeChildKind::Button;
        if (needsPicture && child.picture.empty()) fail(where, "missing \"picture\"");
        clip.children.push_back(std::move(child));
    }
    return clip;
}

// The result points into `children`, so it is valid only until that vector changes.
const NativeChildDescription* NativeClipDescription::find(std::string_view child) const {
    for (const auto& c : children) {
        if (c.name == child) return &c;
    }
    return nullptr;
}

void NativeClipDescription::require(
    const std::vector<std::pair<std::string, NativeChildKind>>& required) const {
    // Goes through the required list only, so extra children in the clip pass.
    for (const auto& [childName, kind] : required) {
        const NativeChildDescription* child = find(childName);
        if (!child) fail(name, "missing child \"" + childName + "\"");
        if (child->kind != kind) {
            fail(name, "child \"" + childName + "\" is " + std::string(toString(child->kind)) +
                           ", expected " + std::string(toString(kind)));
        }
    }
}

}  // namespace engine
