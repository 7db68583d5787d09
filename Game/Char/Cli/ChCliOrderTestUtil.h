/*
 * Turns what an order does into text that a test can compare line by line. An order driven through
 * the character leaves request lines on the agent and event lines on the listener, and Take on
 * either one hands out the lines so far and starts again empty. The agent also answers questions
 * from public fields, which a test sets before the step that reads them. Behaviour records are put
 * together from plain bytes or typed fields, and one fixture owns the context, agent, character
 * and listener in the order their lifetimes need.
 */
#pragma once
// Test pieces for the orders: a character agent that writes one line per
// request it gets (signals with their bytes) and answers from settable
// state, a listener that writes one line per order event, and behaviour
// records built from bytes.

#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgCharTestStub.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliOrder.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ChCliOrderTest {

using Lines = std::vector<std::string>;

// Bytes are written in decimal with one space between them, so {2, 0, 255} gives "2 0 255". Null
// and a record of no bytes both give an empty text.
inline std::string ChCliOrderTestBytes(const AgentBehavior* behavior) {
    std::string text;
    if (!behavior)
        return text;
    for (uint32_t i = 0; i < behavior->bytes; ++i)
        text += (i ? " " : "") + std::to_string(behavior->Data()[i]);
    return text;
}

inline std::string ChCliOrderTestVec(const Vec3& v) {
    char text[64];
    // Two decimals hide tiny rounding differences: {1, 0, 0} reads "(1.00 0.00 0.00)". A text too
    // long for the buffer is cut at 63 characters.
    std::snprintf(text, sizeof(text), "(%.2f %.2f %.2f)", double(v.x), double(v.y), double(v.z));
    return text;
}

// Requests and answers are kept apart: of the requests, only SetClientControl also changes an
// answer. A test that needs a new facing or movement state after a request has to set the field
// itself.
class CChCliOrderTestAgent final : public CAgCharTestStub {
public:
    explicit CChCliOrderTestAgent(uint32_t agentId) : CAgCharTestStub(agentId, CharClient::CHAR_KIND_MONSTER) {}

    // IAgent.
    Vec3 GetFacing() override { return facing; }
    void Abort(uint32_t commandFlags) override { Note("Abort " + std::to_string(commandFlags)); }
    void Action(uint32_t commandFlags, uint32_t durationMs, const AgentBehavior* behavior) override {
        Note("Action " + std::to_string(commandFlags) + " " + std::to_string(durationMs), behavior);
    }
    void Signal(uint32_t commandFlags, const AgentBehavior* behavior) override {
        Note("Signal " + std::to_string(commandFlags), behavior);
    }

    // IAgentChar.
    void SetFacing(const Vec3& localFacing, uint32_t commandFlags, const AgentBehavior* behavior) override {
        Note("SetFacing " + ChCliOrderTestVec(localFacing), behavior);
    }
    void MoveDirectionTimed(const Vec3& direction, const Vec3&, float speed, uint32_t durationMs, uint32_t commandFlags,
                            const AgentBehavior* behavior) override {
        // The speed is cut to a whole number and the second vector is left out: direction (1, 0,
        // 0), speed 300.7, 250 ms and flags 4 give "MoveDirectionTimed (1.00 0.00 0.00) 300 250
        // 4".
        Note("MoveDirectionTimed " + ChCliOrderTestVec(direction) + " " + std::to_string(int(speed)) + " " +
                 std::to_string(durationMs) + " " + std::to_string(commandFlags),
             behavior);
    }
    void MoveDirection(const Vec3& direction, const Vec3&, uint32_t, const AgentBehavior* behavior) override {
        Note("MoveDirection " + ChCliOrderTestVec(direction), behavior);
    }
    void MoveRotate(float rateFactor, uint32_t, const AgentBehavior* behavior) override {
        // std::to_string writes a float with six decimals, so a factor of 0.5 is expected as
        // "MoveRotate 0.500000".
        Note("MoveRotate " + std::to_string(rateFactor), behavior);
    }
    void Jump(uint32_t commandFlags, const AgentBehavior* behavior) override {
        Note("Jump " + std::to_string(commandFlags), behavior);
    }
    void SetClientControl(uint32_t layer, bool enabled) override {
        // The mask keeps the index inside the two entries, so layer 2 shares entry 0, while the
        // line shows the layer as it was passed. HasClientControl masks the same way.
        clientControl[layer & 1] = enabled;
        Note("SetClientControl " + std::to_string(layer) + " " + std::to_string(enabled));
    }
    bool CanJump() override { return canJump; }
    uint32_t GetMovementState() const override { return movementState; }
    bool IsControlled() const override { return controlled; }
    bool HasClientControl(uint32_t layer) const override { return clientControl[layer & 1]; }

    Lines Take() { return std::exchange(m_lines, {}); }

