/*
 * Carries what happens to a character to its listeners as virtual calls. A listener joins with
 * AddNotify and leaves with RemoveNotify, and the character raises an event by handing a pointer
 * to one of these members to Notify, as CreateHealth does with OnHealthCreated. The number behind
 * each declaration is its position in the virtual table, counted from 0, so a member put in the
 * middle would shift all that follow. Larger payloads travel as a const reference to a struct, or
 * as a pointer with a count. Many events say only that something changed, and the listener then
 * reads the new value from the character.
 */
#pragma once
// The listener interface of one client character: everything the character
// learns from the server, from its agent and from the orders its order
// manager runs. Every operation has an empty default; the first argument is
// always the character. The slots keep their order, the unused ones
// included, so that every listener agrees on it.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Agent/AgChar.h"

#include <cstdint>

// Names are enough here because the interface passes these types by pointer only. A listener that
// looks inside one includes the header itself.
class IAgent;

namespace Content {
class IContentDef;
class IItemDef;
}  // namespace Content

namespace CharCommon {
class ISkillAnimationData;
}

namespace CharClient {

class CCharacter;
class COrder;

// What a death or a downing carries (agent events 42 and 43).
struct CharacterLifeEvent {
    // The state that was left, not the one entered. OnRally passes the same value as a plain
    // argument.
    uint32_t previousLifeState;
    uint8_t value1;
    // A byte for a death; bit 0 of a byte for a downing.
    uint8_t value2;
    // On a 64-bit build two padding bytes sit before this pointer: 4 + 1 + 1 gives 6, and the
    // pointer starts at 8. Compare records field by field, not as raw memory.
    const Content::IContentDef* def;
    // A plain pointer that the record does not own.
    IAgent* agent;
};

// One {definition, value} pair of a hit.
struct CharacterHitPair {
    // Both members describe one pair, and OnHit passes an array of them. On a 64-bit build the
    // array steps by 16 bytes, 8 + 4 and 4 of padding.
    const Content::IContentDef* def;
    uint32_t value;
};

// Since nothing is pure virtual, the compiler does not complain about an event a listener leaves
// out. Mark each handler with override: without it, a handler whose parameters differ slightly
// compiles as a new function, and the empty default runs in its place. Keep the names distinct
// too, because Notify takes the address of a member and an overloaded name would make that
// ambiguous.
class ICharacterNotify {
public:
    using Def = const Content::IContentDef*;

