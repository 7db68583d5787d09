// The orders only the server sends: crowd control in steps (blowout,
// knockback, knockdown), held effects (float, sink, stun), emotes, stances,
// land splats, lurking, pickups and the movements the agent plays itself.

#include "Game/Char/Cli/ChCliOrderKinds.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliOrderSkill.h"
#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

enum : uint32_t {
    ORDER_CONTENT_TYPE_LURK = 81,
};

// The offset counts from the start of the record, so the first field after the 2-byte header is at
// 2. The id is resolved once, when the order is built.
IAgent* ChCliOrderAgentAt(const AgentBehavior& behavior, uint32_t at) {
    return AgentGetById(OrderRead<uint32_t>(behavior, at));
}

// Listeners get id 0 when the reference holds no agent at the moment of the event.
uint32_t ChCliOrderAgentId(const TAgentRef& agent) {
    return agent.Get() ? agent.Get()->GetAgentId() : 0;
}

}  // namespace

// An order that lasts a known time from when it was built.
class COrderTimed : public COrder {
public:
    // Kinds place their fields differently, so each passes its own offsets for the agent id (4
    // bytes) and the duration (2 bytes, at most 65535 ms). The start is this client's clock at
    // construction, not a value from the record.
    COrderTimed(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner, uint32_t agentAt,
                uint32_t durationAt)
        : COrder(commandFlags, behavior, owner), m_agent(ChCliOrderAgentAt(behavior, agentAt)),
          m_durationMs(OrderRead<uint16_t>(behavior, durationAt)), m_startMs(TimeGetMs()) {}

    // Both pointers are written unconditionally and must not be null. An order built at tick 50000
    // with 1500 ms reports 50000 and 1500 for its whole life; later steps do not restart it.
    bool GetTiming(uint32_t* startMs, uint32_t* durationMs) const override {
        *startMs = m_startMs;
        *durationMs = m_durationMs;
        return true;
    }

protected:
    // May be null, so callers test it before asking for the id.
    IAgent* GetAgentRef() const { return m_agent.Get(); }

private:
    TAgentRef m_agent;
    uint32_t m_durationMs;
    uint32_t m_startMs;
};

// Blowout, knockback and knockdown: each step arrives as an update and is
// begun again; only the recovery step completes.
class COrderPhased : public COrderTimed {
public:
    using COrderTimed::COrderTimed;

    // Abort and completion raise the same end event, so listeners cannot tell them apart.
    void Abort() override { End(); }
    // Called again after each update, so the step picks the event. A blowout with a second step
    // runs 0, 2, 1: OnBlowout, update, OnBlowoutPhase2, update, OnBlowoutPhase1, and then Complete
    // raises the end event.
    void Begin() override {
        if (m_step == ORDER_STEP_START)
            BeginFirst();
        else
            BeginStep(m_step);
    }
    bool Complete() override {
        // Before the recovery step a completion is refused without an event, and the order stays
        // as it is.
        if (m_step != STEP_RECOVER)
            return false;
        End();
        return true;
    }
    // Only the arrival of an update counts; its data is not read. The new step raises nothing
    // until the next Begin.
    void Update(const AgentBehavior&) override {
        // The first update is accepted for every phased kind. After that the kind must allow it: a
        // knockback goes from 0 to 1, and a second update is logged and leaves it in recovery.
        if (m_step != ORDER_STEP_START && !CanStepFrom(m_step)) {
            LogMsg(LOG_SEVERITY_ERROR, "Orders: %S update in step %u ignored", CharCommon::COrderNameGet(GetKind()),
                   m_step);
            return;
        }
        m_step = NextStep(m_step);
    }
    uint32_t GetStep() const { return m_step; }

protected:
    virtual void BeginFirst() = 0;
    virtual void BeginStep(uint32_t step) = 0;
    virtual void End() = 0;
    // These two defaults describe a kind with a single update, straight to recovery. A kind with
    // more steps has to override both, as the blowout does.
    virtual bool CanStepFrom(uint32_t step) const { return false; }
    virtual uint32_t NextStep(uint32_t step) const { return STEP_RECOVER; }
    uint32_t GetSourceId() const { return GetAgentRef() ? GetAgentRef()->GetAgentId() : 0; }

private:
    // Changed only by Update, so the subclasses' hooks cannot move the order on by themselves.
    uint32_t m_step = ORDER_STEP_START;
};

