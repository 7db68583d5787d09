#pragma once
// The world description of the demo servers (docs/demo-servers.md): the
// accounts that may sign in, each with its portal user id, the SRP salt and
// verifier of its password (the 1024-bit group of RFC 5054, generator 2,
// SHA-1, as the client's TLS-SRP uses it) and the characters of its login
// reply with the fields of their summaries and the account's character
// slots, the content key the login answer hands out and the game server's
// hold of a loaded player. A password never
// stands in it; a description that holds one is refused.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Core/Common/Guid.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum : unsigned {
    DEMO_WORLD_NAME_BYTES = 63,       // an account name, UTF-8
    DEMO_WORLD_CHARACTERS = 8,        // per account
    DEMO_WORLD_CHARACTER_CHARS = DEMO_CHARACTER_NAME_CHARS,
    // An account's character slots; without a slots line, 5 or as many as
    // it has characters.
    DEMO_WORLD_SLOTS_MIN = 5,
    DEMO_WORLD_SLOTS_MAX = 64,
    DEMO_WORLD_SALT_BYTES = 16,       // of the salts --add-account makes
    DEMO_WORLD_SALT_MAX_BYTES = 64,
    DEMO_WORLD_VERIFIER_BYTES = 128,  // at most: the group's size
    DEMO_WORLD_ACCOUNTS = 1024,
    DEMO_WORLD_FILE_BYTES = 1u << 20,
    DEMO_WORLD_PASSWORD_BYTES = 63,   // the sign-in's password room
    DEMO_WORLD_CONTENT_KEY_BYTES = 32,  // the login answer's server data
    DEMO_WORLD_CONFIG_MAX_BYTES = 1024,  // the account data message's room
    // A portal name: letters, digits, '.', '-' and '_'.
    DEMO_WORLD_PORTAL_NAME_BYTES = 32,
    DEMO_WORLD_FRIENDS = 16,  // per account
    // The version of the end-user agreement the demonstration set carries:
    // an account without a terms line has accepted it.
    DEMO_WORLD_TERMS_CURRENT = 1,
    // The most the game server may hold a loaded player back.
    DEMO_WORLD_GAME_HOLD_MAX_MS = 60000,
    // The game clock without a time-of-day line: noon.
    DEMO_WORLD_TIME_OF_DAY_DEFAULT = 12 * 60,
    // The player's hurts: an amount of health every period, and how long
    // a character at 0 stays downed before its defeat.
    DEMO_WORLD_HURT_AMOUNT_MAX = 10000,
    DEMO_WORLD_HURT_PERIOD_MIN_MS = 100,
    DEMO_WORLD_HURT_PERIOD_MAX_MS = 60000,
    DEMO_WORLD_DOWNED_TIME_MAX_MS = 60000,
    DEMO_WORLD_DOWNED_TIME_DEFAULT_MS = 5000,
    // The creatures: their health, their name's bytes, how many stand.
    DEMO_WORLD_CREATURE_HEALTH_MAX = 99999,
    DEMO_WORLD_CREATURE_NAME_BYTES = 19,
    DEMO_WORLD_CREATURES_MAX = 4,
    // The items lying on the ground of map 15.
    DEMO_WORLD_ITEMS_MAX = 4,
    // The most coins the player's character carries.
    DEMO_WORLD_COINS_MAX = 2000000000,
    // The dynamic event: its id, the radius of its area and the creatures
    // it counts.
    DEMO_WORLD_EVENT_ID_MAX = 99999,
    DEMO_WORLD_EVENT_RADIUS_MAX = 6144,
    DEMO_WORLD_EVENT_CREATURES_MAX = 4,
    // The hollow's entrance: the radius of its reach, and the most
    // milliseconds before the instance's kick warning and its end.
    DEMO_WORLD_INSTANCE_RADIUS_MAX = 6144,
    DEMO_WORLD_INSTANCE_KICK_MAX_MS = 99999,
    // The places the player discovers by walking: the ids of the demo
    // content's sectors and points of interest (one reveal word holds
    // them), the radius of a place, how many of each kind stand.
    DEMO_WORLD_REVEAL_ID_MAX = 31,
    DEMO_WORLD_REVEAL_RADIUS_MAX = 6144,
    DEMO_WORLD_REVEALS_MAX = 8,
    // The party member's ping: the most milliseconds after the entry.
    DEMO_WORLD_PING_MAX_MS = 99999,
    // The rewards: the most milliseconds after the player's first move,
    // the highest level a reward raises the character to.
    DEMO_WORLD_REWARD_MAX_MS = 99999,
    DEMO_WORLD_REWARD_LEVEL_MAX = 80,
    // The account's vault: the most coins it keeps and the largest
    // account value; the survey's most milliseconds after the entry.
    DEMO_WORLD_VAULT_COINS_MAX = 1000000000,
    DEMO_WORLD_ACCOUNT_VALUE_MAX = 1000000000,
    DEMO_WORLD_SURVEY_MAX_MS = 99999,
    // The biography's answer ids: how many, and the largest.
    DEMO_WORLD_BIOGRAPHY_ANSWERS_MAX = 32,
    DEMO_WORLD_BIOGRAPHY_ANSWER_MAX = 255,
};

