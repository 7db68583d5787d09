// The orders the controlled character predicts: each performs itself on the
// local agent with its own behaviour record, so that the agent's echo
// carries the order's id. Face, jump, the movements and the evade come from
// the server too; a server instance holds no parameters and never runs.

#include "Game/Char/Cli/ChCliOrderKinds.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentValue.h"

#include <cmath>
#include <limits>

namespace CharClient {

namespace {

// Implements the orders that act on the local agent and the factory functions that build them. An
// order built with parameters is handed to the order manager, which asks CanExecute, then calls
// Execute; that passes the parameters, the command flags and the order's own behaviour record to
// one agent call. Orders built from a server behaviour go through OrderLocalKindCreate and mostly
// carry placeholder parameters. The evade and the client action also take client control of track
// 0 in Execute and return it in Complete.
enum : uint32_t {
    ORDER_LOCAL_CFG_DODGE_ENDURANCE = 68,
    // Movement states an evade may start from: 0, 2, 5, 6, 7, 8.
    ORDER_LOCAL_EVADE_STATES = 0x1E5,
    // Movement states a pickup may not start from: 3, 4 (in the air).
    ORDER_LOCAL_AIR_STATES = 0x18,
    // The error line of an evade without endurance.
    ORDER_LOCAL_CHAT_CHANNEL = 1,
    ORDER_LOCAL_CHAT_ERROR = 6,
};

// Infinity marks a vector that was never given, so it cannot be mistaken for a real direction or
// for the zero vector.
constexpr float s_orderLocalNowhere = std::numeric_limits<float>::infinity();
constexpr Vec3 s_orderLocalNoVector = {s_orderLocalNowhere, s_orderLocalNowhere, s_orderLocalNowhere};

// Tests the agent's movement state as a bit of the mask. With 0x1E5, state 5 shifts to 0xF and
// passes, while state 3 shifts to 0x3C and fails. The bound on 32 is needed because a wider shift
// of a 32-bit value is undefined. A null agent counts as state 0, so callers for whom state 0 is
// allowed must test the agent first.
bool OrderLocalInState(const IAgentChar* agent, uint32_t mask) {
    const uint32_t state = agent ? agent->GetMovementState() : 0;
    return state < 32 && ((mask >> state) & 1) != 0;
}

}  // namespace

class COrderFace final : public COrder {
public:
    COrderFace(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_localFacing(s_orderLocalNoVector) {}
    // Instant, so the order manager runs and deletes it at once without giving it a track.
    COrderFace(const Vec3& localFacing, CCharacter* owner)
        : COrder(ORDER_FACE, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT, owner), m_localFacing(localFacing) {}

    bool Execute() override {
        // The command flags and the behaviour are read inside the lambda, when ExecuteOnAgent
        // calls it, not when it is built.
        return ExecuteOnAgent(
            [this](IAgentChar* agent) { agent->SetFacing(m_localFacing, GetCommandFlags(), &GetBehavior()); });
    }

private:
    Vec3 m_localFacing;
};

// The inherited constructors serve the server's behaviour; a jump needs no parameters, so both
// forms hold the same data.
class COrderJump final : public COrder {
public:
    using COrder::COrder;
    explicit COrderJump(CCharacter* owner)
        : COrder(ORDER_JUMP, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT, owner) {}

    // The agent is tested first because the later terms use it. CHAR_FLAG_10 blocks the jump here
    // just as it blocks evade and pickup.
    bool CanExecute() override {
        IAgentChar* agent = GetAgentChar();
        return agent && !GetOwner()->HasFlag(CHAR_FLAG_10) && agent->CanJump();
    }
    bool Execute() override {
        return ExecuteOnAgent([this](IAgentChar* agent) { agent->Jump(GetCommandFlags(), &GetBehavior()); });
    }
};

// Holds its track while the movement lasts. The movable flag is what IsTrackMovable reports to the
// order manager.
class COrderMoveDir final : public COrder {
public:
    COrderMoveDir(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_direction(s_orderLocalNoVector),
          m_localFacing(s_orderLocalNoVector) {}
    COrderMoveDir(const Vec3& direction, const Vec3& localFacing, CCharacter* owner)
        : COrder(ORDER_MOVE_DIR, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_MOVABLE, owner), m_direction(direction),
          m_localFacing(localFacing) {}

    bool Execute() override {
        return ExecuteOnAgent([this](IAgentChar* agent) {
            agent->MoveDirection(m_direction, m_localFacing, GetCommandFlags(), &GetBehavior());
        });
    }

private:
    Vec3 m_direction;
    Vec3 m_localFacing;
};

class COrderMoveRotate final : public COrder {
public:
    COrderMoveRotate(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner) {}
    // The rate is expected to be nonzero: RequestRotate turns a rate of zero into a stop order.
    COrderMoveRotate(float rate, CCharacter* owner)
        : COrder(ORDER_MOVE_ROTATE, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_MOVABLE, owner), m_rate(rate) {}