class COrderBlowout final : public COrderPhased {
public:
    // Record of 14 bytes: header 0..1, source agent 2..5, strength 6..9, second step time 10..11,
    // duration 12..13.
    COrderBlowout(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderPhased(commandFlags, behavior, owner, 2, 12), m_strength(OrderRead<float>(behavior, 6)),
          m_secondStepMs(OrderRead<uint16_t>(behavior, 10)) {}

private:
    void BeginFirst() override { GetOwner()->Notify(&ICharacterNotify::OnBlowout, GetSourceId(), m_strength); }
    void BeginStep(uint32_t step) override {
        // The event numbers follow the step values, not the order in time: phase 2 is heard before
        // phase 1 when there is a second step.
        GetOwner()->Notify(step == STEP_RECOVER ? &ICharacterNotify::OnBlowoutPhase1
                                                : &ICharacterNotify::OnBlowoutPhase2);
    }
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnBlowoutStartOrEnd); }
    bool CanStepFrom(uint32_t step) const override { return step == STEP_SECOND; }
    uint32_t NextStep(uint32_t step) const override {
        // The second step's time serves only as a yes or no here: at 0 the first update goes
        // straight to recovery, otherwise to STEP_SECOND and from there to recovery.
        return step == ORDER_STEP_START && m_secondStepMs ? STEP_SECOND : STEP_RECOVER;
    }

    float m_strength;
    uint32_t m_secondStepMs;
};

class COrderKnockback final : public COrderPhased {
public:
    // Record of 12 bytes: source agent at 2, strength at 6, duration at 10.
    COrderKnockback(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderPhased(commandFlags, behavior, owner, 2, 10), m_strength(OrderRead<float>(behavior, 6)) {}

private:
    void BeginFirst() override { GetOwner()->Notify(&ICharacterNotify::OnKnockback, GetSourceId(), m_strength); }
    // The step is ignored because recovery is the only one the default NextStep yields.
    void BeginStep(uint32_t) override { GetOwner()->Notify(&ICharacterNotify::OnKnockbackPhase); }
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnKnockbackStartOrEnd); }

    float m_strength;
};

class COrderKnockdown final : public COrderPhased {
public:
    // Record of 9 bytes: the single-byte value at 6 pushes the duration to the odd offset 7.
    COrderKnockdown(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderPhased(commandFlags, behavior, owner, 2, 7), m_value(behavior.Data()[6]) {}

private:
    void BeginFirst() override { GetOwner()->Notify(&ICharacterNotify::OnKnockdown, GetSourceId(), m_value); }
    void BeginStep(uint32_t) override { GetOwner()->Notify(&ICharacterNotify::OnKnockdownPhase); }
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnKnockdownStartOrEnd); }

    uint32_t m_value;
};

// Float, sink and stun: one event at the start, one at the end.
class COrderHeld : public COrderTimed {
public:
    using COrderTimed::COrderTimed;

    void Abort() override { End(); }
    // Unlike the phased orders this ends on the first call. The duration is not compared with the
    // clock, so whoever calls Complete decides when the effect is over.
    bool Complete() override {
        End();
        return true;
    }

protected:
    virtual void End() = 0;
};

class COrderFloat final : public COrderHeld {
public:
    COrderFloat(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderHeld(commandFlags, behavior, owner, 2, 6) {}
    // Passes the agent itself, possibly null, where sink and stun pass its id.
    void Begin() override { GetOwner()->Notify(&ICharacterNotify::OnFloat, GetAgentRef()); }

private:
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnFloatStartOrEnd); }
};

