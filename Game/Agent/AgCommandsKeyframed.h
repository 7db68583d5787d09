#pragma once
// The commands of dynamic and keyframed agents: their creation, the dynamic
// agent's world enter, rails and their segments, timed moves to a point,
// rotation and animation sequence. Each kind is built from its server
// message (AgentQueueMsg queues it in the world at the message's tick) or,
// for the kinds the client raises, from the agent's own calls. Client
// context thread only.

#include "Core/Basics/Point3f.h"
#include "Game/Agent/AgCommand.h"
#include "Game/Agent/AgMsg.h"

#include <cstdint>
#include <string>

class IAgentPath;

namespace Agent {

class CWorld;

// Message fields as the agents hold them. A position's fourth value carries
// the bits of its tag.
Point3f AgentPointFromMsg(const Vec4& position);
Vec4 AgentPointToMsg(const Point3f& point);
// The behaviour with the message's id and bytes, and back.
AgentBehavior AgentBehaviorFromMsg(const AgMsgBehavior& behavior);
AgMsgBehavior AgentBehaviorToMsg(const AgentBehavior& behavior);
// Three packed angles as radians (+infinity for no angle), and back.
Vec3 AgentAnglesFromMsg(const uint16_t (&angles)[3]);
void AgentAnglesToMsg(const Vec3& angles, uint16_t (&out)[3]);

// The kinds that make their agent. They run on arrival without the agent
// that holds the id (the create destroys it first) and delete themselves
// once applied.
class CCommandCreateAgent : public CCommand {
public:
    void Execute() override;
    void Finish() override { delete this; }

    uint32_t m_agentId = 0;
    uint32_t m_creationValue = 0;
    uint32_t m_agentType = 0;
    uint8_t m_agentFlags = 0;

protected:
    CCommandCreateAgent(uint8_t kind, const AgMsgCreateAgent& agent);
    // The agent fields of the record it writes.
    AgMsgCreateAgent WriteAgent() const;
};

class CCommandCreateDynamic final : public CCommandCreateAgent {
public:
    explicit CCommandCreateDynamic(const AgMsgCreateDynamic& msg);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    float m_radius = 0.0f;
    Point3f m_position = {0, 0, 0, 0};
};

class CCommandCreateKeyframed final : public CCommandCreateAgent {
public:
    // A name that is not an archive name of the game data is not kept.
    explicit CCommandCreateKeyframed(const AgMsgCreateKeyframed& msg);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;
    // Null without a name.
    const char16_t* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }

    uint8_t m_keyframedFlags = 0;
    uint64_t m_firstRef = 0;
    Point3f m_position = {0, 0, 0, 0};
    Vec3 m_rotation = {0, 0, 0};  // +infinity each: no rotation
    uint64_t m_secondRef = 0;
    uint64_t m_thirdRef = 0;
    float m_pair[2] = {2.0f, 1.0f};  // height, radius
    std::u16string m_name;
    float m_scale = 1.0f;
};

class CCommandMoveOnRail final : public CCommand {
public:
    explicit CCommandMoveOnRail(const AgMsgMoveOnRail& msg);
    // Raised: takes a reference on the path.
    CCommandMoveOnRail(CWorld* world, CAgentBase* agent, IAgentPath* path, uint32_t flags,
                       const AgentBehavior* behavior);
    ~CCommandMoveOnRail() override;
    void Apply() override;
    void Finish() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    IAgentPath* m_path = nullptr;
    Point3f m_start = {0, 0, 0, 0};
    Vec3 m_startVector = {0, 0, 0};
    Point3f m_end = {0, 0, 0, 0};
    Vec3 m_endVector = {0, 0, 0};
    uint32_t m_currentTargetTickAbsolute = 0;
    uint32_t m_ticksToEnd = 0;
    uint32_t m_finalSegment = 0;
};

class CCommandMoveRailSegment final : public CCommand {
public:
    explicit CCommandMoveRailSegment(const AgMsgMoveRailSegment& msg);
    void Apply() override;
    void Finish() override {}
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Point3f m_end = {0, 0, 0, 0};
    Vec3 m_endVector = {0, 0, 0};
    uint32_t m_finalSegment = 0;
    uint32_t m_ticksToEnd = 0;
    uint32_t m_tickAbsolute = 0;
};

class CCommandMoveToPointRotTimed final : public CCommand {
public:
    explicit CCommandMoveToPointRotTimed(const AgMsgMoveToPointRotTimed& msg);
    // Raised: a duration below one tick still lasts one.
    CCommandMoveToPointRotTimed(CWorld* world, CAgentBase* agent, const Point3f& target, const Vec3& vector,
                                uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Point3f m_start = {0, 0, 0, 0};
    Vec3 m_startVector = {0, 0, 0};
    Point3f m_target = {0, 0, 0, 0};
    Vec3 m_targetVector = {0, 0, 0};
    uint32_t m_ticksToTarget = 0;
    uint32_t m_targetTickAbsolute = 0;
};

class CCommandSetRotation final : public CCommand {
public:
    explicit CCommandSetRotation(const AgMsgSetRotation& msg);
    CCommandSetRotation(CWorld* world, CAgentBase* agent, const Vec3& angles, uint32_t flags,
                        const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override {}
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Vec3 m_angles = {0, 0, 0};
};

class CCommandSetSequence final : public CCommand {
public:
    explicit CCommandSetSequence(const AgMsgSetSequence& msg);
    CCommandSetSequence(CWorld* world, CAgentBase* agent, uint32_t first, uint32_t second, uint32_t flags,
                        const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override {}
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint32_t m_sequence[2] = {0, 0};
};

class CCommandWorldEnterDynamic final : public CCommand {
public:
    explicit CCommandWorldEnterDynamic(const AgMsgWorldEnterDynamic& msg);
    // Raised: launches the collider by the mode when applied.
    CCommandWorldEnterDynamic(CWorld* world, CAgentBase* agent, const Point3f& position, const Vec4& start,
                              uint32_t followId, float launch, uint32_t launchMode);
    void Apply() override;
    void Finish() override {}
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Point3f m_position = {0, 0, 0, 0};
    uint32_t m_fromServer = 0;
    Vec4 m_start = {0, 0, 0, 0};
    uint32_t m_followId = 0;
    Vec3 m_vector = {0, 0, 0};
    float m_launch = 0.0f;
    uint32_t m_launchMode = 0;
    uint8_t m_last = 0;
    // The command carries the collider's state (read back after a launch).
    bool m_hasState = false;
};

// Builds the command of a received message and queues it in the world at
// the header's agent id and server tick.
void AgentQueueMsg(CWorld* world, const AgMsgCreateDynamic& msg);
void AgentQueueMsg(CWorld* world, const AgMsgCreateKeyframed& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveOnRail& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveRailSegment& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveToPointRotTimed& msg);
void AgentQueueMsg(CWorld* world, const AgMsgSetRotation& msg);
void AgentQueueMsg(CWorld* world, const AgMsgSetSequence& msg);
void AgentQueueMsg(CWorld* world, const AgMsgWorldEnterDynamic& msg);

}  // namespace Agent
