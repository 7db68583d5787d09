/*
 * Describes each message as a plain struct whose Visit names its fields, and runs different
 * walkers over that one list. CChMsgDefBuilder turns it into the message layer's definition,
 * CChMsgReader fills the struct from an unpacked record, and CChMsgWriter lays it out as a record
 * again. ChCliMsgDecode and ChCliMsgEncode tie a walker to the definition cached by ChCliMsgDef,
 * and the two wire helpers add the layer's packing. The walkers step through the definition field
 * by field, so their methods must agree with the builder on kind, parameter and order.
 */
#pragma once
// The character protocol on the game channel (channel 0): the ids of the
// character and player messages the server sends and of the requests the
// client sends, one decoded record per message, and the walk that turns a
// decoded record into the message layer's record and back.
//
// Every record's Visit lists its fields after the u16 id in wire order. The
// same list gives the message's definition (built once, then sized by the
// message layer), the reader of an unpacked record, the writer of the
// record the layer packs and the checks (ChCliMsgCheck.h). Text, list and
// buffer fields are copied out of the receive storage, so a decoded record
// outlives the handler call that made it.
//
// Messages come in families; each family is one table of the channel
// (ChCliMsgTables.cpp) and one method of the receiver (IMsgReceiver).

#include "Game/Char/Cli/ChCliBounds.h"
#include "Services/Msg/MsgDef.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Msg/MsgRecordCursor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct MsgConn;

// Messages from the server.
enum : uint16_t {
    // Build-up, finalization and flags of a character.
    CH_MSG_RECV_ATTITUDE          = 47,
    CH_MSG_RECV_FLAG_1            = 48,
    CH_MSG_RECV_FINALIZE          = 49,
    CH_MSG_RECV_FLAG_5            = 52,
    CH_MSG_RECV_FLAG_6            = 53,
    CH_MSG_RECV_FLAG_7            = 80,
    CH_MSG_RECV_FLAG_11           = 136,
    CH_MSG_RECV_MONSTER_NAME      = 139,
    CH_MSG_RECV_MONSTER_FLAGS     = 140,
    CH_MSG_RECV_FLAG_13           = 141,
    CH_MSG_RECV_FLAG_15           = 142,
    CH_MSG_RECV_PLAYER_CLONE      = 144,
    CH_MSG_RECV_FLAG_16           = 145,
    CH_MSG_RECV_FLAG_0            = 176,
    CH_MSG_RECV_FLAG_14           = 509,
    // Core stats, health and endurance.
    CH_MSG_RECV_CORE_STATS        = 54,
    CH_MSG_RECV_CORE_STATS_SHORT  = 55,
    CH_MSG_RECV_CORE_STATS_DESTROY = 56,
    CH_MSG_RECV_APPEARANCE        = 57,
    CH_MSG_RECV_EARNED_ATTRIBUTE  = 59,
    CH_MSG_RECV_LEVEL             = 60,
    CH_MSG_RECV_ATTRIBUTE         = 61,
    CH_MSG_RECV_EXPERIENCE        = 62,
    CH_MSG_RECV_KARMA             = 63,
    CH_MSG_RECV_PERSONALITY       = 64,
    CH_MSG_RECV_PROFESSION        = 65,
    CH_MSG_RECV_ENDURANCE         = 75,
    CH_MSG_RECV_ENDURANCE_DESTROY = 76,
    CH_MSG_RECV_ENDURANCE_POINTS  = 77,
    CH_MSG_RECV_ENDURANCE_MAX     = 79,
    CH_MSG_RECV_HEALTH_CHANGE     = 81,
    CH_MSG_RECV_HEALTH            = 82,
    CH_MSG_RECV_HEALTH_CURRENT    = 83,
    CH_MSG_RECV_HEALTH_DESTROY    = 84,
    CH_MSG_RECV_HEALTH_MAX        = 85,
    CH_MSG_RECV_HEALTH_THIRD      = 86,
    CH_MSG_RECV_EFFECTIVE_LEVEL   = 515,
    // Players, map marks and the context's broadcasts.
    CH_MSG_RECV_PLAYER_FLAG_5     = 124,
    CH_MSG_RECV_PLAYER_TITLE      = 125,
    CH_MSG_RECV_MAP_PINGS         = 131,
    CH_MSG_RECV_MAP_STROKE        = 132,
    CH_MSG_RECV_MAP_PING          = 133,
    CH_MSG_RECV_SERVER_FLOAT      = 134,
    CH_MSG_RECV_PLAYER_VALUE      = 148,
    CH_MSG_RECV_PLAYER_CREATE     = 150,
    CH_MSG_RECV_PLAYER_DESTROY    = 151,
    CH_MSG_RECV_WORLD_ENTERED     = 152,
    CH_MSG_RECV_PLAYER_OWNED      = 153,
    CH_MSG_RECV_PLAYER_CONTROL    = 154,
    CH_MSG_RECV_PLAYER_AGE        = 155,
    CH_MSG_RECV_PLAYER_KEY        = 156,
    CH_MSG_RECV_FOCUS_AGENT       = 158,
    CH_MSG_RECV_SESSION_OPEN      = 177,
    CH_MSG_RECV_SESSION_CLOSE     = 178,
    CH_MSG_RECV_DIALOG_REQUEST    = 251,
    CH_MSG_RECV_PLAYER_PAIR       = 504,
    CH_MSG_RECV_PLAYER_BYTE       = 513,
    CH_MSG_RECV_CHARACTER_PREFS   = 525,
    CH_MSG_RECV_PLAYER_TEXT       = 527,
    CH_MSG_RECV_PURCHASE_RESULT   = 528,
    CH_MSG_RECV_PLAYER_FLAG_0     = 556,
    CH_MSG_RECV_PLAYER_FLAGS      = 616,
    CH_MSG_RECV_UNLOCKED_DYES     = 73,
    // The character's other values, components and events.
    CH_MSG_RECV_SERVER_BYTE_71    = 71,
    CH_MSG_RECV_INVENTORY_CREATE  = 94,
    CH_MSG_RECV_INVENTORY_READY   = 95,
    CH_MSG_RECV_INVENTORY_DESTROY = 96,
    CH_MSG_RECV_KENNEL_CREATE     = 118,
    CH_MSG_RECV_KENNEL_READY      = 119,
    CH_MSG_RECV_KENNEL_DESTROY    = 121,
    CH_MSG_RECV_KENNEL_CHANGED    = 128,
    CH_MSG_RECV_SERVER_BYTE_137   = 137,
    CH_MSG_RECV_HIGHLIGHT         = 138,
    CH_MSG_RECV_TITLE             = 143,
    CH_MSG_RECV_CODED_NAME        = 146,
    CH_MSG_RECV_NAME_OVERRIDE     = 147,
    CH_MSG_RECV_ENGINEER          = 162,
    CH_MSG_RECV_ENGINEER_DESTROY  = 163,
    CH_MSG_RECV_ELEMENTAL         = 165,
    CH_MSG_RECV_ELEMENTAL_DESTROY = 166,
    CH_MSG_RECV_VIZUDOVO          = 168,
    CH_MSG_RECV_VIZUDOVO_DESTROY  = 169,
    CH_MSG_RECV_VEMMARO           = 171,
    CH_MSG_RECV_VEMMARO_DESTROY   = 172,
    CH_MSG_RECV_NECRO             = 180,
    CH_MSG_RECV_NECRO_DESTROY     = 181,
    CH_MSG_RECV_RANGER            = 183,
    CH_MSG_RECV_RANGER_DESTROY    = 184,
    CH_MSG_RECV_PROFESSION_VALUE  = 186,
    CH_MSG_RECV_THIEF             = 187,
    CH_MSG_RECV_THIEF_DESTROY     = 188,
    CH_MSG_RECV_WARRIOR           = 190,
    CH_MSG_RECV_WARRIOR_DESTROY   = 191,
    CH_MSG_RECV_ITEM_EVENT        = 204,
    CH_MSG_RECV_LINKED_AGENT      = 207,
    CH_MSG_RECV_SKILL_DEF         = 208,
    CH_MSG_RECV_REAL_VALUE        = 209,
    CH_MSG_RECV_SKILLBAR_CREATE   = 215,
    CH_MSG_RECV_SKILLBAR_READY    = 216,
    CH_MSG_RECV_SKILLBAR_DESTROY  = 217,
    CH_MSG_RECV_COLOR             = 235,
    CH_MSG_RECV_LONG_VALUE_B      = 248,
    CH_MSG_RECV_SLOW_DESTROY      = 392,
    CH_MSG_RECV_LONG_VALUE_A      = 518,
    CH_MSG_RECV_INDIFFERENT       = 521,
    CH_MSG_RECV_RENOWN_SUB_REGION = 585,
    CH_MSG_RECV_SKILL_CHALLENGE   = 598,
    CH_MSG_RECV_CHATTER_VALUE     = 246,
    CH_MSG_RECV_TRANSFORMATION    = 247,
    CH_MSG_RECV_SPECIES           = 547,
    CH_MSG_RECV_LONG_VALUE_EVENT  = 602,
    // The controlled player's traits.
    CH_MSG_RECV_TRAIT_ACTIVATE    = 239,
    CH_MSG_RECV_TRAIT_STATE       = 240,
    CH_MSG_RECV_TRAIT_DEACTIVATE  = 241,
    CH_MSG_RECV_TRAIT_EQUIP       = 243,
    CH_MSG_RECV_TRAIT_MAJORS      = 244,
    CH_MSG_RECV_TRAIT_UNEQUIP     = 245,
    // The controlled player's skills.
    CH_MSG_RECV_SKILL_ADD_UNLOCKED = 210,
    CH_MSG_RECV_SKILL_STANDARD_PALETTE = 211,
    CH_MSG_RECV_SKILL_UNLOCK      = 212,
    CH_MSG_RECV_SKILL_CHALLENGE_DONE = 227,
    CH_MSG_RECV_SKILL_PROGRESS    = 522,
    CH_MSG_RECV_SKILL_POINTS      = 535,
    CH_MSG_RECV_SKILL_LOCK        = 555,
    // A character's skill bar.
    CH_MSG_RECV_SKILLBAR_QUEUE_CLEAR = 213,
    CH_MSG_RECV_SKILLBAR_RECHARGE_END = 214,
    CH_MSG_RECV_SKILLBAR_PENDING_CLEAR = 218,
    CH_MSG_RECV_SKILLBAR_SELECT   = 219,
    CH_MSG_RECV_SKILLBAR_QUEUE    = 220,
    CH_MSG_RECV_SKILLBAR_RATE_SCALE = 221,
    CH_MSG_RECV_SKILLBAR_MESSAGE_PAIR = 222,
    CH_MSG_RECV_SKILLBAR_RECHARGE = 223,
    CH_MSG_RECV_SKILLBAR_TIMED_LOCK = 224,
    CH_MSG_RECV_SKILLBAR_SELECT_CLEAR = 526,
    CH_MSG_RECV_SKILLBAR_TARGET   = 550,
    // The professions' resources and the thief's stolen palette.
    CH_MSG_RECV_ENGINEER_UPDATE   = 164,
    CH_MSG_RECV_ELEMENTAL_UPDATE  = 167,
    CH_MSG_RECV_VIZUDOVO_UPDATE   = 170,
    CH_MSG_RECV_VEMMARO_UPDATE    = 173,
    CH_MSG_RECV_NECRO_UPDATE      = 182,
    CH_MSG_RECV_RANGER_UPDATE     = 185,
    CH_MSG_RECV_THIEF_UPDATE      = 189,
    CH_MSG_RECV_WARRIOR_UPDATE    = 192,
    CH_MSG_RECV_STOLEN_PALETTE    = 401,
};

