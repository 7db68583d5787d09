#pragma once
// The demo game server's side of one connection: the client's 84-byte
// connect header, whose join must be one the authentication server's
// redirect handed out (CDemoJoins), the key exchange, then the join and
// load of the map as the client's mission client walks it: the hello
// (117) is answered with the map information (390), the ready with the
// languages (116, or 107) with the load of the map at its start point
// (387), and the finished load (109) with the entry into the game (382),
// held back for the world description's game hold, and on map 15 the
// player, the agents of the start point and the player's character
// (DemoAgents.h, DemoPlayer.h), whom the world description's hurts then
// down and defeat until the client asks to respawn (DemoHurt.h), the
// creatures that fight the player, from afar with missiles when the world
// says so (DemoCombat.h, DemoMissile.h), the items on the ground
// (DemoInventory.h), the character's inventory, whose requests are checked
// and answered (DemoInventory.h), and the
// character's skill bar, whose uses are answered with skill orders and
// recharges (DemoSkillbar.h), its skill points and purchases
// (DemoSkillsPurchase.h) and its traits (DemoTraits.h), the vendor near the start point, who
// buys, sells and buys back (DemoVendor.h), and the loot of a defeated
// creature (DemoLoot.h), and the chat lines with the scripted player's
// answers (DemoChat.h), the mail with the scripted player's answers
// (DemoMail.h), and the player's guild and its requests (DemoGuildMsg.h),
// the story quest and the dynamic event, whose area the player's reported
// positions enter and leave and whose creatures' defeats it counts
// (DemoQuest.h, DemoEvent.h), and the terrace and the hollow, whose join
// and leave are answered with the join of the other map (396) on this
// server (DemoInstance.h), and the world's rewards from the player's first
// move (DemoRewards.h), and the account's side: its achievements, vault,
// collections, banker and survey (DemoAccountSide.h); in the hollow only
// the player's party stands.
// A join for character creation loads no map: its ready is answered with the server's step (379), and its
// creation request (110) with the new character's data (377) or a refusal
// (DemoCreate.h). Every message
// received and sent is a log line; the keys of the join never are.

#include "Apps/DemoServers/DemoAccountSide.h"
#include "Apps/DemoServers/DemoChat.h"
#include "Apps/DemoServers/DemoMail.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoEvent.h"
#include "Apps/DemoServers/DemoGuildBank.h"
#include "Apps/DemoServers/DemoGuildMsg.h"
#include "Apps/DemoServers/DemoHurt.h"
#include "Apps/DemoServers/DemoInstance.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoJoins.h"
#include "Apps/DemoServers/DemoLoot.h"
#include "Apps/DemoServers/DemoSkillsPurchase.h"
#include "Apps/DemoServers/DemoTraits.h"
#include "Apps/DemoServers/DemoMissile.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoQuest.h"
#include "Apps/DemoServers/DemoRewards.h"
#include "Apps/DemoServers/DemoSkillUse.h"
#include "Apps/DemoServers/DemoStory.h"
#include "Apps/DemoServers/DemoVendor.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

inline constexpr char DEMO_GAME_SERVICE[] = "game";
// Game milliseconds per elapsed millisecond of the clock the server gives.
inline constexpr float DEMO_GAME_CLOCK_RATE = 1.0f;

// The game clock at that many minutes after midnight (message 484), which
// follows the map's load.
CDemoMsgWriter DemoGameClock(unsigned minutes);

enum : uint32_t {
    DEMO_GAME_HEADER_BYTES = 84,
    // The refusal of a join: the game server and its join module.
    DEMO_GAME_SERVER = 12,
    DEMO_GAME_MODULE = 3,
    DEMO_GAME_ERR_JOIN_REFUSED = 5,
    // The instance key of the map information (the demo runs one
    // instance of each map).
    DEMO_GAME_INSTANCE_KEY = 1,
    // The join value of the game server's join orders (396).
    DEMO_GAME_JOIN_VALUE = 1,
    // The game's tick, the unit of the agents' server ticks.
    DEMO_GAME_TICK_MS = 40,
};

// Where a map's players enter it: a point on the map's ground plane, the
// facing (0 to 255 for a full turn, 0 along +x), the map's rectangle and
// the ground's height at the point (z, game units, down positive).
struct DemoGameStart {
    uint32_t mapId;
    float x, y;
    uint8_t facing;
    float rect[4];
    float ground;
};
// The start of map 15 (its map file's "Start" point, Apps/MapPack/Maps/
// Map15.map, on the valley floor at z 0, docs/terrain.md); any other map's
// players enter at the origin of a rectangle of the same size.
DemoGameStart DemoGameStartOf(uint32_t mapId);
// Where the character enters the map: its own point of the description
// when it has one (the start's facing and ground kept), else the map's
// start.
DemoGameStart DemoGameStartFor(uint32_t mapId, const DemoCharacter& character);

// Makes the client's request definitions ready for unpacking; once, before
// connections are served.
void DemoGamePrepareTables();

class CDemoGameConnection : public IDemoConnection {
public:
    CDemoGameConnection(unsigned connection, const DemoServiceContext& context, FDemoSend send);

    bool Receive(const void* data, size_t bytes) override;
    int GetWaitMilliseconds() const override;
    bool OnTime() override;

private:
    enum class EStep { JOINING, HELLO, READY, LOADING, HOLDING, IN_GAME, CREATING, CREATED };

