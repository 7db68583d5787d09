#pragma once
// The demo game server's copy of the player's traits: each profession's
// one trait line of the demo content (its line type, minor traits, major
// traits and their buff skills), the points spent in it and the major
// trait of each open major slot. After the skill bar the server unlocks
// the line's trait buff skills (210, so the client may use the traits),
// sends the full state (240) and the stage of the trait tiers' progress
// (195: the tiers the character's level opens); the requests of the trait
// manager (CTraitMgr) are answered with its messages:
//   - the line's points (154 {byte line type, byte points}): the full state
//     (240), after the major traits (244) when slots closed;
//   - a major trait (70 {varint trait, byte major slot}): the line's major
//     traits (244 {list of varints by slot, 0 empty; byte line type}), then
//     the full state;
//   - the refund (44, no fields): every line's major traits emptied (244)
//     and the full state with no points.
// A refused request sends nothing. The rules are the client's (the tier
// the progress names, the same as the level's): tier t
// opens at DEMO_TRAITS_TIER_LEVELS[t - 1] and lets a line hold
// DEMO_TRAITS_TIER_POINTS[t - 1] points, a character has level - (tier 1's
// level) + 1 points, a minor trait comes at 5, 15 and 25 points and a major
// slot opens at 10, 20 and 30. The state lives as long as the connection.
// One log line per request and per message sent:
//   game send TraitState(240) c1 ok 1 active, 1 equipped, line points 10
//   game recv TraitLinePoints(154) c1 ok line 3 points 10 -> 11, 1 of 12 left
//   game recv TraitMajor(70) c1 ok trait 23 Heavy Blows in major slot 0 of line 3
//   game send TraitMajors(244) c1 ok line 3 majors 23 0 0
//   game recv TraitRefund(44) c1 ok 11 points back

#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <array>
#include <cstdint>
#include <string>

enum : uint16_t {
    DEMO_TRAITS_REQUEST_REFUND = 44,
    DEMO_TRAITS_REQUEST_MAJOR = 70,
    DEMO_TRAITS_REQUEST_LINE_POINTS = 154,
    DEMO_TRAITS_MSG_SKILL_UNLOCK = 210,
    DEMO_TRAITS_MSG_STATE = 240,
    DEMO_TRAITS_MSG_MAJORS = 244,
    DEMO_TRAITS_MSG_PROGRESS_COUNTER = 195,
};

enum : uint32_t {
    DEMO_TRAITS_MINORS = 3,
    DEMO_TRAITS_MAJORS = 6,
    DEMO_TRAITS_MAJOR_SLOTS = 3,
    DEMO_TRAITS_TIERS = 3,
    // The points a new connection's character has in its line (at most
    // its points).
    DEMO_TRAITS_START_POINTS = 10,
    // A trait's buff skill is this plus the trait's data id.
    DEMO_TRAITS_BUFF_SKILL_BASE = 200,
    // The progress "Kx2.Common.Event.Trait Tiers" (configuration "Trait.Tier
    // Unlock Progress"), whose stage is the tiers unlocked.
    DEMO_TRAITS_TIER_PROGRESS = 3,
};
inline constexpr uint32_t DEMO_TRAITS_TIER_LEVELS[DEMO_TRAITS_TIERS] = {1, 10, 20};
inline constexpr uint32_t DEMO_TRAITS_TIER_POINTS[DEMO_TRAITS_TIERS] = {10, 20, 30};

struct DemoTraitDef {
    const char* name;  // in Kx2.Common.Trait and, for its buff, Kx2.Common.Skill
    uint32_t dataId;
    uint32_t level;  // the character level it needs (0: none)
};

// A profession's trait line in the content's order.
struct DemoTraitLineDef {
    uint8_t profession;
    uint8_t lineType;       // the TraitDef.Line token
    uint32_t buffSkillId;   // the line's buff (Kx2.Common.Skill.<Profession> Training)
    DemoTraitDef minors[DEMO_TRAITS_MINORS];
    DemoTraitDef majors[DEMO_TRAITS_MAJORS];
};

// The line of the profession (1 to 8), or null.
const DemoTraitLineDef* DemoTraitsLine(uint8_t profession);
// The points of a level, the highest tier a level opens (0 below the
// first), and the minor traits and open major slots of a line's points.
uint32_t DemoTraitsPointsForLevel(uint32_t level);
uint32_t DemoTraitsTierForLevel(uint32_t level);
uint32_t DemoTraitsMinorCount(uint32_t points);
uint32_t DemoTraitsMajorSlotCount(uint32_t points);

// The trait manager's requests: the client's definition (null for another
// id), its log name.
MsgFieldDef* DemoTraitsClientDef(uint16_t msgId);
std::string DemoTraitsClientName(uint16_t msgId);

class CDemoTraits {
public:
    CDemoTraits(uint8_t profession, uint32_t level);

    uint32_t GetLinePoints() const { return m_points; }
    // The character's level rose (a reward): the points of the new level.
    void SetLevel(uint32_t level) { m_level = level; }
    uint32_t GetUnspentPoints() const;
    // The trait of a major slot, 0 for none.
    uint32_t GetMajor(uint32_t slot) const { return slot < m_majors.size() ? m_majors[slot] : 0; }

    // The build-up: the line's trait buff skills unlocked, the state, the
    // tiers' progress.
    DemoMsgOuts EntryMsgs() const;
    // A request of DemoTraitsClientDef's, unpacked by that definition.
    DemoReply Serve(uint16_t msgId, const uint8_t* record);

    DemoReply SetLinePoints(uint32_t lineType, uint32_t points, const std::string& name);
    DemoReply SelectMajor(uint32_t traitId, uint32_t slot, const std::string& name);
    DemoReply Refund(const std::string& name);

private:
    DemoMsgOut StateMsg() const;
    DemoMsgOut MajorsMsg() const;
    // The major slots past the points emptied; whether one was.
    bool CloseSlots();

    const DemoTraitLineDef* m_line;
    uint32_t m_level;
    uint32_t m_points = 0;
    std::array<uint32_t, DEMO_TRAITS_MAJOR_SLOTS> m_majors{};
};