    // Slots 0 and 1 belong to two separate 64-bit values of the character. OnLongValueEvent, slot
    // 107, carries a value of the same width but touches neither of them.
    virtual void OnLongValueAChanged(CCharacter* character, uint64_t value) {}                       // 0
    virtual void OnLongValueBChanged(CCharacter* character, uint64_t value) {}                       // 1
    virtual void OnAttitudeChanged(CCharacter* character, uint32_t attitude) {}                      // 2
    virtual void OnBlock(CCharacter* character, Def skill, IAgent* source) {}                        // 3
    virtual void OnBlowout(CCharacter* character, uint32_t value, float amount) {}                   // 4
    // One slot serves both the start and the end, and no argument tells them apart, so a listener
    // has to ask the character or keep its own state.
    virtual void OnBlowoutStartOrEnd(CCharacter* character) {}                                       // 5
    virtual void OnBlowoutPhase1(CCharacter* character) {}                                           // 6
    virtual void OnBlowoutPhase2(CCharacter* character) {}                                           // 7
    virtual void OnFlag1Set(CCharacter* character) {}                                                // 8
    virtual void OnClientControlChanged(CCharacter* character, uint32_t layer, bool enabled) {}      // 9
    virtual void OnAgentDefEvent(CCharacter* character, Def def, IAgent* agent) {}                   // 10
    virtual void OnControlledChanged(CCharacter* character, bool controlled) {}                      // 11
    // NotifyCoreStatsCreated raises this for new stats as well, after checking that they exist. A
    // listener therefore cannot take the first call for a change to values it has already seen.
    virtual void OnCoreStatsUpdated(CCharacter* character) {}                                        // 12
    // The bytes parameter is a reference to an array of exactly three, so a caller with another
    // size does not compile. The pairs have no such check: read pairs[0] up to pairs[pairCount -
    // 1], and nothing when pairCount is 0.
    virtual void OnHit(CCharacter* character, float amount, Def skill, int32_t index, IAgent* source,
                       const uint8_t (&bytes)[3], const CharacterHitPair* pairs, uint32_t pairCount) {}  // 13
    // The record comes by reference, so a listener that needs its fields after the call copies
    // them.
    virtual void OnDeath(CCharacter* character, const CharacterLifeEvent& event) {}                  // 14
    virtual void OnCharacterDestroyed(CCharacter* character) {}                                      // 15
    // The number in the name is not the slot: this is slot 16. In OnEvent67, OnEvent73, OnEvent95
    // and OnEvent96 the two agree.
    virtual void OnServerByte71(CCharacter* character, uint8_t value) {}                             // 16
    virtual void OnDowned(CCharacter* character, const CharacterLifeEvent& event) {}                 // 17
    // Begin, middle and end of an emote, slots 18 to 20, each carry the emoteId, so a listener can
    // match an end to its begin.
    virtual void OnEmoteBegin(CCharacter* character, uint32_t emoteId) {}                            // 18
    virtual void OnEmote(CCharacter* character, uint32_t emoteId, uint32_t value1, uint32_t value2) {}  // 19
    virtual void OnEmoteEnd(CCharacter* character, uint32_t emoteId) {}                              // 20
    virtual void OnFlag5Changed(CCharacter* character, uint32_t value) {}                            // 21
    // Entering the stance takes slots 22 to 24 and leaving it slots 52 to 54, each with a begin, a
    // middle and an end that pass only the character.
    virtual void OnEnterCombatStanceBegin(CCharacter* character) {}                                  // 22
    virtual void OnEnterCombatStance(CCharacter* character) {}                                       // 23
    virtual void OnEnterCombatStanceEnd(CCharacter* character) {}                                    // 24
    // Keeps its place although unused: without it OnEvade would move from slot 26 to 25, and each
    // later slot would move with it.
    virtual void OnUnused25(CCharacter* character, uint32_t value) {}                                // 25
    virtual void OnEvade(CCharacter* character, Def skill, IAgent* source) {}                        // 26
    virtual void OnFloat(CCharacter* character, IAgent* agent) {}                                    // 27
    virtual void OnFloatStartOrEnd(CCharacter* character) {}                                         // 28
    // A refused CreateHealth does not get this far: neither a second call on the same character
    // nor one with a life state above CHAR_LIFE_DOWNED raises the event.
    virtual void OnHealthCreated(CCharacter* character) {}                                           // 29
    virtual void OnFlag6Changed(CCharacter* character, uint32_t value) {}                            // 30
    virtual void OnFlag7Changed(CCharacter* character, uint32_t value) {}                            // 31
    virtual void OnFlag8Changed(CCharacter* character, uint32_t value) {}                            // 32
    virtual void OnWalkModeChanged(CCharacter* character, uint32_t value) {}                         // 33
    virtual void OnUnused34(CCharacter* character, uint32_t value) {}                                // 34
    virtual void OnUnused35(CCharacter* character, uint32_t value) {}                                // 35
    virtual void OnUnused36(CCharacter* character, uint32_t value) {}                                // 36
    virtual void OnAgentEvent46(CCharacter* character) {}                                            // 37
    virtual void OnInventoryReady(CCharacter* character) {}                                          // 38
    virtual void OnInvulnerable(CCharacter* character, Def def, IAgent* source) {}                   // 39
    virtual void OnFlag10Cleared(CCharacter* character) {}                                           // 40
    virtual void OnFlag10Set(CCharacter* character) {}                                               // 41
    // Takes the same parameters as slot 40, so it needs a name of its own to be a separate event.
    virtual void OnFlag10Cleared2(CCharacter* character) {}                                          // 42
    virtual void OnKennelReady(CCharacter* character) {}                                             // 43
    // Has the same parameters as OnBlowout, while OnKnockdown takes two integers and no float, so
    // one handler body does not fit all three.
    virtual void OnKnockback(CCharacter* character, uint32_t value, float amount) {}                 // 44
    virtual void OnKnockbackStartOrEnd(CCharacter* character) {}                                     // 45
    virtual void OnKnockbackPhase(CCharacter* character) {}                                          // 46
    virtual void OnKnockdown(CCharacter* character, uint32_t value1, uint32_t value2) {}             // 47
    virtual void OnKnockdownStartOrEnd(CCharacter* character) {}                                     // 48
    virtual void OnKnockdownPhase(CCharacter* character) {}                                          // 49
    virtual void OnLandSplat(CCharacter* character) {}                                               // 50
    virtual void OnLandSplatEnd(CCharacter* character) {}                                            // 51
    virtual void OnLeaveCombatStanceBegin(CCharacter* character) {}                                  // 52
    virtual void OnLeaveCombatStance(CCharacter* character) {}                                       // 53
    virtual void OnLeaveCombatStanceEnd(CCharacter* character) {}                                    // 54
    // The argument is the state before the change; the new one has to come from the character.
    virtual void OnMovementStateChanged(CCharacter* character, uint32_t previousState) {}            // 55
    virtual void OnLurk(CCharacter* character, Def def) {}                                           // 56
    virtual void OnMiss(CCharacter* character, Def skill, IAgent* source) {}                         // 57
    virtual void OnAgentEvent53(CCharacter* character, Def skill, IAgent* source) {}                 // 58
    // Carries no text, so the listener reads GetNameOverride. It is raised when an override is
    // cleared too: setting \"Big\" and then an empty text gives two events. An override refused
    // for a player's character gives none.
    virtual void OnNameChanged(CCharacter* character) {}                                             // 59
    virtual void OnMoveEvade(CCharacter* character, uint32_t value) {}                               // 60
    virtual void OnMoveEvadeStartOrEnd(CCharacter* character) {}                                     // 61
    virtual void OnFallEnd(CCharacter* character, const AgentCharFallEnd& fall) {}                   // 62
    virtual void OnMovementRecord(CCharacter* character, const AgentCharStateChange& change) {}      // 63
    virtual void OnOrderAborted(CCharacter* character, COrder* order) {}                             // 64
    virtual void OnActiveOrderChanged(CCharacter* character, COrder* order) {}                       // 65
    virtual void OnPickup(CCharacter* character, uint32_t value) {}                                  // 66
    virtual void OnEvent67(CCharacter* character, uint32_t value1, uint32_t value2) {}               // 67
    virtual void OnPlayerCloneSet(CCharacter* character) {}                                          // 68
    virtual void OnProfessionChanged(CCharacter* character, uint32_t value) {}                       // 69
    // The source is null when the message names no agent, and also when its id belongs to none, so
    // test it before use. An item id without a definition is refused earlier and does not reach
    // this event.
    virtual void OnItemEvent(CCharacter* character, const Content::IItemDef* item, uint32_t count,
                             IAgent* source) {}                                                      // 70
    virtual void OnResist(CCharacter* character, IAgent* agent, uint8_t resistance) {}               // 71
    virtual void OnRally(CCharacter* character, uint32_t previousLifeState, uint8_t value) {}        // 72
    virtual void OnEvent73(CCharacter* character, uint32_t value1, uint32_t value2) {}               // 73
    // The facing is a Vec3 here but a Vec2 in OnTeleport.
    virtual void OnSetFacing(CCharacter* character, const Vec3& facing) {}                           // 74
    virtual void OnKennelChanged(CCharacter* character, uint32_t value) {}                           // 75
    virtual void OnSink(CCharacter* character, uint32_t value) {}                                    // 76
    virtual void OnSinkStartOrEnd(CCharacter* character) {}                                          // 77
    // A skill's events are spread over slots 78, 80, 84, 91 and 92. Start, finish and step carry
    // the skillbar slot, while begin and end do not, so a listener that follows a skill through
    // all five has to match on the skill.
    virtual void OnSkillBegin(CCharacter* character, IAgent* target, Def skill) {}                   // 78
    // Here too the number in the name is not the slot: OnSkillAnim0 is slot 79, OnSkillAnim1 slot
    // 82 and OnSkillAnim2 slot 85.
    virtual void OnSkillAnim0(CCharacter* character, Def skill) {}                                   // 79
    virtual void OnSkillStart(CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                              const CharCommon::ISkillAnimationData* anim) {}                                          // 80
    virtual void OnSkillbarEvent(CCharacter* character, uint32_t value1, uint32_t value2) {}         // 81
    virtual void OnSkillAnim1(CCharacter* character, Def skill) {}                                   // 82
    virtual void OnSkillOrderEvent(CCharacter* character, uint32_t value1, uint32_t value2, uint32_t value3) {}  // 83
    // Passes the stage but no animation data; OnSkillStep passes both.
    virtual void OnSkillFinish(CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                               uint32_t stage) {}                                                    // 84
    virtual void OnSkillAnim2(CCharacter* character, Def skill) {}                                   // 85
    // The name final is allowed for a parameter, since C++ treats the word as special only after a
    // class name or a member function's declarator.
    virtual void OnSkillAnimHit(CCharacter* character, Def skill, uint32_t index, bool final) {}  // 86
    virtual void OnSkillClient(CCharacter* character, uint32_t value) {}                             // 87
    virtual void OnSkillClientStartOrEnd(CCharacter* character) {}                                   // 88
    virtual void OnAgentEvent56(CCharacter* character) {}                                            // 89
    virtual void OnServerByte137(CCharacter* character, IAgent* controlledAgent, uint8_t value) {}   // 90
    virtual void OnSkillStep(CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                             uint32_t stage, const CharCommon::ISkillAnimationData* anim) {}                           // 91
    virtual void OnSkillEnd(CCharacter* character, IAgent* target, Def skill, uint32_t value,
                            const CharCommon::ISkillAnimationData* anim) {}                                            // 92
    virtual void OnRealValueChanged(CCharacter* character, float value) {}                           // 93
    virtual void OnSkillbarReady(CCharacter* character) {}                                           // 94
    virtual void OnEvent95(CCharacter* character, uint32_t value1, uint32_t value2, float value3,
                           uint32_t value4) {}                                                       // 95
    virtual void OnEvent96(CCharacter* character) {}                                                 // 96
    virtual void OnSkillAnimPair(CCharacter* character, Def skill, uint32_t index) {}                // 97
    virtual void OnSkillAnimTriple(CCharacter* character, Def skill, uint32_t index) {}              // 98
    virtual void OnStun(CCharacter* character, uint32_t value1, uint32_t value2) {}                  // 99
    // Unlike the other StartOrEnd events this one passes a value along.
    virtual void OnStunStartOrEnd(CCharacter* character, uint32_t value) {}                          // 100
    // A colour message raises this only when the definition differs from the one held, and then
    // before OnColorValueChanged. Colour 8 sent twice raises it once. The definition may be null
    // afterwards, because id 0 takes the colour away.
    virtual void OnColorChanged(CCharacter* character) {}                                            // 101
    // Each accepted colour message raises this, even when the number stays the same: going from
    // colour 8 with value 4 to colour 9 with value 4 still does. It is therefore no proof of a new
    // value.
    virtual void OnColorValueChanged(CCharacter* character) {}                                       // 102
    virtual void OnTeleport(CCharacter* character, const Vec2& facing) {}                            // 103
    virtual void OnUnlurk(CCharacter* character, Def def) {}                                         // 104
    virtual void OnSkillAnim12(CCharacter* character) {}                                             // 105
    virtual void OnSkillAnim13(CCharacter* character) {}                                             // 106
    // The value is passed on and not stored, so a listener that misses the event cannot read it
    // from the character later.
    virtual void OnLongValueEvent(CCharacter* character, uint64_t value) {}                          // 107
    // The character speaks a line (a coded text) with its voice (0: none)
    // for durationSeconds; lineType is the scene speech's.
    virtual void OnSpeak(CCharacter* character, const char16_t* codedText, uint32_t voiceId,
                         float durationSeconds, uint32_t lineType) {}                                // 108

protected:
    // Protected and not virtual, so deleting a listener through this interface does not compile.
    // Whoever made the listener destroys it through its own type.
    ~ICharacterNotify() = default;
};

}  // namespace CharClient
