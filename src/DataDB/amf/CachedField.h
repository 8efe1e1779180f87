#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DataDB/amf/ServerValue.h"

// A write puts its value in the cache before the server has answered. When the server refuses it, a
// purchase or a reward must not go on showing what the server never stored: keep a CachedField from
// just before the write, mark it once the write is queued, and restore it when the write fails.
class CachedField {
public:
    using Done = std::function<void(bool ok)>;

    // Remembers the field's cached value now.
    explicit CachedField(std::string key);

    // Remembers what the write just queued put in the cache.
    void markWritten();
    // Puts the remembered value back, unless the field has been written again since markWritten.
    void restore() const;

    // Starts an operation that writes `key` through UserDB and answers once; when it answers false the
    // field is restored before `done`. LM_UserDB's economy operations guard their own writes with it.
    static void guard(const std::string& key, const std::function<void(Done answer)>& start, Done done);
    // A UserDB write of `key`, guarded: `value` replaces the field, or with `join` ':' or '-' is added
    // to its cached text after that separator (updateAddData, updateAddFriendData).
    static void write(const std::string& key, const std::string& value, Done done = {}, char join = 0);

private:
    std::string key_;
    ServerValue before_;
    std::optional<ServerValue> written_;
};