// Requests to the server (a number space of their own).
enum : uint16_t {
    // The numbers overlap with those of the server's messages: 48 is CH_MSG_SEND_MAP_PINGS here
    // and CH_MSG_RECV_FLAG_1 there. An id therefore names a message only together with its
    // direction, which TO_SERVER carries in the message types.
    CH_MSG_SEND_REQUEST_25        = 25,
    CH_MSG_SEND_TITLE             = 45,
    CH_MSG_SEND_MAP_PINGS         = 48,
    CH_MSG_SEND_MAP_STROKE        = 49,
    CH_MSG_SEND_MINI_SLOT         = 50,
    CH_MSG_SEND_MINI_ADD          = 51,
    CH_MSG_SEND_MINI_SWAP         = 52,
    CH_MSG_SEND_MINI_MOVE         = 53,
    CH_MSG_SEND_PLAYER_VALUE      = 57,
    CH_MSG_SEND_LOCATION          = 59,
    CH_MSG_SEND_POINT_OF_INTEREST = 61,
    CH_MSG_SEND_RESPAWN           = 62,
    CH_MSG_SEND_CLIENT_READY      = 69,
    CH_MSG_SEND_WAYPOINT_CLEAR    = 143,
    CH_MSG_SEND_WAYPOINT_SET      = 144,
    CH_MSG_SEND_CURRENCY_SPEND    = 146,
    CH_MSG_SEND_CHARACTER_PREFS   = 147,
    // The account manager's requests.
    CH_MSG_SEND_ACCOUNT_DEPOSIT   = 18,
    CH_MSG_SEND_ACCOUNT_WITHDRAW  = 19,
    CH_MSG_SEND_ACCOUNT_OPTION    = 27,
    CH_MSG_SEND_BANK_EXPAND       = 28,
    // The trait manager's requests.
    CH_MSG_SEND_TRAIT_REFUND      = 44,
    CH_MSG_SEND_TRAIT_MAJOR       = 70,
    CH_MSG_SEND_TRAIT_LINE_POINTS = 154,
    // The skill manager's requests.
    CH_MSG_SEND_SKILLBAR_SLOT_SKILL = 63,
    CH_MSG_SEND_PURCHASE_SKILL    = 155,
    // The skill bar's requests.
    CH_MSG_SEND_SKILLBAR_SELECT   = 64,
    CH_MSG_SEND_SKILLBAR_TARGET   = 65,
    CH_MSG_SEND_SKILLBAR_TARGET_REQUEST = 156,
};

// Several of these bounds pass through Visit into the definitions as field parameters, and the
// reader and the writer compare against the same constant. Changing one changes the definition the
// message layer works with, so both ends of the connection must agree on the value.
enum : uint32_t {
    // Messages with an id past the character client's bounds are refused.
    CH_MSG_AGENT_ID_LIMIT = CharClient::CHAR_CLIENT_AGENT_ID_LIMIT,
    CH_MSG_PLAYER_ID_LIMIT = CharClient::CHAR_CLIENT_PLAYER_ID_LIMIT,
    // Characters of the texts, the terminator counted.
    CH_MSG_NAME_CHARS = 32,
    // With the terminator counted, 8 characters leave room for 7 of text; CChMsgReader::Text
    // copies at most chars - 1.
    CH_MSG_CODED_NAME_CHARS = 8,
    CH_MSG_TITLE_CHARS = 8,
    CH_MSG_APPEARANCE_BYTES = 45,
    // Attribute triples of the stats message; entry 0 is no attribute.
    CH_MSG_ATTRIBUTE_TRIPLES = 8,
    CH_MSG_PINGS_MAX = 10,
    // The largest count a list can carry, because its length stands in the record as one byte.
    CH_MSG_STROKE_POINTS_MAX = 255,
    CH_MSG_KENNEL_IDS_MAX = 32,
    // The words of the unlocked dyes' bit set.
    CH_MSG_UNLOCKED_DYE_WORDS_MAX = 32,
    // Data fields carry a 16-bit length, so this bound, unlike those of the lists, may exceed 255.
    CH_MSG_PREF_DATA_MAX_BYTES = 8064,
    // Ranges of the server's bytes.
    CH_MSG_ATTITUDES = 4,
    // An inclusive maximum: 0, 1 and 2 are in range. CH_MSG_ATTITUDES above is a count instead, so
    // there the values 0 to 3 are in range.
    CH_MSG_LIFE_STATE_MAX = 2,
    CH_MSG_LEVEL_MAX = 100,  // a monster's; a player character's is lower
    CH_MSG_KARMA_MAX = 1000000,
    // Ranges of the requests.
    CH_MSG_WAYPOINT_TYPES = 4,
    CH_MSG_MINI_DECK_SLOTS = 15,
    CH_MSG_MINI_BATTLE_TYPE = 2,
    // The lists of the trait messages (the active list is bounded by its
    // byte count).
    CH_MSG_TRAIT_ACTIVE_MAX = 255,
    CH_MSG_TRAIT_EQUIPPED_MAX = 100,
    CH_MSG_TRAIT_LINES_MAX = 5,
    CH_MSG_TRAIT_MAJORS_MAX = 8,
    // The skill bar's slots: below CH_MSG_SKILLBAR_SLOTS; the selected
    // slot may also be none. The standard slots are 0 to the last.
    CH_MSG_SKILLBAR_SLOTS = 17,
    // Lies outside the slots 0 to 16, so it can share the byte of a slot without meaning one.
    CH_MSG_SKILLBAR_SLOT_NONE = 255,
    CH_MSG_SKILLBAR_STANDARD_SLOT_LAST = 4,
};

namespace CharClient {

// Families of the server messages: one table and one receiver method each.
enum class EMsgFamily {
    // Each value has its counterpart among IMsgReceiver's methods, in the same order. A family
    // added here needs a method there as well, and every concrete receiver must then define it,
    // since the methods are pure virtual.
    BUILD_UP, STATS, PLAYER, CHARACTER, TRAIT, SKILL, SKILLBAR, INVENTORY, QUEST, TASK, COLLECTION, ACCOUNT, WORLD
};

// How a handler finds what a message updates (ChCliMsgTarget.h). A strict
// rule reports a missing target ("character", "player") and does not apply
// the message; the lenient one (..._IF_ANY) skips it quietly.
enum class EMsgTarget {
    // The rule belongs to the message type (TChMsgRecv::TARGET), not to the field layout:
    // ChMsgAgentByte goes with CHARACTER in ChMsgFlag1 and with CHARACTER_IF_ANY in ChMsgFlag11.
    CHARACTER,                 // CharacterFind by the agent id, in any creation state
    CHARACTER_IF_ANY,
    PLAYER,                    // PlayerFind by the player id
    PLAYER_IF_ANY,
    CONTROLLED_PLAYER,         // GetControlledPlayer
    CONTROLLED_PLAYER_IF_ANY,
    CONTROLLED_CHARACTER,      // GetControlledCharacter
    // For messages that need no character or player found beforehand; the record may still hold
    // such an id, as ChMsgPlayerCreateFields does.
    CONTEXT,                   // the context itself
};

// Field groups that are sub-records of lists, fixed arrays and options.
struct ChMsgPoint {
    // The pair is copied as one 8-byte field (TChMsgFixedFields::Point), so the two floats must
    // stay adjacent, in this order and without further members. The static_assert below the
    // walkers' common base guards the size, not the order.
    float x = 0.0f;
    float y = 0.0f;
    // Passing the whole struct makes a point a single MP_DWORD_X2 field, both as a direct field of
    // a message and as the sole field of a list's element.
    template <class V> void Visit(V& v) { v.Point(*this); }
    bool operator==(const ChMsgPoint&) const = default;
};
// Sub-record of three 16-bit values, 6 bytes when written. The comma expressions in these Visit
// bodies run from left to right, and that order is the field order; arguments of one function call
// would not give this guarantee.
struct ChMsgAttributeTriple {
    uint16_t values[3] = {};
    template <class V> void Visit(V& v) { v.Word(values[0]), v.Word(values[1]), v.Word(values[2]); }
    bool operator==(const ChMsgAttributeTriple&) const = default;
};
// Three 64-bit values that travel behind an optional in ChMsgMonsterNameFields: either the 24
// bytes are there, or the record holds a null pointer.
struct ChMsgComposite {
    uint64_t values[3] = {};
    template <class V> void Visit(V& v) { v.Qword(values[0]), v.Qword(values[1]), v.Qword(values[2]); }
    bool operator==(const ChMsgComposite&) const = default;
};
// The element of the id lists: 4 bytes in the unpacked record, whatever its packed length. It also
// serves as the whole field set of the trait messages that name a single trait.
struct ChMsgVarintItem {
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Varint(value); }
    bool operator==(const ChMsgVarintItem&) const = default;
};
using ChMsgKey = std::array<uint8_t, 16>;
using ChMsgAppearance = std::array<uint8_t, CH_MSG_APPEARANCE_BYTES>;

// A message: its fields, its id, its direction, its family and its
// target rule.
template <class Fields, uint16_t Id, EMsgFamily Family, EMsgTarget Target>
struct TChMsgRecv : Fields {
    // Only constants are added to the fields, so Visit and the comparison come from the base
    // unchanged. The id also makes each message a type of its own: ChMsgFlag1 and ChMsgFlag5 both
    // hold ChMsgAgentByte, yet a variant and std::visit can tell them apart.
    static constexpr uint16_t ID = Id;
    static constexpr bool TO_SERVER = false;
    static constexpr EMsgFamily FAMILY = Family;
    static constexpr EMsgTarget TARGET = Target;
};
// Requests have no family and no target rule: those two constants describe how a received message
// is handed on.
template <class Fields, uint16_t Id>
struct TChMsgSend : Fields {
    static constexpr uint16_t ID = Id;
    static constexpr bool TO_SERVER = true;
};

// Layouts that several messages share; agentId and playerId are the
// target of the message.
struct ChMsgNoFields {
    // With no field visited, the definition is the id and the end mark, and an encoded record is
    // just the 2 bytes of the id.
    template <class V> void Visit(V&) {}
    bool operator==(const ChMsgNoFields&) const = default;
};
// Agent and Varint give the same field kind. The separate name lets a walker that checks values
// know which numbers are agent ids.
struct ChMsgAgent {
    uint32_t agentId = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId); }
    bool operator==(const ChMsgAgent&) const = default;
};
// An encoded record of this layout has 7 bytes: 2 for the id, 4 for the agent and 1 for the value.
// The writer adds no padding, so the padded size of the struct in memory plays no part.
struct ChMsgAgentByte {
    uint32_t agentId = 0;
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Byte(value); }
    bool operator==(const ChMsgAgentByte&) const = default;
};
struct ChMsgAgentBytes2 {
    uint32_t agentId = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Byte(a), v.Byte(b); }
    bool operator==(const ChMsgAgentBytes2&) const = default;
};
struct ChMsgAgentVarint {
    uint32_t agentId = 0;
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(value); }
    bool operator==(const ChMsgAgentVarint&) const = default;
};
struct ChMsgAgentVarints2 {
    uint32_t agentId = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(a), v.Varint(b); }
    bool operator==(const ChMsgAgentVarints2&) const = default;
};
// A float is an MP_DWORD field: its 4 bytes are copied as they are, with no range applied by the
// walkers here.
struct ChMsgAgentFloat {
    uint32_t agentId = 0;
    float value = 0.0f;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Float(value); }
    bool operator==(const ChMsgAgentFloat&) const = default;
};
struct ChMsgAgentFloats2 {
    uint32_t agentId = 0;
    float values[2] = {};
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Float(values[0]), v.Float(values[1]); }
    bool operator==(const ChMsgAgentFloats2&) const = default;
};
struct ChMsgAgentFloats3 {
    uint32_t agentId = 0;
    float values[3] = {};
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Float(values[0]), v.Float(values[1]), v.Float(values[2]); }
    bool operator==(const ChMsgAgentFloats3&) const = default;
};
struct ChMsgAgentQword {
    uint32_t agentId = 0;
    uint64_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Qword(value); }
    bool operator==(const ChMsgAgentQword&) const = default;
};
// Chars counts the terminator and becomes part of the definition, so two instances with different
// lengths are different types with definitions of their own; CH_MSG_NAME_CHARS admits 31
// characters of text.
template <uint32_t Chars>
struct TChMsgAgentText {
    uint32_t agentId = 0;
    std::u16string text;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Text(text, Chars); }
    bool operator==(const TChMsgAgentText&) const = default;
};
// The 45 bytes do not lie among the record's scalars: Bytes puts them behind a pointer slot, as a
// fixed array.
struct ChMsgAgentAppearance {
    uint32_t agentId = 0;
    ChMsgAppearance appearance{};
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Bytes(appearance); }
    bool operator==(const ChMsgAgentAppearance&) const = default;
};
// Attribute is a plain byte for the reader and the writer, which do not apply the range 1 to 7;
// the method's name carries it to a walker that checks.
struct ChMsgAgentAttribute {
    uint32_t agentId = 0;
    uint8_t attribute = 0;  // 1 to 7
    uint16_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Attribute(attribute), v.Word(value); }
    bool operator==(const ChMsgAgentAttribute&) const = default;
};
struct ChMsgAgentLevel {
    uint32_t agentId = 0;
    uint8_t level = 0;  // 1 to CH_MSG_LEVEL_MAX
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Level(level); }
    bool operator==(const ChMsgAgentLevel&) const = default;
};
struct ChMsgPlayer {
    uint32_t playerId = 0;
    template <class V> void Visit(V& v) { v.Player(playerId); }
    bool operator==(const ChMsgPlayer&) const = default;
};
struct ChMsgPlayerByte {
    uint32_t playerId = 0;
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Byte(value); }
    bool operator==(const ChMsgPlayerByte&) const = default;
};
struct ChMsgPlayerVarint {
    uint32_t playerId = 0;
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Varint(value); }
    bool operator==(const ChMsgPlayerVarint&) const = default;
};
// The player comes first and is what the PLAYER rule looks up; the agent is payload for the
// handler.
struct ChMsgPlayerAgent {
    uint32_t playerId = 0;
    uint32_t agentId = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Agent(agentId); }
    bool operator==(const ChMsgPlayerAgent&) const = default;
};
struct ChMsgByte {
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Byte(value); }
    bool operator==(const ChMsgByte&) const = default;
};

