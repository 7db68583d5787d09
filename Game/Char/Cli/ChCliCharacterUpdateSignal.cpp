/*
 * Takes the signals that reach a character through its agent and turns them into flag changes,
 * life state changes and listener events. OnSignal reads the code in the payload's first byte,
 * hands the skill order's signals to the order manager and checks the size of the rest against a
 * table before any field is read. Hits, life states and effects have their own methods, which rely
 * on that size check. A hit may be parked with the character that dealt it instead of being
 * announced at once.
 */
#include "Game/Char/Cli/ChCliCharacter.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Effect/Cli/EfCliContext.h"

#include <cstring>

namespace CharClient {

namespace {

// The first and last codes give the size table its length and its index base. A new event needs
// its code here, its size in the table and a case in OnSignal; with a size of 0 it is ignored.
enum : uint8_t {
    CHAR_EVENT_BLOCK = 38,
    CHAR_EVENT_FLAG_6 = 39,
    CHAR_EVENT_HIT = 40,
    CHAR_EVENT_HIT_5 = 41,
    CHAR_EVENT_DEATH = 42,
    CHAR_EVENT_DOWNED = 43,
    CHAR_EVENT_EFFECT = 44,
    CHAR_EVENT_EVADE = 45,
    CHAR_EVENT_46 = 46,
    CHAR_EVENT_INVULNERABLE = 47,
    CHAR_EVENT_FLAG_8 = 48,
    CHAR_EVENT_FLAG_10_CLEARED = 49,
    CHAR_EVENT_FLAG_10_SET = 50,
    CHAR_EVENT_FLAG_10_CLEARED_2 = 51,
    CHAR_EVENT_MISS = 52,
    CHAR_EVENT_53 = 53,
    CHAR_EVENT_56 = 56,
    CHAR_EVENT_RESIST = 58,
    CHAR_EVENT_RALLY = 59,
    CHAR_EVENT_REAL_VALUE = 60,
    CHAR_EVENT_WALK_MODE = 62,
    CHAR_EVENT_FIRST = CHAR_EVENT_BLOCK,
    CHAR_EVENT_LAST = CHAR_EVENT_WALK_MODE,
};

// Offsets in a payload, the code at 0.
enum : uint32_t {
    // A hit holds the code, the source's agent id at 1, then these fields without padding. Pairs
    // start at 18 and take 8 bytes each, so a hit with one pair has 26 bytes and one with five has
    // 58.
    CHAR_HIT_SKILL_AT = 5,
    CHAR_HIT_INDEX_AT = 9,
    CHAR_HIT_AMOUNT_AT = 11,
    CHAR_HIT_BYTES_AT = 15,
    CHAR_HIT_PAIRS_AT = 18,
    CHAR_HIT_PAIR_BYTES = 8,
    CHAR_HIT_PAIRS_MAX = 5,
    CHAR_SIGNAL_NOT_FOR_CHARACTER = 0x80000000u,
    // The server's effect event: the source agent, the effect definition,
    // the duration, the placement byte and two values.
    CHAR_EFFECT_SOURCE_AT = 1,
    // The fields follow one another without gaps: 1 + 4 + 4 + 4 + 1 + 4 + 4 = 22 bytes.
    CHAR_EFFECT_DEF_AT = 5,
    CHAR_EFFECT_DURATION_AT = 9,
    CHAR_EFFECT_PLACEMENT_AT = 13,
    CHAR_EFFECT_VALUE_A_AT = 14,
    CHAR_EFFECT_VALUE_B_AT = 18,
    CHAR_EFFECT_BYTES = 22,
};

// The size of each event's payload with its code; 0: the event does
// nothing here.
constexpr uint8_t s_chCliCharEventBytes[CHAR_EVENT_LAST - CHAR_EVENT_FIRST + 1] = {
    9,  2, CHAR_HIT_PAIRS_AT + CHAR_HIT_PAIR_BYTES, CHAR_HIT_PAIRS_AT + CHAR_HIT_PAIRS_MAX * CHAR_HIT_PAIR_BYTES,
    11, 11, CHAR_EFFECT_BYTES, 9, 1, 9, 2, 1, 1, 1, 9, 9, 0, 0, 1, 0, 6, 2, 5, 0, 2,
};

template <class T>
T ChCliCharRead(const uint8_t* payload, uint32_t at) {
    T value;
    // Fields lie at odd offsets such as 1 and 5, where reading through a cast pointer would be
    // undefined. There is no bounds check here; the caller must know the payload is long enough.
    std::memcpy(&value, payload + at, sizeof(T));
    return value;
}

IAgent* ChCliCharAgentAt(const uint8_t* payload, uint32_t at) {
    return AgentGetById(ChCliCharRead<uint32_t>(payload, at));
}

}  // namespace

void CCharacter::OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) {
    // An empty payload has no code byte to read, so it must be turned away before payload[0].
    if ((behavior.id & CHAR_SIGNAL_NOT_FOR_CHARACTER) || !behavior.bytes)
        return;
    const uint8_t* payload = behavior.Data();
    const uint8_t code = payload[0];
    // The skill order's signals belong to the order manager.
    if (code == ORDER_SIGNAL_SKILL_RESULT_BYTE)
        return m_orderMgr.OnSkillResultByte(commandFlags, behavior);
    if (code == ORDER_SIGNAL_SKILL_RESULT)
        return m_orderMgr.OnSkillResult(commandFlags, behavior);
    if (code == ORDER_SIGNAL_SKILL_STAGE)
        return m_orderMgr.OnSkillStage(commandFlags, behavior);
    // The range tests must come first, because code 37 would read the table at -1. Codes inside
    // the range with size 0, such as 54, end here without an Error line.
    if (code < CHAR_EVENT_FIRST || code > CHAR_EVENT_LAST || !s_chCliCharEventBytes[code - CHAR_EVENT_FIRST])
        return;
    // The size must match exactly, longer payloads being dropped as well. The fixed offsets read
    // below depend on it.
    if (behavior.bytes != s_chCliCharEventBytes[code - CHAR_EVENT_FIRST]) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: event %u dropped: m_dataBytes == sizeof(T) (%u bytes)",
               GetAgentId(), uint32_t{code}, behavior.bytes);
        return;
    }
    const bool controlled = IsControlled();
    switch (code) {
        case CHAR_EVENT_BLOCK:
            return Notify(&ICharacterNotify::OnBlock, ICharacterNotify::Def{}, ChCliCharAgentAt(payload, 1));
        case CHAR_EVENT_FLAG_6: {
            const uint8_t bits = payload[1];
            // Puts the bits where UpdateFlag6 expects them: bit 1 goes to 0, bit 0 to 3, and bit 2
            // stays. 0x5 becomes 0xC, which sets the flag.
            return UpdateFlag6(uint8_t(((bits & 0x2) >> 1) | ((bits & 0x1) << 3) | (bits & 0x4)));
        }
        case CHAR_EVENT_HIT:
            return OnSignalHit(payload, behavior.bytes, 1);
        case CHAR_EVENT_HIT_5:
            return OnSignalHit(payload, behavior.bytes, CHAR_HIT_PAIRS_MAX);
        case CHAR_EVENT_DEATH:
        case CHAR_EVENT_DOWNED:
        case CHAR_EVENT_RALLY:
            return OnSignalLifeState(code, payload);
        case CHAR_EVENT_EFFECT:
            return RelayEffectEvent(payload);
        case CHAR_EVENT_EVADE:
            return Notify(&ICharacterNotify::OnEvade, ICharacterNotify::Def{}, ChCliCharAgentAt(payload, 1));
        case CHAR_EVENT_46:
            return Notify(&ICharacterNotify::OnAgentEvent46);
        case CHAR_EVENT_INVULNERABLE:
            return Notify(&ICharacterNotify::OnInvulnerable, ICharacterNotify::Def{}, ChCliCharAgentAt(payload, 1));
        case CHAR_EVENT_FLAG_8:
            // Flag 8 and walk mode exclude each other: setting one clears the other, while
            // clearing one leaves the other as it is. Listeners get the event of the flag that was
            // signalled, not of the one cleared along with it.
            SetFlags(CHAR_FLAG_8, payload[1] != 0);
            if (payload[1])
                SetFlags(CHAR_FLAG_WALK_MODE, false);
            return Notify(&ICharacterNotify::OnFlag8Changed, uint32_t{payload[1]});
        case CHAR_EVENT_FLAG_10_CLEARED:
        case CHAR_EVENT_FLAG_10_CLEARED_2:
            // For the controlled character the signal changes neither the flag nor tells anyone.
            if (controlled)
                return;
            SetFlags(CHAR_FLAG_10, false);
            return Notify(code == CHAR_EVENT_FLAG_10_CLEARED ? &ICharacterNotify::OnFlag10Cleared
                                                             : &ICharacterNotify::OnFlag10Cleared2);
        case CHAR_EVENT_FLAG_10_SET:
            if (controlled)
                return;
            SetFlags(CHAR_FLAG_10, true);
            return Notify(&ICharacterNotify::OnFlag10Set);
        case CHAR_EVENT_MISS:
            return Notify(&ICharacterNotify::OnMiss, ICharacterNotify::Def{}, ChCliCharAgentAt(payload, 1));
        case CHAR_EVENT_53:
            // This event needs its source: when the agent is not found, it is not raised.
            if (IAgent* source = ChCliCharAgentAt(payload, 1))
                Notify(&ICharacterNotify::OnAgentEvent53, ICharacterNotify::Def{}, source);
            return;
        case CHAR_EVENT_56:
            return Notify(&ICharacterNotify::OnAgentEvent56);
        case CHAR_EVENT_RESIST:
            return Notify(&ICharacterNotify::OnResist, ChCliCharAgentAt(payload, 1), payload[5]);
        case CHAR_EVENT_REAL_VALUE:
            return UpdateRealValue(ChCliCharRead<float>(payload, 1));
        case CHAR_EVENT_WALK_MODE:
            SetFlags(CHAR_FLAG_WALK_MODE, payload[1] != 0);
            if (payload[1])
                SetFlags(CHAR_FLAG_8, false);
            return Notify(&ICharacterNotify::OnWalkModeChanged, uint32_t{payload[1]});
        default:
            return;
    }
}

