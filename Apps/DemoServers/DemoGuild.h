#pragma once
// The demo servers' guilds, shared by the portal and the game server while
// they run (docs/demo-servers.md, "Guilds"): each guild is a portal group
// of type "kx2:Guild" with its name, tag, roles (ranks), members, message
// of the day, emblem, influence, research levels, tech inventory, build
// queue and history events. The world's guild ("Order of the Ember Tide")
// is made from the accounts its guild lines name; the game server's
// requests make new guilds and change a guild's message of the day and
// emblem. Every change raises the guild's change id, which the portal's
// connections follow. Any thread.

#include "Apps/DemoServers/DemoWorld.h"

#include "Core/Common/Guid.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum : uint32_t {
    // The shard the demo's login hands out: sharded guild data is scoped to it.
    DEMO_GUILD_SHARD = 12,
    DEMO_GUILD_ROLES = 3,
    DEMO_GUILD_COLORS = 3,
    DEMO_GUILD_RESEARCH_CATEGORIES = 4,
    // What a creation may name, in characters: the client's room for them.
    DEMO_GUILD_NAME_CHARS = 32,
    DEMO_GUILD_TAG_CHARS = 6,
    DEMO_GUILD_ROLE_CHARS = 16,
    DEMO_GUILD_MOTD_CHARS = 256,
    DEMO_GUILD_BAG_NOTE_CHARS = 75,
    // The build queue's room, the roles a guild may have.
    DEMO_GUILD_QUEUE_MAX = 10,
    DEMO_GUILD_ROLES_MAX = 10,
    // Guilds the servers hold, members and events of one guild.
    DEMO_GUILD_MAX = 16,
    DEMO_GUILD_MEMBERS = 64,
    DEMO_GUILD_EVENTS = 100,
    DEMO_GUILD_MAX_FULL_MEMBERS = 500,
};

// The history lists, as the client's converters name them.
enum class EDemoGuildList : uint8_t { INF_COMBINED = 0, INFLUENCE = 1, MOTD = 2, UPGRADES = 3 };
inline constexpr unsigned DEMO_GUILD_LISTS = 4;

// The results of a guild request (the 64-bit result of message 587).
enum : uint64_t {
    DEMO_GUILD_RESULT_SUCCESS = 0,
    DEMO_GUILD_RESULT_NAME_TAKEN = 1,
    DEMO_GUILD_RESULT_BAD_NAME = 2,
    DEMO_GUILD_RESULT_NOT_MEMBER = 3,
    DEMO_GUILD_RESULT_FULL = 4,
    // 5 is the game server's (DEMO_GUILD_RESULT_NOT_SERVED); the
    // influence's refusals (DemoGuildInfluence.h):
    DEMO_GUILD_RESULT_UNKNOWN_UPGRADE = 6,
    DEMO_GUILD_RESULT_NO_INFLUENCE = 7,
    DEMO_GUILD_RESULT_LOCKED = 8,
    DEMO_GUILD_RESULT_QUEUE_FULL = 9,
    DEMO_GUILD_RESULT_NOT_QUEUED = 10,
    DEMO_GUILD_RESULT_NO_TECH = 11,
    DEMO_GUILD_RESULT_NO_RIGHT = 12,
};

// The world's guild.
inline constexpr char DEMO_GUILD_NAME[] = "Order of the Ember Tide";
inline constexpr char16_t DEMO_GUILD_TAG[] = u"EMBR";
inline constexpr char DEMO_GUILD_ID[] = "6E2A4C1B-93D7-4F58-A0B2-E71C5D38F946";

struct DemoGuildRole {
    std::string name;
    unsigned rank = 0;   // 1 leads
    unsigned flags = 0;  // PORTAL_GROUP_FLAG_*
    unsigned icon = 0;
    std::string permissions;  // Base64 of the permission bits by data id
};

struct DemoGuildMember {
    Guid userId{};
    std::string userName;  // scoped: "kx2:<portal name>"
    std::string role;
};

struct DemoGuildEmblem {
    uint16_t background = 0;
    uint16_t foreground = 0;
    uint16_t colors[DEMO_GUILD_COLORS] = {};
    uint8_t flags = 0;
};

struct DemoGuildEvent {
    EDemoGuildList list = EDemoGuildList::MOTD;
    uint32_t changeId = 0;
    std::chrono::system_clock::time_point at;
    std::string value;
};

struct DemoGuildQueued {
    uint8_t itemId = 0;
    uint8_t index = 0;
    uint16_t upgradeId = 0;
    uint32_t seconds = 0;  // 0: waiting, else being built
};

struct DemoGuildTech {
    uint16_t upgradeId = 0;
    unsigned count = 0;
};

// The guild vault (DemoGuildBank.h): its bags by bag slot, each with its
// coins, item slots (data id 0: empty) and note, and its log.
struct DemoGuildBankItem {
    uint32_t dataId = 0;
    uint32_t count = 0;
};

struct DemoGuildBankBag {
    uint8_t slot = 0;
    uint16_t upgradeId = 0;
    uint64_t maxCoins = 0;
    uint64_t coins = 0;
    std::vector<DemoGuildBankItem> items;
    std::u16string note;
};