// What the game server does to the player's character in the game: every
// period it takes the amount of health, until the character is at 0 and
// downed; after the downed time it is defeated. An amount of 0: no hurts.
struct DemoWorldHurt {
    unsigned amount = 0;
    unsigned periodMs = 0;
    unsigned downedMs = DEMO_WORLD_DOWNED_TIME_DEFAULT_MS;
    bool operator==(const DemoWorldHurt&) const = default;
};

// A hostile creature the game server places on map 15 (creature): where
// it stands from the start point, its health, and the damage it strikes the
// player's character with every period once the player hit it. A health
// of 0: no creature.
struct DemoWorldCreature {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    unsigned health = 0;
    unsigned damage = 0;
    unsigned periodMs = 0;
    bool operator==(const DemoWorldCreature&) const = default;
};

// An item of the demo content lying on the ground of map 15 (item): the
// item's content data id and where it lies from the start point.
struct DemoWorldItem {
    uint32_t itemId = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const DemoWorldItem&) const = default;
};

// The vendor the game server places on map 15 (vendor): where he stands
// from the start point.
struct DemoWorldVendor {
    bool placed = false;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const DemoWorldVendor&) const = default;
};

// The dynamic event the game server runs on map 15 (event, event-creature):
// its id, the centre of its area from the start point and its radius, and
// the creatures its counter counts the defeats of (as many as its count).
// An id of 0: no event.
struct DemoWorldEvent {
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    unsigned radius = 0;
    unsigned count = 0;
    std::vector<DemoWorldCreature> creatures;
    bool operator==(const DemoWorldEvent&) const = default;
};

// The terrace and the hollow on map 15 (instance-entrance,
// instance-kick; DemoInstance.h): the entrance from the start point and
// the radius of the reach that offers the hollow; the milliseconds from
// the entry into the hollow to its kick warning (0: none) and from the
// warning to its end (0: it stays).
struct DemoWorldInstance {
    bool placed = false;
    float x = 0.0f;
    float y = 0.0f;
    unsigned radius = 0;
    unsigned kickMs = 0;
    unsigned kickEndMs = 0;
    bool operator==(const DemoWorldInstance&) const = default;
};

// A place of map 15 the player discovers by walking into it (reveal-sector,
// reveal-poi; DemoWorldMap.h): the demo content's sector or point of
// interest, the centre of the place from the start point and its radius.
struct DemoWorldReveal {
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    unsigned radius = 0;
    bool operator==(const DemoWorldReveal&) const = default;
};

// The scripted party member's ping on map 15 (party-ping): the
// milliseconds after the player's entry into the game and the place from
// the start point.
struct DemoWorldPing {
    bool placed = false;
    unsigned afterMs = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const DemoWorldPing&) const = default;
};

