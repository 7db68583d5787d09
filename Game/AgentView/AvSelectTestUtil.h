/*
 * Answers the agent selection from plain fields, so that it can be tested or timed without a
 * running client. A test fills in agents and a world, and the selection reads them through
 * ISelectWorld. Questions about one agent are cast back to the fake agent and copied from its
 * fields, while camera, ray and sphere questions are computed from the world's own fields. The
 * world holds bare pointers to agents the test owns, so an agent must outlive its place in the
 * lists. Connect, Disconnect, CastRay and FindInSphere also raise counters that a test can
 * compare.
 */
#pragma once
// Test and benchmark helpers of the agent selection: agents that carry their
// own client facts, and a world that answers from them. Its camera looks
// along +x from its eye with a 90-degree view: a point p is at depth
// p.x - eye.x, screen x = (p.y - eye.y) / depth, screen y = (eye.z - p.z) / depth
// (z grows downward, screen y upward).

#include "Game/AgentView/AvSelectWorld.h"

#include "Game/Agent/AgAgent.h"

#include <cmath>
#include <vector>

class CAvSelectFakeAgent final : public IAgent {
public:
    // The type sets at most one of the four client object flags, so a gadget answers GetGadget
    // with true and GetCharacter with false. A test may change the flags afterwards.
    CAvSelectFakeAgent(uint32_t id, uint32_t type, const Vec3& position)
        : m_id(id), m_type(type), m_position(position) {
        m_hasCharacter = type == AGENT_TYPE_CHAR;
        m_hasGadget = type == AGENT_TYPE_GADGET;
        m_hasAttackTarget = type == AGENT_TYPE_GADGET_ATTACK_TARGET;
        m_hasItem = type == AGENT_TYPE_ITEM;
        // The attack target gets copies of m_gadget and the position as they are at construction.
        // A test that later changes m_gadget or m_position must change these copies too if they
        // are to agree.
        m_attackTarget.active = true;
        m_attackTarget.hasGadget = true;
        m_attackTarget.gadget = m_gadget;
        m_attackTarget.position = position;
        m_attackTargetVisual = position;
    }
    // A real agent lets go of every weak reference when it goes; a test's
    // agent on the stack must too, or the selection's history points at it.
    ~CAvSelectFakeAgent() { ClearRefs(); }

    uint32_t GetCategory() const override {
        // Everything but a character counts as keyframed, items included, so a sphere query needs
        // that category's bit to find them.
        return m_type == AGENT_TYPE_CHAR ? AGENT_CATEGORY_CHAR : AGENT_CATEGORY_KEYFRAMED;
    }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    float GetHeight() const override { return m_height; }
    float GetRadius() const override { return m_radius; }
    Vec3 GetPosition() override { return m_position; }

    uint32_t m_id;
    uint32_t m_type;
    Vec3 m_position;
    float m_height = 100.0f;
    float m_radius = 20.0f;
    uint32_t m_attitude = AgentSelectionInt::SELECT_ATTITUDE_NEUTRAL;
    uint32_t m_visibleAttitude = AgentSelectionInt::SELECT_VISIBLE_NEUTRAL;
    bool m_hasCharacter;
    // Positional, in the field order of SelectCharacter: only isAlive is true. A field inserted in
    // the struct shifts these values without an error, since they are all bool.
    AgentSelectionInt::SelectCharacter m_character = {false, true, false, false, false, false,
                                                      false, false, false, false, false};
    bool m_hasVisual = true;
    // Infinity marks an attach point that is not valid; a test puts in a finite point to make it
    // usable.
    Vec3 m_attachPoint = {INFINITY, INFINITY, INFINITY};
    bool m_hasGadget;
    // Type 0, with health 100, targetable but not usable, and an interaction radius of 100. The
    // constructor does not copy the agent's position into it.
    AgentSelectionInt::SelectGadget m_gadget = {0, true, 100.0f, true, false, {}, 100.0f};
    bool m_hasAttackTarget;
    AgentSelectionInt::SelectAttackTarget m_attackTarget = {};
    Vec3 m_attackTargetVisual;
    bool m_hasItem;
    bool m_canPickUp = true;
    bool m_lootAvailable = false;
    bool m_canTakeAsPet = false;
};

