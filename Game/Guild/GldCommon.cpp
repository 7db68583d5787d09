/*
 * Holds the key and history-list tables and the readers that turn scope and app-data texts into
 * values. The packer looks names up in the key tables and checks shard scopes with GldReadScope;
 * the value readers work on the text once it is delivered. Versioned texts share
 * GldParseNumberField, which consumes a number and its ';' and leaves the rest to the caller. The
 * value readers answer malformed input with a zero or empty result rather than an error.
 */
#include "Game/Guild/GldCommon.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace GuildCommon {

// Flags 6 is the plain name class alone; 7 adds KEY_FLAG_SHARDED, so those keys need a scope with
// a shard id. Each row must stay at the position of its key.
const KeyDef g_guildAppDataKeyDefs[GUILD_APP_DATA_KEYS] = {
    {GUILD_APP_DATA_KEY_BUILD_ID, "build_id", KEY_INDEX_TYPE_NONE, 6},
    {GUILD_APP_DATA_KEY_EMBLEM, "emblem", KEY_INDEX_TYPE_NONE, 6},
    {GUILD_APP_DATA_KEY_MOTD, "motd", KEY_INDEX_TYPE_NONE, 6},
    {GUILD_APP_DATA_KEY_TAG, "tag", KEY_INDEX_TYPE_NONE, 6},
    {GUILD_APP_DATA_KEY_DAILY_LOGINS, "daily_logins", KEY_INDEX_TYPE_NONE, 7},
    {GUILD_APP_DATA_KEY_INF_AVAILABLE, "inf_available", KEY_INDEX_TYPE_NONE, 7},
    {GUILD_APP_DATA_KEY_INF_EVENTS, "inf_events", KEY_INDEX_TYPE_NONE, 7},
    {GUILD_APP_DATA_KEY_INF_SPENT, "inf_spent", KEY_INDEX_TYPE_NONE, 7},
    {GUILD_APP_DATA_KEY_TECH_INVENTORY, "tech_inventory", KEY_INDEX_TYPE_UNSIGNED, 7},
    {GUILD_APP_DATA_KEY_UPGRADE_LEVEL, "upgrade_level", KEY_INDEX_TYPE_UNSIGNED, 7},
};

const KeyDef g_roleAppDataKeyDefs[ROLE_APP_DATA_KEYS] = {
    {ROLE_APP_DATA_KEY_ICON, "icon", KEY_INDEX_TYPE_NONE, 6},
    {ROLE_APP_DATA_KEY_PERMISSIONS, "permissions", KEY_INDEX_TYPE_NONE, 6},
};

const HistoryListDef g_guildHistoryListDefs[GUILD_HISTORY_LIST_TYPES] = {
    {GUILD_HISTORY_LIST_INF_COMBINED, "inf_combined", EVENT_DATA_FLAG_SHARDED, 100},
    {GUILD_HISTORY_LIST_INFLUENCE, "influence", EVENT_DATA_FLAG_SHARDED, 100},
    {GUILD_HISTORY_LIST_MOTD, "motd", 0, 25},
    {GUILD_HISTORY_LIST_UPGRADES, "upgrades", EVENT_DATA_FLAG_SHARDED, 50},
};

