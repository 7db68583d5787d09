#pragma once
// The base of every agent command. A command is a timer of the agent world:
// the world schedules it at the world time it falls due, and firing it runs
// it against its agent (Execute, which applies it through the agent base).
// A command may finish at once or stay active on its agent until a timeout
// or a later command completes it. Kinds derive from CCommand and fill in
// Apply, Finish and Write. Client context thread only.

#include "Core/Collections/List.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

namespace Agent {

class CAgentBase;
class CWorld;

// Command flags. The low 8 bits come from a message header or the raising
// call; a kind adds its base flags.
enum : uint32_t {
    // On the active command: a server command without COMMAND_FLAG_INTERRUPTS
    // does not mark it interrupted. Forced: takes client control of its layer.
    COMMAND_FLAG_HOLD             = 0x01,
    // Forced: gives client control of its layer back when it completes.
    COMMAND_FLAG_RELEASE          = 0x02,
    COMMAND_FLAG_NO_SEND          = 0x04,
    COMMAND_FLAG_INITIATIVE       = 0x08,
    // The command layer of a character (0 or 1).
    COMMAND_FLAG_LAYER            = 0x10,
    COMMAND_FLAG_INTERRUPTS       = 0x20,
    // Reaches the controlled character even when raised by the server.
    COMMAND_FLAG_FORCED           = 0x40,
    COMMAND_FLAG_RUN_AT_ONCE      = 0x80,
    COMMAND_FLAG_INTERRUPTED      = 0x100,
    COMMAND_FLAG_MOVE_MODE        = 0x200,
    COMMAND_FLAG_BECAME_ACTIVE    = 0x400,
    COMMAND_FLAG_TAKES_OVER       = 0x800,
    COMMAND_FLAG_STAYS_ACTIVE     = 0x1000,
    COMMAND_FLAG_ALWAYS_ACCEPTED  = 0x2000,
    // Shares one scene batch with the batched commands due with it.
    COMMAND_FLAG_BATCHED          = 0x4000,
    COMMAND_FLAG_CREATES_AGENT    = 0x8000,
    COMMAND_FLAG_COMPLETES        = 0x10000,
    // The client object hears neither its beginning nor its completion.
    COMMAND_FLAG_SILENT           = 0x20000,
    COMMAND_FLAG_MALFORMED        = 0x40000,
    COMMAND_FLAG_CLIENT_RAISED    = 0x80000,
    COMMAND_FLAG_MOVEMENT         = 0x100000,
    COMMAND_FLAG_SEGMENTED        = 0x200000,
    COMMAND_FLAG_SEND             = 0x400000,
    COMMAND_FLAG_REPLACEABLE      = 0x800000,
    COMMAND_FLAG_SUPERSEDED       = 0x1000000,
    COMMAND_FLAG_HEADER_MASK      = 0xFF,
};

// Command kinds.
enum : uint8_t {
    COMMAND_KIND_ABORT = 0,
    COMMAND_KIND_ACTION,
    COMMAND_KIND_ACTION_CHAR,
    COMMAND_KIND_CREATE_CHAR,
    COMMAND_KIND_CREATE_DYNAMIC,
    COMMAND_KIND_CREATE_KEYFRAMED,
    COMMAND_KIND_DESTROY,
    COMMAND_KIND_EFFECT,
    COMMAND_KIND_INITIATIVE_REMOVE,
    COMMAND_KIND_INITIATIVE_RESTORE,
    COMMAND_KIND_JUMP,
    COMMAND_KIND_JUMP_CUSTOM,
    COMMAND_KIND_MOVE_DIRECTION,
    COMMAND_KIND_MOVE_ON_PATH,
    COMMAND_KIND_MOVE_ON_RAIL,
    COMMAND_KIND_MOVE_RAIL_SEGMENT,
    COMMAND_KIND_MOVE_ROTATE,
    COMMAND_KIND_MOVE_ROTATE_TO_FACE,
    COMMAND_KIND_MOVE_SEGMENT,
    COMMAND_KIND_MOVE_TELEPORT,
    COMMAND_KIND_MOVE_TO_POINT,
    COMMAND_KIND_MOVE_TO_POINT_TIMED,
    COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED,
    COMMAND_KIND_PARAM,
    COMMAND_KIND_REPORT_POSITION,
    COMMAND_KIND_SET_FACING,
    COMMAND_KIND_SET_ROTATION,
    COMMAND_KIND_SET_SEQUENCE,
    COMMAND_KIND_SIGNAL,
    COMMAND_KIND_SYNC_POS,
    COMMAND_KIND_UPDATE_FLAGS_CHAR,
    COMMAND_KIND_WORLD_CONCEAL,
    COMMAND_KIND_WORLD_ENTER_CHAR,
    COMMAND_KIND_WORLD_ENTER_DYNAMIC,
    COMMAND_KIND_WORLD_LEAVE,
    COMMAND_KIND_WORLD_REVEAL,
    COMMAND_KIND_COUNT,
};

class CCommand;

// One Error line for a command its agent cannot take as it stands (a
// server's command out of order, or one for an agent of another kind); the
// caller then leaves the agent as it is.
void AgentCommandReportDropped(const CCommand& command, const char* fault);


// Where commands write their records.
class IMsgSender {
public:
    virtual void Send(uint32_t bytes, const void* record) = 0;

protected:
    ~IMsgSender() = default;
};

// Writes to the calling thread's server connection (none: nothing).
class CMsgSendToServer final : public IMsgSender {
public:
    void Send(uint32_t bytes, const void* record) override;
};

class CCommand : public CAgentTimer {
public:
    // The behaviour starts empty (id 0): raising kinds give it a fresh id
    // (AgentBehaviorInit) or copy one, message kinds take the message's.
    CCommand(uint8_t kind, uint32_t flags);
    // Unschedules the command and takes it off its agent.
    ~CCommand() override;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // Fired by the world's timer step.
    void OnTimer() final;
    // Runs the command against its agent; may delete it.
    virtual void Execute();
    virtual void Apply() = 0;
    // Kinds that create their agent delete themselves here; no other may.
    virtual void Finish() = 0;
    // Writes the command's record (client or server form) to the sender.
    virtual void Write(uint32_t contextType, IMsgSender* sender) = 0;

    // Binds the command (the world does, when it queues it); the first
    // binding gives it its id.
    void SetTarget(CWorld* world, CAgentBase* agent);
    // Writes the command to the server when it is to be sent and the world
    // is a client's.
    void SendIfClient();
    // A set timeout is cleared and the command completed (through its
    // agent, or its own Finish without one).
    void ClearTimeoutAndComplete();
    // The same once the world time reached the timeout.
    void CheckTimeout();
    // Completes the command: through its agent, or its own Finish.
    void Complete();

    bool HasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }
    bool IsBatched() const { return (m_flags & COMMAND_FLAG_BATCHED) != 0; }
    // The kind's name in telemetry and log lines ("WorldReveal"; "?" past
    // the kinds).
    static const char* KindName(uint8_t kind);

    CAgentBase* m_agent = nullptr;
    AgentBehavior m_behavior;
    uint32_t m_timeoutMs = 0;  // world ms; 0: none
    uint32_t m_commandId = 0;
    uint32_t m_flags;
    uint8_t m_kind;
    CWorld* m_world = nullptr;
    TLink<CCommand> m_pendingLink;
};

}  // namespace Agent