// Build-up, finalization and flags.
template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CHARACTER>
using TChMsgBuildUp = TChMsgRecv<Fields, Id, EMsgFamily::BUILD_UP, Target>;
struct ChMsgAttitudeFields {
    uint32_t agentId = 0;
    uint8_t attitude = 0;  // below CH_MSG_ATTITUDES; a varint on the wire
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Attitude(attitude); }
    bool operator==(const ChMsgAttitudeFields&) const = default;
};
// Mixes the three ways a field is stored: the agent and the flag lie in the record itself, the
// text lies behind a pointer, and the optional is a pointer that is null when the composite is
// absent.
struct ChMsgMonsterNameFields {
    uint32_t agentId = 0;
    std::u16string codedName;  // empty: none
    uint8_t flag = 0;
    std::optional<ChMsgComposite> composite;
    template <class V> void Visit(V& v) {
        v.Agent(agentId), v.Text(codedName, CH_MSG_CODED_NAME_CHARS), v.Byte(flag), v.Optional(composite);
    }
    bool operator==(const ChMsgMonsterNameFields&) const = default;
};
using ChMsgAttitude = TChMsgBuildUp<ChMsgAttitudeFields, CH_MSG_RECV_ATTITUDE, EMsgTarget::CHARACTER_IF_ANY>;
using ChMsgFlag1 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_1>;
using ChMsgFinalize = TChMsgBuildUp<ChMsgAgent, CH_MSG_RECV_FINALIZE>;
using ChMsgFlag5 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_5>;
using ChMsgFlag6 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_6>;
using ChMsgFlag7 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_7>;
using ChMsgFlag11 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_11, EMsgTarget::CHARACTER_IF_ANY>;
using ChMsgMonsterName = TChMsgBuildUp<ChMsgMonsterNameFields, CH_MSG_RECV_MONSTER_NAME>;
using ChMsgMonsterFlags = TChMsgBuildUp<ChMsgAgentBytes2, CH_MSG_RECV_MONSTER_FLAGS>;
using ChMsgFlag13 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_13>;
using ChMsgFlag15 = TChMsgBuildUp<ChMsgAgent, CH_MSG_RECV_FLAG_15>;
using ChMsgPlayerClone = TChMsgBuildUp<ChMsgAgent, CH_MSG_RECV_PLAYER_CLONE>;
using ChMsgFlag16 = TChMsgBuildUp<ChMsgAgent, CH_MSG_RECV_FLAG_16>;
using ChMsgFlag0 = TChMsgBuildUp<ChMsgAgentByte, CH_MSG_RECV_FLAG_0>;
using ChMsgFlag14 = TChMsgBuildUp<ChMsgAgent, CH_MSG_RECV_FLAG_14>;
using ChMsgBuildUp =
    std::variant<ChMsgAttitude, ChMsgFlag1, ChMsgFinalize, ChMsgFlag5, ChMsgFlag6, ChMsgFlag7, ChMsgFlag11,
                 ChMsgMonsterName, ChMsgMonsterFlags, ChMsgFlag13, ChMsgFlag15, ChMsgPlayerClone, ChMsgFlag16,
                 ChMsgFlag0, ChMsgFlag14>;

// Core stats, health and endurance.
template <class Fields, uint16_t Id>
using TChMsgStats = TChMsgRecv<Fields, Id, EMsgFamily::STATS, EMsgTarget::CHARACTER>;
// Serves both as the whole of ChMsgCoreStatsShort and as the head of ChMsgCoreStats, so a field
// added here changes two messages at once.
struct ChMsgCoreStatsShortFields {
    uint32_t agentId = 0;
    ChMsgAppearance appearance{};
    uint8_t level = 0;
    uint8_t effectiveLevel = 0;
    uint8_t profession = 0;
    template <class V> void Visit(V& v) {
        v.Agent(agentId), v.Bytes(appearance), v.Level(level), v.Level(effectiveLevel), v.Byte(profession);
    }
    bool operator==(const ChMsgCoreStatsShortFields&) const = default;
};
struct ChMsgCoreStatsFields {
    ChMsgCoreStatsShortFields head;
    uint32_t experience = 0;
    uint32_t karma = 0;  // at most CH_MSG_KARMA_MAX
    // Per attribute: effective, earned, reported; entry 0 is ignored.
    std::array<ChMsgAttributeTriple, CH_MSG_ATTRIBUTE_TRIPLES> attributes{};
    float personality[3] = {};
    template <class V> void Visit(V& v) {
        // head.Visit runs on the same walker, so its five fields join this record's flat list; the
        // head is not a sub-record behind a pointer. Past the id, the full message therefore
        // starts exactly as the short one does. Fixed stores the 8 triples in a part of 8 * 6 = 48
        // bytes.
        head.Visit(v), v.Varint(experience), v.Karma(karma), v.Fixed(attributes), v.Float(personality[0]),
            v.Float(personality[1]), v.Float(personality[2]);
    }
    bool operator==(const ChMsgCoreStatsFields&) const = default;
};
struct ChMsgAttributeFields {
    uint32_t agentId = 0;
    uint8_t attribute = 0;  // 1 to 7
    uint16_t effective = 0;  // applied first
    uint16_t reported = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Attribute(attribute), v.Word(effective), v.Word(reported); }
    bool operator==(const ChMsgAttributeFields&) const = default;
};
struct ChMsgExperienceFields {
    uint32_t agentId = 0;
    uint32_t experience = 0;
    uint16_t source = 0;
    uint8_t reason = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(experience), v.Word(source), v.Byte(reason); }
    bool operator==(const ChMsgExperienceFields&) const = default;
};
// Karma is a plain varint to the walkers here; CH_MSG_KARMA_MAX does not enter the definition,
// unlike the bound of a list.
struct ChMsgKarmaFields {
    uint32_t agentId = 0;
    uint32_t karma = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Karma(karma); }
    bool operator==(const ChMsgKarmaFields&) const = default;
};
struct ChMsgEnduranceFields {
    uint32_t agentId = 0;
    uint32_t points = 0;
    uint32_t baseMax = 0;
    uint32_t effectiveMax = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(points), v.Varint(baseMax), v.Varint(effectiveMax); }
    bool operator==(const ChMsgEnduranceFields&) const = default;
};
struct ChMsgHealthFields {
    uint32_t agentId = 0;
    uint8_t lifeState = 0;  // 0 to CH_MSG_LIFE_STATE_MAX
    float current = 0.0f;
    float maximum = 0.0f;
    float third = 0.0f;
    template <class V> void Visit(V& v) {
        v.Agent(agentId), v.LifeState(lifeState), v.Float(current), v.Float(maximum), v.Float(third);
    }
    bool operator==(const ChMsgHealthFields&) const = default;
};
// The source is visited as Varint, not as Agent, so a walker that gives Agent a rule of its own
// does not apply it there, and 0 can stand for no source. The leading agentId, the target, does go
// through Agent.
struct ChMsgHealthChangeFields {
    uint32_t agentId = 0;
    float change = 0.0f;
    uint8_t detail = 0;
    uint8_t kind = 0;
    uint32_t skillId = 0;        // 0: none
    uint32_t sourceAgentId = 0;  // 0: none
    template <class V> void Visit(V& v) {
        v.Agent(agentId), v.Float(change), v.Byte(detail), v.Byte(kind), v.Varint(skillId), v.Varint(sourceAgentId);
    }
    bool operator==(const ChMsgHealthChangeFields&) const = default;
};
using ChMsgCoreStats = TChMsgStats<ChMsgCoreStatsFields, CH_MSG_RECV_CORE_STATS>;
using ChMsgCoreStatsShort = TChMsgStats<ChMsgCoreStatsShortFields, CH_MSG_RECV_CORE_STATS_SHORT>;
using ChMsgCoreStatsDestroy = TChMsgStats<ChMsgAgent, CH_MSG_RECV_CORE_STATS_DESTROY>;
using ChMsgAppearanceSet = TChMsgStats<ChMsgAgentAppearance, CH_MSG_RECV_APPEARANCE>;
using ChMsgEarnedAttribute = TChMsgStats<ChMsgAgentAttribute, CH_MSG_RECV_EARNED_ATTRIBUTE>;
using ChMsgLevel = TChMsgStats<ChMsgAgentLevel, CH_MSG_RECV_LEVEL>;
using ChMsgAttribute = TChMsgStats<ChMsgAttributeFields, CH_MSG_RECV_ATTRIBUTE>;
using ChMsgExperience = TChMsgStats<ChMsgExperienceFields, CH_MSG_RECV_EXPERIENCE>;
using ChMsgKarma = TChMsgStats<ChMsgKarmaFields, CH_MSG_RECV_KARMA>;
using ChMsgPersonality = TChMsgStats<ChMsgAgentFloats3, CH_MSG_RECV_PERSONALITY>;
using ChMsgProfession = TChMsgStats<ChMsgAgentByte, CH_MSG_RECV_PROFESSION>;
using ChMsgEndurance = TChMsgStats<ChMsgEnduranceFields, CH_MSG_RECV_ENDURANCE>;
using ChMsgEnduranceDestroy = TChMsgStats<ChMsgAgent, CH_MSG_RECV_ENDURANCE_DESTROY>;
using ChMsgEndurancePoints = TChMsgStats<ChMsgAgentVarint, CH_MSG_RECV_ENDURANCE_POINTS>;
using ChMsgEnduranceMax = TChMsgStats<ChMsgAgentVarints2, CH_MSG_RECV_ENDURANCE_MAX>;
using ChMsgHealthChange = TChMsgStats<ChMsgHealthChangeFields, CH_MSG_RECV_HEALTH_CHANGE>;
using ChMsgHealth = TChMsgStats<ChMsgHealthFields, CH_MSG_RECV_HEALTH>;
using ChMsgHealthCurrent = TChMsgStats<ChMsgAgentFloat, CH_MSG_RECV_HEALTH_CURRENT>;
using ChMsgHealthDestroy = TChMsgStats<ChMsgAgent, CH_MSG_RECV_HEALTH_DESTROY>;
using ChMsgHealthMax = TChMsgStats<ChMsgAgentFloat, CH_MSG_RECV_HEALTH_MAX>;
using ChMsgHealthThird = TChMsgStats<ChMsgAgentFloat, CH_MSG_RECV_HEALTH_THIRD>;
using ChMsgEffectiveLevel = TChMsgStats<ChMsgAgentLevel, CH_MSG_RECV_EFFECTIVE_LEVEL>;
using ChMsgStats =
    std::variant<ChMsgCoreStats, ChMsgCoreStatsShort, ChMsgCoreStatsDestroy, ChMsgAppearanceSet, ChMsgEarnedAttribute,
                 ChMsgLevel, ChMsgAttribute, ChMsgExperience, ChMsgKarma, ChMsgPersonality, ChMsgProfession,
                 ChMsgEndurance, ChMsgEnduranceDestroy, ChMsgEndurancePoints, ChMsgEnduranceMax, ChMsgHealthChange,
                 ChMsgHealth, ChMsgHealthCurrent, ChMsgHealthDestroy, ChMsgHealthMax, ChMsgHealthThird,
                 ChMsgEffectiveLevel>;

