/*
 * Holds the bounds of the character protocol in both directions. For a received message,
 * ChCliMsgCheck walks the fields with CChMsgCheck; each range method hands its test to Refuse, and
 * the fault left after the walk is logged and drops the message. For a request, the matching
 * ChCliMsgCheckRequest overload asserts each bound through ChMsgRequestHolds and returns whether
 * all held. Values are only compared, never clamped or corrected.
 */
#include "Game/Char/Cli/ChCliMsgCheck.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace CharClient {

// Later refusals leave m_fault alone, so the report names the earliest bad field in visiting
// order. The pointer is kept without copying the text, so fault must outlive the check; the
// callers here pass string literals.
void CChMsgCheck::Refuse(bool refused, const char* fault) {
    if (refused && !m_fault)
        m_fault = fault;
}

void CChMsgCheck::Agent(uint32_t& value) {
    Refuse(value >= CH_MSG_AGENT_ID_LIMIT, "agent id past the agent world's bound");
}

void CChMsgCheck::Player(uint32_t& value) {
    Refuse(value >= CH_MSG_PLAYER_ID_LIMIT, "player id past the bound");
}

// Index 0 is refused along with everything from CH_MSG_ATTRIBUTE_TRIPLES up, so the accepted range
// is 1 to CH_MSG_ATTRIBUTE_TRIPLES - 1.
void CChMsgCheck::Attribute(uint8_t& value) {
    Refuse(value == 0, "attribute != CHAR_ATTRIBUTE_NONE");
    Refuse(value >= CH_MSG_ATTRIBUTE_TRIPLES, "attribute < arrsize(m_earnedAttributes)");
}

void CChMsgCheck::Level(uint8_t& value) {
    Refuse(value < 1, "level >= 1");
    Refuse(value > CH_MSG_LEVEL_MAX, "level <= CHAR_MAX_LEVEL_MONSTER");
}

void CChMsgCheck::LifeState(uint8_t& value) {
    Refuse(value > CH_MSG_LIFE_STATE_MAX, "life state <= 2");
}

void CChMsgCheck::Attitude(uint8_t& value) {
    Refuse(value >= CH_MSG_ATTITUDES, "attitude < Content::AFFINITY_ATTITUDES");
}

void CChMsgCheck::Karma(uint32_t& value) {
    Refuse(value > CH_MSG_KARMA_MAX, "karma <= CHAR_KARMA_MAX");
}