void CCharacter::OnSignalHit(const uint8_t* payload, uint32_t bytes, uint32_t pairCount) {
    const uint16_t rawIndex = ChCliCharRead<uint16_t>(payload, CHAR_HIT_INDEX_AT);
    // 0xFFFF stands for no index and becomes -1; other values are kept, up to 65534.
    const int32_t index = rawIndex == 0xFFFF ? -1 : int32_t{rawIndex};
    const uint32_t sourceId = ChCliCharRead<uint32_t>(payload, 1);
    IAgent* source = AgentGetById(sourceId);
    IAgentViewHook* view = m_context->GetAgentView();
    CCharacter* sourceCharacter = m_context->GetCharacterAny(sourceId);
    // With an index, a view and a finalized source character, the view may take the hit over. It
    // then waits in the source character's list under this character's agent id, and no listener
    // is told now. The payload is copied, so the entry does not depend on the signal's buffer. The
    // order of the tests keeps null pointers from being used.
    if (index != -1 && view && sourceCharacter && sourceCharacter->IsFinalized() &&
        view->AcceptsHit(sourceCharacter, nullptr, index)) {
        sourceCharacter->m_pendingHits.push_back({GetAgentId(), std::vector<uint8_t>(payload, payload + bytes)});
        return;
    }
    CharacterHitPair pairs[CHAR_HIT_PAIRS_MAX];
    uint32_t count = 0;
    // Pairs end at the first one whose first word is 0: with the third of five empty, count is 2.
    // That word serves as the end test alone, and the definition passed on is null. pairCount must
    // not exceed the array's five places.
    for (; count < pairCount; ++count) {
        const uint32_t at = CHAR_HIT_PAIRS_AT + count * CHAR_HIT_PAIR_BYTES;
        if (!ChCliCharRead<uint32_t>(payload, at))
            break;
        pairs[count] = {nullptr, ChCliCharRead<uint32_t>(payload, at + 4)};
    }
    const uint8_t hitBytes[3] = {payload[CHAR_HIT_BYTES_AT], payload[CHAR_HIT_BYTES_AT + 1],
                                 payload[CHAR_HIT_BYTES_AT + 2]};
    // A float holds whole numbers exactly up to 16777216; larger amounts may be rounded, 16777217
    // to 16777216.
    const float amount = float(ChCliCharRead<uint32_t>(payload, CHAR_HIT_AMOUNT_AT));
    // The skill by its data id, when the content has it.
    const Content::IContext* content = CnContextGet();
    const ICharacterNotify::Def skill =
        content ? content->GetSkill(ChCliCharRead<uint32_t>(payload, CHAR_HIT_SKILL_AT)) : nullptr;
    // The pairs and hit bytes are local arrays, so a listener that wants them later must copy
    // them.
    Notify(&ICharacterNotify::OnHit, amount, skill, index, source, hitBytes,
           static_cast<const CharacterHitPair*>(pairs), count);
}

