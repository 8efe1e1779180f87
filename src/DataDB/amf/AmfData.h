#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DataDB/amf/ServerValue.h"

// One queued request: the call type, the read or write command (or the type's own name), whose data
// it concerns, and the further arguments. Fixed once made.
struct AmfData {
    AmfData(std::string type, std::string command, std::string where, std::vector<ServerValue> sendArray = {})
        : type(std::move(type)),
          command(std::move(command)),
          where(std::move(where)),
          sendArray(std::move(sendArray)) {}

    const std::string type;
    const std::string command;
    const std::string where;
    const std::vector<ServerValue> sendArray;
};