// What the world map of map 15 is told (DemoWorldMap.h).
struct DemoWorldMapLines {
    std::vector<DemoWorldReveal> sectors;
    std::vector<DemoWorldReveal> pointsOfInterest;
    DemoWorldPing ping;
    bool operator==(const DemoWorldMapLines&) const = default;
};

// The story on map 15 (story-npc, map-cinematic; DemoStory.h): where the
// watch captain stands from the start point, and the milliseconds after
// the entry to the map cinematic and, once it was closed, to its state
// again (0: never).
struct DemoWorldStory {
    DemoWorldVendor npc;
    bool tourPlaced = false;
    unsigned tourMs = 0;
    unsigned replayMs = 0;
    bool operator==(const DemoWorldStory&) const = default;
};

// A reward the game server grants on map 15 (reward-poi, reward-item,
// reward-level; DemoRewards.h), the milliseconds after the player's first
// move in the game: a point of interest discovered (what: its id), an item
// of the demo's into the backpack with coins (what: its data id), or the
// character's level raised (what: the level).
struct DemoWorldReward {
    bool placed = false;
    unsigned afterMs = 0;
    uint32_t what = 0;
    unsigned coins = 0;
    bool operator==(const DemoWorldReward&) const = default;
};

struct DemoWorldRewards {
    DemoWorldReward poi;
    DemoWorldReward item;
    DemoWorldReward level;
    bool operator==(const DemoWorldRewards&) const = default;
};

// The account's side of map 15 (docs/demo-achievements.md): the
// achievements' progress, points and records (achievements), the
// collections (collections), the vault's coins and the account value
// (account-vault), the banker who opens the account storage (banker), the
// survey offered the milliseconds after the player's entry (survey)
// and the answer ids of the character's biography (biography).
struct DemoWorldAccountSide {
    bool achievements = false;
    bool collections = false;
    bool vaultPlaced = false;
    unsigned vaultCoins = 0;
    unsigned accountValue = 0;
    DemoWorldVendor banker;
    bool surveyPlaced = false;
    unsigned surveyMs = 0;
    std::vector<uint8_t> biography;
    bool operator==(const DemoWorldAccountSide&) const = default;
};

struct DemoAccount {
    std::string name;
    Guid userId{};
    std::vector<uint8_t> salt;
    std::vector<uint8_t> verifier;  // big-endian
    std::vector<DemoCharacter> characters;
    unsigned slots = DEMO_WORLD_SLOTS_MIN;
    // The version of the end-user agreement the account accepted, 0 to 255.
    unsigned terms = DEMO_WORLD_TERMS_CURRENT;
    // The account's configuration data as the client last sent it (its
    // preferences and progress summary), handed back at each login; none
    // until it sends some.
    std::vector<uint8_t> config;
    // The account's portal user name without its scope ("kx2:"); empty:
    // the account name before its '@'.
    std::string portalName;
    // The accounts whose users are this account's friends (its contacts,
    // following and followed).
    std::vector<std::string> friends;
    // A scripted player: its first character answers chat lines and
    // whispers, always online; it cannot sign in (no salt, no verifier).
    bool scripted = false;
    // The account's rank in the demo guild (guild: "leader", "officer" or
    // "member"; empty: none) and the other accounts its leader names
    // (guild-member: account name, rank), DemoGuildWorld.h.
    std::string guildRank;
    std::vector<std::pair<std::string, std::string>> guildMembers;

    // The character of that name (names compare exactly), or null.
    const DemoCharacter* FindCharacter(const std::u16string& character) const;
};