// The effect event reaches the effect context's listeners as one from the
// named source at this character.
void CCharacter::RelayEffectEvent(const uint8_t* payload) {
    EffectClient::IContext* effects = EfCliContextGet();
    // Without an effect context the event is dropped silently.
    if (!effects)
        return;
    effects->RelayEffectEvent(ChCliCharRead<uint32_t>(payload, CHAR_EFFECT_SOURCE_AT), GetAgentId(),
                              ChCliCharRead<uint32_t>(payload, CHAR_EFFECT_DEF_AT),
                              ChCliCharRead<uint32_t>(payload, CHAR_EFFECT_DURATION_AT),
                              payload[CHAR_EFFECT_PLACEMENT_AT],
                              ChCliCharRead<uint32_t>(payload, CHAR_EFFECT_VALUE_A_AT),
                              ChCliCharRead<uint32_t>(payload, CHAR_EFFECT_VALUE_B_AT));
}

void CCharacter::OnSignalLifeState(uint8_t code, const uint8_t* payload) {
    const uint32_t target = code == CHAR_EVENT_DEATH    ? CHAR_LIFE_DEAD
                            : code == CHAR_EVENT_DOWNED ? CHAR_LIFE_DOWNED
                                                        : CHAR_LIFE_ALIVE;
    const uint32_t previous = m_lifeState;
    // A repeated signal does nothing: no event is raised and no order is aborted.
    if (previous == target)
        return;
    // Stored before anyone is told, so listeners read the new state from the character and get the
    // old one from the event.
    m_lifeState = target;
    // Must return here: a rally has 2 bytes, and the code below reads up to byte 10. It also
    // leaves the orders alone.
    if (code == CHAR_EVENT_RALLY) {
        SetFlags(CHAR_FLAG_2, false);
        return Notify(&ICharacterNotify::OnRally, previous, payload[1]);
    }
    // Orders are aborted before the listeners hear of the downing or death.
    m_orderMgr.AbortAll();
    // A downed event uses just the lowest bit of this byte, so 3 becomes 1; a death passes 3 on
    // unchanged.
    const uint8_t value2 = code == CHAR_EVENT_DOWNED ? uint8_t(payload[2] & 1) : payload[2];
    // The agent id at 7 fills the last four of the 11 bytes; bytes 3 to 6 are not used here.
    const CharacterLifeEvent event{previous, payload[1], value2, nullptr, ChCliCharAgentAt(payload, 7)};
    if (code == CHAR_EVENT_DOWNED)
        return Notify(&ICharacterNotify::OnDowned, event);
    // The context's listeners hear of the death before the character's own.
    m_context->NotifyCharacterDied(this);
    Notify(&ICharacterNotify::OnDeath, event);
}

}  // namespace CharClient