    // The fixture's controlled argument goes to the character and does not set this field.
    bool controlled = true;
    bool canJump = true;
    bool clientControl[2] = {true, true};
    uint32_t movementState = 0;
    Vec3 facing = {1.0f, 0.0f, 0.0f};

private:
    void Note(std::string line, const AgentBehavior* behavior = nullptr) {
        // Null adds no brackets, while a record of zero bytes adds " []", so a test can tell the
        // two apart.
        if (behavior)
            line += " [" + ChCliOrderTestBytes(behavior) + "]";
        m_lines.push_back(std::move(line));
    }

    Lines m_lines;
};

// Writes one line per order event of a character.
class CChCliOrderTestListener final : public CharClient::ICharacterNotify {
public:
    using C = CharClient::CCharacter;
    // The words in the lines are this listener's own and often differ from the callback's name:
    // OnBlowoutStartOrEnd writes "BlowoutEnd" and OnEmoteBegin writes "EmoteAbort". Expected lines
    // must follow the text here.
    void OnBlowout(C*, uint32_t value, float amount) override { Note("Blowout " + N(value) + " " + F(amount)); }
    void OnBlowoutStartOrEnd(C*) override { Note("BlowoutEnd"); }
    void OnBlowoutPhase1(C*) override { Note("BlowoutRecover"); }
    void OnBlowoutPhase2(C*) override { Note("BlowoutSecondStep"); }
    void OnEmoteBegin(C*, uint32_t emoteId) override { Note("EmoteAbort " + N(emoteId)); }
    void OnEmote(C*, uint32_t emoteId, uint32_t agent, uint32_t duration) override {
        Note("Emote " + N(emoteId) + " " + N(agent) + " " + N(duration));
    }
    void OnEmoteEnd(C*, uint32_t emoteId) override { Note("EmoteEnd " + N(emoteId)); }
    void OnEnterCombatStanceBegin(C*) override { Note("EnterStanceAbort"); }
    void OnEnterCombatStance(C*) override { Note("EnterStance"); }
    void OnEnterCombatStanceEnd(C*) override { Note("EnterStanceEnd"); }
    // A null agent is written as 0, whereas the target in a skill line becomes "none".
    void OnFloat(C*, IAgent* agent) override { Note("Float " + N(agent ? agent->GetAgentId() : 0)); }
    void OnFloatStartOrEnd(C*) override { Note("FloatEnd"); }
    void OnKnockback(C*, uint32_t value, float amount) override { Note("Knockback " + N(value) + " " + F(amount)); }
    void OnKnockbackStartOrEnd(C*) override { Note("KnockbackEnd"); }
    void OnKnockbackPhase(C*) override { Note("KnockbackRecover"); }
    void OnKnockdown(C*, uint32_t value1, uint32_t value2) override {
        Note("Knockdown " + N(value1) + " " + N(value2));
    }
    void OnKnockdownStartOrEnd(C*) override { Note("KnockdownEnd"); }
    void OnKnockdownPhase(C*) override { Note("KnockdownRecover"); }
    void OnLandSplat(C*) override { Note("LandSplat"); }
    void OnLandSplatEnd(C*) override { Note("LandSplatEnd"); }
    void OnLurk(C*, Def) override { Note("Lurk"); }
    void OnUnlurk(C*, Def) override { Note("Unlurk"); }
    void OnMoveEvade(C*, uint32_t direction) override { Note("MoveEvade " + N(direction)); }
    void OnMoveEvadeStartOrEnd(C*) override { Note("MoveEvadeEnd"); }
    // The kind is copied into the text during the call, so the line stays good after the order is
    // gone. The order must not be null.
    void OnOrderAborted(C*, CharClient::COrder* order) override { Note("OrderAborted " + N(order->GetKind())); }
    void OnActiveOrderChanged(C*, CharClient::COrder* order) override { Note("Active " + N(order->GetKind())); }
    void OnPickup(C*, uint32_t value) override { Note("Pickup " + N(value)); }
    void OnSink(C*, uint32_t value) override { Note("Sink " + N(value)); }
    void OnSinkStartOrEnd(C*) override { Note("SinkEnd"); }
    void OnStun(C*, uint32_t value1, uint32_t value2) override { Note("Stun " + N(value1) + " " + N(value2)); }
    void OnStunStartOrEnd(C*, uint32_t value) override { Note("StunEnd " + N(value)); }
    // The skill orders' events under their described names.
    using Anim = const CharCommon::ISkillAnimationData*;
    // Easy to mix up: OnSkillBegin writes "SkillAbort", and it is OnSkillStart that writes
    // "SkillBegin".
    void OnSkillBegin(C*, IAgent*, Def) override { Note("SkillAbort"); }
    void OnSkillStart(C*, IAgent* target, Def, uint32_t slot, Anim anim) override {
        // Target 12 in slot 3 gives "SkillBegin 12 3"; with neither target nor animation data it
        // gives "SkillBegin none 3 noanim".
        Note("SkillBegin " + Id(target) + " " + N(slot) + (anim ? "" : " noanim"));
    }
    void OnSkillStep(C*, IAgent*, Def, uint32_t, uint32_t stage, Anim) override { Note("StageBegin " + N(stage)); }
    void OnSkillFinish(C*, IAgent*, Def, uint32_t, uint32_t stage) override { Note("StageEnd " + N(stage)); }
    void OnSkillEnd(C*, IAgent*, Def, uint32_t result, Anim) override { Note("Result " + N(result)); }
    void OnSkillOrderEvent(C*, uint32_t target, uint32_t, uint32_t result) override {
        Note("ResultByte " + N(target) + " " + N(result));
    }
    void OnSkillAnim0(C*, Def) override { Note("Activate"); }
    void OnSkillAnim1(C*, Def) override { Note("Event1"); }
    void OnSkillAnim2(C*, Def) override { Note("Event2"); }
    void OnSkillAnimHit(C*, Def, uint32_t subKind, bool final) override {
        Note("Event3 " + N(subKind) + (final ? " final" : ""));
    }
    void OnSkillAnimPair(C*, Def, uint32_t subKind) override { Note("Event7 " + N(subKind)); }
    void OnSkillAnimTriple(C*, Def, uint32_t subKind) override { Note("Event9 " + N(subKind)); }
    void OnSkillAnim12(C*) override { Note("Event12"); }
    void OnSkillAnim13(C*) override { Note("Event13"); }
    void OnSkillClient(C*, uint32_t) override { Note("ClientBegin"); }
    void OnSkillClientStartOrEnd(C*) override { Note("ClientEnd"); }