// Players, map marks and the context's broadcasts.
template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::PLAYER>
using TChMsgPlayer = TChMsgRecv<Fields, Id, EMsgFamily::PLAYER, Target>;
// Shorthand for messages that skip the player lookup but stay in the PLAYER family, so they belong
// to OnPlayerMsg like the rest, with CONTEXT as their rule.
template <class Fields, uint16_t Id>
using TChMsgBroadcast = TChMsgPlayer<Fields, Id, EMsgTarget::CONTEXT>;
// Goes by the CONTEXT rule although it begins with a player id, so no existing player is asked
// for; ChMsgPlayerDestroy, with the same leading id, does use PLAYER.
struct ChMsgPlayerCreateFields {
    uint32_t playerId = 0;
    std::u16string name;
    ChMsgKey key{};  // handed to the guild context with the player
    template <class V> void Visit(V& v) { v.Player(playerId), v.Text(name, CH_MSG_NAME_CHARS), v.Key(key); }
    bool operator==(const ChMsgPlayerCreateFields&) const = default;
};
struct ChMsgPlayerValueFields {
    uint32_t playerId = 0;
    uint8_t value = 0;
    uint32_t bits = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Byte(value), v.Varint(bits); }
    bool operator==(const ChMsgPlayerValueFields&) const = default;
};
// ChMsgPlayerByte cannot stand in for this layout. Both give records of 7 bytes, so the size check
// in ChCliMsgDecode would not tell them apart, and the fields would be taken from the wrong
// places.
struct ChMsgPlayerFlag0Fields {
    uint8_t on = 0;  // the byte comes before the player here
    uint32_t playerId = 0;
    template <class V> void Visit(V& v) { v.Byte(on), v.Player(playerId); }
    bool operator==(const ChMsgPlayerFlag0Fields&) const = default;
};
struct ChMsgPlayerTextFields {
    uint32_t playerId = 0;
    std::u16string text;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Text(text, CH_MSG_NAME_CHARS); }
    bool operator==(const ChMsgPlayerTextFields&) const = default;
};
struct ChMsgPlayerKeyFields {
    uint32_t playerId = 0;
    ChMsgKey key{};
    template <class V> void Visit(V& v) { v.Player(playerId), v.Key(key); }
    bool operator==(const ChMsgPlayerKeyFields&) const = default;
};
// Dwords2 copies the two numbers as one 8-byte field of fixed width, where two Varint calls would
// give two fields of another kind and so another definition.
struct ChMsgPlayerPairFields {
    uint32_t playerId = 0;
    std::array<uint32_t, 2> values{};
    template <class V> void Visit(V& v) { v.Player(playerId), v.Dwords2(values); }
    bool operator==(const ChMsgPlayerPairFields&) const = default;
};
// The agent is payload here, not the target: the rule of ChMsgFocusAgent asks for the controlled
// player and skips the message quietly without one.
struct ChMsgFocusAgentFields {
    uint32_t value = 0;
    uint32_t agentId = 0;  // 0: none
    template <class V> void Visit(V& v) { v.Varint(value), v.Agent(agentId); }
    bool operator==(const ChMsgFocusAgentFields&) const = default;
};
// Has the fields of ChMsgAgentByte, but the agent is not the one being updated: the message
// applies to the controlled player.
struct ChMsgSessionOpenFields {
    uint32_t agentId = 0;
    uint8_t kind = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Byte(kind); }
    bool operator==(const ChMsgSessionOpenFields&) const = default;
};
// The record holds a count byte and a pointer for the points, then the value; the points lie in a
// part of their own, 8 bytes each. The request ChMsgSendMapPings reuses this layout.
struct ChMsgMapPingsFields {
    std::vector<ChMsgPoint> points;  // at most CH_MSG_PINGS_MAX
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.List(points, CH_MSG_PINGS_MAX), v.Varint(value); }
    bool operator==(const ChMsgMapPingsFields&) const = default;
};
struct ChMsgMapPingFields {
    ChMsgPoint point;
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Point(point), v.Varint(value); }
    bool operator==(const ChMsgMapPingFields&) const = default;
};
// The server's form of a stroke, which names the agent in front. The request's form,
// ChMsgSendStrokeFields, leaves the agent out and is otherwise the same.
struct ChMsgMapStrokeFields {
    uint32_t agentId = 0;
    uint8_t strokeId = 0;
    std::vector<ChMsgPoint> points;  // at most CH_MSG_STROKE_POINTS_MAX
    uint32_t value = 0;
    template <class V> void Visit(V& v) {
        v.Agent(agentId), v.Byte(strokeId), v.List(points, CH_MSG_STROKE_POINTS_MAX), v.Varint(value);
    }
    bool operator==(const ChMsgMapStrokeFields&) const = default;
};
struct ChMsgFloatFields {
    float value = 0.0f;
    template <class V> void Visit(V& v) { v.Float(value); }
    bool operator==(const ChMsgFloatFields&) const = default;
};
// The bytes have no structure at this level: they are copied whole, with their length. One struct
// serves the message from the server and the request, so both share the bound.
struct ChMsgPrefsFields {
    std::vector<uint8_t> data;  // at most CH_MSG_PREF_DATA_MAX_BYTES
    template <class V> void Visit(V& v) { v.Data(data, CH_MSG_PREF_DATA_MAX_BYTES); }
    bool operator==(const ChMsgPrefsFields&) const = default;
};
using ChMsgPlayerFlag5 = TChMsgPlayer<ChMsgPlayerByte, CH_MSG_RECV_PLAYER_FLAG_5>;
using ChMsgPlayerTitle = TChMsgPlayer<ChMsgPlayerVarint, CH_MSG_RECV_PLAYER_TITLE>;
using ChMsgMapPings = TChMsgBroadcast<ChMsgMapPingsFields, CH_MSG_RECV_MAP_PINGS>;
using ChMsgMapStroke = TChMsgBroadcast<ChMsgMapStrokeFields, CH_MSG_RECV_MAP_STROKE>;
using ChMsgMapPing = TChMsgBroadcast<ChMsgMapPingFields, CH_MSG_RECV_MAP_PING>;
using ChMsgServerFloat = TChMsgBroadcast<ChMsgFloatFields, CH_MSG_RECV_SERVER_FLOAT>;
using ChMsgPlayerValue = TChMsgPlayer<ChMsgPlayerValueFields, CH_MSG_RECV_PLAYER_VALUE>;
using ChMsgPlayerCreate = TChMsgBroadcast<ChMsgPlayerCreateFields, CH_MSG_RECV_PLAYER_CREATE>;
using ChMsgPlayerDestroy = TChMsgPlayer<ChMsgPlayer, CH_MSG_RECV_PLAYER_DESTROY>;
using ChMsgWorldEntered = TChMsgBroadcast<ChMsgNoFields, CH_MSG_RECV_WORLD_ENTERED>;
using ChMsgPlayerOwned = TChMsgPlayer<ChMsgPlayerAgent, CH_MSG_RECV_PLAYER_OWNED>;
using ChMsgPlayerControl = TChMsgPlayer<ChMsgPlayerAgent, CH_MSG_RECV_PLAYER_CONTROL>;
using ChMsgPlayerAge = TChMsgPlayer<ChMsgPlayerVarint, CH_MSG_RECV_PLAYER_AGE>;  // minutes
using ChMsgPlayerKey = TChMsgPlayer<ChMsgPlayerKeyFields, CH_MSG_RECV_PLAYER_KEY>;
using ChMsgFocusAgent =
    TChMsgPlayer<ChMsgFocusAgentFields, CH_MSG_RECV_FOCUS_AGENT, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgSessionOpen = TChMsgPlayer<ChMsgSessionOpenFields, CH_MSG_RECV_SESSION_OPEN, EMsgTarget::CONTROLLED_PLAYER>;
using ChMsgSessionClose = TChMsgPlayer<ChMsgByte, CH_MSG_RECV_SESSION_CLOSE, EMsgTarget::CONTROLLED_PLAYER>;
using ChMsgDialogRequest = TChMsgBroadcast<ChMsgNoFields, CH_MSG_RECV_DIALOG_REQUEST>;
using ChMsgPlayerPair = TChMsgPlayer<ChMsgPlayerPairFields, CH_MSG_RECV_PLAYER_PAIR>;
using ChMsgPlayerByteValue = TChMsgPlayer<ChMsgPlayerByte, CH_MSG_RECV_PLAYER_BYTE, EMsgTarget::PLAYER_IF_ANY>;
using ChMsgCharacterPrefs = TChMsgBroadcast<ChMsgPrefsFields, CH_MSG_RECV_CHARACTER_PREFS>;
using ChMsgPlayerText = TChMsgPlayer<ChMsgPlayerTextFields, CH_MSG_RECV_PLAYER_TEXT>;
using ChMsgPurchaseResult = TChMsgBroadcast<ChMsgByte, CH_MSG_RECV_PURCHASE_RESULT>;
using ChMsgPlayerFlag0 = TChMsgPlayer<ChMsgPlayerFlag0Fields, CH_MSG_RECV_PLAYER_FLAG_0>;
using ChMsgPlayerFlags = TChMsgPlayer<ChMsgPlayerByte, CH_MSG_RECV_PLAYER_FLAGS>;
// At most 32 words of 32 bits, so 1024 bits; a shorter list is valid and covers fewer of them.
struct ChMsgWordsFields {
    std::vector<ChMsgVarintItem> words;  // at most CH_MSG_UNLOCKED_DYE_WORDS_MAX
    template <class V> void Visit(V& v) { v.List(words, CH_MSG_UNLOCKED_DYE_WORDS_MAX); }
    bool operator==(const ChMsgWordsFields&) const = default;
};
// The account's unlocked dyes: bit n of the words is colour n of the item
// context's colour list.
using ChMsgUnlockedDyes = TChMsgPlayer<ChMsgWordsFields, CH_MSG_RECV_UNLOCKED_DYES, EMsgTarget::CONTROLLED_PLAYER>;
using ChMsgPlayerFamily =
    std::variant<ChMsgPlayerFlag5, ChMsgPlayerTitle, ChMsgMapPings, ChMsgMapStroke, ChMsgMapPing, ChMsgServerFloat,
                 ChMsgPlayerValue, ChMsgPlayerCreate, ChMsgPlayerDestroy, ChMsgWorldEntered, ChMsgPlayerOwned,
                 ChMsgPlayerControl, ChMsgPlayerAge, ChMsgPlayerKey, ChMsgFocusAgent, ChMsgSessionOpen,
                 ChMsgSessionClose, ChMsgDialogRequest, ChMsgPlayerPair, ChMsgPlayerByteValue, ChMsgCharacterPrefs,
                 ChMsgPlayerText, ChMsgPurchaseResult, ChMsgPlayerFlag0, ChMsgPlayerFlags, ChMsgUnlockedDyes>;

