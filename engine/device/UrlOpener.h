#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Hands an address to the app that handles its scheme. Fire and forget: nothing comes back, and a
// failure is only a debug print. Never through a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the address is refused: empty, holding a NUL, or not starting with a scheme
    // ("name:"), which also keeps an address from passing itself off as an option of the opener.
    bool openUrl(std::string_view address);

    static bool acceptable(std::string_view address);

protected:
    virtual void launch(const std::string& address) = 0;
};

// SDL_OpenURL: on Linux it starts xdg-open with the address as its one argument, in a detached
// child, without a shell.
class SdlUrlOpener final : public UrlOpener {
protected:
    void launch(const std::string& address) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened;

protected:
    void launch(const std::string& address) override { opened.push_back(address); }
};

}  // namespace engine
