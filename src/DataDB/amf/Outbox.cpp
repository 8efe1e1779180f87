#include "DataDB/amf/Outbox.h"

#include <algorithm>

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/DayCount.h"
#include "data/GameTimeManger.h"
#include "engine/DebugLog.h"
#include "utils/Round.h"

using nlohmann::json;
using F = FieldData;

namespace {

const char* kindName(Outbox::Step::Kind kind) {
    switch (kind) {
        case Outbox::Step::Kind::Add:
            return "add";
        case Outbox::Step::Kind::Lives:
            return "lives";
        case Outbox::Step::Kind::Log:
            return "log";
        case Outbox::Step::Kind::Set:
            return "set";
        case Outbox::Step::Kind::ClaimDay:
            return "claimDay";
        case Outbox::Step::Kind::EventPet:
            return "eventPet";
    }
    return "set";
}

std::optional<Outbox::Step> stepFrom(const json& j) {
    if (!j.is_object()) return std::nullopt;
    const std::string kind = j.value("kind", "");
    Outbox::Step step;
    step.key = j.value("key", "");
    step.arg = j.value("arg", "");
    bool known = false;
    for (auto k : {Outbox::Step::Kind::Add, Outbox::Step::Kind::Lives, Outbox::Step::Kind::Log,
                   Outbox::Step::Kind::Set, Outbox::Step::Kind::ClaimDay, Outbox::Step::Kind::EventPet}) {
        if (kind == kindName(k)) {
            step.kind = k;
            known = true;
        }
    }
    if (!known || step.key.empty()) return std::nullopt;
    return step;
}

json stepJson(const Outbox::Step& s) {
    return {{"kind", kindName(s.kind)}, {"key", s.key}, {"arg", s.arg}};
}

std::vector<std::string> texts(const json& j) {
    std::vector<std::string> out;
    if (!j.is_array()) return out;
    for (const json& v : j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

bool shareKey(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const std::string& k) { return std::find(b.begin(), b.end(), k) != b.end(); });
}

// A field's value after an Add step of `amount`, or a Lives step of `count`, from the cache as it is.
std::string added(const ServerValue& now, const std::string& amount) {
    return ServerValue(roundHalfUp(now.numberOr0() + ServerValue(amount).numberOr0())).asText();
}
std::string livesAdded(const std::string& count) {
    return LM_UserDB::afterItemAdd(LM_UserDB::getInstance().getLifeData(), std::stoi(count)).toField();
}

}  // namespace

Outbox::Step Outbox::add(const std::string& key, double amount) {
    return {Step::Kind::Add, key, ServerValue(amount).asText()};
}
Outbox::Step Outbox::lives(int count) {
    return {Step::Kind::Lives, F::FIELD_life, std::to_string(count)};
}
Outbox::Step Outbox::log(const std::string& key, const std::string& entry) {
    return {Step::Kind::Log, key, entry};
}
Outbox::Step Outbox::set(const std::string& key, const std::string& value) {
    return {Step::Kind::Set, key, value};
}
Outbox::Step Outbox::claimDay(int day) {
    return {Step::Kind::ClaimDay, F::FIELD_daycount, std::to_string(day)};
}
Outbox::Step Outbox::eventPet() {
    return {Step::Kind::EventPet, F::FIELD_pet, ""};
}

// Store