// The character's other values, components and events.
template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CHARACTER>
using TChMsgChar = TChMsgRecv<Fields, Id, EMsgFamily::CHARACTER, Target>;
// The ids come as a bounded list behind a pointer; without ids the count is 0 and the pointer may
// be null.
struct ChMsgKennelCreateFields {
    uint32_t agentId = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    std::vector<ChMsgVarintItem> ids;  // at most CH_MSG_KENNEL_IDS_MAX
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Byte(a), v.Byte(b), v.List(ids, CH_MSG_KENNEL_IDS_MAX); }
    bool operator==(const ChMsgKennelCreateFields&) const = default;
};
// The source is any id: one without an agent counts as none.
struct ChMsgItemEventFields {
    uint32_t agentId = 0;
    uint32_t itemId = 0;
    uint8_t count = 0;
    uint32_t sourceAgentId = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(itemId), v.Byte(count), v.Varint(sourceAgentId); }
    bool operator==(const ChMsgItemEventFields&) const = default;
};
// The value is present even when the transformation is 0: a Visit has no conditional parts and
// lists the same fields whatever they hold.
struct ChMsgTransformationFields {
    uint32_t agentId = 0;
    uint32_t transformationId = 0;  // 0: none
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(transformationId), v.Byte(value); }
    bool operator==(const ChMsgTransformationFields&) const = default;
};
using ChMsgServerByte71 = TChMsgChar<ChMsgAgentByte, CH_MSG_RECV_SERVER_BYTE_71>;
using ChMsgInventoryCreate = TChMsgChar<ChMsgAgent, CH_MSG_RECV_INVENTORY_CREATE>;
using ChMsgInventoryReady = TChMsgChar<ChMsgAgent, CH_MSG_RECV_INVENTORY_READY>;
using ChMsgInventoryDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_INVENTORY_DESTROY>;
using ChMsgKennelCreate = TChMsgChar<ChMsgKennelCreateFields, CH_MSG_RECV_KENNEL_CREATE>;
using ChMsgKennelReady = TChMsgChar<ChMsgAgent, CH_MSG_RECV_KENNEL_READY>;
using ChMsgKennelDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_KENNEL_DESTROY>;
using ChMsgKennelChanged = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_KENNEL_CHANGED>;
// Its handler resolves the agent itself: no report when it is missing.
using ChMsgServerByte137 = TChMsgChar<ChMsgAgentByte, CH_MSG_RECV_SERVER_BYTE_137, EMsgTarget::CHARACTER_IF_ANY>;
using ChMsgHighlight = TChMsgChar<ChMsgAgent, CH_MSG_RECV_HIGHLIGHT>;
using ChMsgTitle = TChMsgChar<TChMsgAgentText<CH_MSG_TITLE_CHARS>, CH_MSG_RECV_TITLE>;
using ChMsgCodedName = TChMsgChar<TChMsgAgentText<CH_MSG_CODED_NAME_CHARS>, CH_MSG_RECV_CODED_NAME>;
using ChMsgNameOverride = TChMsgChar<TChMsgAgentText<CH_MSG_NAME_CHARS>, CH_MSG_RECV_NAME_OVERRIDE>;
using ChMsgEngineer = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_ENGINEER>;
using ChMsgEngineerDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_ENGINEER_DESTROY>;
using ChMsgElemental = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_ELEMENTAL>;
using ChMsgElementalDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_ELEMENTAL_DESTROY>;
using ChMsgVizudovo = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_VIZUDOVO>;
using ChMsgVizudovoDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_VIZUDOVO_DESTROY>;
using ChMsgVemmaro = TChMsgChar<ChMsgAgentBytes2, CH_MSG_RECV_VEMMARO>;
using ChMsgVemmaroDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_VEMMARO_DESTROY>;
using ChMsgNecro = TChMsgChar<ChMsgAgentFloats2, CH_MSG_RECV_NECRO>;
using ChMsgNecroDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_NECRO_DESTROY>;
using ChMsgRanger = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_RANGER>;
using ChMsgRangerDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_RANGER_DESTROY>;
using ChMsgProfessionValue = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_PROFESSION_VALUE>;
using ChMsgThief = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_THIEF>;
using ChMsgThiefDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_THIEF_DESTROY>;
using ChMsgWarrior = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_WARRIOR>;
using ChMsgWarriorDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_WARRIOR_DESTROY>;
using ChMsgItemEvent = TChMsgChar<ChMsgItemEventFields, CH_MSG_RECV_ITEM_EVENT>;
using ChMsgLinkedAgent = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_LINKED_AGENT>;
using ChMsgSkillDef = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_SKILL_DEF>;  // 0: none
using ChMsgRealValue = TChMsgChar<ChMsgAgentFloat, CH_MSG_RECV_REAL_VALUE>;
using ChMsgSkillbarCreate = TChMsgChar<ChMsgAgent, CH_MSG_RECV_SKILLBAR_CREATE>;
using ChMsgSkillbarReady = TChMsgChar<ChMsgAgent, CH_MSG_RECV_SKILLBAR_READY>;
using ChMsgSkillbarDestroy = TChMsgChar<ChMsgAgent, CH_MSG_RECV_SKILLBAR_DESTROY>;
using ChMsgColor = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_COLOR>;  // a: the colour (0: none), b: the value
using ChMsgLongValueB = TChMsgChar<ChMsgAgentQword, CH_MSG_RECV_LONG_VALUE_B>;
using ChMsgSlowDestroy = TChMsgChar<ChMsgAgentByte, CH_MSG_RECV_SLOW_DESTROY, EMsgTarget::CHARACTER_IF_ANY>;
using ChMsgLongValueA = TChMsgChar<ChMsgAgentQword, CH_MSG_RECV_LONG_VALUE_A>;
using ChMsgIndifferent = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_INDIFFERENT>;
using ChMsgRenownSubRegion = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_RENOWN_SUB_REGION>;
using ChMsgSkillChallenge = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_SKILL_CHALLENGE>;
using ChMsgChatterValue = TChMsgChar<ChMsgAgentByte, CH_MSG_RECV_CHATTER_VALUE>;
using ChMsgTransformation = TChMsgChar<ChMsgTransformationFields, CH_MSG_RECV_TRANSFORMATION>;
using ChMsgSpecies = TChMsgChar<ChMsgAgentVarint, CH_MSG_RECV_SPECIES>;
using ChMsgLongValueEvent = TChMsgChar<ChMsgAgentQword, CH_MSG_RECV_LONG_VALUE_EVENT>;
// The palette the controlled thief stole: a skill palette's data id.
struct ChMsgPaletteFields {
    uint32_t paletteId = 0;  // 0: none
    template <class V> void Visit(V& v) { v.Varint(paletteId); }
    bool operator==(const ChMsgPaletteFields&) const = default;
};
// Each profession's resource, in the form of its create message: the
// counters' maximum and current, the timed meters' maximum, rate and
// current, the necromancer's current and maximum, the vemmaro's two bytes.
using ChMsgEngineerUpdate = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_ENGINEER_UPDATE>;
using ChMsgElementalUpdate = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_ELEMENTAL_UPDATE>;
using ChMsgVizudovoUpdate = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_VIZUDOVO_UPDATE>;
using ChMsgVemmaroUpdate = TChMsgChar<ChMsgAgentBytes2, CH_MSG_RECV_VEMMARO_UPDATE>;
using ChMsgNecroUpdate = TChMsgChar<ChMsgAgentFloats2, CH_MSG_RECV_NECRO_UPDATE>;
using ChMsgRangerUpdate = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_RANGER_UPDATE>;
using ChMsgThiefUpdate = TChMsgChar<ChMsgAgentFloats3, CH_MSG_RECV_THIEF_UPDATE>;
using ChMsgWarriorUpdate = TChMsgChar<ChMsgAgentVarints2, CH_MSG_RECV_WARRIOR_UPDATE>;
using ChMsgStolenPalette = TChMsgChar<ChMsgPaletteFields, CH_MSG_RECV_STOLEN_PALETTE, EMsgTarget::CONTROLLED_CHARACTER>;
using ChMsgCharacter =
    std::variant<ChMsgServerByte71, ChMsgInventoryCreate, ChMsgInventoryReady, ChMsgInventoryDestroy,
                 ChMsgKennelCreate, ChMsgKennelReady, ChMsgKennelDestroy, ChMsgKennelChanged, ChMsgServerByte137,
                 ChMsgHighlight, ChMsgTitle, ChMsgCodedName, ChMsgNameOverride, ChMsgEngineer, ChMsgEngineerDestroy,
                 ChMsgElemental, ChMsgElementalDestroy, ChMsgVizudovo, ChMsgVizudovoDestroy, ChMsgVemmaro,
                 ChMsgVemmaroDestroy, ChMsgNecro, ChMsgNecroDestroy, ChMsgRanger, ChMsgRangerDestroy,
                 ChMsgProfessionValue, ChMsgThief, ChMsgThiefDestroy, ChMsgWarrior, ChMsgWarriorDestroy,
                 ChMsgItemEvent, ChMsgLinkedAgent, ChMsgSkillDef, ChMsgRealValue, ChMsgSkillbarCreate,
                 ChMsgSkillbarReady, ChMsgSkillbarDestroy, ChMsgColor, ChMsgLongValueB, ChMsgSlowDestroy,
                 ChMsgLongValueA, ChMsgIndifferent, ChMsgRenownSubRegion, ChMsgSkillChallenge, ChMsgChatterValue,
                 ChMsgTransformation, ChMsgSpecies, ChMsgLongValueEvent, ChMsgEngineerUpdate,
                 ChMsgElementalUpdate, ChMsgVizudovoUpdate, ChMsgVemmaroUpdate, ChMsgNecroUpdate, ChMsgRangerUpdate,
                 ChMsgThiefUpdate, ChMsgWarriorUpdate, ChMsgStolenPalette>;

// The controlled player's traits, by content id, and the trait requests.
template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CONTROLLED_PLAYER>
using TChMsgTrait = TChMsgRecv<Fields, Id, EMsgFamily::TRAIT, Target>;
// Position alone gives the slot, so an entry cannot be left out without moving the later ones to
// other slots.
struct ChMsgTraitMajorsFields {
    std::vector<ChMsgVarintItem> traitIds;  // by major slot, at most CH_MSG_TRAIT_MAJORS_MAX
    uint8_t lineType = 0;
    template <class V> void Visit(V& v) { v.List(traitIds, CH_MSG_TRAIT_MAJORS_MAX), v.Byte(lineType); }
    bool operator==(const ChMsgTraitMajorsFields&) const = default;
};
// Three lists in a row, each with its own count byte, pointer and bound. linePoints uses
// ChMsgByte, a message layout, as its element: any default-constructible struct with a Visit can
// serve as one.
struct ChMsgTraitStateFields {
    std::vector<ChMsgVarintItem> activeIds;    // at most CH_MSG_TRAIT_ACTIVE_MAX
    std::vector<ChMsgVarintItem> equippedIds;  // at most CH_MSG_TRAIT_EQUIPPED_MAX
    std::vector<ChMsgByte> linePoints;         // per trait line of the profession
    template <class V> void Visit(V& v) {
        v.List(activeIds, CH_MSG_TRAIT_ACTIVE_MAX), v.List(equippedIds, CH_MSG_TRAIT_EQUIPPED_MAX),
            v.List(linePoints, CH_MSG_TRAIT_LINES_MAX);
    }
    bool operator==(const ChMsgTraitStateFields&) const = default;
};
struct ChMsgTraitMajorRequestFields {
    uint32_t traitId = 0;
    uint8_t majorTraitIndex = 0;
    template <class V> void Visit(V& v) { v.Varint(traitId), v.Byte(majorTraitIndex); }
    bool operator==(const ChMsgTraitMajorRequestFields&) const = default;
};
struct ChMsgTraitLinePointsFields {
    uint8_t lineType = 0;
    uint8_t points = 0;
    template <class V> void Visit(V& v) { v.Byte(lineType), v.Byte(points); }
    bool operator==(const ChMsgTraitLinePointsFields&) const = default;
};
// Skipped quietly without a controlled player.
using ChMsgTraitActivate =
    TChMsgTrait<ChMsgVarintItem, CH_MSG_RECV_TRAIT_ACTIVATE, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgTraitState = TChMsgTrait<ChMsgTraitStateFields, CH_MSG_RECV_TRAIT_STATE>;
using ChMsgTraitDeactivate = TChMsgTrait<ChMsgVarintItem, CH_MSG_RECV_TRAIT_DEACTIVATE>;
using ChMsgTraitEquip = TChMsgTrait<ChMsgVarintItem, CH_MSG_RECV_TRAIT_EQUIP>;
using ChMsgTraitMajors = TChMsgTrait<ChMsgTraitMajorsFields, CH_MSG_RECV_TRAIT_MAJORS>;
using ChMsgTraitUnequip = TChMsgTrait<ChMsgVarintItem, CH_MSG_RECV_TRAIT_UNEQUIP>;
using ChMsgTrait = std::variant<ChMsgTraitActivate, ChMsgTraitState, ChMsgTraitDeactivate, ChMsgTraitEquip,
                                ChMsgTraitMajors, ChMsgTraitUnequip>;
using ChMsgSendTraitRefund = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_TRAIT_REFUND>;
using ChMsgSendTraitMajor = TChMsgSend<ChMsgTraitMajorRequestFields, CH_MSG_SEND_TRAIT_MAJOR>;
using ChMsgSendTraitLinePoints = TChMsgSend<ChMsgTraitLinePointsFields, CH_MSG_SEND_TRAIT_LINE_POINTS>;
// The controlled player's skills (content type 30, palettes 31; 0: none).
template <class Fields, uint16_t Id>
using TChMsgSkill = TChMsgRecv<Fields, Id, EMsgFamily::SKILL, EMsgTarget::CONTROLLED_PLAYER>;
struct ChMsgSkillFields {
    uint32_t skillId = 0;
    template <class V> void Visit(V& v) { v.Varint(skillId); }
    bool operator==(const ChMsgSkillFields&) const = default;
};
struct ChMsgSkillByteFields {
    uint32_t skillId = 0;
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Varint(skillId), v.Byte(value); }
    bool operator==(const ChMsgSkillByteFields&) const = default;
};
struct ChMsgSkillWordFields {
    uint32_t skillId = 0;
    uint16_t value = 0;
    template <class V> void Visit(V& v) { v.Varint(skillId), v.Word(value); }
    bool operator==(const ChMsgSkillWordFields&) const = default;
};
// StandardSlot is a byte like SkillbarSlot, but stands for a narrower range: 0 to 4 rather than 0
// to 16. The walkers here treat the two alike.
struct ChMsgStandardPaletteFields {
    uint32_t paletteId = 0;  // 0: none
    uint8_t slot = 0;        // at most CH_MSG_SKILLBAR_STANDARD_SLOT_LAST
    template <class V> void Visit(V& v) { v.Varint(paletteId), v.StandardSlot(slot); }
    bool operator==(const ChMsgStandardPaletteFields&) const = default;
};
struct ChMsgSkillChallengeFields {
    uint32_t bitIndex = 0;
    template <class V> void Visit(V& v) { v.Varint(bitIndex); }
    bool operator==(const ChMsgSkillChallengeFields&) const = default;
};
struct ChMsgWordFields {
    uint16_t value = 0;
    template <class V> void Visit(V& v) { v.Word(value); }
    bool operator==(const ChMsgWordFields&) const = default;
};
using ChMsgSkillAddUnlocked = TChMsgSkill<ChMsgSkillFields, CH_MSG_RECV_SKILL_ADD_UNLOCKED>;
using ChMsgSkillStandardPalette = TChMsgSkill<ChMsgStandardPaletteFields, CH_MSG_RECV_SKILL_STANDARD_PALETTE>;
using ChMsgSkillUnlock = TChMsgSkill<ChMsgSkillByteFields, CH_MSG_RECV_SKILL_UNLOCK>;
using ChMsgSkillChallengeDone = TChMsgSkill<ChMsgSkillChallengeFields, CH_MSG_RECV_SKILL_CHALLENGE_DONE>;
using ChMsgSkillProgress = TChMsgSkill<ChMsgSkillWordFields, CH_MSG_RECV_SKILL_PROGRESS>;
using ChMsgSkillPoints = TChMsgSkill<ChMsgWordFields, CH_MSG_RECV_SKILL_POINTS>;
using ChMsgSkillLock = TChMsgSkill<ChMsgSkillFields, CH_MSG_RECV_SKILL_LOCK>;
using ChMsgSkill = std::variant<ChMsgSkillAddUnlocked, ChMsgSkillStandardPalette, ChMsgSkillUnlock,
                                ChMsgSkillChallengeDone, ChMsgSkillProgress, ChMsgSkillPoints, ChMsgSkillLock>;

