#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The user's data folder for an application: $XDG_DATA_HOME/<app> when that is an absolute path,
// else ~/.local/share/<app>. Empty when neither can be found (no HOME).
std::filesystem::path dataFolderFor(std::string_view app);

}  // namespace engine
