#pragma once
// The demo game server's guild messages (docs/demo-servers.md, "Guilds").
// It reads every guild request the client sends on channel 0 (u32 fields
// as variable-length integers, texts UTF-16 with their end, STRING n at
// most n characters): creation (129
// {request, STRING 32 name, STRING 6 tag, 3 x STRING 16 role names}), the
// message of the day (151 {request, STRING 256}), the emblem (179 {u16
// background, u16 foreground, 3 x u16 colours, byte flags}) and the
// representation of a guild (130 {16 bytes group id}, zero for none);
// the influence requests (166, 168, 180, 182) are answered as
// DemoGuildInfluence.h tells, the role requests (171, 172) as
// DemoGuildRoles.h tells, and the vault's (74, 173 to 177, 181) are the
// bank session's (DemoGuildBank.h). Its answers:
// the request's result (587 {request, u64 result}), the player's guild
// (156 PlayerKey {player, 16 bytes group id}), the tag (588 {group, STRING
// 16}), the emblem (591 {group, u16 background, u16 foreground, 3 x u16
// colours, byte flags}) and the build queue (578 {group} begins it, 577
// {group, byte item, byte index, u16 upgrade, u32 seconds} each item, 576
// {group} ends it). The changes go into the shared guilds, whose portal
// connections send the new app data. One log line per request and per
// message sent.

#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_GUILD_REQUEST_BAG_NOTE = 74,
    DEMO_GUILD_REQUEST_CREATE = 129,
    DEMO_GUILD_REQUEST_REPRESENT = 130,
    DEMO_GUILD_REQUEST_MOTD = 151,
    DEMO_GUILD_REQUEST_QUEUE_UPGRADE = 166,
    DEMO_GUILD_REQUEST_ACTIVATE_TECH = 168,
    DEMO_GUILD_REQUEST_ROLE = 171,
    DEMO_GUILD_REQUEST_PERMISSION = 172,
    DEMO_GUILD_REQUEST_DEPOSIT_COINS = 173,
    DEMO_GUILD_REQUEST_DEPOSIT_ITEM = 174,
    DEMO_GUILD_REQUEST_SWAP_ITEMS = 175,
    DEMO_GUILD_REQUEST_WITHDRAW_COINS = 176,
    DEMO_GUILD_REQUEST_WITHDRAW_ITEM = 177,
    DEMO_GUILD_REQUEST_EMBLEM = 179,
    DEMO_GUILD_REQUEST_BOOST = 180,
    DEMO_GUILD_REQUEST_CLOSE_BANK = 181,
    DEMO_GUILD_REQUEST_QUEUE_ORDER = 182,
    DEMO_GUILD_MSG_PLAYER_KEY = 156,
    DEMO_GUILD_MSG_QUEUE_END = 576,
    DEMO_GUILD_MSG_QUEUE_ITEM = 577,
    DEMO_GUILD_MSG_QUEUE_BEGIN = 578,
    DEMO_GUILD_MSG_RESULT = 587,
    DEMO_GUILD_MSG_TAG = 588,
    DEMO_GUILD_MSG_EMBLEM = 591,
};

enum : uint32_t {
    // A request the demo does not serve (587's result).
    DEMO_GUILD_RESULT_NOT_SERVED = 5,
};

// The client's guild requests: the definition of one (null for another
// id) and its log name.
MsgFieldDef* DemoGuildClientDef(uint16_t msgId);
std::string DemoGuildClientName(uint16_t msgId);
void DemoGuildPrepareTables();

struct DemoGuildRequest {
    uint16_t msgId = 0;
    uint32_t requestId = 0;  // of the requests that carry one
    bool hasRequestId = false;
    DemoGuildCreation creation;  // 129
    std::u16string motd;         // 151
    DemoGuildEmblem emblem;      // 179
    Guid groupId{};              // 130
    // The vault's: the record's bytes in their order (74: the bag; 173
    // and 176: the bytes before and after the coins; 174, 175 and 177:
    // all four), the coins and the bag's note (74).
    uint8_t bytes[4] = {};
    uint64_t coins = 0;
    std::u16string note;
    // The influence's: the upgrade (166, 168), the queue item (180) and
    // the queue's new order (182: queue index x 256 + queue item id).
    uint16_t upgradeId = 0;
    uint8_t queueItemId = 0;
    std::vector<uint16_t> order;
    // The roles': the icon and new name (171), whether the permission is
    // given and its data id (172), and the role named (both; empty for a
    // new role).
    uint8_t icon = 0;
    std::u16string newName;
    bool enabled = false;
    uint32_t permissionId = 0;
    std::u16string roleName;
};
// Reads an unpacked request; false when the id is none of them.
bool DemoGuildDecode(uint16_t msgId, const uint8_t* record, DemoGuildRequest* request);
// Whether the request is one of the vault's (74, 173 to 177, 181), which
// the bank session answers (DemoGuildBank.h).
bool DemoGuildIsVaultRequest(uint16_t msgId);

// The guild side of one game connection: the player's account (its user
// and scoped portal name) and the guild its character represents.
class CDemoGuildGame {
public:
    CDemoGuildGame() = default;
    // The player represents his first guild.
    CDemoGuildGame(CDemoGuilds* guilds, const DemoGuildMember& player);

    // The player's guild and its tag, emblem and build queue, after the
    // player (150).
    DemoMsgOuts EntryMsgs() const;
    // A request, answered once the player is in the game (inGame), else
    // refused.
    DemoReply Receive(const DemoGuildRequest& request, bool inGame, std::chrono::system_clock::time_point now);

    const Guid& GetRepresented() const { return m_represented; }

private:
    DemoReply Create(const DemoGuildRequest& request, std::chrono::system_clock::time_point now);
    DemoReply SetMotd(const DemoGuildRequest& request, std::chrono::system_clock::time_point now);
    DemoReply SetEmblem(const DemoGuildRequest& request);
    DemoReply Represent(const DemoGuildRequest& request);
    // The influence's requests (DemoGuildInfluence.h) and the roles'
    // (DemoGuildRoles.h).
    DemoReply Influence(const DemoGuildRequest& request, std::chrono::system_clock::time_point now);
    DemoReply Roles(const DemoGuildRequest& request);
    DemoMsgOuts GuildMsgs(const DemoGuild& guild) const;

    CDemoGuilds* m_guilds = nullptr;
    DemoGuildMember m_player;
    Guid m_represented{};
};

// The messages the server sends, for the log and the tests.
DemoMsgOut DemoGuildResultMsg(uint32_t requestId, uint64_t result, const std::string& why);
DemoMsgOut DemoGuildPlayerKeyMsg(const Guid& groupId, const std::string& name);
DemoMsgOut DemoGuildEmblemMsg(const DemoGuild& guild);
// The build queue: its begin (578), each item (577) and its end (576).
DemoMsgOuts DemoGuildQueueMsgs(const DemoGuild& guild);