// A character's skill bar: the character named first, then its bar.
template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CHARACTER>
using TChMsgSkillbar = TChMsgRecv<Fields, Id, EMsgFamily::SKILLBAR, Target>;
struct ChMsgSkillbarSlotFields {
    uint32_t agentId = 0;
    uint8_t slot = 0;  // below CH_MSG_SKILLBAR_SLOTS
    template <class V> void Visit(V& v) { v.Agent(agentId), v.SkillbarSlot(slot); }
    bool operator==(const ChMsgSkillbarSlotFields&) const = default;
};
// SelectedSlot differs from SkillbarSlot in the values it stands for: 255 is in range here, but
// not in ChMsgSkillbarSlotFields. A message must use the method that fits its range, though both
// give an MP_BYTE.
struct ChMsgSkillbarSelectFields {
    uint32_t agentId = 0;
    uint8_t slot = 0;  // below CH_MSG_SKILLBAR_SLOTS, or CH_MSG_SKILLBAR_SLOT_NONE
    template <class V> void Visit(V& v) { v.Agent(agentId), v.SelectedSlot(slot); }
    bool operator==(const ChMsgSkillbarSelectFields&) const = default;
};
// A target of 0, or of an id without an agent, is none.
struct ChMsgSkillbarQueueFields {
    uint32_t agentId = 0;
    uint32_t skillId = 0;  // 0: none
    uint32_t targetAgentId = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(skillId), v.Varint(targetAgentId); }
    bool operator==(const ChMsgSkillbarQueueFields&) const = default;
};
// The default is 1, not 0, so a fresh struct already lies within the field's range.
struct ChMsgSkillbarRateScaleFields {
    uint32_t agentId = 0;
    float scale = 1.0f;  // finite and above 0
    template <class V> void Visit(V& v) { v.Agent(agentId), v.RateScale(scale); }
    bool operator==(const ChMsgSkillbarRateScaleFields&) const = default;
};
struct ChMsgSkillbarMessagePairFields {
    uint32_t agentId = 0;
    uint32_t skillId = 0;  // 0: none
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(skillId), v.Byte(value); }
    bool operator==(const ChMsgSkillbarMessagePairFields&) const = default;
};
struct ChMsgSkillbarRechargeFields {
    uint32_t agentId = 0;
    uint32_t skillId = 0;
    uint32_t remainingMs = 0;
    uint32_t totalMs = 0;
    template <class V> void Visit(V& v) { v.Agent(agentId), v.Varint(skillId), v.Varint(remainingMs), v.Varint(totalMs); }
    bool operator==(const ChMsgSkillbarRechargeFields&) const = default;
};
// The agent the controlled player's bar targets (any id: unchecked).
struct ChMsgSkillbarTargetFields {
    uint32_t targetAgentId = 0;
    template <class V> void Visit(V& v) { v.Varint(targetAgentId); }
    bool operator==(const ChMsgSkillbarTargetFields&) const = default;
};
using ChMsgSkillbarQueueClear = TChMsgSkillbar<ChMsgAgent, CH_MSG_RECV_SKILLBAR_QUEUE_CLEAR>;
using ChMsgSkillbarRechargeEnd = TChMsgSkillbar<ChMsgAgentVarint, CH_MSG_RECV_SKILLBAR_RECHARGE_END>;
using ChMsgSkillbarPendingClear = TChMsgSkillbar<ChMsgSkillbarSlotFields, CH_MSG_RECV_SKILLBAR_PENDING_CLEAR>;
using ChMsgSkillbarSelect = TChMsgSkillbar<ChMsgSkillbarSelectFields, CH_MSG_RECV_SKILLBAR_SELECT>;
using ChMsgSkillbarQueue = TChMsgSkillbar<ChMsgSkillbarQueueFields, CH_MSG_RECV_SKILLBAR_QUEUE>;
using ChMsgSkillbarRateScale = TChMsgSkillbar<ChMsgSkillbarRateScaleFields, CH_MSG_RECV_SKILLBAR_RATE_SCALE>;
using ChMsgSkillbarMessagePair = TChMsgSkillbar<ChMsgSkillbarMessagePairFields, CH_MSG_RECV_SKILLBAR_MESSAGE_PAIR>;
using ChMsgSkillbarRecharge = TChMsgSkillbar<ChMsgSkillbarRechargeFields, CH_MSG_RECV_SKILLBAR_RECHARGE>;
using ChMsgSkillbarTimedLock = TChMsgSkillbar<ChMsgAgentVarint, CH_MSG_RECV_SKILLBAR_TIMED_LOCK>;
using ChMsgSkillbarSelectClear = TChMsgSkillbar<ChMsgAgent, CH_MSG_RECV_SKILLBAR_SELECT_CLEAR>;
using ChMsgSkillbarTarget =
    TChMsgSkillbar<ChMsgSkillbarTargetFields, CH_MSG_RECV_SKILLBAR_TARGET, EMsgTarget::CONTEXT>;
using ChMsgSkillbar =
    std::variant<ChMsgSkillbarQueueClear, ChMsgSkillbarRechargeEnd, ChMsgSkillbarPendingClear, ChMsgSkillbarSelect,
                 ChMsgSkillbarQueue, ChMsgSkillbarRateScale, ChMsgSkillbarMessagePair, ChMsgSkillbarRecharge,
                 ChMsgSkillbarTimedLock, ChMsgSkillbarSelectClear, ChMsgSkillbarTarget>;

// Requests.
struct ChMsgVarintFields {
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Varint(value); }
    bool operator==(const ChMsgVarintFields&) const = default;
};
struct ChMsgSendStrokeFields {
    uint8_t strokeId = 0;
    std::vector<ChMsgPoint> points;  // at most CH_MSG_STROKE_POINTS_MAX
    uint32_t value = 0;
    template <class V> void Visit(V& v) { v.Byte(strokeId), v.List(points, CH_MSG_STROKE_POINTS_MAX), v.Varint(value); }
    bool operator==(const ChMsgSendStrokeFields&) const = default;
};
// The slot is visited as a plain Byte, so the walkers do not apply CH_MSG_MINI_DECK_SLOTS; the
// sender has to stay within it.
struct ChMsgMiniSlotFields {
    uint32_t deckItemId = 0;
    uint8_t slot = 0;
    template <class V> void Visit(V& v) { v.Varint(deckItemId), v.Byte(slot); }
    bool operator==(const ChMsgMiniSlotFields&) const = default;
};
// The type stands between the two item ids. Both ids share one C++ type, as do the two bytes, so
// swapping a pair in Visit would still compile and still give a record of the right size; the
// order written here is what keeps them apart.
struct ChMsgMiniAddFields {
    uint32_t miniItemId = 0;
    uint8_t miniType = 0;
    uint32_t deckItemId = 0;
    uint8_t destSlot = 0;
    template <class V> void Visit(V& v) { v.Varint(miniItemId), v.Byte(miniType), v.Varint(deckItemId), v.Byte(destSlot); }
    bool operator==(const ChMsgMiniAddFields&) const = default;
};
// Source comes before target in both pairs: the deck ids first, then, after the type, the slots.
struct ChMsgMiniSwapFields {
    uint32_t sourceDeckItemId = 0;
    uint32_t targetDeckItemId = 0;
    uint8_t miniType = 0;
    uint8_t sourceSlot = 0;
    uint8_t targetSlot = 0;
    template <class V> void Visit(V& v) {
        v.Varint(sourceDeckItemId), v.Varint(targetDeckItemId), v.Byte(miniType), v.Byte(sourceSlot),
            v.Byte(targetSlot);
    }
    bool operator==(const ChMsgMiniSwapFields&) const = default;
};
struct ChMsgMiniMoveFields {
    uint32_t deckItemId = 0;
    uint8_t miniType = 0;
    uint8_t sourceDeckSlot = 0;
    uint8_t destSlot = 0;
    template <class V> void Visit(V& v) { v.Varint(deckItemId), v.Byte(miniType), v.Byte(sourceDeckSlot), v.Byte(destSlot); }
    bool operator==(const ChMsgMiniMoveFields&) const = default;
};
// Dwords4 copies the four numbers as one 16-byte field. With the id, the value and the factor, an
// encoded record has 2 + 4 + 16 + 4 = 26 bytes.
struct ChMsgLocationFields {
    uint32_t value = 0;
    std::array<uint32_t, 4> location{};
    float factor = 0.0f;
    template <class V> void Visit(V& v) { v.Varint(value), v.Dwords4(location), v.Float(factor); }
    bool operator==(const ChMsgLocationFields&) const = default;
};
struct ChMsgWaypointSetFields {
    ChMsgPoint position;
    uint8_t type = 0;
    template <class V> void Visit(V& v) { v.Point(position), v.Byte(type); }
    bool operator==(const ChMsgWaypointSetFields&) const = default;
};
struct ChMsgCurrencySpendFields {
    uint32_t definitionId = 0;
    uint8_t currency = 0;
    uint32_t amount = 0;
    template <class V> void Visit(V& v) { v.Varint(definitionId), v.Byte(currency), v.Varint(amount); }
    bool operator==(const ChMsgCurrencySpendFields&) const = default;
};
using ChMsgSendRequest25 = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_REQUEST_25>;
using ChMsgSendTitle = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_TITLE>;
using ChMsgSendMapPings = TChMsgSend<ChMsgMapPingsFields, CH_MSG_SEND_MAP_PINGS>;
using ChMsgSendMapStroke = TChMsgSend<ChMsgSendStrokeFields, CH_MSG_SEND_MAP_STROKE>;
using ChMsgSendMiniSlot = TChMsgSend<ChMsgMiniSlotFields, CH_MSG_SEND_MINI_SLOT>;
using ChMsgSendMiniAdd = TChMsgSend<ChMsgMiniAddFields, CH_MSG_SEND_MINI_ADD>;
using ChMsgSendMiniSwap = TChMsgSend<ChMsgMiniSwapFields, CH_MSG_SEND_MINI_SWAP>;
using ChMsgSendMiniMove = TChMsgSend<ChMsgMiniMoveFields, CH_MSG_SEND_MINI_MOVE>;
using ChMsgSendPlayerValue = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_PLAYER_VALUE>;
using ChMsgSendLocation = TChMsgSend<ChMsgLocationFields, CH_MSG_SEND_LOCATION>;
using ChMsgSendPointOfInterest = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_POINT_OF_INTEREST>;
// The controlled character leaves its defeat at its respawn point.
using ChMsgSendRespawn = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_RESPAWN>;
using ChMsgSendClientReady = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_CLIENT_READY>;
using ChMsgSendWaypointClear = TChMsgSend<ChMsgByte, CH_MSG_SEND_WAYPOINT_CLEAR>;
using ChMsgSendWaypointSet = TChMsgSend<ChMsgWaypointSetFields, CH_MSG_SEND_WAYPOINT_SET>;
using ChMsgSendCurrencySpend = TChMsgSend<ChMsgCurrencySpendFields, CH_MSG_SEND_CURRENCY_SPEND>;
using ChMsgSendCharacterPrefs = TChMsgSend<ChMsgPrefsFields, CH_MSG_SEND_CHARACTER_PREFS>;
using ChMsgSendAccountDeposit = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_ACCOUNT_DEPOSIT>;
using ChMsgSendAccountWithdraw = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_ACCOUNT_WITHDRAW>;
using ChMsgSendAccountOption = TChMsgSend<ChMsgByte, CH_MSG_SEND_ACCOUNT_OPTION>;
using ChMsgSendBankExpand = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_BANK_EXPAND>;
struct ChMsgSkillbarSlotSkillFields {
    uint32_t skillId = 0;
    uint8_t skillbarSlot = 0;
    template <class V> void Visit(V& v) { v.Varint(skillId), v.Byte(skillbarSlot); }
    bool operator==(const ChMsgSkillbarSlotSkillFields&) const = default;
};
using ChMsgSendSkillbarSlotSkill = TChMsgSend<ChMsgSkillbarSlotSkillFields, CH_MSG_SEND_SKILLBAR_SLOT_SKILL>;
using ChMsgSendPurchaseSkill = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_PURCHASE_SKILL>;
// The selected slot (none travels as 0xFFFFFFFF), the chosen agent (0: none).
using ChMsgSendSkillbarSelect = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_SKILLBAR_SELECT>;
using ChMsgSendSkillbarTarget = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_SKILLBAR_TARGET>;
using ChMsgSendSkillbarTargetRequest = TChMsgSend<ChMsgNoFields, CH_MSG_SEND_SKILLBAR_TARGET_REQUEST>;
using ChMsgRequest =
    std::variant<ChMsgSendRequest25, ChMsgSendTitle, ChMsgSendMapPings, ChMsgSendMapStroke, ChMsgSendMiniSlot,
                 ChMsgSendMiniAdd, ChMsgSendMiniSwap, ChMsgSendMiniMove, ChMsgSendPlayerValue, ChMsgSendLocation,
                 ChMsgSendPointOfInterest, ChMsgSendRespawn, ChMsgSendClientReady, ChMsgSendWaypointClear,
                 ChMsgSendWaypointSet, ChMsgSendCurrencySpend, ChMsgSendCharacterPrefs,
                 ChMsgSendSkillbarSlotSkill, ChMsgSendPurchaseSkill, ChMsgSendSkillbarSelect,
                 ChMsgSendSkillbarTarget, ChMsgSendSkillbarTargetRequest, ChMsgSendAccountDeposit,
                 ChMsgSendAccountWithdraw, ChMsgSendAccountOption, ChMsgSendBankExpand>;

