/*
 * Answers a character's trait requests from a constant table of trait lines and a small state: the
 * line, the level, the points spent and the major trait of each slot. Serve decodes a record and
 * hands it to SetLinePoints, SelectMajor or Refund, which check first, change the state next and
 * build the answers last, so the messages carry the new values. Minor traits and open slots are
 * not stored but worked out from the points when needed. A refusal returns before the first
 * change, with no answers.
 */
#include "Apps/DemoServers/DemoTraits.h"

#include "Apps/DemoServers/DemoPlayer.h"
#include "Game/Char/Cli/ChCliMsgTask.h"

#include <algorithm>
#include <span>

using namespace CharClient;

namespace {

// Each profession's line (Apps/ContentPack/Demo/Demo.txt): its three minor
// traits, then two major traits for each of its three major slots; the
// warrior's last needs level 40, past Alda's.
constexpr DemoTraitLineDef kDemoTraitLines[] = {
    {1,
     4,
     50,
     {{"Vizudovo Focus", 1, 0}, {"Gathered Sight", 11, 0}, {"Calm Hands", 12, 0}},
     {{"Piercing Glance", 13, 0}, {"Steady Channel", 14, 0}, {"Far Reach", 15, 0},
      {"Quick Study", 16, 0}, {"Clear Mind", 17, 0}, {"Mirror Guard", 18, 0}}},
    {2,
     3,
     51,
     {{"Warrior Might", 2, 0}, {"Iron Grip", 21, 0}, {"Battle Hymn", 22, 0}},
     {{"Heavy Blows", 23, 0}, {"Shield Wall", 24, 0}, {"Rallying Cry", 25, 0},
      {"Unbowed", 26, 0}, {"Blade Dancer", 27, 0}, {"Warlord Pride", 28, 40}}},
    {3,
     2,
     52,
     {{"Engineer Tools", 3, 0}, {"Spare Parts", 31, 0}, {"Tuned Gears", 32, 0}},
     {{"Overcharge", 33, 0}, {"Steel Plating", 34, 0}, {"Rapid Fire", 35, 0},
      {"Field Repair", 36, 0}, {"Spring Loaded", 37, 0}, {"Master Tinker", 38, 0}}},
    {4,
     4,
     53,
     {{"Ranger Skirmish", 4, 0}, {"Keen Eyes", 41, 0}, {"Wild Step", 42, 0}},
     {{"Deadly Aim", 43, 0}, {"Hunter Bond", 44, 0}, {"Swift Quiver", 45, 0},
      {"Trail Sense", 46, 0}, {"Longshot", 47, 0}, {"Beast Heart", 48, 0}}},
    {5,
     2,
     54,
     {{"Thief Daggers", 5, 0}, {"Light Feet", 51, 0}, {"Cut Purse", 52, 0}},
     {{"Hidden Blade", 53, 0}, {"Shadow Step", 54, 0}, {"Poisoned Edge", 55, 0},
      {"Quick Fingers", 56, 0}, {"Vanish", 57, 0}, {"Killing Blow", 58, 0}}},
    {6,
     5,
     55,
     {{"Virozuzorida Toughness", 6, 0}, {"Deep Roots", 61, 0}, {"Thick Bark", 62, 0}},
     {{"Stone Skin", 63, 0}, {"Living Wall", 64, 0}, {"Verdant Pulse", 65, 0},
      {"Bramble Guard", 66, 0}, {"Rooted", 67, 0}, {"Heartwood", 68, 0}}},
    {7,
     3,
     56,
     {{"Vemmaro Power", 7, 0}, {"Spirit Call", 71, 0}, {"Old Blood", 72, 0}},
     {{"Ancestral Might", 73, 0}, {"Warding Chant", 74, 0}, {"Spirit Lash", 75, 0},
      {"Kin Bond", 76, 0}, {"Echo Strike", 77, 0}, {"Elder Voice", 78, 0}}},
    {8,
     5,
     57,
     {{"Necromancer Curses", 8, 0}, {"Grave Chill", 81, 0}, {"Dark Pact", 82, 0}},
     {{"Withering Touch", 83, 0}, {"Bone Armor", 84, 0}, {"Soul Reap", 85, 0},
      {"Blood Price", 86, 0}, {"Last Breath", 87, 0}, {"Lich Form", 88, 0}}},
};

// A minor trait at 5, 15 and 25 points, a major slot at 10, 20 and 30.
enum : uint32_t {
    DEMO_TRAITS_MINOR_FIRST = 5,
    DEMO_TRAITS_MAJOR_FIRST = 10,
    DEMO_TRAITS_POINTS_STEP = 10,
};

std::string DemoTraitsNamed(const DemoTraitDef& trait) {
    return "trait " + std::to_string(trait.dataId) + " " + trait.name;
}

const DemoTraitDef* DemoTraitsFindMajor(const DemoTraitLineDef& line, uint32_t traitId) {
    for (const DemoTraitDef& major : line.majors) {
        if (major.dataId == traitId)
            return &major;
    }
    return nullptr;
}

DemoReply DemoTraitsRefused(const std::string& name, const std::string& reason) {
    return DemoReply{name, "refused: " + reason + "; nothing sent", {}};
}

}  // namespace