void CChMsgCheck::SkillbarSlot(uint8_t& value) {
    Refuse(value >= CH_MSG_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
}

// Unlike SkillbarSlot, this also accepts CH_MSG_SKILLBAR_SLOT_NONE, which lies outside the slot
// range and would otherwise be refused.
void CChMsgCheck::SelectedSlot(uint8_t& value) {
    Refuse(value >= CH_MSG_SKILLBAR_SLOTS && value != CH_MSG_SKILLBAR_SLOT_NONE,
           "skillbarSlot < CHAR_SKILLBAR_SLOTS");
}

void CChMsgCheck::StandardSlot(uint8_t& value) {
    Refuse(value > CH_MSG_SKILLBAR_STANDARD_SLOT_LAST,
           "MathInRangeFirstLast(slot, CHAR_SKILLBAR_SLOT_STANDARD_FIRST, CHAR_SKILLBAR_SLOT_STANDARD_LAST)");
}

// Infinity is greater than zero, so the comparison alone would let it through; isfinite stops it,
// and NaN too. Both 0.0 and -0.0 are refused.
void CChMsgCheck::RateScale(float& value) {
    Refuse(!std::isfinite(value) || !(value > 0.0f), "rechargeRateScale > 0.0f");
}

// The fault is printed with %s and must not be null; ChCliMsgCheck calls this only once Fault()
// has returned a reason.
void ChCliMsgCheckReport(uint16_t msgId, const char* fault) {
    LogMsg(LOG_SEVERITY_ERROR, "Character message %s dropped: %s", ChCliMsgRecvName(msgId), fault);
}

void ChCliMsgTargetReport(uint16_t msgId, const char* check) {
    LogMsg(LOG_SEVERITY_ERROR, "Character message %s not applied: %s", ChCliMsgRecvName(msgId), check);
}

namespace {

// A request's bound: asserted with its text, and false when broken.
bool ChMsgRequestHolds(bool holds, const char* text) {
    // The result is returned as well as asserted, so the caller still learns of the broken bound
    // when the assertion lets execution continue.
    ASSERTMSG(holds, text);
    return holds;
}

bool ChMsgMiniSlotHolds(uint8_t slot) {
    return ChMsgRequestHolds(slot < CH_MSG_MINI_DECK_SLOTS,
                             "minipetSlotIndex < ConstItem::MINI_DECK_MAX_MINIPET_COUNT");
}

bool ChMsgMiniTypeHolds(uint8_t miniType) {
    return ChMsgRequestHolds(miniType != CH_MSG_MINI_BATTLE_TYPE, "slotType != MINIPET_BATTLE_MINI_TYPES");
}

}  // namespace

bool ChCliMsgCheckRequest(const ChMsgSendMapPings& msg) {
    // The limit itself is allowed, and so is an empty list.
    return ChMsgRequestHolds(msg.points.size() <= CH_MSG_PINGS_MAX, "pingCount <= PINGS_MAX");
}

bool ChCliMsgCheckRequest(const ChMsgSendMapStroke& msg) {
    return ChMsgRequestHolds(msg.points.size() <= CH_MSG_STROKE_POINTS_MAX,
                             "strokePointCount <= STROKE_POINTS_MAX");
}

bool ChCliMsgCheckRequest(const ChMsgSendMiniSlot& msg) {
    // The && stops at the first broken bound, so a request with deckItemId 0 and a bad slot
    // asserts only the item id. The other mini requests work the same way.
    return ChMsgRequestHolds(msg.deckItemId != 0, "deckItemId != 0") && ChMsgMiniSlotHolds(msg.slot);
}

bool ChCliMsgCheckRequest(const ChMsgSendMiniAdd& msg) {
    return ChMsgRequestHolds(msg.miniItemId != 0, "miniItemId != 0") &&
           ChMsgRequestHolds(msg.deckItemId != 0, "deckItemId != 0") && ChMsgMiniTypeHolds(msg.miniType) &&
           ChMsgMiniSlotHolds(msg.destSlot);
}

bool ChCliMsgCheckRequest(const ChMsgSendMiniSwap& msg) {
    return ChMsgRequestHolds(msg.sourceDeckItemId != 0, "sourceDeckItemId != 0") &&
           ChMsgRequestHolds(msg.targetDeckItemId != 0, "targetDeckItemId != 0") &&
           ChMsgMiniSlotHolds(msg.sourceSlot) && ChMsgMiniSlotHolds(msg.targetSlot);
}

bool ChCliMsgCheckRequest(const ChMsgSendMiniMove& msg) {
    return ChMsgRequestHolds(msg.deckItemId != 0, "deckItemId != 0") && ChMsgMiniTypeHolds(msg.miniType) &&
           ChMsgMiniSlotHolds(msg.sourceDeckSlot) && ChMsgMiniSlotHolds(msg.destSlot);
}

bool ChCliMsgCheckRequest(const ChMsgSendPointOfInterest& msg) {
    return ChMsgRequestHolds(msg.value != 0, "pointOfInterestDataId != 0");
}

bool ChCliMsgCheckRequest(const ChMsgSendWaypointClear& msg) {
    // Types count from 0, so a value equal to CH_MSG_WAYPOINT_TYPES is already out of range.
    return ChMsgRequestHolds(msg.value < CH_MSG_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
}

bool ChCliMsgCheckRequest(const ChMsgSendWaypointSet& msg) {
    return ChMsgRequestHolds(msg.type < CH_MSG_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
}

bool ChCliMsgCheckRequest(const ChMsgSendCharacterPrefs& msg) {
    return ChMsgRequestHolds(msg.data.size() <= CH_MSG_PREF_DATA_MAX_BYTES, "bytes <= PREF_DATA_MAX_BYTES");
}

}  // namespace CharClient
