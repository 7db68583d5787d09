#pragma once
// Test pieces of the gadget client: the agent world's test world (whose
// thread context has the gadget client in its slot), create records and
// behaviour data written byte by byte, gadget and attack-target agents
// made through the agent world, messages handed to the game channel's
// handlers as wire bytes, and listeners that note every event as text.

#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgTestUtil.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Gadget/Cli/GdCliAttackTarget.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliGadget.h"
#include "Game/Gadget/Cli/GdCliKinds.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GdCliTest {

using GdLog = std::vector<std::string>;

// Game units: the middle of the test scene.
inline constexpr Point3f GD_TEST_ORIGIN = {3072.0f, 3072.0f, 0.0f, 0};

// Bytes written at offsets, the record growing as needed.
class CGdBytes {
public:
    explicit CGdBytes(uint32_t bytes = 0) : m_bytes(bytes, 0) {}
    CGdBytes& U8(uint32_t at, uint8_t value) { return Put(at, &value, 1); }
    CGdBytes& U32(uint32_t at, uint32_t value) { return Put(at, &value, 4); }
    CGdBytes& F32(uint32_t at, float value) { return Put(at, &value, 4); }
    CGdBytes& Text16(uint32_t at, const char16_t* text) {
        for (uint32_t i = 0; text[i]; ++i)
            Put(at + i * 2, &text[i], 2);
        return *this;
    }
    CGdBytes& Resize(uint32_t bytes) {
        m_bytes.resize(bytes);
        return *this;
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return uint32_t(m_bytes.size()); }
    AgentBehavior Behavior() const { return AgentBehavior(Size(), Data()); }

private:
    CGdBytes& Put(uint32_t at, const void* value, uint32_t width) {
        if (m_bytes.size() < at + width)
            m_bytes.resize(at + width);
        memcpy(m_bytes.data() + at, value, width);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

// The 49-byte record of a gadget with the given flags and health.
inline CGdBytes GdRecord(uint32_t gadgetType, uint32_t flags = 0, float health = 0, float maxHealth = 0,
                         float rate = 0) {
    CGdBytes record(GadgetClient::GdCliGadgetRecordBytes(gadgetType));
    record.U32(GadgetClient::GADGET_RECORD_FLAGS, flags)
        .F32(GadgetClient::GADGET_RECORD_HEALTH, health)
        .F32(GadgetClient::GADGET_RECORD_HEALTH_MAX, maxHealth)
        .F32(GadgetClient::GADGET_RECORD_HEALTH_RATE, rate);
    return record;
}

// A message's wire bytes: the id, then fields in order.
class CGdWire {
public:
    explicit CGdWire(uint16_t msgId) { Raw(&msgId, 2); }
    CGdWire& U8(uint8_t value) { return Raw(&value, 1); }
    CGdWire& U32(uint32_t value) { return Raw(&value, 4); }
    CGdWire& F32(float value) { return Raw(&value, 4); }
    CGdWire& Varint(uint32_t value) {
        for (; value >= 0x80; value >>= 7)
            U8(uint8_t(value | 0x80));
        return U8(uint8_t(value));
    }
    // UTF-16 with its end.
    CGdWire& Text(const char16_t* text) {
        for (uint32_t i = 0;; ++i) {
            Raw(&text[i], 2);
            if (!text[i])
                return *this;
        }
    }
    CGdWire& Raw(const void* data, size_t count) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return *this;
    }
    // Handed to the game channel's handler; whether the layer took it and
    // the handler answered success.
    bool Dispatch() const { return MsgTestDispatchWire(GC_PROTOCOL_GAME, m_bytes.data(), m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Notes the context's and a gadget's events.
class CGdTestListener final : public GadgetClient::IContextNotify,
                              public GadgetClient::IGadgetNotify,
                              public GadgetClient::IHealthNotify {
public:
    explicit CGdTestListener(GdLog* log) : m_log(log) {}

    void OnAttackTargetChanged(GadgetClient::IGadgetAttackTarget*) override { Note("AttackTargetChanged"); }
    void OnAttackTargetCreated(GadgetClient::IGadgetAttackTarget*) override { Note("AttackTargetCreated"); }
    void OnAttackTargetDestroyed(GadgetClient::IGadgetAttackTarget*) override { Note("AttackTargetDestroyed"); }
    void OnGadgetRemoved(GadgetClient::IGadget*) override { Note("GadgetRemoved"); }
    void OnGadgetAdded(GadgetClient::IGadget*) override { Note("GadgetAdded"); }
    void OnGadgetCreated(GadgetClient::IGadget*) override { Note("GadgetCreated"); }
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override {
        Note("GadgetDestroyed");
        // A gadget's listener leaves here (the context's stays).
        if (m_leaveOnDestroy)
            gadget->RemoveNotify(static_cast<GadgetClient::IGadgetNotify*>(this));
    }
    void OnGadgetStateChanged(GadgetClient::IGadget*) override { Note("StateChanged"); }
    void OnGadgetAnimationRestart(GadgetClient::IGadget*) override { Note("AnimationRestart"); }
    void OnGadgetAttitudeChanged(GadgetClient::IGadget* gadget) override {
        Note("AttitudeChanged " + std::to_string(gadget->GetAttitude()));
    }
    void OnGadgetOwnerCleared(GadgetClient::IGadget*) override { Note("OwnerCleared"); }
    void OnCapturePointHidden(GadgetClient::IGadget*) override { Note("CaptureHidden"); }
    void OnCapturePointAreaChanged(GadgetClient::IGadget*) override { Note("CaptureAreaChanged"); }
    void OnCapturePointShown(GadgetClient::IGadget*, uint32_t team) override {
        Note("CaptureShown " + std::to_string(team));
    }
    void OnCapturePointOwnerChanged(GadgetClient::IGadget*, uint32_t team) override {
        Note("CaptureOwner " + std::to_string(team));
    }
    void OnGadgetHit(GadgetClient::IGadget*, float amount, const Content::ISkillDef*, IAgent* source,
                     uint32_t damageType, uint32_t hitFlags, uint32_t extra) override {
        Note("Hit " + std::to_string(int(amount)) + " from " + std::to_string(source ? source->GetAgentId() : 0) +
             " type " + std::to_string(damageType) + " flags " + std::to_string(hitFlags) + " " +
             std::to_string(extra));
    }
    void OnGadgetFlagsChanged(GadgetClient::IGadget* gadget) override { Note("FlagsChanged"); }
    void OnGadgetTagChanged(GadgetClient::IGadget*, GadgetClient::GadgetTag tag) override {
        Note("TagChanged " + std::to_string(tag[0]) + " " + std::to_string(tag[15]));
    }
    void OnPropBossPhaseChanged(GadgetClient::IGadget*) override { Note("PhaseChanged"); }
    void OnGadgetCombatEvent(GadgetClient::IGadget*, uint32_t a, uint32_t b) override {
        Note("CombatEvent " + std::to_string(a) + " " + std::to_string(b));
    }
    void OnTurretTextChanged(GadgetClient::IGadget*, const char16_t* text) override {
        Note("TurretText " + std::to_string(std::char_traits<char16_t>::length(text)));
    }
    void OnTurretValueChanged(GadgetClient::IGadget*, bool value) override {
        Note(std::string("TurretValue ") + (value ? "1" : "0"));
    }
    void OnHealthEvent(GadgetClient::IHealth*, uint32_t amount, const Content::ISkillDef*, IAgent*,
                       IAgent* target) override {
        Note("HealthEvent " + std::to_string(amount) + " at " + std::to_string(target ? target->GetAgentId() : 0));
    }
    void OnHealthChanged(GadgetClient::IHealth*, float value) override {
        Note("Health " + std::to_string(int(value)));
    }
    void OnMaxHealthChanged(GadgetClient::IHealth*, float max) override {
        Note("MaxHealth " + std::to_string(int(max)));
    }
    void OnHealthRateChanged(GadgetClient::IHealth*, float rate) override {
        Note("HealthRate " + std::to_string(int(rate)));
    }
    void OnHealthOwnerDestroyed(GadgetClient::IGadget*) override { Note("HealthOwnerDestroyed"); }

    bool m_leaveOnDestroy = true;

private:
    void Note(const std::string& text) { m_log->push_back(text); }
    GdLog* m_log;
};

// An agent outside any world, of the category, type and id the test needs
// (ids past the world's reach, agents of the wrong category).
class CGdFakeAgent final : public IAgentKeyframed {
public:
    CGdFakeAgent(uint32_t agentId, uint32_t agentType, uint32_t category, uint32_t creationValue = 0)
        : m_agentId(agentId), m_type(agentType), m_category(category), m_creationValue(creationValue) {}
    uint32_t GetCategory() const override { return m_category; }
    IAgentKeyframed* AsKeyframed() override { return m_category == AGENT_CATEGORY_KEYFRAMED ? this : nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return m_creationValue; }
    uint32_t GetType() const override { return m_type; }

private:
    uint32_t m_agentId;
    uint32_t m_type;
    uint32_t m_category;
    uint32_t m_creationValue;
};

// The agent world's test world with the gadget client of its thread.
class CGdCliTestWorld : public testing::Test {
protected:
    void SetUp() override {
        m_base = std::make_unique<AgentTest::CAgTestWorld>();
        m_world = m_base->world;
        Steps(1);
    }
    void TearDown() override { m_base.reset(); }

    GadgetClient::CContext* Context() const { return GadgetClient::GdCliContextOwn(); }
    void Steps(uint32_t count) {
        for (uint32_t step = 0; step < count; ++step)
            m_base->Step();
    }
    Agent::AgMsgHeader Head(uint32_t agentId) const {
        Agent::AgMsgHeader head;
        head.agentId = static_cast<uint16_t>(agentId);
        head.tick = m_world->GetTick();
        return head;
    }
    // A keyframed agent of the type and creation value with the bytes as
    // its create data; the agent, or null.
    IAgent* CreateAgent(uint32_t agentId, uint32_t agentType, uint32_t creationValue, const CGdBytes& record,
                        const Point3f& at = GD_TEST_ORIGIN, float zAngle = 0.0f) {
        Agent::AgMsgCreateKeyframed msg;
        msg.hasRotation = zAngle != 0.0f;
        if (msg.hasRotation) {
            msg.rotation[0] = msg.rotation[1] = Agent::AgMsgPackAngle(0.0f);
            msg.rotation[2] = Agent::AgMsgPackAngle(zAngle);
        }
        msg.agent.head = Head(agentId);
        msg.agent.type = static_cast<uint8_t>(agentType);
        msg.agent.creationValue = creationValue;
        msg.agent.behavior.bytes = static_cast<uint8_t>(record.Size());
        if (record.Size())
            memcpy(msg.agent.behavior.data, record.Data(), record.Size());
        msg.position = Agent::AgentPointToMsg(at);
        Agent::AgentQueueMsg(m_world, msg);
        return AgentGetById(agentId);
    }
    // The gadget made for a new gadget agent, or null.
    GadgetClient::CGadget* CreateGadget(uint32_t agentId, uint32_t gadgetType, const CGdBytes& record,
                                        const Point3f& at = GD_TEST_ORIGIN, float zAngle = 0.0f) {
        CreateAgent(agentId, AGENT_TYPE_GADGET, gadgetType, record, at, zAngle);
        return Context()->FindGadget(agentId);
    }
    // An attack target of the owner gadget (13-byte record).
    GadgetClient::IGadgetAttackTarget* CreateAttackTarget(uint32_t agentId, uint32_t ownerId, uint8_t flag = 0,
                                                         uint32_t keyLow = 0, uint32_t keyHigh = 0) {
        CGdBytes record(GadgetClient::ATTACK_TARGET_RECORD_BYTES);
        record.U32(0, ownerId).U8(4, flag).U32(5, keyLow).U32(9, keyHigh);
        CreateAgent(agentId, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, record);
        return Context()->GetAttackTarget(agentId);
    }
    // The server's destroy of the agent, applied.
    void DestroyAgent(uint32_t agentId) {
        Agent::AgMsgDestroy destroy;
        destroy.head = Head(agentId);
        Agent::AgentQueueMsg(m_world, destroy);
        Steps(1);
    }
    // The behaviour data as the agent's signal reaches the gadget's agent.
    static void Signal(IAgent* agent, const CGdBytes& data) {
        agent->GetNotify()->OnSignal(0, data.Behavior());
    }

    std::unique_ptr<AgentTest::CAgTestWorld> m_base;
    Agent::CWorld* m_world = nullptr;
};

}  // namespace GdCliTest
