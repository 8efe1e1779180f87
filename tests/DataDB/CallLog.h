#pragma once

// Which server calls answered, in the order they answered, for tests that drive the real queue.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DataDB/amf/UserDB.h"

struct CallLog {
    std::vector<std::string> order;

    // Callbacks that record "what" on success and "what failed: <first value>" on failure.
    UserDB::ResultCallback done(std::string what) {
        return [this, what](const ServerValue&) { order.push_back(what); };
    }
    UserDB::ErrorCallback failed(std::string what) {
        return [this, what](const ServerValue& a, const ServerValue&) {
            order.push_back(what + " failed: " + a.asText());
        };
    }
    // Delivers replies until `count` steps were recorded or the time is up.
    void runUntil(UserDB& db, std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (order.size() < count && std::chrono::steady_clock::now() < end) {
            db.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};
