#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataDB/amf/AmfManager.h"
#include "DataDB/amf/CallFailure.h"
#include "DataDB/amf/ServerValue.h"

class UserDB;

// What the device still owes the game server, kept in the local store so that neither an outage nor the
// app's end loses it.
//
// Writes are absolute, so for each field only the latest value not yet stored is kept. A kept write (a
// game's settlement, a step of an operation below) that fails in transport stays owed, its value in the
// cache, and goes out again ahead of the next call, or at the next start right after the login; one that
// the server refuses is dropped and the cache takes back what it held before.
//
// An operation of several writes (a purchase, a reward, a coupon) is recorded before its first write with
// every step it will write; each answered write advances it and the last one ends it. One that fails on the
// way is finished: the steps not written yet are owed, or, for a purchase the screen reports as failed, what
// it paid and credited is given back. One left open by the app's end is finished at the next start. A
// coupon whose answer was lost is asked again; only a redeemed coupon credits.
class Outbox {
public:
    // A step not written yet, and how it changes the cached field when it comes due.
    struct Step {
        enum class Kind { Add, Lives, Log, Set, ClaimDay, EventPet };
        Kind kind = Kind::Set;
        std::string key;
        std::string arg;
    };
    static Step add(const std::string& key, double amount);
    static Step lives(int count);
    static Step log(const std::string& key, const std::string& entry);
    static Step set(const std::string& key, const std::string& value);
    // The day's mission of game day `day` marked claimed.
    static Step claimDay(int day);
    static Step eventPet();

    enum class State { Held, Queued, Owed };
    struct Write {
        std::uint64_t id = 0;
        std::vector<std::string> keys;
        std::string command;
        std::vector<std::string> values;
        std::string op;            // the operation it is a step of, "" for none
        std::optional<Step> plan;  // held: not written yet
        State state = State::Owed;
        std::vector<ServerValue> before;  // the cached values it replaced, while this launch knows them
        bool probe = false;               // sent by the outbox itself, not by a screen
    };
    struct Operation {
        std::string id;
        std::string kind;
        bool undoOnFailure = false;
        std::vector<Step> undo;         // gives back what it pays and credits, field by field
        std::set<std::string> touched;  // fields whose write has gone out
        std::string coupon;             // a coupon code whose answer is still owed
        bool couponAsked = false;       // asked again by the outbox, answer awaited
    };

    explicit Outbox(UserDB& db) : db_(db) {}

    // The copy the local store kept; each change goes to `persist`.
    void attach(const nlohmann::json& stored, std::function<void(const nlohmann::json&)> persist);
    // A login opened a session for the player `uid`: the owed values go into the cache (a reply that
    // came with older ones must not undo them), and once per launch what the last one left open is
    // resumed. What another player left is dropped: then true.
    bool loggedIn(const std::string& uid);
    bool resumed() const { return resumed_; }

    // A write is being queued: tracked when it is kept or a step of an open operation; returns the id to
    // report its outcome with (0: not tracked).
    std::uint64_t queued(const std::vector<std::string>& keys, const std::string& command,
                         const std::vector<std::string>& values, std::vector<ServerValue> before, bool keep);
    void answered(std::uint64_t id);
    void failed(std::uint64_t id, const CallFailure& failure);

    // The cache holds a value of the field that the server may not have; or that very value.
    bool holds(const std::string& key) const;
    bool holds(const std::string& key, const std::string& value) const;
    bool empty() const { return writes_.empty() && operations_.empty(); }
    bool hasOwed() const;
    // What is owed, as calls to send ahead of the next one; each is marked as under way.
    std::vector<AmfManager::Entry> owedCalls();

    // Operations. `steps` are what the operation will write, in order; a purchase that the screen
    // reports as failed is given back (`undoOnFailure`) until `confirm`. A coupon's steps wait for its
    // answer.
    std::string open(const std::string& kind, std::vector<Step> steps, bool undoOnFailure = false,
                     const std::string& coupon = "");
    // The screen has shown the operation done: a later failure of one of its writes finishes it.
    void confirm(const std::string& op);
    // The screen's flow is over: steps it never came to write are dropped (nothing was paid for them).
    void end(const std::string& op);
    // The coupon's own answer: redeemed (its steps follow through the screen), or not (nothing is owed).
    void couponAnswered(const std::string& op, bool redeemed);
    // The coupon's answer was lost in transport: the outbox asks again at the next contact.
    void couponLost(const std::string& op);
    bool isOpen(const std::string& op) const { return find(op) != nullptr; }

    const std::vector<Write>& writes() const { return writes_; }
    const std::vector<Operation>& operations() const { return operations_; }

    // The outbox finished or gave back something, or dropped a refused write: the cache changed.
    std::function<void()> onChanged;
    // A write sent for what is owed was refused by the server.
    std::function<void()> onRefused;

private:
    Write* writeById(std::uint64_t id);
    Operation* find(const std::string& op);
    const Operation* find(const std::string& op) const;
    // The step's absolute value from the cache, put in the cache; false when nothing is to be written.
    bool apply(Write& w);
    void complete(Operation& op);
    // `answering`: the server has just answered, so what gives the operation back goes out at once; else
    // it is owed, to go at the next contact, after whatever the server may still do with the call it left.
    void undo(const std::string& op, bool answering);
    void owe(const std::string& key, const std::string& value);
    // `w` becomes the owed write of `value` to `key`, and the cache takes the value.
    void makeOwed(Write& w, const std::string& key, const std::string& value);
    void dropHeld(const std::string& op);
    void endIfDone(const std::string& op);
    void resolveCoupon(const std::string& op, bool redeemed);
    void restore(const Write& w);
    void supersede(const std::vector<std::string>& keys);
    void save();
    nlohmann::json toJson() const;

    UserDB& db_;
    std::function<void(const nlohmann::json&)> persist_;
    std::string uid_;
    std::vector<Write> writes_;
    std::vector<Operation> operations_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextOp_ = 1;
    bool resumed_ = false;
};