// Matches the profession field rather than indexing by it, so 0 or 9 gives null. The result points
// into a constant table that lives as long as the program, so CDemoTraits can keep it.
const DemoTraitLineDef* DemoTraitsLine(uint8_t profession) {
    for (const DemoTraitLineDef& line : kDemoTraitLines) {
        if (line.profession == profession)
            return &line;
    }
    return nullptr;
}

// The comparison keeps the unsigned subtraction from wrapping at level 0. With tier 1 at level 1,
// level 12 has 12 - 1 + 1 = 12 points.
uint32_t DemoTraitsPointsForLevel(uint32_t level) {
    return level < DEMO_TRAITS_TIER_LEVELS[0] ? 0 : level - DEMO_TRAITS_TIER_LEVELS[0] + 1;
}

uint32_t DemoTraitsTierForLevel(uint32_t level) {
    uint32_t tier = 0;
    // The bound is tested before the table is read, so the last step does not read past its end.
    // Level 12 passes 1 and 10 but not 20, which gives tier 2. The count is the highest open tier
    // only while the levels in the table ascend.
    while (tier < DEMO_TRAITS_TIERS && level >= DEMO_TRAITS_TIER_LEVELS[tier])
        ++tier;
    return tier;
}

// 14 points give (14 - 5) / 10 + 1 = 1, and 15 give 2. The result has no upper limit (35 would
// give 4), so StateMsg also stops at DEMO_TRAITS_MINORS.
uint32_t DemoTraitsMinorCount(uint32_t points) {
    return points < DEMO_TRAITS_MINOR_FIRST ? 0 : (points - DEMO_TRAITS_MINOR_FIRST) / DEMO_TRAITS_POINTS_STEP + 1;
}

// 19 points give (19 - 10) / 10 + 1 = 1, and 20 give 2. SetLinePoints allows at most 30 points,
// which keeps this at 3, the size of m_majors; raising that cap means more slots too.
uint32_t DemoTraitsMajorSlotCount(uint32_t points) {
    return points < DEMO_TRAITS_MAJOR_FIRST ? 0 : (points - DEMO_TRAITS_MAJOR_FIRST) / DEMO_TRAITS_POINTS_STEP + 1;
}

MsgFieldDef* DemoTraitsClientDef(uint16_t msgId) {
    switch (msgId) {
        case DEMO_TRAITS_REQUEST_REFUND:
            return ChCliMsgDef<ChMsgSendTraitRefund>();
        case DEMO_TRAITS_REQUEST_MAJOR:
            return ChCliMsgDef<ChMsgSendTraitMajor>();
        case DEMO_TRAITS_REQUEST_LINE_POINTS:
            return ChCliMsgDef<ChMsgSendTraitLinePoints>();
        default:
            return nullptr;
    }
}

std::string DemoTraitsClientName(uint16_t msgId) {
    return ChCliMsgSendName(msgId);
}

CDemoTraits::CDemoTraits(uint8_t profession, uint32_t level)
    : m_line(DemoTraitsLine(profession)), m_level(level) {
    // Without a line the points stay 0. Otherwise level 12 starts with 10 and level 9 with its 9.
    if (m_line)
        m_points = std::min<uint32_t>(DEMO_TRAITS_START_POINTS, DemoTraitsPointsForLevel(level));
}