void Outbox::attach(const json& stored, std::function<void(const json&)> persist) {
    persist_ = std::move(persist);
    writes_.clear();
    operations_.clear();
    resumed_ = false;
    uid_.clear();
    if (!stored.is_object()) return;
    uid_ = stored.value("uid", "");
    if (auto n = stored.find("nextOp"); n != stored.end() && n->is_number_unsigned())
        nextOp_ = n->get<std::uint64_t>();
    if (auto list = stored.find("operations"); list != stored.end() && list->is_array()) {
        for (const json& o : *list) {
            if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) continue;
            Operation op;
            op.id = o["id"].get<std::string>();
            op.kind = o.value("kind", "");
            op.coupon = o.value("coupon", "");
            // What a purchase that was cut off had paid is kept: it is finished, never given back.
            operations_.push_back(std::move(op));
        }
    }
    if (auto list = stored.find("writes"); list != stored.end() && list->is_array()) {
        for (const json& j : *list) {
            if (!j.is_object()) continue;
            Write w;
            w.id = nextId_++;
            w.op = j.value("op", "");
            if (!w.op.empty() && !find(w.op)) continue;
            if (auto plan = j.find("plan"); plan != j.end()) {
                w.plan = stepFrom(*plan);
                if (!w.plan) continue;
                w.state = State::Held;
            } else {
                w.keys = texts(j.value("keys", json::array()));
                w.values = texts(j.value("values", json::array()));
                w.command = j.value("command", "");
                if (w.keys.empty() || w.keys.size() != w.values.size() || w.command.empty()) continue;
                w.state = State::Owed;
            }
            writes_.push_back(std::move(w));
        }
    }
}

json Outbox::toJson() const {
    json writes = json::array();
    for (const Write& w : writes_) {
        json j = {{"op", w.op}};
        if (w.state == State::Held && w.plan) {
            j["plan"] = stepJson(*w.plan);
        } else {
            j["keys"] = w.keys;
            j["values"] = w.values;
            j["command"] = w.command;
        }
        writes.push_back(std::move(j));
    }
    json operations = json::array();
    for (const Operation& o : operations_)
        operations.push_back({{"id", o.id}, {"kind", o.kind}, {"coupon", o.coupon}});
    return {{"uid", uid_}, {"writes", writes}, {"operations", operations}, {"nextOp", nextOp_}};
}

void Outbox::save() {
    if (persist_) persist_(toJson());
}

// Lookups

Outbox::Write* Outbox::writeById(std::uint64_t id) {
    auto it = std::find_if(writes_.begin(), writes_.end(), [id](const Write& w) { return w.id == id; });
    return it == writes_.end() ? nullptr : &*it;
}

Outbox::Operation* Outbox::find(const std::string& op) {
    if (op.empty()) return nullptr;
    auto it =
        std::find_if(operations_.begin(), operations_.end(), [&](const Operation& o) { return o.id == op; });
    return it == operations_.end() ? nullptr : &*it;
}

const Outbox::Operation* Outbox::find(const std::string& op) const {
    return const_cast<Outbox*>(this)->find(op);
}

bool Outbox::holds(const std::string& key) const {
    return std::any_of(writes_.begin(), writes_.end(), [&](const Write& w) {
        return w.state != State::Held && std::find(w.keys.begin(), w.keys.end(), key) != w.keys.end();
    });
}

bool Outbox::holds(const std::string& key, const std::string& value) const {
    return std::any_of(writes_.begin(), writes_.end(), [&](const Write& w) {
        if (w.state == State::Held) return false;
        for (std::size_t i = 0; i < w.keys.size() && i < w.values.size(); ++i)
            if (w.keys[i] == key && w.values[i] == value) return true;
        return false;
    });
}

bool Outbox::hasOwed() const {
    if (!resumed_) return false;
    return std::any_of(writes_.begin(), writes_.end(),
                       [](const Write& w) { return w.state == State::Owed; }) ||
           std::any_of(operations_.begin(), operations_.end(),
                       [](const Operation& o) { return !o.coupon.empty() && !o.couponAsked; });
}

// The session