struct DemoWorld {
    std::vector<DemoAccount> accounts;
    // The key the content packs are enciphered under: 32 bytes, or none
    // (the login answer then hands out zeros).
    std::vector<uint8_t> contentKey;
    // Milliseconds the game server waits after the client's finished load
    // before it lets the player into the game (0: at once).
    unsigned gameHoldMs = 0;
    // Whether the game server leaves out the finalization of the player's
    // character (the client's load then never ends).
    bool withholdFinalize = false;
    // The game clock the game server gives the player on the map, in
    // minutes after midnight of the game day.
    unsigned timeOfDayMinutes = DEMO_WORLD_TIME_OF_DAY_DEFAULT;
    // The hurts of the player's character (hurt-player, downed-time).
    DemoWorldHurt hurt;
    // The creatures (creature lines, in their order); they hurt the player
    // instead of hurt-player.
    std::vector<DemoWorldCreature> creatures;
    // Whether the creatures strike from afar: each strike a missile that
    // hits the player's character when it lands (creature-ranged).
    bool creatureRanged = false;
    // The items on the ground (item lines, in their order).
    std::vector<DemoWorldItem> items;
    // The vendor near the start point (vendor), the coins of the player's
    // character on map 15 (coins) and whether a defeated creature drops its
    // loot (creature-loot).
    DemoWorldVendor vendor;
    unsigned coins = 0;
    bool creatureLoot = false;
    // The story quest of the player's character on map 15 (quest: the demo
    // content's quest data id, DemoQuest.h; 0: none) and the dynamic event
    // there.
    uint32_t questId = 0;
    DemoWorldEvent event;
    DemoWorldInstance instance;
    DemoWorldMapLines worldMap;
    DemoWorldStory story;
    DemoWorldRewards rewards;
    DemoWorldAccountSide accountSide;

    // The account of that name (names compare exactly), or null.
    const DemoAccount* Find(const std::string& name) const;
};

bool DemoGuidEqual(const Guid& a, const Guid& b);
bool DemoGuidIsZero(const Guid& guid);

// The content key of 64 hex digits (spaces and line ends around them do
// not count), as the description and the demo's key file hold it.
bool DemoWorldParseContentKey(const std::string& text, std::vector<uint8_t>* key);

// "H:MM" or "HH:MM" of a 24-hour clock as minutes after midnight.
bool DemoWorldParseTimeOfDay(const std::string& text, unsigned* minutes);
// The clock's text as DemoWorldParseTimeOfDay reads it ("HH:MM").
std::string DemoWorldTimeOfDayText(unsigned minutes);

// "<name> <x> <y> <health> <damage> <period ms>" of a creature line, and
// the text it reads back from.
bool DemoWorldParseCreature(const std::string& text, DemoWorldCreature* creature);
std::string DemoWorldCreatureText(const DemoWorldCreature& creature);
// "<item id> <x> <y>" of an item line (an item of the demo's, DemoItems.h),
// and the text it reads back from.
bool DemoWorldParseItem(const std::string& text, DemoWorldItem* item);
std::string DemoWorldItemText(const DemoWorldItem& item);

// "<event id> <x> <y> <radius> <count>" of an event line, and the text it
// reads back from (the creatures are event-creature lines of their own).
bool DemoWorldParseEvent(const std::string& text, DemoWorldEvent* event);
std::string DemoWorldEventText(const DemoWorldEvent& event);

// "<x> <y> <radius>" of an instance-entrance line and "<ms> [<ms>]" of an
// instance-kick line (into the same record), and the texts they read back
// from.
bool DemoWorldParseInstanceEntrance(const std::string& text, DemoWorldInstance* instance);
bool DemoWorldParseInstanceKick(const std::string& text, DemoWorldInstance* instance);
std::string DemoWorldInstanceEntranceText(const DemoWorldInstance& instance);
std::string DemoWorldInstanceKickText(const DemoWorldInstance& instance);

// "<id> <x> <y> <radius>" of a reveal-sector or reveal-poi line and
// "<ms> <x> <y>" of a party-ping line, and the texts they read back from.
bool DemoWorldParseReveal(const std::string& text, DemoWorldReveal* reveal);
std::string DemoWorldRevealText(const DemoWorldReveal& reveal);
bool DemoWorldParsePing(const std::string& text, DemoWorldPing* ping);
std::string DemoWorldPingText(const DemoWorldPing& ping);

// "<ms> [<ms>]" of a map-cinematic line (into the story), and the text it
// reads back from.
bool DemoWorldParseMapCinematic(const std::string& text, DemoWorldStory* story);
std::string DemoWorldMapCinematicText(const DemoWorldStory& story);