// "kx2" gives shard 0 and "kx2.7" gives 7; "kx27", "kx2.0" and "kx2.65536" fail. *failure is
// written only when the result is false.
bool GldReadScope(const char* scope, uint16_t* shardId, const char** failure) {
    *shardId = 0;
    if (!scope || std::strncmp(scope, SCOPE_PREFIX, SCOPE_PREFIX_LENGTH) != 0) {
        *failure = "!StrCmp(scopeStr, SCOPE_PREFIX, SCOPE_PREFIX_LENGTH)";
        return false;
    }
    const char* suffix = scope + SCOPE_PREFIX_LENGTH;
    if (!suffix[0])
        return true;
    if (suffix[0] != '.') {
        *failure = "scopeSuffix[0] == '.'";
        return false;
    }
    // strtoull would accept leading spaces and a sign, so the first character must be a digit.
    if (suffix[1] < '0' || suffix[1] > '9') {
        *failure = "endPtr[0] == '\\0'";
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long raw = std::strtoull(suffix + 1, &end, 10);
    if (end[0] != '\0') {
        *failure = "endPtr[0] == '\\0'";
        return false;
    }
    if (errno == ERANGE || raw > 0xFFFF || raw == 0) {
        *failure = "shardIdRaw <= MAX_WORD && shardIdRaw != 0";
        return false;
    }
    *shardId = uint16_t(raw);
    return true;
}

// Reads a number that must end in ';' and moves *text past it: "1;EMBR" gives 1 and leaves "EMBR".
// On failure neither *text nor *out changes.
bool GldParseNumberField(const char** text, bool isSigned, int64_t* out) {
    const char* start = *text;
    if (!((start[0] >= '0' && start[0] <= '9') || (isSigned && start[0] == '-')))
        return false;
    char* end = nullptr;
    errno = 0;
    const int64_t value = isSigned ? int64_t(std::strtoll(start, &end, 10)) : int64_t(std::strtoull(start, &end, 10));
    // end == start catches a lone '-', which passes the check above but holds no number.
    if (errno == ERANGE || end == start || *end != ';')
        return false;
    *out = value;
    *text = end + 1;
    return true;
}

namespace {

std::u16string GldUtf8ToUtf16(const char* text, size_t maxChars) {
    const size_t bytes = std::strlen(text);
    // UTF-8 never needs more UTF-16 units than it has bytes, so bytes + 1 has room for the text
    // and its terminator.
    std::vector<char16_t> wide(bytes + 1);
    StrUtf8ToUnicode(wide.data(), text, unsigned(wide.size()), unsigned(bytes));
    std::u16string out(wide.data());
    if (out.size() > maxChars)
        out.resize(maxChars);
    return out;
}

}  // namespace

bool GldParseGuid(const char* text, Guid* out) {
    *out = Guid{};
    if (!text || std::strlen(text) < GUILD_GUID_TEXT_CHARS)
        return false;
    // The GUID is usually followed by more text, so its 36 characters are copied out and
    // terminated before GuidFromStr sees them.
    char buffer[GUILD_GUID_TEXT_CHARS + 1];
    std::memcpy(buffer, text, GUILD_GUID_TEXT_CHARS);
    buffer[GUILD_GUID_TEXT_CHARS] = '\0';
    return GuidFromStr(buffer, out);
}

MotdValue GldParseMotd(const char* value) {
    MotdValue motd;
    if (!value || std::strncmp(value, "1;", 2) != 0)
        return motd;
    const char* text = value + 2;
    Guid author;
    // A successful GldParseGuid proves that at least 36 characters exist, so reading the one
    // behind them reaches the terminator at worst.
    if (!GldParseGuid(text, &author) || text[GUILD_GUID_TEXT_CHARS] != ';')
        return motd;
    motd.authorId = author;
    motd.text = GldUtf8ToUtf16(text + GUILD_GUID_TEXT_CHARS + 1, GUILD_MOTD_MAX_CHARS);
    return motd;
}

// A null text is written as an empty one. The length is not limited here; GldParseMotd cuts when
// reading.
std::string GldFormatMotd(const Guid& authorId, const char16_t* text) {
    char id[GUILD_GUID_TEXT_CHARS + 1] = {};
    GuidFormat(id, sizeof(id), authorId);
    const unsigned bytes = StrUtf8Bytes(text ? text : u"");
    std::vector<char> utf8(bytes + 1);
    StrUnicodeToUtf8(utf8.data(), text ? text : u"", unsigned(utf8.size()));
    return std::string("1;") + id + ";" + utf8.data();
}

std::u16string GldParseTextEntry(const char* value) {
    if (!value)
        return {};
    const char* text = value;
    int64_t version = 0;
    if (!GldParseNumberField(&text, false, &version) || version == 0)
        return {};
    return GldUtf8ToUtf16(text, std::u16string::npos);
}

uint32_t GldParseUnsigned(const char* value) {
    // Requiring a digit first rejects "-1", which strtoull would wrap to a huge number.
    if (!value || value[0] < '0' || value[0] > '9')
        return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(value, &end, 10);
    return errno == ERANGE || *end || number > UINT32_MAX ? 0 : uint32_t(number);
}

// A bad text and a real "0" both give 0, so callers cannot tell them apart.
int64_t GldParseInt64(const char* value) {
    if (!value || !value[0])
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value, &end, 10);
    return errno == ERANGE || *end ? 0 : int64_t(number);
}

}  // namespace GuildCommon