bool Outbox::loggedIn(const std::string& uid) {
    const bool another = !uid_.empty() && uid_ != uid && !empty();
    if (another) {
        engine::debugLog("the outbox belongs to another player; dropped");
        writes_.clear();
        operations_.clear();
    }
    uid_ = uid;
    for (const Write& w : writes_) {
        if (w.state == State::Held) continue;
        for (std::size_t i = 0; i < w.keys.size(); ++i)
            db_.setData(db_.getTableNameByField(w.keys[i]), w.keys[i], w.values[i]);
    }
    if (!resumed_) {
        resumed_ = true;
        std::vector<std::string> ids;
        for (const Operation& o : operations_)
            if (o.coupon.empty()) ids.push_back(o.id);
        for (const std::string& id : ids)
            if (Operation* o = find(id)) complete(*o);
        for (const std::string& id : ids)
            endIfDone(id);
        if (onChanged && !ids.empty()) onChanged();
    }
    save();
    return another;
}

// Writes

void Outbox::supersede(const std::vector<std::string>& keys) {
    std::erase_if(writes_, [&](const Write& w) { return w.state != State::Held && shareKey(w.keys, keys); });
}

std::uint64_t Outbox::queued(const std::vector<std::string>& keys, const std::string& command,
                             const std::vector<std::string>& values, std::vector<ServerValue> before,
                             bool keep) {
    // The step of the operation under way: the latest one opened, not one still waiting for its coupon.
    auto held = writes_.end();
    for (auto it = writes_.begin(); it != writes_.end(); ++it) {
        const Operation* op = find(it->op);
        if (it->state == State::Held && keys.size() == 1 && it->plan && it->plan->key == keys[0] && op &&
            op->coupon.empty())
            held = it;
    }
    if (held == writes_.end() && !keep) return 0;
    Write w;
    if (held != writes_.end()) {
        w.op = held->op;
        writes_.erase(held);
        if (Operation* op = find(w.op)) op->touched.insert(keys.begin(), keys.end());
    }
    supersede(keys);
    w.id = nextId_++;
    w.keys = keys;
    w.command = command;
    w.values = values;
    w.state = State::Queued;
    w.before = std::move(before);
    writes_.push_back(std::move(w));
    save();
    return writes_.back().id;
}

void Outbox::answered(std::uint64_t id) {
    Write* w = writeById(id);
    if (!w) return;
    const std::string op = w->op;
    std::erase_if(writes_, [id](const Write& x) { return x.id == id; });
    endIfDone(op);
    save();
}

void Outbox::failed(std::uint64_t id, const CallFailure& failure) {
    Write* w = writeById(id);
    if (!w) return;
    const std::string op = w->op;
    bool changed = false;
    if (failure.transport()) {
        w->state = State::Owed;
        w->probe = false;
        if (Operation* o = find(op)) {
            if (o->undoOnFailure) {
                undo(op, false);
            } else {
                complete(*o);
            }
            changed = true;
        }
    } else {
        const Write refused = *w;
        restore(refused);
        std::erase_if(writes_, [id](const Write& x) { return x.id == id; });
        if (Operation* o = find(op)) {
            for (const std::string& key : refused.keys)
                o->touched.erase(key);
            if (o->undoOnFailure) {
                undo(op, true);
            } else {
                dropHeld(op);
                endIfDone(op);
            }
        }
        changed = true;
        if (refused.probe) {
            engine::debugLog("an owed write of %s was refused and is dropped", refused.command.c_str());
            // What the server holds instead is read again, unless this launch knows it.
            if (refused.before.empty()) db_.readField(refused.keys.front());
            if (onRefused) onRefused();
        }
    }
    save();
    if (changed && onChanged) onChanged();
}

void Outbox::restore(const Write& w) {
    for (std::size_t i = 0; i < w.keys.size() && i < w.before.size(); ++i) {
        if (db_.getDataByField(w.keys[i]).asText() != w.values[i]) continue;
        db_.setData(db_.getTableNameByField(w.keys[i]), w.keys[i], w.before[i]);
    }
}