// "<x> <y>" of a vendor line (and of the story-npc line), and the text it
// reads back from.
bool DemoWorldParseVendor(const std::string& text, DemoWorldVendor* vendor);
std::string DemoWorldVendorText(const DemoWorldVendor& vendor);

// "<ms> <point of interest id>" of a reward-poi line, "<ms> <item id>
// <coins>" of a reward-item line (an item of the demo's, DemoItems.h) and
// "<ms> <level>" of a reward-level line, and the texts they read back from.
bool DemoWorldParseRewardPoi(const std::string& text, DemoWorldReward* reward);
bool DemoWorldParseRewardItem(const std::string& text, DemoWorldReward* reward);
bool DemoWorldParseRewardLevel(const std::string& text, DemoWorldReward* reward);
std::string DemoWorldRewardText(const DemoWorldReward& reward, bool withCoins);

// "<coins> <value>" of an account-vault line and "<ms>" of a survey line
// (into the account's side), and the texts they read back from.
bool DemoWorldParseAccountVault(const std::string& text, DemoWorldAccountSide* side);
bool DemoWorldParseSurvey(const std::string& text, DemoWorldAccountSide* side);
// "<answer id> ..." of a biography line: 1 to 32 ids, each 1 to 255.
bool DemoWorldParseBiography(const std::string& text, DemoWorldAccountSide* side);
std::string DemoWorldAccountVaultText(const DemoWorldAccountSide& side);

// Reads a description; false with "line N: <reason>" in *error.
bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error);
// The account's portal user name without its scope: its portal-name, or
// its name before the '@'.
std::string DemoWorldPortalName(const DemoAccount& account);
// The world's scripted player (the first scripted account with a
// character), or null.
const DemoAccount* DemoWorldScripted(const DemoWorld& world);
// The account of a portal user: by its user id when it is not zero, else
// by its name ("kx2:" before it or not; letters compared without case),
// which is the portal name or the name of one of its characters; null when
// none.
const DemoAccount* DemoWorldFindPortalUser(const DemoWorld& world, const Guid& userId, const std::string& name);
// The description's text, which DemoWorldParse reads back as it was.
std::string DemoWorldFormat(const DemoWorld& world);
// A file of at most DEMO_WORLD_FILE_BYTES; errors name the path.
bool DemoWorldLoad(const std::string& path, DemoWorld* world, std::string* error);
// Writes a file of the owner's alone through a temporary file of a name of
// its own beside it (path.XXXXXX) and a rename, so that a failure leaves
// the old description as it was and writes at once never meet.
bool DemoWorldSave(const std::string& path, const DemoWorld& world, std::string* error);

// Gives the account a fresh salt and the verifier of password; adds it
// (with a new user id) when the world has none of that name. A character
// named that the account lacks is added with the default fields while the
// account has fewer than 8, its slots grown to hold it. False with the
// reason when the name, the password or the character name is not allowed.
bool DemoWorldSetPassword(DemoWorld* world, const std::string& name, const std::string& password,
                          const std::u16string& character, std::string* error);
// Records the agreement version the account accepted; false when the
// world has no such account.
bool DemoWorldAcceptTerms(DemoWorld* world, const std::string& account, unsigned version);
// Keeps the account's configuration data (at most 1024 bytes); false when
// the world has no such account or the data is too long.
bool DemoWorldKeepConfig(DemoWorld* world, const std::string& account, const std::vector<uint8_t>& config);
// Adds the character to the account; false when it has none of that name
// or holds a character of the same name already.
bool DemoWorldAddCharacter(DemoWorld* world, const std::string& account, const DemoCharacter& character);
// Takes the character off the account; false when it has none of that name.
bool DemoWorldDeleteCharacter(DemoWorld* world, const std::string& account, const std::u16string& character);
// The SRP verifier g^x mod N, x = SHA-1(salt | SHA-1(user ":" password)).
std::vector<uint8_t> DemoWorldVerifier(const std::string& user, const std::string& password,
                                       const std::vector<uint8_t>& salt);
