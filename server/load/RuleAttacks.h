#pragma once

// Attacks on the game's rules by a forged but well-formed client, for gameserver_load --attack: each runs
// against a server on loopback, from loopback addresses of its own (127.9.x.y), and says in one line
// what the server let through.

#include <atomic>
#include <string>

#include "server/load/HttpClient.h"

namespace gameserver::load {

struct RuleAttackOptions {
    std::string kind;
    std::string prefix;   // of the accounts it makes
    long long size = -1;  // its own count (accounts, writes, guesses), or the default when below 1
    const std::atomic<bool>* stop = nullptr;  // the attacks that go on until told, told here
};

bool isRuleAttack(const std::string& kind);
// Runs the attack to its end (or until `stop`) and returns its report: "attack=KIND figure=value ...".
std::string runRuleAttack(const Endpoint& gateway, const RuleAttackOptions& options);

}  // namespace gameserver::load