// The inventory family (ChCliMsgInventory.h).
struct ChMsgInventoryFamily;
// The quest family (ChCliMsgQuest.h).
struct ChMsgQuestFamily;
// The task, progress and reward family (ChCliMsgTask.h).
struct ChMsgTaskFamily;
// The collection family (ChCliMsgCollection.h).
struct ChMsgCollectionFamily;
// The account, achievement and biography family (ChCliMsgAccount.h).
struct ChMsgAccountFamily;
// The world and presentation family (ChCliMsgWorld.h).
struct ChMsgWorldFamily;

// Who takes the decoded, checked messages of the calling thread's context
// table: one method per family, each message copied out of the receive
// storage.
class IMsgReceiver {
public:
    // The argument is the family's variant, so an implementer picks the message with std::visit.
    // It is a reference to the caller's object: to use the message after the call, keep a copy,
    // not the address.
    virtual void OnBuildUpMsg(const ChMsgBuildUp& msg) = 0;
    virtual void OnStatsMsg(const ChMsgStats& msg) = 0;
    virtual void OnPlayerMsg(const ChMsgPlayerFamily& msg) = 0;
    virtual void OnCharacterMsg(const ChMsgCharacter& msg) = 0;
    virtual void OnTraitMsg(const ChMsgTrait& msg) = 0;
    virtual void OnSkillMsg(const ChMsgSkill& msg) = 0;
    virtual void OnSkillbarMsg(const ChMsgSkillbar& msg) = 0;
    // From here on the family types are declared but not defined in this header. A reference
    // parameter allows that; an implementer includes the family's own header to look inside.
    virtual void OnInventoryMsg(const ChMsgInventoryFamily& msg) = 0;
    virtual void OnQuestMsg(const ChMsgQuestFamily& msg) = 0;
    virtual void OnTaskMsg(const ChMsgTaskFamily& msg) = 0;
    virtual void OnCollectionMsg(const ChMsgCollectionFamily& msg) = 0;
    virtual void OnAccountMsg(const ChMsgAccountFamily& msg) = 0;
    virtual void OnWorldMsg(const ChMsgWorldFamily& msg) = 0;

protected:
    // Protected and not virtual: a receiver cannot be deleted through this interface, so its owner
    // destroys it by its own type.
    ~IMsgReceiver() = default;
};

// The receiver of the calling thread's context table (GetContextSafe), so
// that every thread the table serves reaches the same one (null: messages
// are dropped quietly).
void ChCliMsgSetReceiver(IMsgReceiver* receiver);
// Gives the pointer set for the same context table, or null when there is none. The receiver is
// not owned, so its owner must set null before it goes away. A later set replaces the entry, so a
// table has at most one receiver.
IMsgReceiver* ChCliMsgGetReceiver();

// The record of a message as the message layer packs it: the bytes its
// pointer slots point to live in the record.
class CChMsgRecord {
public:
    CChMsgRecord() = default;
    // m_bytes holds the addresses of the parts. A copied record would still point into the
    // original's parts, so copying is ruled out.
    CChMsgRecord(const CChMsgRecord&) = delete;
    CChMsgRecord& operator=(const CChMsgRecord&) = delete;

    // The address can change whenever the writer appends, so take it once encoding is finished and
    // before the next Begin.
    const uint8_t* Data() const { return m_bytes.data(); }
    unsigned Bytes() const { return unsigned(m_bytes.size()); }
    // Drops the former bytes and parts, puts the 2-byte id in front and returns the vector the
    // writer appends to. A record can be reused, but pointers into its earlier parts end here.
    std::vector<uint8_t>* Begin(uint16_t msgId);
    // The reference stays valid while more parts are added, because a deque does not move its
    // elements when one is appended at the end. CChMsgWriter::Items depends on that: it keeps one
    // part open while nested writers ask for others.
    std::vector<uint8_t>& NewPart() { return m_parts.emplace_back(); }

private:
    // The fixed portion of the record: id, scalars, counts and pointer slots. Data behind a
    // pointer lies in m_parts.
    std::vector<uint8_t> m_bytes;
    std::deque<std::vector<uint8_t>> m_parts;  // never moved once made
};

// The fields every walker names the same way: ids, range-checked bytes and
// fixed values map onto the layer's fixed kinds.
template <class TWalker>
class TChMsgFixedFields : public CMsgRecordCursor {
public:
    // Hands the field's kind, address and size to the derived walker, so one mapping serves both
    // directions: the reader stores through the address, the writer appends from it. The kind must
    // equal the one CChMsgDefBuilder adds for the method of the same name, or the walk no longer
    // matches the definition.
    void Byte(uint8_t& value) { Self().Field(MP_BYTE, &value, sizeof(value)); }
    // Applies no range, and neither do the other renamed bytes and varints below. Being apart from
    // Byte, the name lets another walker attach a rule to the same call in Visit.
    void Attribute(uint8_t& value) { Byte(value); }
    void Level(uint8_t& value) { Byte(value); }
    void LifeState(uint8_t& value) { Byte(value); }
    void Word(uint16_t& value) { Self().Field(MP_WORD, &value, sizeof(value)); }
    void Varint(uint32_t& value) { Self().Field(MP_VARINT, &value, sizeof(value)); }
    void Agent(uint32_t& value) { Varint(value); }
    void Player(uint32_t& value) { Varint(value); }
    void Karma(uint32_t& value) { Varint(value); }
    void SkillbarSlot(uint8_t& value) { Byte(value); }
    void SelectedSlot(uint8_t& value) { Byte(value); }
    void StandardSlot(uint8_t& value) { Byte(value); }
    void Float(float& value) { Self().Field(MP_DWORD, &value, sizeof(value)); }
    void RateScale(float& value) { Float(value); }
    void Qword(uint64_t& value) { Self().Field(MP_QWORD, &value, sizeof(value)); }
    // Takes the struct as raw memory, 8 bytes at once, which works because it holds two floats and
    // nothing else.
    void Point(ChMsgPoint& value) { Self().Field(MP_DWORD_X2, &value, sizeof(value)); }
    void Dwords2(std::array<uint32_t, 2>& value) { Self().Field(MP_DWORD_X2, value.data(), sizeof(value)); }
    void Dwords4(std::array<uint32_t, 4>& value) { Self().Field(MP_DWORD_X4, value.data(), sizeof(value)); }
    // The size passed is that of the array, 16 bytes, to match MP_BLOB16; the two dword arrays
    // above likewise pass 8 and 16 bytes.
    void Key(ChMsgKey& value) { Self().Field(MP_BLOB16, value.data(), sizeof(value)); }
    // An attitude travels as a varint; a value past a byte reads as 0xFF.
    void Attitude(uint8_t& value) {
        // The code serves both directions: the writer sends the widened value, the reader
        // overwrites it. The clamp matters on reading: 300 becomes 255 and stays out of range,
        // where a plain cast would give 44; 256 would even become 0, a valid attitude.
        uint32_t wide = value;
        Varint(wide);
        value = wide > 0xFF ? uint8_t(0xFF) : uint8_t(wide);
    }

protected:
    using CMsgRecordCursor::CMsgRecordCursor;

private:
    // The derived class passes itself as the template argument, which makes this cast valid and
    // lets Field be resolved without a virtual call.
    TWalker& Self() { return static_cast<TWalker&>(*this); }
};
// Point copies sizeof(value) bytes into a field of two dwords; a member added to the struct would
// break that and is caught here at compile time.
static_assert(sizeof(ChMsgPoint) == 8);

// Reads an unpacked record into its decoded form, copying every text, list
// and buffer.
class CChMsgReader : public TChMsgFixedFields<CChMsgReader> {
public:
    // The definition and the record must stay in place until the walk ends. For a message both
    // start after the id; for a sub-record they are the element's definition and its bytes.
    CChMsgReader(const MsgFieldDef* fields, const uint8_t* record, unsigned bytes);

    // A missing text (null pointer) reads as empty. Otherwise the copy ends at the terminator or
    // after chars - 1 characters, so with chars = 8 after 7 at the latest.
    void Text(std::u16string& text, uint32_t chars);
    template <size_t N> void Bytes(std::array<uint8_t, N>& bytes) {
        // The container methods share one pattern: Take steps to the next field of the definition,
        // a null result counting as a mismatch, and Pointer or Copy then fetch the slots from the
        // record. A failure just sets m_bad; the walk goes on, and Done reports it at the end.
        const MsgFieldDef* field = Take(MP_ARRAY_FIXED, N);
        const uint8_t* data = Pointer();
        // The element size must be 1, as the memcpy below relies on N elements taking N bytes.
        if (!field || !data || field->defSize != 1) {
            m_bad = true;
            return;
        }
        memcpy(bytes.data(), data, N);
    }
    template <class E, size_t N> void Fixed(std::array<E, N>& items) {
        const MsgFieldDef* field = Take(MP_ARRAY_FIXED, N);
        const uint8_t* data = Pointer();
        if (!field || !data) {
            m_bad = true;
            return;
        }
        // Elements lie defSize bytes apart. For the attribute triples, with 6 bytes each, element
        // 3 starts at byte 18.
        for (size_t i = 0; i < N; ++i)
            Sub(field, data + i * field->defSize, items[i]);
    }
    template <class E> void List(std::vector<E>& items, uint32_t max) {
        const MsgFieldDef* field = Take(MP_ARRAY_VAR_SMALL, max);
        // A list stands in the record as one count byte followed by a pointer. Both slots are read
        // even for a count of 0, to stay in step with the writer.
        uint8_t count = 0;
        Copy(&count, sizeof(count));
        const uint8_t* data = Pointer();
        // Tested before the vector is resized: a count above the bound, or a count without data,
        // marks the walk bad and leaves the list as it was. With a maximum of 10, a count of 11 is
        // refused, while 0 with a null pointer is an empty list.
        if (!field || count > max || (count && !data)) {
            m_bad = true;
            return;
        }
        items.resize(count);
        for (unsigned i = 0; i < count; ++i)
            Sub(field, data + i * field->defSize, items[i]);
    }
    // Works as List does, but with a 16-bit length and raw bytes instead of sub-records. A length
    // above max, or a nonzero length without data, fails the walk and leaves the vector unchanged.
    void Data(std::vector<uint8_t>& bytes, uint32_t max);
    template <class E> void Optional(std::optional<E>& item) {
        const MsgFieldDef* field = Take(MP_OPTIONAL, 0);
        const uint8_t* data = Pointer();
        // Absence is a normal case, not an error: a null pointer leaves the optional empty and
        // does not mark the walk bad. The reset comes first, so a reused message does not keep an
        // earlier value.
        item.reset();
        if (field && data)
            Sub(field, data, item.emplace());
    }
    // Whether every field was read and the record held them.
    bool Done() const { return ReadDone(); }

private:
    // The base calls Field, which is private here, through the derived type.
    friend class TChMsgFixedFields<CChMsgReader>;
    void Field(uint32_t kind, void* value, unsigned bytes) { ReadField(kind, value, bytes); }
    template <class E> void Sub(const MsgFieldDef* field, const uint8_t* data, E& item) {
        // The element gets a reader of its own, with the bytes of that one element as its whole
        // record, so the parent's position is not touched.
        CChMsgReader reader(field->refTypeDef, data, field->defSize);
        item.Visit(reader);
        // Nested failures are added up and not cleared, so one bad element makes the outermost
        // Done false.
        m_bad |= !reader.Done();
    }
};