uint32_t CDemoTraits::GetUnspentPoints() const {
    const uint32_t total = DemoTraitsPointsForLevel(m_level);
    // A level set below the points already spent gives 0 instead of a wrapped difference.
    return total > m_points ? total - m_points : 0;
}

DemoMsgOuts CDemoTraits::EntryMsgs() const {
    DemoMsgOuts messages;
    if (!m_line)
        return messages;
    // The two arrays differ in length and so in type; as spans they fit one list, and one loop
    // emits the three minor traits, then the six major ones.
    for (const auto& traits : {std::span<const DemoTraitDef>(m_line->minors), std::span<const DemoTraitDef>(m_line->majors)}) {
        for (const DemoTraitDef& trait : traits) {
            const uint32_t skillId = DEMO_TRAITS_BUFF_SKILL_BASE + trait.dataId;
            messages.push_back({"SkillUnlock(210)", CDemoMsgWriter(DEMO_TRAITS_MSG_SKILL_UNLOCK).Varint(skillId),
                                "ok skill " + std::to_string(skillId) + " " + trait.name + " (the trait's buff)"});
        }
    }
    messages.push_back(StateMsg());
    ChMsgProgressCounter tiers;
    tiers.progressId = DEMO_TRAITS_TIER_PROGRESS;
    tiers.values = {{DemoTraitsTierForLevel(m_level)}};
    messages.push_back(DemoPlayerMsgOut(tiers,
                                     "progress " + std::to_string(tiers.progressId) + " Trait Tiers stage " +
                                         std::to_string(tiers.values[0].value)));
    return messages;
}

// The minor traits the points earn and the chosen major traits, active and
// equipped alike; the line's points (one line a profession).
DemoMsgOut CDemoTraits::StateMsg() const {
    ChMsgTraitState state;
    if (m_line) {
        for (uint32_t minor = 0; minor < DemoTraitsMinorCount(m_points) && minor < DEMO_TRAITS_MINORS; ++minor)
            state.equippedIds.push_back({m_line->minors[minor].dataId});
        for (const uint32_t major : m_majors) {
            if (major)
                state.equippedIds.push_back({major});
        }
        // The points travel as one byte, which the cap of 30 fits.
        state.linePoints.push_back({uint8_t(m_points)});
    }
    // Copied only once the list is complete, so that both lists name the same traits.
    state.activeIds = state.equippedIds;
    return DemoPlayerMsgOut(state,
                         std::to_string(state.activeIds.size()) + " active, " +
                             std::to_string(state.equippedIds.size()) + " equipped, line points " +
                             (m_line ? std::to_string(m_points) : std::string("none")));
}

// Unlike StateMsg, this keeps the zeros, because a trait's place in the list is its slot: 26 alone
// in the second slot goes out as 0 26 0.
DemoMsgOut CDemoTraits::MajorsMsg() const {
    ChMsgTraitMajors majors;
    majors.lineType = m_line ? m_line->lineType : 0;
    std::string listed;
    for (const uint32_t major : m_majors) {
        majors.traitIds.push_back({major});
        listed += " " + std::to_string(major);
    }
    return DemoPlayerMsgOut(majors, "line " + std::to_string(majors.lineType) + " majors" + listed);
}

// Works from m_points, so the new points must be stored before the call. Going from 20 to 12
// points with majors 23 26 0 leaves one slot open, clears 26 and returns true; a slot that was
// already empty does not count.
bool CDemoTraits::CloseSlots() {
    bool closed = false;
    for (uint32_t slot = DemoTraitsMajorSlotCount(m_points); slot < m_majors.size(); ++slot) {
        closed = closed || m_majors[slot] != 0;
        m_majors[slot] = 0;
    }
    return closed;
}

DemoReply CDemoTraits::Serve(uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoTraitsClientName(msgId);
    switch (msgId) {
        case DEMO_TRAITS_REQUEST_LINE_POINTS: {
            ChMsgSendTraitLinePoints request;
            // A record that does not decode breaks out of the switch to the shared refusal at the
            // end, as an unknown id does.
            if (!ChCliMsgDecode(record, DemoTraitsClientDef(msgId)->defSize, &request))
                break;
            return SetLinePoints(request.lineType, request.points, name);
        }
        case DEMO_TRAITS_REQUEST_MAJOR: {
            ChMsgSendTraitMajor request;
            if (!ChCliMsgDecode(record, DemoTraitsClientDef(msgId)->defSize, &request))
                break;
            return SelectMajor(request.traitId, request.majorTraitIndex, name);
        }
        // The request has no fields, so the record is not looked at.
        case DEMO_TRAITS_REQUEST_REFUND:
            return Refund(name);
        default:
            break;
    }
    return DemoTraitsRefused(name, "the record does not read");
}