std::vector<AmfManager::Entry> Outbox::owedCalls() {
    std::vector<AmfManager::Entry> calls;
    if (!resumed_) return calls;
    const std::string uid = db_.getDataByField(F::FIELD_uid).asText();
    for (Operation& o : operations_) {
        if (o.coupon.empty() || o.couponAsked) continue;
        o.couponAsked = true;
        const std::string id = o.id;
        const std::string name = db_.getDataByField(F::FIELD_uuid).asText();
        calls.push_back({AmfData("getCouponData", "getCouponData", name, {o.coupon}),
                         [this, id](const ServerValue& reply) {
                             const ServerValue* code = reply.get("error_code");
                             const ServerValue* mine = reply.get("used_by_you");
                             const auto answer = code ? code->toNumber() : std::nullopt;
                             // A code this player redeemed already is the one whose answer was lost.
                             resolveCoupon(id, answer == 0 || (answer == 2 && mine && mine->asText() == "1"));
                         },
                         [this, id](const ServerValue&, const ServerValue&) {
                             Operation* op = find(id);
                             if (!op) return;
                             if (db_.amf->lastFailure().transport()) {
                                 op->couponAsked = false;
                             } else {
                                 resolveCoupon(id, false);
                             }
                         }});
    }
    for (Write& w : writes_) {
        if (w.state != State::Owed) continue;
        w.state = State::Queued;
        w.probe = true;
        const std::uint64_t id = w.id;
        std::vector<ServerValue> values(w.values.begin(), w.values.end());
        calls.push_back(
            {AmfData("update", w.command, uid, std::move(values)),
             [this, id](const ServerValue&) { answered(id); },
             [this, id](const ServerValue&, const ServerValue&) { failed(id, db_.amf->lastFailure()); }});
    }
    return calls;
}

// Operations

std::string Outbox::open(const std::string& kind, std::vector<Step> steps, bool undoOnFailure,
                         const std::string& coupon) {
    Operation op;
    op.id = "op" + std::to_string(nextOp_++);
    op.kind = kind;
    op.undoOnFailure = undoOnFailure;
    op.coupon = coupon;
    op.couponAsked = !coupon.empty();  // the screen asks it now
    for (const Step& s : steps) {
        if (s.kind == Step::Kind::Add)
            op.undo.push_back(
                {Step::Kind::Add, s.key, ServerValue(-ServerValue(s.arg).numberOr0()).asText()});
        if (s.kind == Step::Kind::Lives)
            op.undo.push_back({Step::Kind::Lives, s.key, std::to_string(-std::stoi(s.arg))});
        Write w;
        w.id = nextId_++;
        w.op = op.id;
        w.plan = s;
        w.state = State::Held;
        writes_.push_back(std::move(w));
    }
    operations_.push_back(std::move(op));
    save();
    return operations_.back().id;
}

void Outbox::confirm(const std::string& op) {
    if (Operation* o = find(op)) o->undoOnFailure = false;
}

void Outbox::end(const std::string& op) {
    if (!find(op)) return;
    dropHeld(op);
    endIfDone(op);
    save();
}

void Outbox::couponAnswered(const std::string& op, bool redeemed) {
    Operation* o = find(op);
    if (!o) return;
    o->coupon.clear();
    o->couponAsked = false;
    if (!redeemed) {
        dropHeld(op);
        endIfDone(op);
    }
    save();
}

void Outbox::couponLost(const std::string& op) {
    if (Operation* o = find(op)) o->couponAsked = false;
}

void Outbox::resolveCoupon(const std::string& op, bool redeemed) {
    Operation* o = find(op);
    if (!o) return;
    o->coupon.clear();
    o->couponAsked = false;
    if (redeemed) {
        complete(*o);
    } else {
        dropHeld(op);
    }
    endIfDone(op);
    save();
    if (onChanged) onChanged();
}

void Outbox::dropHeld(const std::string& op) {
    std::erase_if(writes_, [&](const Write& w) { return w.op == op && w.state == State::Held; });
}

void Outbox::endIfDone(const std::string& op) {
    const Operation* o = find(op);
    if (!o || !o->coupon.empty()) return;
    if (std::any_of(writes_.begin(), writes_.end(), [&](const Write& w) { return w.op == op; })) return;
    std::erase_if(operations_, [&](const Operation& x) { return x.id == op; });
}