class COrderSink final : public COrderHeld {
public:
    COrderSink(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderHeld(commandFlags, behavior, owner, 2, 6) {}
    void Begin() override {
        GetOwner()->Notify(&ICharacterNotify::OnSink, GetAgentRef() ? GetAgentRef()->GetAgentId() : 0u);
    }

private:
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnSinkStartOrEnd); }
};

class COrderStun final : public COrderHeld {
public:
    // Float's layout plus one byte at 8, hence 9 bytes instead of 8. The value goes out with the
    // start event and again with the end event.
    COrderStun(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrderHeld(commandFlags, behavior, owner, 2, 6), m_value(behavior.Data()[8]) {}
    void Begin() override {
        GetOwner()->Notify(&ICharacterNotify::OnStun, GetAgentRef() ? GetAgentRef()->GetAgentId() : 0u, m_value);
    }

private:
    void End() override { GetOwner()->Notify(&ICharacterNotify::OnStunStartOrEnd, m_value); }

    uint32_t m_value;
};

class COrderEmote final : public COrder {
public:
    // Record of 12 bytes: emote id at 2, agent at 6, duration at 10. The duration is only handed
    // to the listeners; GetTiming stays false for an emote.
    COrderEmote(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_durationMs(OrderRead<uint16_t>(behavior, 10)),
          m_emoteId(OrderRead<uint32_t>(behavior, 2)), m_agent(ChCliOrderAgentAt(behavior, 6)) {}

    // The listeners' first emote slot hears the abort, the second the
    // start (emote, agent, duration), the third the end.
    void Abort() override { GetOwner()->Notify(&ICharacterNotify::OnEmoteBegin, m_emoteId); }
    void Begin() override {
        GetOwner()->Notify(&ICharacterNotify::OnEmote, m_emoteId, ChCliOrderAgentId(m_agent), m_durationMs);
    }
    bool Complete() override {
        GetOwner()->Notify(&ICharacterNotify::OnEmoteEnd, m_emoteId);
        return true;
    }

private:
    uint32_t m_durationMs;
    uint32_t m_emoteId;
    TAgentRef m_agent;
};

// Orders whose three calls each raise one event without arguments (or
// none): the combat stances and the land splat.
class COrderEvents final : public COrder {
public:
    using Event = void (ICharacterNotify::*)(CCharacter*);
    // A null entry means that the call raises nothing.
    struct Events {
        Event abort;
        Event begin;
        Event complete;
    };

    COrderEvents(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner, const Events& events)
        : COrder(commandFlags, behavior, owner), m_events(events) {}

    void Abort() override { Raise(m_events.abort); }
    void Begin() override { Raise(m_events.begin); }
    bool Complete() override {
        Raise(m_events.complete);
        return true;
    }

private:
    void Raise(Event event) {
        // The test is needed because the land splat has no abort event and the plain movement
        // kinds have none at all; notifying through a null member pointer would be undefined.
        if (event)
            GetOwner()->Notify(event);
    }