class CAvSelectFakeWorld : public AgentSelectionInt::ISelectWorld {
public:
    bool Connect(AgentSelectionInt::ISelectEvents* events) override {
        ++m_connects;
        m_events = events;
        // The result depends on m_hasControlled alone, not on whether SetControlled gave an agent.
        // The events pointer is kept either way, so a test can raise events through m_events.
        return m_hasControlled;
    }
    void Disconnect() override {
        ++m_disconnects;
        m_events = nullptr;
    }

    bool GetCameraView(Vec3* eye, Vec3* lookAt) override {
        *eye = m_eye;
        *lookAt = m_lookAt;
        return m_hasCamera;
    }
    void GetWorldRay(float x, float y, Vec3* start, Vec3* direction) override {
        // The inverse of Project: the direction is (1, x, -y) scaled to length 1. For screen point
        // (0.25, 0.5), going 200 deep moves y by 50 and z by -100, and Project turns that offset
        // back into (0.25, 0.5).
        const float length = std::sqrt(1.0f + x * x + y * y);
        *start = m_eye;
        *direction = {1.0f / length, x / length, -y / length};
    }
    void WorldToScreen(const Vec3& point, float* x, float* y, float* depth) override {
        const AgentSelectionInt::SelectScreenPoint screen = Project(m_eye, point);
        *x = screen.x;
        *y = screen.y;
        *depth = screen.depth;
    }
    void WorldToScreenPoints(const Vec3* points, unsigned count,
                             AgentSelectionInt::SelectScreenPoint* out) override {
        const Vec3 eye = m_eye;
        for (unsigned i = 0; i < count; ++i)
            out[i] = Project(eye, points[i]);
    }
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask,
                 AgentSelectionInt::SelectRayHit* hit) override {
        // Counted before any answer, so rays stopped by a hidden agent count as well.
        ++m_rayCasts;
        m_rayMask = mask;
        // Level geometry hides the agents listed from a ray aimed at them.
        for (CAvSelectFakeAgent* hidden : m_hiddenAgents) {
            // The comparison is exact: only a ray that ends at this very centre is blocked, not
            // one that merely passes the agent. The hit carries a null agent, as something other
            // than the target would.
            const Vec3 aim = hidden->GetPrevCenterPosition();
            if (aim.x == to.x && aim.y == to.y && aim.z == to.z) {
                *hit = {to, {0.0f, 0.0f, -1.0f}, nullptr};
                return true;
            }
        }
        // Without a hit the caller's record stays untouched.
        if (m_rayHits)
            *hit = m_rayHit;
        return m_rayHits;
    }
    void FindInSphere(const Vec3& centre, float radius, uint32_t categoryMask,
                      TFArray<IAgent*>* out) override {
        ++m_queries;
        // Room for every agent first, then the count of those found (each
        // agent written, kept by counting it: no branch on where it is).
        const unsigned start = out->Count();
        // The pointer below is taken after this call because growing an array may move its
        // storage. Agents already in the array stay in front, since writing begins at the old
        // count.
        out->SetCount(start + unsigned(m_agents.size()));
        IAgent** found = out->Ptr() + start;
        unsigned count = 0;
        const Vec3 c = centre;
        const float radiusSq = radius * radius;
        for (CAvSelectFakeAgent* agent : m_agents) {
            const float dx = agent->m_position.x - c.x;
            const float dy = agent->m_position.y - c.y;
            const float dz = agent->m_position.z - c.z;
            const bool inside = (categoryMask & (1u << agent->GetCategory())) != 0;
            // A rejected agent is overwritten by the next one, as count has not moved. With agents
            // A, B and C and only B outside, the slots end as A, C and count is 2. Since count
            // never passes the number of agents visited, writes stay within the room made above.
            found[count] = agent;
            count += inside & (dx * dx + dy * dy + dz * dz <= radiusSq);
        }
        // Cuts off the unused room, including a rejected agent left in the slot at count.
        out->Trim(start + count);
    }

    IAgent* GetControlledVisualAgent() override { return m_controlledVisual; }
    bool GetControlled(AgentSelectionInt::SelectControlled* out) override {
        *out = m_controlled;
        return m_hasControlled;
    }
    uint32_t GetAttitudeTowardAgent(IAgent* agent) override { return Fake(agent)->m_attitude; }
    uint32_t GetVisibleAttitudeToward(IAgent* agent) override {
        return Fake(agent)->m_visibleAttitude;
    }
    bool CanTakeAsPet(IAgent* agent) override { return Fake(agent)->m_canTakeAsPet; }
    bool IsConversationActive() override { return m_conversation; }

    bool GetCharacter(IAgent* agent, AgentSelectionInt::SelectCharacter* out) override {
        *out = Fake(agent)->m_character;
        return Fake(agent)->m_hasCharacter;
    }
    bool GetCharacterAttachPoint(IAgent* agent, uint32_t token, Vec3* point) override {
        *point = Fake(agent)->m_attachPoint;
        return Fake(agent)->m_hasVisual;
    }
    bool GetGadget(IAgent* agent, AgentSelectionInt::SelectGadget* out) override {
        *out = Fake(agent)->m_gadget;
        return Fake(agent)->m_hasGadget;
    }
    bool GetAttackTarget(IAgent* agent, AgentSelectionInt::SelectAttackTarget* out) override {
        *out = Fake(agent)->m_attackTarget;
        return Fake(agent)->m_hasAttackTarget;
    }
    bool GetAttackTargetVisualPosition(IAgent* agent, Vec3* out) override {
        *out = Fake(agent)->m_attackTargetVisual;
        return Fake(agent)->m_hasVisual;
    }
    bool GetItemCanPickUp(IAgent* agent, bool* canPickUp) override {
        *canPickUp = Fake(agent)->m_canPickUp;
        return Fake(agent)->m_hasItem;
    }
    bool HasLootAvailable(IAgent* agent) override { return Fake(agent)->m_lootAvailable; }
    bool IsLootSessionOpen() override { return m_lootSession; }

    // The agent becomes the controlled character, its visual and one of the
    // world's agents.
    void SetControlled(CAvSelectFakeAgent* agent) {
        // m_hasControlled is left as it is. Each call adds to m_agents without looking for the
        // agent there, so an agent already listed would be found twice by FindInSphere.
        m_controlledVisual = agent;
        m_controlled.agent = agent;
        m_agents.push_back(agent);
    }

    // An unchecked cast: every agent handed to this world must be a CAvSelectFakeAgent, and the
    // getters that use it read through the pointer at once, so null is not allowed.
    static CAvSelectFakeAgent* Fake(IAgent* agent) { return static_cast<CAvSelectFakeAgent*>(agent); }
    static AgentSelectionInt::SelectScreenPoint Project(const Vec3& eye, const Vec3& point) {
        const float depth = point.x - eye.x;
        // A point at the eye's own depth gives screen (0, 0) with depth 0 instead of a division by
        // zero. With the default eye, point (100, 50, -200) has depth 200 and lands on (0.25,
        // 0.5). A point behind the eye keeps its negative depth.
        const float scale = depth != 0.0f ? 1.0f / depth : 0.0f;
        return {(point.y - eye.y) * scale, (eye.z - point.z) * scale, depth};
    }

    std::vector<CAvSelectFakeAgent*> m_agents;
    std::vector<CAvSelectFakeAgent*> m_hiddenAgents;
    AgentSelectionInt::ISelectEvents* m_events = nullptr;
    int m_connects = 0;
    int m_disconnects = 0;
    int m_queries = 0;
    int m_rayCasts = 0;
    uint32_t m_rayMask = 0;
    bool m_hasCamera = true;
    Vec3 m_eye = {-100.0f, 0.0f, -100.0f};
    // Only GetCameraView reports this point; Project and GetWorldRay look along +x whatever it
    // holds. A test that moves m_eye must move it along for the answers to agree.
    Vec3 m_lookAt = {0.0f, 0.0f, -100.0f};
    bool m_rayHits = false;
    AgentSelectionInt::SelectRayHit m_rayHit = {};
    IAgent* m_controlledVisual = nullptr;
    bool m_hasControlled = true;
    // No agent and no pet, medium 0, alive, without flag 11 or a skillbar, longest range 144,
    // profession 0, not transformed and no interaction flags.
    AgentSelectionInt::SelectControlled m_controlled = {nullptr, nullptr, 0,    true, false,
                                                        false,   144.0f,  0,    false, 0};
    bool m_conversation = false;
    bool m_lootSession = false;
};