// Every step it has not written is written now, from the cache as it is: owed, in the operation's order.
void Outbox::complete(Operation& op) {
    const std::string id = op.id;
    std::vector<Write> held;
    for (auto it = writes_.begin(); it != writes_.end();) {
        if (it->op == id && it->state == State::Held) {
            held.push_back(std::move(*it));
            it = writes_.erase(it);
        } else {
            ++it;
        }
    }
    for (Write& w : held) {
        if (!apply(w)) continue;
        supersede(w.keys);
        writes_.push_back(std::move(w));
    }
}

bool Outbox::apply(Write& w) {
    const Step step = *w.plan;
    const std::string& key = step.key;
    const ServerValue& cachedValue = db_.getDataByField(key);
    std::string value;
    switch (step.kind) {
        case Step::Kind::Add:
            value = added(cachedValue, step.arg);
            break;
        case Step::Kind::Lives:
            value = livesAdded(step.arg);
            break;
        case Step::Kind::Log:
            value = cachedValue.asText() + ":" + step.arg;
            break;
        case Step::Kind::Set:
            value = step.arg;
            break;
        case Step::Kind::ClaimDay: {
            const int today = static_cast<int>(ServerValue(step.arg).numberOr0());
            DayCount record = DayCount::parse(cachedValue.asText());
            if (record.day != today) record = {today, 0, 0};
            if (record.claimed == 1) return false;
            record.claimed = 1;
            value = record.toField();
            break;
        }
        case Step::Kind::EventPet: {
            std::string pets = cachedValue.asText();
            if (pets.size() < 7) pets.resize(7, '0');
            if (pets[LM_UserDB::EVENT_PET] != '0') return false;
            pets[LM_UserDB::EVENT_PET] = '1';
            value = pets;
            break;
        }
    }
    makeOwed(w, key, value);
    if (key == F::FIELD_life) {
        if (GameTimeManger* clock = Config::_ins().gameTimeManger) clock->checkNextEnergyTime();
    }
    return true;
}

// A purchase reported as failed: what it wrote is written back, whether or not the server had stored it;
// what it never wrote is dropped.
void Outbox::undo(const std::string& id, bool answering) {
    Operation* found = find(id);
    if (!found) return;
    const Operation op = *found;
    std::map<std::string, Write> wrote;
    for (const Write& w : writes_)
        if (w.op == id && w.state != State::Held && w.keys.size() == 1) wrote[w.keys[0]] = w;
    std::erase_if(writes_, [&](const Write& w) { return w.op == id; });
    std::erase_if(operations_, [&](const Operation& o) { return o.id == id; });
    for (const Step& step : op.undo) {
        if (!op.touched.count(step.key)) continue;
        const ServerValue& now = db_.getDataByField(step.key);
        std::string value;
        auto w = wrote.find(step.key);
        if (w != wrote.end() && !w->second.before.empty() && now.asText() == w->second.values[0]) {
            value = w->second.before[0].asText();
        } else if (step.kind == Step::Kind::Add) {
            value = added(now, step.arg);
        } else {
            value = livesAdded(step.arg);
        }
        if (answering) {
            db_.keepUserData(step.key, value);
        } else {
            owe(step.key, value);
        }
    }
}

void Outbox::owe(const std::string& key, const std::string& value) {
    supersede({key});
    Write w;
    w.id = nextId_++;
    makeOwed(w, key, value);
    writes_.push_back(std::move(w));
}

void Outbox::makeOwed(Write& w, const std::string& key, const std::string& value) {
    w.before = {db_.getDataByField(key)};
    w.keys = {key};
    w.values = {value};
    w.command = db_.getUpdateCommand(key);
    w.plan.reset();
    w.state = State::Owed;
    db_.setData(db_.getTableNameByField(key), key, value);
}