    Events m_events;
};

// Lurk and unlurk: the lurk definition by id (null when the content has
// none of that id).
class COrderLurk final : public COrder {
public:
    // Keeps only the id; the definition is looked up at each Begin.
    COrderLurk(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_lurkId(OrderRead<uint32_t>(behavior, 2)) {}

    void Begin() override {
        const Content::CContext* content = CnContextGet();
        // Listeners also get null when there is no content context, so they must accept a null
        // definition.
        const Content::IContentDef* lurk = content ? content->FindByUid(ORDER_CONTENT_TYPE_LURK, m_lurkId) : nullptr;
        // One class serves both kinds, and the kind chooses the event. Abort and Complete stay the
        // base's: silent, and done at once.
        GetOwner()->Notify(GetKind() == ORDER_LURK ? &ICharacterNotify::OnLurk : &ICharacterNotify::OnUnlurk, lurk);
    }

private:
    uint32_t m_lurkId;
};

// Pickup and interrupt: an agent of the world.
class COrderAgent final : public COrder {
public:
    COrderAgent(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_agent(ChCliOrderAgentAt(behavior, 2)) {}

    void Begin() override {
        // An interrupt shares the 6-byte layout but raises no event when it begins.
        if (GetKind() == ORDER_PICKUP)
            GetOwner()->Notify(&ICharacterNotify::OnPickup, ChCliOrderAgentId(m_agent));
    }

private:
    TAgentRef m_agent;
};

// The constructors read at fixed offsets, so the record must have passed OrderCheckBehavior first,
// as OrderCreate ensures. The new order is not stored here; the caller gets the only pointer.
COrder* OrderKindCreate(uint32_t kind, uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner) {
    // Entries are in the order abort, begin, complete. Aborting the stance change therefore raises
    // OnEnterCombatStanceBegin, and beginning it raises OnEnterCombatStance.
    static constexpr COrderEvents::Events s_enterStance = {&ICharacterNotify::OnEnterCombatStanceBegin,
                                                           &ICharacterNotify::OnEnterCombatStance,
                                                           &ICharacterNotify::OnEnterCombatStanceEnd};
    static constexpr COrderEvents::Events s_leaveStance = {&ICharacterNotify::OnLeaveCombatStanceBegin,
                                                           &ICharacterNotify::OnLeaveCombatStance,
                                                           &ICharacterNotify::OnLeaveCombatStanceEnd};
    static constexpr COrderEvents::Events s_landSplat = {nullptr, &ICharacterNotify::OnLandSplat,
                                                         &ICharacterNotify::OnLandSplatEnd};
    // All three entries are null: such an order does nothing when begun or aborted and completes
    // on the first call.
    static constexpr COrderEvents::Events s_plain = {};
    switch (kind) {
        case ORDER_BLOWOUT:
            return new COrderBlowout(commandFlags, behavior, owner);
        case ORDER_KNOCKBACK:
            return new COrderKnockback(commandFlags, behavior, owner);
        case ORDER_KNOCKDOWN:
            return new COrderKnockdown(commandFlags, behavior, owner);
        case ORDER_FLOAT:
            return new COrderFloat(commandFlags, behavior, owner);
        case ORDER_SINK:
            return new COrderSink(commandFlags, behavior, owner);
        case ORDER_STUN:
            return new COrderStun(commandFlags, behavior, owner);
        case ORDER_EMOTE:
            return new COrderEmote(commandFlags, behavior, owner);
        case ORDER_ENTER_COMBAT_STANCE:
            return new COrderEvents(commandFlags, behavior, owner, s_enterStance);
        case ORDER_LEAVE_COMBAT_STANCE:
            return new COrderEvents(commandFlags, behavior, owner, s_leaveStance);
        case ORDER_LAND_SPLAT:
            return new COrderEvents(commandFlags, behavior, owner, s_landSplat);
        case ORDER_LURK:
        case ORDER_UNLURK:
            return new COrderLurk(commandFlags, behavior, owner);
        case ORDER_PICKUP:
        case ORDER_INTERRUPT:
            return new COrderAgent(commandFlags, behavior, owner);
        case ORDER_SKILL:
            return OrderCreateSkill(commandFlags, behavior, owner);
        // These kinds still need an order object although listeners hear nothing from it; a null
        // result would look like a refused record.
        case ORDER_ENTER_WALK_MODE:
        case ORDER_LEAVE_WALK_MODE:
        case ORDER_MOVE_ON_PATH:
        case ORDER_MOVE_ROTATE_TO_FACE:
        case ORDER_MOVE_TELEPORT:
        case ORDER_MOVE_TO_POSITION:
        case ORDER_MOVE_TO_POSITION_PRECOMPUTED:
            return new COrderEvents(commandFlags, behavior, owner, s_plain);
        default:
            // Of the kinds that pass the size check, face, jump, move dir, evade, follow and
            // rotate end up here.
            return OrderLocalKindCreate(kind, commandFlags, behavior, owner);
    }
}

}  // namespace CharClient
