#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "server/Store.h"

namespace gameserver {

// The admin commands: add-coupon CODE..., set-version N, set-video ID, show-player NAME.
// Returns the process exit code; -1 when `command` is not an admin command.
int runAdmin(Store& store, const std::string& command, const std::vector<std::string>& args,
             std::ostream& out, std::ostream& err);

}  // namespace gameserver