    Lines Take() { return std::exchange(m_lines, {}); }

private:
    static std::string N(uint32_t value) { return std::to_string(value); }
    static std::string Id(const IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    // Amounts are scaled by 100 and cut toward zero, so 1.5 is written as "150" and 0.005 as "0".
    static std::string F(float value) { return std::to_string(int(value * 100.0f)); }
    void Note(std::string line) { m_lines.push_back(std::move(line)); }

    Lines m_lines;
};

// A behaviour record of the bytes with an id.
inline AgentBehavior ChCliOrderTestBehavior(uint32_t id, const std::vector<uint8_t>& bytes) {
    AgentBehavior behavior(uint32_t(bytes.size()), bytes.data());
    behavior.id = id;
    return behavior;
}

// Behaviour data: the header, then fields appended little-endian.
class CChCliOrderTestData {
public:
    // Kind and flags keep only their low 8 bits. The braces list two elements; parentheses would
    // instead ask for kind copies of the flags byte.
    CChCliOrderTestData(uint32_t kind, uint32_t flags) : m_bytes{uint8_t(kind), uint8_t(flags)} {}
    // The argument's type sets the width of the field: Put(1) appends the four bytes of an int,
    // Put(uint8_t(1)) a single one. Cast whenever the layout needs a certain size.
    template <class T>
    CChCliOrderTestData& Put(T value) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        // Copies the value as it lies in memory, without padding between fields, so the
        // little-endian order is that of the machine. Put(uint16_t(300)) appends 44 and then 1. T
        // must be trivially copyable.
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    AgentBehavior Behavior(uint32_t id) const { return ChCliOrderTestBehavior(id, m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// A character on the test agent with the listener, controlled or not, in
// the thread's character context (a context of its own without one).
class CChCliOrderTestCharacter {
public:
    explicit CChCliOrderTestCharacter(bool controlled, uint32_t agentId = 7)
        : m_ownContext(CharClientContext() ? nullptr : std::make_unique<CharClient::CContext>()), agent(agentId),
          character(m_ownContext ? m_ownContext.get() : CharClientContext(), &agent) {
        // Registered before control is set, so events raised by SetControlled are recorded too.
        character.AddNotify(&listener);
        if (controlled)
            character.SetControlled(true);
    }
    // Members are destroyed in reverse order, the listener before the character, so the character
    // must let go of it first.
    ~CChCliOrderTestCharacter() { character.RemoveNotify(&listener); }

    CharClient::COrderMgr* Orders() { return character.GetOrderMgr(); }
    // The kinds running on both tracks, 99 for none.
    std::pair<uint32_t, uint32_t> Tracks() {
        const CharClient::COrder* first = Orders()->GetActive(0);
        const CharClient::COrder* second = Orders()->GetActive(1);
        return {first ? first->GetKind() : 99u, second ? second->GetKind() : 99u};
    }

private:
    // Declared ahead of the agent and the character because members are built in this order: the
    // character's initializer reads the context and takes the agent's address, and both must
    // outlive it.
    std::unique_ptr<CharClient::CContext> m_ownContext;

public:
    CChCliOrderTestAgent agent;
    CharClient::CCharacter character;
    CChCliOrderTestListener listener;
};

}  // namespace ChCliOrderTest
