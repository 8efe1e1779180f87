#include "DataDB/amf/CachedField.h"

#include <memory>

#include "DataDB/amf/UserDB.h"

CachedField::CachedField(std::string key)
    : key_(std::move(key)), before_(UserDB::getInstance().getDataByField(key_)) {}

void CachedField::markWritten() {
    written_ = UserDB::getInstance().getDataByField(key_);
}

void CachedField::restore() const {
    UserDB& db = UserDB::getInstance();
    if (written_ && !(db.getDataByField(key_) == *written_)) return;
    // The value written, kept by the outbox for the server, stays; one it dropped it has put back itself.
    if (written_ && db.outbox().holds(key_, written_->asText())) return;
    db.setData(db.getTableNameByField(key_), key_, before_);
}

void CachedField::guard(const std::string& key, const std::function<void(Done answer)>& start, Done done) {
    // Shared with the answer callback, which runs after guard has returned.
    auto field = std::make_shared<CachedField>(key);
    start([field, done = std::move(done)](bool ok) {
        if (!ok) field->restore();
        if (done) done(ok);
    });
    field->markWritten();
}

void CachedField::write(const std::string& key, const std::string& value, Done done, char join) {
    // Capturing by reference works because guard calls `start` before it returns.
    guard(
        key,
        [&key, &value, join](Done answer) {
            UserDB& db = UserDB::getInstance();
            auto ok = [answer](const ServerValue&) { answer(true); };
            auto failed = [answer](const ServerValue&, const ServerValue&) { answer(false); };
            if (join == ':') {
                db.updateAddData(key, value, ok, failed);
            } else if (join == '-') {
                db.updateAddFriendData(key, value, ok, failed);
            } else {
                db.updateUserData(key, value, ok, failed);
            }
        },
        std::move(done));
}
