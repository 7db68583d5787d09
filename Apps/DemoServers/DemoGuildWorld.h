#pragma once
// The world description's guild lines (docs/demo-servers.md): an account's
// "guild = <rank>" makes it a member of the demo guild with that rank
// (leader, officer or member); the leader's "guild-member = <account>
// <rank>" lines name the other accounts of the guild. Their characters
// represent the guild.

#include "Apps/DemoServers/DemoWorld.h"

#include <string>

enum : unsigned { DEMO_GUILD_WORLD_MEMBERS = 16 };

// Whether the account section's key is a guild line.
bool DemoGuildWorldIsField(const std::string& key);
// Reads one guild line; false with the reason.
bool DemoGuildWorldTakeField(DemoAccount* account, const std::string& key, const std::string& value,
                             std::string* reason);
// The whole world's guild lines agree: one leader at most, members named
// by the leader only, each an account of the world once.
bool DemoGuildWorldCheck(const DemoWorld& world, std::string* reason);
// The account's guild lines as the description writes them.
std::string DemoGuildWorldFormat(const DemoAccount& account);
// The account's rank in the guild: its own line, else the leader's line
// that names it; empty for none.
std::string DemoGuildWorldRankOf(const DemoWorld& world, const std::string& account);