    bool Execute() override {
        return ExecuteOnAgent(
            [this](IAgentChar* agent) { agent->MoveRotate(m_rate, GetCommandFlags(), &GetBehavior()); });
    }

private:
    float m_rate = 0.0f;
};

// Ends the agent's action with a plain abort and passes no behaviour record. It is instant and
// exists only as a local order, so OrderLocalKindCreate has no case for it.
class COrderMoveStop final : public COrder {
public:
    explicit COrderMoveStop(CCharacter* owner)
        : COrder(ORDER_MOVE_STOP, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INSTANT, owner) {}

    bool Execute() override {
        IAgentChar* agent = GetAgentChar();
        if (agent)
            agent->Abort(0);
        return agent != nullptr;
    }
};

// The movement context walks the character; the order holds the target.
class COrderMoveFollow final : public COrder {
public:
    COrderMoveFollow(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner) {}
    COrderMoveFollow(IAgent* target, float distance, CCharacter* owner)
        : COrder(ORDER_MOVE_FOLLOW, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_MOVABLE, owner), m_target(target),
          m_distance(distance) {}

    // Writes the header without extra data and makes no agent call. If the reference yields no
    // agent it fails, and the order manager then clears the track and deletes the order.
    bool Execute() override {
        WriteHeader(nullptr, 0);
        return m_target.Get() != nullptr;
    }

private:
    TAgentRef m_target;
    // The distance to keep, as requested; the movement context keeps it.
    [[maybe_unused]] float m_distance = 0.0f;
};

class COrderMoveEvade final : public COrder {
public:
    // The direction is the byte after kind and flags, the same place where Execute writes it for a
    // local evade. Reading it relies on the behaviour's size having been checked.
    COrderMoveEvade(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
        : COrder(commandFlags, behavior, owner), m_direction(behavior.Data()[2]) {}
    // The interrupt flag lets the order manager signal an interrupt to a movable order on track 1
    // before this one starts.
    COrderMoveEvade(uint32_t direction, CCharacter* owner)
        : COrder(ORDER_MOVE_EVADE, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_INTERRUPT_TRACK_1, owner),
          m_direction(direction) {}

    void Abort() override { GetOwner()->Notify(&ICharacterNotify::OnMoveEvadeStartOrEnd); }
    void Begin() override { GetOwner()->Notify(&ICharacterNotify::OnMoveEvade, m_direction); }
    // Only a local evade took client control in Execute, so only a local one gives it back; a
    // server evade leaves it alone. Returning true lets the order manager remove the order from
    // its track.
    bool Complete() override {
        IAgentChar* agent = GetAgentChar();
        if (agent && HasFlag(ORDER_BASE_FLAG_LOCAL))
            agent->SetClientControl(0, true);
        GetOwner()->Notify(&ICharacterNotify::OnMoveEvadeStartOrEnd);
        return true;
    }
    bool CanExecute() override;
    bool Execute() override;

private:
    uint32_t m_direction;
};

// Refuses silently for a wrong life state, flag, movement state or a running evade. Only a lack of
// endurance writes a chat line, so this test has a visible effect and should run once per request,
// after the cheaper conditions.
bool COrderMoveEvade::CanExecute() {
    CCharacter* owner = GetOwner();
    const IAgentChar* agent = GetAgentChar();
    if (!agent || owner->GetLifeState() != CHAR_LIFE_ALIVE || owner->HasFlag(CHAR_FLAG_10) ||
        !OrderLocalInState(agent, ORDER_LOCAL_EVADE_STATES))
        return false;
    // Both tracks are searched, so a second evade cannot start while one is still active on
    // either.
    for (uint32_t track = 0; track < ORDER_TRACKS; ++track) {
        const COrder* running = owner->GetOrderMgr()->GetActive(track);
        if (running && running->GetKind() == ORDER_MOVE_EVADE)
            return false;
    }
    // A missing endurance object counts as too little endurance. Points equal to the cost are
    // enough: with a cost of 50, 50 points pass and 49 bring the error line. Both sides are
    // widened to 64 bits so that the comparison is made on signed values.
    const CEndurance* endurance = owner->GetEndurance();
    const int32_t cost = Content::ContentValueGetInteger(
        *CfgTableGetValue(ORDER_LOCAL_CFG_DODGE_ENDURANCE, Content::CONTENT_TYPE_INTEGER));
    if (endurance && int64_t(endurance->GetPoints()) >= int64_t(cost))
        return true;
    CtCliContextGet()->AddLine(ORDER_LOCAL_CHAT_CHANNEL, ORDER_LOCAL_CHAT_ERROR, TextGetCoded(ORDER_TEXT_NO_ENDURANCE),
                               nullptr, nullptr);
    return false;
}

bool COrderMoveEvade::Execute() {
    IAgentChar* agent = GetAgentChar();
    // The direction is checked before it is narrowed to one byte and used to look up a vector.
    if (!agent || m_direction >= ORDER_EVADE_DIRECTIONS) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: evade in direction %u dropped", m_direction);
        return false;
    }
    const Vec3 local = OrderEvadeLocalDirection(m_direction);
    const Vec3 facing = agent->GetFacing();
    // Turns the local direction by the facing in the ground plane, with local x along the facing.
    // Facing (0, 1) and local (-1, 0) give (0, -1), straight back; local (0, 1) gives (-1, 0), a
    // quarter turn to the left. The height component is taken from the facing unchanged.
    const Vec3 world = {facing.x * local.x - facing.y * local.y, facing.x * local.y + facing.y * local.x, facing.z};
    const uint8_t direction = uint8_t(m_direction);
    // The header must be written before the agent call below, which receives this behaviour
    // record.
    WriteHeader(&direction, 1);
    AddCommandFlags(0x03 | GetTrackCommandFlag());
    agent->MoveDirectionTimed(world, facing, ORDER_EVADE_SPEED, ORDER_EVADE_DURATION_MS, GetCommandFlags(),
                              &GetBehavior());
    // Until Complete returns control, the order manager's control test keeps further local orders
    // off track 0.
    agent->SetClientControl(0, false);
    return true;
}

// A predicted pickup or land splat: a timed action of the agent that takes
// track 0 away until it completes.
class COrderClientAction final : public COrder {
public:
    // The no-dequeue flag stops RemoveActive from starting a queued order when this one leaves its
    // track. A land splat has no item and passes null.
    COrderClientAction(uint32_t kind, CCharacter* owner, IAgent* item)
        : COrder(kind, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_NO_DEQUEUE, owner), m_item(item) {}

