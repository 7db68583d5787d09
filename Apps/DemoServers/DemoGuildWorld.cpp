/*
 * Reads, checks and writes the guild lines of the world's accounts and looks up a rank from them.
 * Each line is first judged by itself as it goes into its DemoAccount; the rules that span
 * accounts wait for DemoGuildWorldCheck, which needs all accounts in the world. The rank lookup
 * leans on that check, since it returns the first match it meets.
 */
#include "Apps/DemoServers/DemoGuildWorld.h"

#include <algorithm>

namespace {

constexpr char kDemoGuildWorldRank[] = "guild";
constexpr char kDemoGuildWorldMember[] = "guild-member";
// The order matters: the first entry is the rank that may carry member lines and that a member
// line may not give.
constexpr const char* kDemoGuildWorldRanks[] = {"leader", "officer", "member"};

bool DemoGuildWorldIsRank(const std::string& rank) {
    return std::find(std::begin(kDemoGuildWorldRanks), std::end(kDemoGuildWorldRanks), rank) !=
           std::end(kDemoGuildWorldRanks);
}

bool DemoGuildWorldNames(const DemoAccount& account, const std::string& name) {
    return std::any_of(account.guildMembers.begin(), account.guildMembers.end(),
                       [&](const auto& member) { return member.first == name; });
}

}  // namespace

bool DemoGuildWorldIsField(const std::string& key) {
    return key == kDemoGuildWorldRank || key == kDemoGuildWorldMember;
}

bool DemoGuildWorldTakeField(DemoAccount* account, const std::string& key, const std::string& value,
                             std::string* reason) {
    if (key == kDemoGuildWorldRank) {
        if (!account->guildRank.empty() || !DemoGuildWorldIsRank(value)) {
            *reason = "guild is leader, officer or member, once";
            return false;
        }
        account->guildRank = value;
        return true;
    }
    const size_t space = value.find(' ');
    const std::string name = value.substr(0, space);
    const std::string rank = space == std::string::npos ? std::string() : value.substr(value.find_last_of(' ') + 1);
    // The account's own name must be set before its lines are read, or it could list itself. The
    // size test lets the 16th member in and refuses the 17th.
    if (space == std::string::npos || value.find_last_of(' ') != space || name == account->name ||
        !DemoGuildWorldIsRank(rank) || rank == kDemoGuildWorldRanks[0] || DemoGuildWorldNames(*account, name) ||
        account->guildMembers.size() >= DEMO_GUILD_WORLD_MEMBERS) {
        *reason = "guild-member is another account and officer or member, each account once, at most 16";
        return false;
    }
    account->guildMembers.emplace_back(name, rank);
    return true;
}

bool DemoGuildWorldCheck(const DemoWorld& world, std::string* reason) {
    const DemoAccount* leader = nullptr;
    for (const DemoAccount& account : world.accounts) {
        // Tested here and not while reading, so member lines may stand before the "guild = leader"
        // line of their section.
        if (!account.guildMembers.empty() && account.guildRank != kDemoGuildWorldRanks[0]) {
            *reason = "account " + account.name + ": guild-member lines need guild = leader";
            return false;
        }
        if (account.guildRank != kDemoGuildWorldRanks[0])
            continue;
        if (leader) {
            *reason = "account " + account.name + ": the guild has a leader already, " + leader->name;
            return false;
        }
        leader = &account;
    }
    // Without a leader the loop runs over an empty list.
    for (const auto& [name, rank] : leader ? leader->guildMembers : decltype(DemoAccount::guildMembers)()) {
        const DemoAccount* member = world.Find(name);
        // A member with a rank of its own would have two sources for it, which could disagree.
        if (!member || !member->guildRank.empty()) {
            *reason = "account " + leader->name + ": guild-member " + name +
                      " is no account of the description or has a guild line of its own";
            return false;
        }
    }
    return true;
}

std::string DemoGuildWorldFormat(const DemoAccount& account) {
    std::string text;
    if (!account.guildRank.empty())
        text += std::string(kDemoGuildWorldRank) + " = " + account.guildRank + "\n";
    // One space between name and rank, as DemoGuildWorldTakeField demands when the text is read
    // back.
    for (const auto& [name, rank] : account.guildMembers)
        text += std::string(kDemoGuildWorldMember) + " = " + name + " " + rank + "\n";
    return text;
}

std::string DemoGuildWorldRankOf(const DemoWorld& world, const std::string& name) {
    const DemoAccount* own = world.Find(name);
    if (own && !own->guildRank.empty())
        return own->guildRank;
    for (const DemoAccount& account : world.accounts) {
        for (const auto& [member, rank] : account.guildMembers) {
            if (member == name)
                return rank;
        }
    }
    return std::string();
}
