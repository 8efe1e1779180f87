/*
 * Checks that an address starts with a scheme before it goes to the platform: openUrl runs the
 * check and then calls the virtual launch, so a subclass supplies only the launching step.
 */
#include "engine/device/UrlOpener.h"

#include <SDL.h>

#include "engine/DebugLog.h"

namespace engine {

bool UrlOpener::acceptable(std::string_view address) {
    if (address.empty() || address.find('\0') != std::string_view::npos) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(address.front())) return false;
    // Runs to the first colon: "a+b:x" passes there, "a/b:c" fails at the slash, and "abc" ends
    // without one.
    for (char c : address.substr(1)) {
        if (c == ':') return true;
        bool schemeChar = letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!schemeChar) return false;
    }
    return false;
}

bool UrlOpener::openUrl(std::string_view address) {
    if (!acceptable(address)) {
        debugLog("refused to open an address that is empty, holds a NUL or has no scheme");
        return false;
    }
    launch(std::string(address));
    return true;
}

void SdlUrlOpener::launch(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) debugLog("cannot open %s: %s", address.c_str(), SDL_GetError());
}

}  // namespace engine