    // A land splat is accepted without any test. For a pickup a null agent counts as movement
    // state 0, which is outside the air mask, so it passes here and is turned down by Execute.
    bool CanExecute() override {
        if (GetKind() == ORDER_CLIENT_ONLY_LAND_SPLAT)
            return true;
        // The item context's pickup and room tests wait for the item client.
        return !GetOwner()->HasFlag(CHAR_FLAG_10) && !OrderLocalInState(GetAgentChar(), ORDER_LOCAL_AIR_STATES);
    }
    bool Execute() override {
        IAgentChar* agent = GetAgentChar();
        if (!agent)
            return false;
        const bool pickup = GetKind() == ORDER_CLIENT_ONLY_PICKUP;
        // The extra byte tells a pickup (1) from a land splat (0). The item itself is not in the
        // record; RequestPickup sends it in a separate signal.
        const uint8_t extra = pickup ? 1 : 0;
        WriteHeader(&extra, 1);
        AddCommandFlags((pickup ? 0x07u : 0x06u) | GetTrackCommandFlag());
        agent->Action(GetCommandFlags(), ORDER_CLIENT_ACTION_MS, &GetBehavior());
        agent->SetClientControl(0, false);
        return true;
    }
    // Control is returned before the listeners are told, so a listener reacting to the end of the
    // splat finds it restored.
    bool Complete() override {
        if (IAgentChar* agent = GetAgentChar())
            agent->SetClientControl(0, true);
        if (GetKind() == ORDER_CLIENT_ONLY_LAND_SPLAT)
            GetOwner()->Notify(&ICharacterNotify::OnLandSplatEnd);
        return true;
    }

private:
    TAgentRef m_item;
};

// Gives a unit vector with x forward and y to the left, so each direction moves at the same speed.
// The backward diagonals lie 45 degrees off the axis, the forward ones 30 degrees: entry 4 is
// about (0.866, 0.5), and 0.75 + 0.25 = 1. An index out of range is logged and gives the zero
// vector.
Vec3 OrderEvadeLocalDirection(uint32_t direction) {
    const float c45 = std::sqrt(0.5f);
    const float c30 = std::sqrt(3.0f) * 0.5f;
    static const Vec3 s_directions[ORDER_EVADE_DIRECTIONS] = {
        {-1.0f, 0.0f, 0.0f}, {-c45, c45, 0.0f},  {-c45, -c45, 0.0f}, {1.0f, 0.0f, 0.0f},
        {c30, 0.5f, 0.0f},   {c30, -0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
    };
    if (direction >= ORDER_EVADE_DIRECTIONS) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: no evade direction %u", direction);
        return {0.0f, 0.0f, 0.0f};
    }
    return s_directions[direction];
}

// The caller owns the returned order. A kind without a case is logged and gives null, which
// callers must handle.
COrder* OrderLocalKindCreate(uint32_t kind, uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner) {
    switch (kind) {
        case ORDER_FACE:
            return new COrderFace(commandFlags, behavior, owner);
        case ORDER_JUMP:
            return new COrderJump(commandFlags, behavior, owner);
        case ORDER_MOVE_DIR:
            return new COrderMoveDir(commandFlags, behavior, owner);
        case ORDER_MOVE_EVADE:
            return new COrderMoveEvade(commandFlags, behavior, owner);
        case ORDER_MOVE_FOLLOW:
            return new COrderMoveFollow(commandFlags, behavior, owner);
        case ORDER_MOVE_ROTATE:
            return new COrderMoveRotate(commandFlags, behavior, owner);
        default:
            LogMsg(LOG_SEVERITY_ERROR, "Orders: order kind %u has no class", kind);
            return nullptr;
    }
}

// This and the factories below return a new order that the caller owns; the order manager's
// RequestLocal takes that ownership over.
COrder* OrderCreateEvade(uint32_t direction, CCharacter* owner) {
    return new COrderMoveEvade(direction, owner);
}
COrder* OrderCreateFace(const Vec3& localFacing, CCharacter* owner) {
    return new COrderFace(localFacing, owner);
}
COrder* OrderCreateJump(CCharacter* owner) {
    return new COrderJump(owner);
}
COrder* OrderCreateMoveDir(const Vec3& direction, const Vec3& localFacing, CCharacter* owner) {
    return new COrderMoveDir(direction, localFacing, owner);
}
COrder* OrderCreateFollow(IAgent* target, float distance, CCharacter* owner) {
    return new COrderMoveFollow(target, distance, owner);
}
COrder* OrderCreateRotate(float rate, CCharacter* owner) {
    return new COrderMoveRotate(rate, owner);
}
COrder* OrderCreateStop(CCharacter* owner) {
    return new COrderMoveStop(owner);
}
COrder* OrderCreatePickup(IAgent* item, CCharacter* owner) {
    return new COrderClientAction(ORDER_CLIENT_ONLY_PICKUP, owner, item);
}
COrder* OrderCreateLandSplat(CCharacter* owner) {
    return new COrderClientAction(ORDER_CLIENT_ONLY_LAND_SPLAT, owner, nullptr);
}

}  // namespace CharClient
