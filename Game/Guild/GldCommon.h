#pragma once
// What the client and the server side of guilds share: the app-data keys of
// a guild and of its roles, the history lists, the scope of shard data and
// the readers of the app-data value texts. A guild is a portal group of
// type 0; its app data arrives as packed entries (GldPack.h).

#include "Core/Common/Guid.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace GuildCommon {

// Guild app-data keys, in key order.
enum EGuildAppDataKey : uint32_t {
    GUILD_APP_DATA_KEY_BUILD_ID = 0,
    GUILD_APP_DATA_KEY_EMBLEM = 1,
    GUILD_APP_DATA_KEY_MOTD = 2,
    GUILD_APP_DATA_KEY_TAG = 3,
    GUILD_APP_DATA_KEY_DAILY_LOGINS = 4,
    GUILD_APP_DATA_KEY_INF_AVAILABLE = 5,
    GUILD_APP_DATA_KEY_INF_EVENTS = 6,
    GUILD_APP_DATA_KEY_INF_SPENT = 7,
    GUILD_APP_DATA_KEY_TECH_INVENTORY = 8,  // indexed by upgrade data id
    GUILD_APP_DATA_KEY_UPGRADE_LEVEL = 9,   // indexed by research index
    GUILD_APP_DATA_KEYS = 10,
};

// Role app-data keys.
enum ERoleAppDataKey : uint32_t {
    ROLE_APP_DATA_KEY_ICON = 0,
    ROLE_APP_DATA_KEY_PERMISSIONS = 1,
    ROLE_APP_DATA_KEYS = 2,
};

// Key definitions: index type and flags.
enum : uint32_t {
    KEY_INDEX_TYPE_NONE = 0,
    KEY_INDEX_TYPE_UNSIGNED = 1,
    KEY_FLAG_SHARDED = 1u << 0,
    // Bits 1 and 2 class a key: 6 for plain key names, 4 for names that
    // begin with '_'.
    KEY_FLAG_CLASS_MASK = 6,
    KEY_FLAG_CLASS_PLAIN = 6,
    KEY_FLAG_CLASS_UNDERSCORE = 4,
};

struct KeyDef {
    uint32_t key;
    const char* name;
    uint32_t indexType;
    uint32_t flags;
};

// The guild's ten and the role's two key definitions, in key order.
extern const KeyDef g_guildAppDataKeyDefs[GUILD_APP_DATA_KEYS];
extern const KeyDef g_roleAppDataKeyDefs[ROLE_APP_DATA_KEYS];

// History lists.
enum EGuildHistoryListType : uint32_t {
    GUILD_HISTORY_LIST_INF_COMBINED = 0,
    GUILD_HISTORY_LIST_INFLUENCE = 1,
    GUILD_HISTORY_LIST_MOTD = 2,
    GUILD_HISTORY_LIST_UPGRADES = 3,
    GUILD_HISTORY_LIST_TYPES = 4,
};

enum : uint32_t { EVENT_DATA_FLAG_SHARDED = 1u << 0 };

struct HistoryListDef {
    uint32_t key;
    const char* tagName;
    uint32_t flags;
    uint32_t limit;
};

// "inf_combined" (sharded, 100), "influence" (sharded, 100), "motd" (25),
// "upgrades" (sharded, 50).
extern const HistoryListDef g_guildHistoryListDefs[GUILD_HISTORY_LIST_TYPES];

// Scopes: "kx2" for the whole guild, "kx2." and a shard id 1..65535 for
// one shard.
inline constexpr const char* SCOPE_PREFIX = "kx2";
enum : uint32_t { SCOPE_PREFIX_LENGTH = 3 };

// Reads a scope text into *shardId (0 for none); false names what is wrong
// in *failure (the check that failed).
bool GldReadScope(const char* scope, uint16_t* shardId, const char** failure);

// The bounds of values.
enum : uint32_t {
    APP_DATA_ENTRY_VALUE_MAX_LENGTH = 1024,
    GUILD_MOTD_MAX_CHARS = 255,
    GUILD_EVENT_LIST_MAX_EVENTS = 100,
    GUILD_GUID_TEXT_CHARS = 36,
};

// ---- Value texts ----

// "1;" GUID ";" UTF-8 text; another version (or a malformed text) gives a
// zero author and empty text. The text is cut to GUILD_MOTD_MAX_CHARS.
struct MotdValue {
    Guid authorId{};
    std::u16string text;
};
MotdValue GldParseMotd(const char* value);
// The text of "motd" app data as the server stores it.
std::string GldFormatMotd(const Guid& authorId, const char16_t* text);

// A non-zero version, ';', UTF-8 text; empty for version 0 or no number.
std::u16string GldParseTextEntry(const char* value);
// Unsigned decimal, 0 for anything else.
uint32_t GldParseUnsigned(const char* value);
// Signed 64-bit decimal, 0 for anything else.
int64_t GldParseInt64(const char* value);
// The 36 characters of GUID text; false for anything else.
bool GldParseGuid(const char* text, Guid* out);

// Group ids in byte order, for ordered tables.
struct GuidLess {
    bool operator()(const Guid& a, const Guid& b) const { return std::memcmp(&a, &b, sizeof(Guid)) < 0; }
};

// ---- The guild as the app-data store reaches it ----

class IGuildBase {
public:
    virtual const Guid& GetGroupId() const = 0;
    // The account's current shard.
    virtual uint32_t GetShardId() const = 0;
    virtual void OnIndexedAppData(uint32_t key, uint32_t index, const char* value) = 0;
    virtual void OnAppData(uint32_t key, const char* value) = 0;
    virtual void OnAppDataComplete() = 0;

protected:
    ~IGuildBase() = default;
};

class IContextBase {
public:
    // *enumIndex starts at 0; the guild of the group, then null.
    virtual IGuildBase* EnumGuilds(const Guid& groupId, uint32_t* enumIndex) = 0;

protected:
    ~IContextBase() = default;
};

}  // namespace GuildCommon
