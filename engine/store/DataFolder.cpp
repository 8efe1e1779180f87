/*
 * Builds a per-user data path from the first absolute base among XDG_DATA_HOME, HOME and the
 * password database; it creates nothing on disk.
 */
#include "engine/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::filesystem::path dataFolderFor(std::string_view app) {
    // The XDG base directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / app;
    }
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        // Reached when HOME is unset or relative.
        const passwd* entry = ::getpwuid(::getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || *home != '/') return {};
    return std::filesystem::path(home) / ".local" / "share" / app;
}

}  // namespace engine