struct DemoGuildBankEvent {
    std::chrono::system_clock::time_point at;
    uint32_t serial = 0;
    uint8_t type = 0;
    Guid userId{};
    uint8_t bag = 0;
    uint32_t itemId = 0;  // data id, 0 for coins
    uint8_t quantity = 0;
    uint8_t secondBag = 0;
    uint32_t coins = 0;
};

struct DemoGuild {
    Guid id{};
    std::string name;
    std::u16string tag;
    std::vector<DemoGuildRole> roles;
    std::vector<DemoGuildMember> members;
    Guid motdAuthor{};
    std::string motd;  // UTF-8
    std::optional<DemoGuildEmblem> emblem;
    int64_t influence = 0;
    unsigned research[DEMO_GUILD_RESEARCH_CATEGORIES] = {};
    std::vector<DemoGuildTech> tech;
    std::vector<DemoGuildQueued> queue;
    std::vector<DemoGuildEvent> events;
    std::vector<DemoGuildBankBag> vault;
    std::vector<DemoGuildBankEvent> vaultLog;
    // Rises with each change; the events and the group body carry it.
    uint32_t changeId = 1;

    const DemoGuildMember* FindMember(const Guid& userId) const;
    DemoGuildRole* FindRole(const std::u16string& name);
    const DemoGuildRole* FindRole(const std::string& name) const;
};

// A history event of the list, the oldest dropped past DEMO_GUILD_EVENTS;
// it takes the guild's next change id.
void DemoGuildAddEvent(DemoGuild* guild, EDemoGuildList list, std::chrono::system_clock::time_point at,
                       std::string value);


// One app-data entry of a guild or a role: the key element's name, its
// scope ("kx2" or "kx2.<shard>") and its value.
struct DemoGuildEntry {
    std::string key;
    std::string scope;
    std::string value;
};

// The guild's app data as the portal sends it: emblem (when it has one),
// motd and tag of scope "kx2", the influence, research levels and tech
// inventory of the demo's shard.
std::vector<DemoGuildEntry> DemoGuildAppData(const DemoGuild& guild);
// A role's app data: its icon and permissions.
std::vector<DemoGuildEntry> DemoGuildRoleAppData(const DemoGuildRole& role);
// The history list's tag name ("motd") and scope.
const char* DemoGuildListName(EDemoGuildList list);
std::string DemoGuildListScope(EDemoGuildList list);
// The list of a tag name and scope as a watch names it; false for another.
bool DemoGuildListOf(const std::string& type, const std::string& scope, EDemoGuildList* list);
// The values as the client reads them: "1;<GUID>;<text>", the emblem's six
// numbers, a tag "1;<tag>".
std::string DemoGuildMotdValue(const Guid& author, const std::string& text);
std::string DemoGuildEmblemValue(const DemoGuildEmblem& emblem);
std::string DemoGuildGuidText(const Guid& id);
std::string DemoGuildBase64(const void* bytes, unsigned count);

// The world's guild from the accounts its lines name, with two members of
// its own who never sign in; none when no account has a guild line.
std::optional<DemoGuild> DemoGuildOfWorld(const DemoWorld& world, std::chrono::system_clock::time_point now);

// A creation's fields as the client sends them (message 129).
struct DemoGuildCreation {
    std::u16string name;
    std::u16string tag;
    std::u16string roles[DEMO_GUILD_ROLES];
};

class CDemoGuilds {
public:
    CDemoGuilds() = default;
    explicit CDemoGuilds(std::optional<DemoGuild> worldGuild);

    // Copies: the guilds the user is a member of (any role), and one guild.
    std::vector<DemoGuild> GuildsOf(const Guid& userId) const;
    std::optional<DemoGuild> Find(const Guid& groupId) const;
    // Rises with every change of any guild.
    uint32_t GetRevision() const;

    // A new guild with the creator as its leader under the three role
    // names (ranks 1 to 3); its id in *groupId. Refused (nothing changes)
    // for an empty or taken name or tag, or when the servers hold
    // DEMO_GUILD_MAX guilds.
    uint64_t Create(const DemoGuildMember& creator, const DemoGuildCreation& creation,
                    std::chrono::system_clock::time_point now, Guid* groupId);
    // The member's message of the day (cut to its room, control characters
    // as spaces), with its history event.
    uint64_t SetMotd(const Guid& groupId, const Guid& author, const std::u16string& text,
                     std::chrono::system_clock::time_point now);
    uint64_t SetEmblem(const Guid& groupId, const Guid& userId, const DemoGuildEmblem& emblem);
    // The member leaves (declines); false when he is none.
    bool Leave(const Guid& groupId, const Guid& userId);
    // A change of the member's guild made under the lock: the change's
    // result, DEMO_GUILD_RESULT_NOT_MEMBER when the user is no member of
    // it. A change that answers DEMO_GUILD_RESULT_SUCCESS raises the
    // guild's change id, which the portal's connections follow.
    uint64_t Edit(const Guid& groupId, const Guid& userId, const std::function<uint64_t(DemoGuild*)>& change);

private:
    DemoGuild* FindLocked(const Guid& groupId);
    void Changed(DemoGuild* guild);

    mutable std::mutex m_lock;
    std::vector<DemoGuild> m_guilds;
    uint32_t m_revision = 1;
    uint32_t m_nextGuild = 1;
};