DemoReply CDemoTraits::SetLinePoints(uint32_t lineType, uint32_t points, const std::string& name) {
    const std::string asked = "line " + std::to_string(lineType) + " points " + std::to_string(points);
    // The checks run from line to tier to points, and the first that fails names the reason. At
    // level 12, 21 points fail on tier 2's cap of 20, while 13 pass it and fail on the 12 points
    // the level gives.
    if (!m_line || lineType != m_line->lineType)
        return DemoTraitsRefused(name, asked + ": not the profession's line");
    const uint32_t tier = DemoTraitsTierForLevel(m_level);
    // Tier 0 has no entry in the table, so its cap is 0 and tier - 1 is not used as an index.
    const uint32_t cap = tier ? DEMO_TRAITS_TIER_POINTS[tier - 1] : 0;
    if (points > cap)
        return DemoTraitsRefused(name, asked + ": the character's tier " + std::to_string(tier) + " allows " +
                                           std::to_string(cap));
    const uint32_t total = DemoTraitsPointsForLevel(m_level);
    if (points > total)
        return DemoTraitsRefused(name, asked + ": the character has " + std::to_string(total));
    const uint32_t before = m_points;
    // Stored before the reply is built, since GetUnspentPoints, CloseSlots and StateMsg all read
    // it.
    m_points = points;
    DemoReply reply{name,
                    "ok line " + std::to_string(lineType) + " points " + std::to_string(before) + " -> " +
                        std::to_string(points) + ", " + std::to_string(GetUnspentPoints()) + " of " +
                        std::to_string(total) + " left",
                    {}};
    // The majors go out only when a chosen trait was dropped, and ahead of the state that no
    // longer lists it.
    if (CloseSlots())
        reply.answers.push_back(MajorsMsg());
    reply.answers.push_back(StateMsg());
    return reply;
}

// Puts a trait into an open slot, replacing whatever was there. Trait 0 fails the lookup, so a
// slot is emptied only by fewer points or a refund.
DemoReply CDemoTraits::SelectMajor(uint32_t traitId, uint32_t slot, const std::string& name) {
    const std::string asked = "trait " + std::to_string(traitId) + " in major slot " + std::to_string(slot);
    const DemoTraitDef* trait = m_line ? DemoTraitsFindMajor(*m_line, traitId) : nullptr;
    if (!trait)
        return DemoTraitsRefused(name, asked + ": not a major trait of the profession's line");
    // This is also the bounds check for the write to m_majors below: a slot of 255 is refused
    // here.
    if (slot >= DemoTraitsMajorSlotCount(m_points))
        return DemoTraitsRefused(name, asked + ": the slot is not open at " + std::to_string(m_points) + " points");
    if (trait->level > m_level)
        return DemoTraitsRefused(name, asked + ": it needs level " + std::to_string(trait->level));
    // A trait may sit in one slot only. The asked slot itself is skipped, so choosing the same
    // trait there again succeeds.
    for (uint32_t other = 0; other < m_majors.size(); ++other) {
        if (other != slot && m_majors[other] == traitId)
            return DemoTraitsRefused(name, asked + ": it is in major slot " + std::to_string(other) + " already");
    }
    m_majors[slot] = traitId;
    return DemoReply{name,
                     "ok " + DemoTraitsNamed(*trait) + " in major slot " + std::to_string(slot) + " of line " +
                         std::to_string(m_line->lineType),
                     {MajorsMsg(), StateMsg()}};
}

DemoReply CDemoTraits::Refund(const std::string& name) {
    if (!m_line)
        return DemoTraitsRefused(name, "the profession has no trait line");
    // Kept for the log line before the points are cleared. Both messages go out even when nothing
    // was spent or chosen.
    const uint32_t back = m_points;
    m_points = 0;
    m_majors.fill(0);
    return DemoReply{name, "ok " + std::to_string(back) + " points back", {MajorsMsg(), StateMsg()}};
}