// Writes a decoded message as the record the message layer packs.
class CChMsgWriter : public TChMsgFixedFields<CChMsgWriter> {
public:
    // Fixed bytes go to out, and whatever lies behind a pointer goes into new parts of record. For
    // a whole message out is the record's own byte vector; for a sub-record it is the part shared
    // with its sibling elements.
    CChMsgWriter(const MsgFieldDef* fields, CChMsgRecord* record, std::vector<uint8_t>* out);

    // Copies the text and a terminator into a part and writes the part's address, so a text of 2
    // characters takes 6 bytes and an empty one is a pointer to a lone terminator, not null. The
    // length is not compared with chars here, so encoding can succeed for a text that packing then
    // refuses.
    void Text(std::u16string& text, uint32_t chars);
    template <size_t N> void Bytes(std::array<uint8_t, N>& bytes) {
        if (!Take(MP_ARRAY_FIXED, N))
            return;
        // The bytes are copied because ChCliMsgEncode walks a local copy of the message, which is
        // gone when it returns. The part is filled before its address is taken, since filling may
        // move its buffer.
        std::vector<uint8_t>& part = m_record->NewPart();
        part.assign(bytes.begin(), bytes.end());
        Pointer(part.data());
    }
    template <class E, size_t N> void Fixed(std::array<E, N>& items) {
        // No count is written, as the definition fixes N; the field takes a single pointer slot.
        const MsgFieldDef* field = Take(MP_ARRAY_FIXED, N);
        if (field)
            Items(field, items.data(), N);
    }
    template <class E> void List(std::vector<E>& items, uint32_t max) {
        const MsgFieldDef* field = Take(MP_ARRAY_VAR_SMALL, max);
        // The bound is tested before the count is narrowed to a byte; without the test, 256 items
        // would be written as a count of 0.
        if (!field || items.size() > max) {
            m_bad = true;
            return;
        }
        const uint8_t count = uint8_t(items.size());
        Put(&count, sizeof(count));
        Items(field, items.data(), count);
    }
    // Refuses more than max bytes; otherwise it writes a 16-bit length and the address of a copy.
    // An empty buffer is written as length 0 with a null pointer.
    void Data(std::vector<uint8_t>& bytes, uint32_t max);
    template <class E> void Optional(std::optional<E>& item) {
        const MsgFieldDef* field = Take(MP_OPTIONAL, 0);
        if (!field || !item) {
            // An absent item still takes its pointer slot. Without the null written here the
            // record would come out short and fail the size check in ChCliMsgEncode.
            Pointer(nullptr);
            return;
        }
        Items(field, &*item, 1);
    }
    bool Done() const { return AtEnd(); }

private:
    friend class TChMsgFixedFields<CChMsgWriter>;
    // Appends the value only if Take accepts the kind as the definition's next field. A refused
    // field adds nothing, so the record's size falls short as well.
    void Field(uint32_t kind, const void* value, unsigned bytes);
    // Appends the bytes at the end of m_out without padding, so values in the record may lie
    // unaligned and have to be copied out rather than read in place.
    void Put(const void* value, unsigned bytes);
    // Writes the address itself into the record, not what it points to. The record therefore has
    // meaning just within this process and while its parts live.
    void Pointer(const void* value);
    // Sub-records one after the other in a part of their own.
    template <class E> void Items(const MsgFieldDef* field, E* items, size_t count) {
        // One part holds the fixed bytes of the items back to back, as the reader steps through
        // them by defSize; texts or lists inside an item go to further parts.
        std::vector<uint8_t>& part = m_record->NewPart();
        for (size_t i = 0; i < count; ++i) {
            CChMsgWriter writer(field->refTypeDef, m_record, &part);
            items[i].Visit(writer);
            m_bad |= !writer.Done();
        }
        // The address is taken after the last item, because any write may have moved the part's
        // buffer. Without items the slot is null, which the reader accepts for a count of 0.
        Pointer(count ? part.data() : nullptr);
    }

    // Shared by a writer and its nested writers, while m_out differs from level to level.
    CChMsgRecord* m_record;
    std::vector<uint8_t>* m_out;
};

// Builds a definition from a field list.
class CChMsgDefBuilder {
public:
    // The builder appends to out and never reads a field's value; the reference parameters serve
    // to select the method and, for containers, the element type.
    explicit CChMsgDefBuilder(std::vector<MsgFieldDef>* out) : m_out(out) {}

    void Byte(uint8_t&) { Add(MP_BYTE); }
    void Attribute(uint8_t&) { Add(MP_BYTE); }
    void Level(uint8_t&) { Add(MP_BYTE); }
    void LifeState(uint8_t&) { Add(MP_BYTE); }
    // A varint although the struct holds a byte, to match TChMsgFixedFields::Attitude, which goes
    // through Varint. The two must change together.
    void Attitude(uint8_t&) { Add(MP_VARINT); }
    void Word(uint16_t&) { Add(MP_WORD); }
    void Varint(uint32_t&) { Add(MP_VARINT); }
    void Agent(uint32_t&) { Add(MP_VARINT); }
    void Player(uint32_t&) { Add(MP_VARINT); }
    void Karma(uint32_t&) { Add(MP_VARINT); }
    void SkillbarSlot(uint8_t&) { Add(MP_BYTE); }
    void SelectedSlot(uint8_t&) { Add(MP_BYTE); }
    void StandardSlot(uint8_t&) { Add(MP_BYTE); }
    void Float(float&) { Add(MP_DWORD); }
    void RateScale(float&) { Add(MP_DWORD); }
    void Qword(uint64_t&) { Add(MP_QWORD); }
    void Point(ChMsgPoint&) { Add(MP_DWORD_X2); }
    void Dwords2(std::array<uint32_t, 2>&) { Add(MP_DWORD_X2); }
    void Dwords4(std::array<uint32_t, 4>&) { Add(MP_DWORD_X4); }
    void Key(ChMsgKey&) { Add(MP_BLOB16); }
    // The parameter is a number of characters, not of bytes; for the arrays and lists below it is
    // a number of elements.
    void Text(std::u16string&, uint32_t chars) { Add(MP_STRING, chars); }
    // Byte arrays share one element definition, a single byte and the end mark, which is why the
    // reader can expect an element size of 1.
    template <size_t N> void Bytes(std::array<uint8_t, N>&) { Add(MP_ARRAY_FIXED, N, ByteDef()); }
    template <class E, size_t N> void Fixed(std::array<E, N>&) { Add(MP_ARRAY_FIXED, N, SubDef<E>()); }
    // To the builder a list differs from a fixed array just in its kind and in max being an upper
    // bound; both refer to the definition of their element.
    template <class E> void List(std::vector<E>&, uint32_t max) { Add(MP_ARRAY_VAR_SMALL, max, SubDef<E>()); }
    void Data(std::vector<uint8_t>&, uint32_t max) { Add(MP_BUFFER_VAR_LARGE, max); }
    template <class E> void Optional(std::optional<E>&) { Add(MP_OPTIONAL, 0, SubDef<E>()); }

    // The definition of a sub-record, built once and kept for the process.
    template <class E> static MsgFieldDef* SubDef() {
        // One static per element type: the first use builds it, and concurrent first uses wait for
        // that build. Definitions keep this address, so the vector must not grow afterwards. The
        // one for ChMsgPoint is shared by the map pings and the strokes.
        static std::vector<MsgFieldDef> s_def = Build<E>();
        return s_def.data();
    }
    template <class E> static std::vector<MsgFieldDef> Build() {
        std::vector<MsgFieldDef> def;
        CChMsgDefBuilder builder(&def);
        // A default item suffices, as just the sequence of calls matters. It follows that Visit
        // must make the same calls for every value: a field visited on some condition would be
        // missing from the definition or out of step with it.
        E item{};
        item.Visit(builder);
        // The end mark closes the array. Sizes are not set here; that is left to the MsgDefPrepare
        // call on the whole message.
        def.push_back(MsgFieldMake(MP_END));
        return def;
    }

private:
    // sub is kept as an address, so it must live as long as the definition; SubDef and ByteDef
    // return statics and meet that.
    void Add(uint32_t kind, uint32_t param = 0, MsgFieldDef* sub = nullptr) {
        m_out->push_back(MsgFieldMake(kind, param, sub));
    }
    static MsgFieldDef* ByteDef();

    std::vector<MsgFieldDef>* m_out;
};

// A message's definition: the id, then its fields; built and sized once.
template <class T>
MsgFieldDef* ChCliMsgDef() {
    // Built on the first use of the message type, with concurrent callers waiting for the one
    // build. Element definitions come into being on the way, through SubDef, when Visit reaches a
    // list, a fixed array of sub-records or an optional.
    static std::vector<MsgFieldDef> s_def = [] {
        // The id is an entry of its own in front, which is why the reader and the writer start at
        // the definition's second entry.
        std::vector<MsgFieldDef> def{MsgFieldMake(MP_MSGID, T::ID)};
        CChMsgDefBuilder builder(&def);
        T msg{};
        msg.Visit(builder);
        def.push_back(MsgFieldMake(MP_END));
        // Runs once the end mark is in place, on the finished array. Decoding and encoding depend
        // on it, as they compare the record's size with defSize.
        MsgDefPrepare(def.data());
        return def;
    }();
    // Not const, because ChCliMsgPackWire and the unpacking hand it to the layer that way. Callers
    // share this one array and must not alter it.
    return s_def.data();
}

// An unpacked record as its message; false when the record does not match
// the message's definition (a truncated record among them).
template <class T>
bool ChCliMsgDecode(const void* record, unsigned bytes, T* msg) {
    const MsgFieldDef* def = ChCliMsgDef<T>();
    // The size must match exactly, so longer records are refused like shorter ones. On this path
    // msg is left untouched; once the walk has started, a false result can leave it partly filled.
    if (!record || bytes != def->defSize)
        return false;
    *msg = T{};
    // Skips the id on both sides: one entry of the definition and 2 bytes of the record. The id is
    // not compared with T::ID, so the caller must have picked T by it.
    CChMsgReader reader(def + 1, static_cast<const uint8_t*>(record) + sizeof(uint16_t),
                        bytes - unsigned(sizeof(uint16_t)));
    msg->Visit(reader);
    return reader.Done();
}

// The record of a message; false when it does not fit its definition (a
// list longer than its bound).
template <class T>
bool ChCliMsgEncode(const T& msg, CChMsgRecord* record) {
    // Visit takes the fields by non-const reference, because the same list also serves reading, so
    // the const message is copied for the walk.
    T copy = msg;
    // Begin runs before the writer is made and clears the record, so one that still serves an
    // earlier message loses its parts here.
    CChMsgWriter writer(ChCliMsgDef<T>() + 1, record, record->Begin(T::ID));
    copy.Visit(writer);
    // The size is compared as well, so a walk that left something out cannot pass. For ChMsgFlag1
    // the record must have 2 + 4 + 1 = 7 bytes. After a false result the record may be incomplete
    // and must not be packed.
    return writer.Done() && record->Bytes() == ChCliMsgDef<T>()->defSize;
}

// Wire bytes of a message packed by the message layer, and back: what a
// server writes and reads. False when the layer refuses the bytes.
bool ChCliMsgPackWire(MsgFieldDef* def, const CChMsgRecord& record, std::vector<uint8_t>* wire);
template <class T>
bool ChCliMsgToWire(const T& msg, std::vector<uint8_t>* wire) {
    CChMsgRecord record;
    // The record is local and its pointer slots lead into its own parts, so it has to live until
    // packing has read it. If either step fails, wire keeps its former content, because
    // ChCliMsgPackWire assigns it last.
    return ChCliMsgEncode(msg, &record) && ChCliMsgPackWire(ChCliMsgDef<T>(), record, wire);
}
template <class T>
bool ChCliMsgFromWire(const uint8_t* wire, unsigned bytes, T* msg) {
    MsgFieldDef* def = ChCliMsgDef<T>();
    // Must outlast the decode, which reads the unpacked record. The message copies its texts and
    // lists out and does not depend on the buffer afterwards.
    CMsgPackBuffer buffer;
    const void* record = buffer.Unpack(def, wire, bytes);
    // A refusal by the layer shows as a null record. Unpack reports no size here, so the
    // definition's own is passed and the size test in the decode holds by construction.
    return record && ChCliMsgDecode(record, def->defSize, msg);
}

// A message's log name, "<Name>(<id>)", by direction.
const char* ChCliMsgRecvName(uint16_t msgId);
const char* ChCliMsgSendName(uint16_t msgId);

}  // namespace CharClient