    StsErrorPacked TakeJoin(const std::vector<uint8_t>& header);
    bool Handle(uint16_t msgId, const uint8_t* record);
    bool HandleHello(const uint8_t* record);
    bool HandleReady(uint16_t msgId, const uint8_t* record);
    bool HandleMapLoaded();
    bool HandleLoaded();
    bool HandleCreate(const uint8_t* record);
    // The hurts of the player's character and the answer to its respawn.
    bool SendHurtsDue();
    bool HandleRespawn();
    // A signal of the client's agent: a skill use is answered, the others
    // logged.
    bool HandleSignal(const uint8_t* record);
    bool SendSkillResultDue();
    // The hit of the order's skill when it landed on the creature.
    bool SendCreatureHit(const DemoSkillOrder& order);
    bool SendConditionEndDue();
    // The player's reported position against the event's area; a defeated
    // creature against the event's count; the quest's steps they complete.
    bool HandleReportedPosition(const uint8_t* record);
    bool SendEventDefeat(uint32_t agentId);
    // The hollow's join and leave requests, and the join order of a map.
    bool HandleInstance(uint16_t msgId, const uint8_t* record);
    bool HandleWorldMap(uint16_t msgId, const uint8_t* record);
    // The world's rewards due by now: a point of interest discovered, an
    // item and coins granted, the level raised.
    bool SendRewardsDue();
    bool SendReward(EDemoReward reward);
    bool GrantItem(const DemoWorldReward& reward);
    bool RaiseLevel(uint32_t level);
    bool SendJoinOrder(uint32_t mapId);
    // The vendor near the start point and his exchange; the loot.
    bool PlaceVendor(const DemoGameStart& start);
    bool PlaceVaultKeeper(const DemoGameStart& start);
    bool PlaceStoryNpc(const DemoGameStart& start);
    bool HandleVendor(uint16_t msgId, const uint8_t* record);
    bool HandleLoot(uint16_t msgId, const uint8_t* record);
    bool HandleMail(uint16_t msgId, const uint8_t* record);
    DemoMailPerson MailPerson() const;
    bool HandleGuild(uint16_t msgId, const uint8_t* record);
    DemoGuildMember GuildMember() const;
    DemoMsgOuts SkillsAndTraitsMsgs() const;
    bool HandleSkillPurchase(const uint8_t* record);
    bool HandleTraits(uint16_t msgId, const uint8_t* record);
    uint32_t StrikeSkill() const;
    uint32_t StrikeSource() const;
    bool SendStrikeHit();
    bool SendHurtEvent(EDemoHurtEvent event);
    // An event of the hurts from a creature that strikes from afar: a hurt
    // leaves as a missile, a downing or defeat follows the missiles.
    bool StrikeFromAfar(EDemoHurtEvent event, std::chrono::steady_clock::time_point now);
    bool SendMissileStepsDue();
    DemoPlayerStart PlayerStart() const;
    DemoGameStart Start() const;
    bool EnterGame();
    // The server tick: DEMO_GAME_TICK_MS ticks since the join, from 1.
    uint32_t Tick() const;
    void Log(const char* direction, const std::string& message, const std::string& result);

    DemoServiceContext m_context;
    CDemoMsgStream m_stream;
    EStep m_step = EStep::JOINING;
    std::string m_player;  // "account=<name> character=<name>" of the join
    uint32_t m_mapId = 0;
    DemoJoin m_join;
    std::chrono::milliseconds m_hold{0};
    std::chrono::steady_clock::time_point m_enterAt;
    std::chrono::steady_clock::time_point m_joinedAt;
    bool m_agentsPlaced = false;
    // The box's final rail segment follows its rail once this time passed.
    bool m_railEndPending = false;
    std::chrono::steady_clock::time_point m_railEndAt;
    uint32_t m_agentsTick = 0;
    CDemoHurt m_hurt;
    CDemoSkillUse m_skills;
    CDemoCombat m_combat;
    // The world's creature-ranged: the striker's strikes are missiles.
    bool m_creatureRanged = false;
    CDemoMissiles m_missiles;
    // The server's copy of the character's inventory, from the map's load.
    std::optional<CDemoInventory> m_inventory;
    // The vendor (vendor id 0: none) and the lootables of defeated
    // creatures (the world's creature-loot).
    CDemoVendor m_vendor;
    bool m_creatureLoot = false;
    CDemoLoot m_loot;
    // The server's copy of the character's skill points and purchases and of
    // its traits, from the map's load.
    std::optional<CDemoSkillsPurchase> m_skillPurchase;
    std::optional<CDemoTraits> m_traits;
    // The chat and the mailbox of the join's character, from the join.
    CDemoChat m_chat;
    CDemoMail m_mail;
    // The guild the join's character represents and its requests.
    CDemoGuildGame m_guild;
    CDemoGuildBank m_guildBank;
    // The story quest and the dynamic event on map 15, from the map's load;
    // they speak once the player is in the game.
    CDemoQuest m_quest;
    CDemoEvent m_event;
    // The terrace and the hollow, and the world map, from the map's load.
    CDemoInstance m_instance;
    CDemoWorldMap m_worldMap;
    // The watch captain, his conversation and the map cinematic.
    CDemoStory m_story;
    // The world's rewards from the player's first move, and the character's
    // level they raise.
    CDemoRewards m_rewards;
    uint32_t m_level = 0;
    // The account's achievements, vault, collections, banker and survey.
    CDemoAccountSide m_accountSide;
};
