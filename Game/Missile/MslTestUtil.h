#pragma once
// Test pieces for the missile motion and client: agents whose answers the
// test sets, ground of solid boxes for the hover casts, and listeners that
// write what they hear as text.

#include "Game/Agent/AgAgent.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Missile/MslMotion.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace MslTest {

// A keyframed agent of a type, standing at a point with a velocity.
class CMslTestAgent final : public IAgentKeyframed {
public:
    explicit CMslTestAgent(uint32_t agentId, uint32_t type = 13, Point3f at = {0.0f, 0.0f, 0.0f, 0})
        : center(at), m_id(agentId), m_type(type) {}
    ~CMslTestAgent() { ClearRefs(); }

    uint32_t GetCategory() const override { return category; }
    IAgentKeyframed* AsKeyframed() override { return this; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    float GetHeight() const override { return height; }
    Vec3 GetVelocity() override { return velocity; }
    uint32_t GetMedium() override { return medium; }
    Point3f GetCenterPosition4() override { return center; }
    Vec3 GetCenterPosition() override { return {center.x, center.y, center.z}; }

    uint32_t category = AGENT_CATEGORY_KEYFRAMED;
    Point3f center;
    Vec3 velocity = {0.0f, 0.0f, 0.0f};
    float height = 0.0f;
    uint32_t medium = 0;

private:
    uint32_t m_id;
    uint32_t m_type;
};

// Solid boxes on collision layers, one of them perhaps an agent's; a
// segment that starts inside a box does not hit it.
class CMslTestGround final : public MissileCommon::IMslGround {
public:
    struct Box {
        Vec3 min;
        Vec3 max;
        uint32_t layers;
        IAgent* agent;
    };

    CMslTestGround() { MissileCommon::MslMotionSetGround(this); }
    ~CMslTestGround() { MissileCommon::MslMotionSetGround(nullptr); }
    CMslTestGround(const CMslTestGround&) = delete;
    CMslTestGround& operator=(const CMslTestGround&) = delete;

    // Ground whose surface is the level z (z points down), on layer 0x800.
    void AddFloor(float level, float fromX = -1e6f) {
        boxes.push_back({{fromX, -1e6f, level}, {1e6f, 1e6f, level + 1e4f}, 0x800, nullptr});
    }

    bool CastSegment(const Vec3& from, const Vec3& to, uint32_t mask, MissileCommon::MslGroundHit* hit) override {
        masks.push_back(mask);
        float best = 2.0f;
        for (const Box& box : boxes) {
            float t = 0.0f;
            Vec3 normal;
            if ((box.layers & mask) && Enter(box, from, to, &t, &normal) && t < best) {
                best = t;
                *hit = {from + (to - from) * t, normal, box.agent};
            }
        }
        return best <= 1.0f;
    }

    std::vector<Box> boxes;
    std::vector<uint32_t> masks;

private:
    // Where the segment enters the box (slabs), with the face's outward
    // normal.
    static bool Enter(const Box& box, const Vec3& from, const Vec3& to, float* at, Vec3* normal) {
        const float start[3] = {from.x, from.y, from.z};
        const float delta[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
        const float low[3] = {box.min.x, box.min.y, box.min.z};
        const float high[3] = {box.max.x, box.max.y, box.max.z};
        float enter = -1.0f, leave = 2.0f;
        int axis = -1;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (start[i] < low[i] || start[i] > high[i])
                inside = false;
            if (delta[i] == 0.0f) {
                if (start[i] < low[i] || start[i] > high[i])
                    return false;
                continue;
            }
            float t0 = (low[i] - start[i]) / delta[i], t1 = (high[i] - start[i]) / delta[i];
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
        }
        if (inside || axis < 0 || enter > leave || enter < 0.0f || enter > 1.0f)
            return false;
        float n[3] = {0.0f, 0.0f, 0.0f};
        n[axis] = delta[axis] > 0.0f ? -1.0f : 1.0f;
        *at = enter;
        *normal = {n[0], n[1], n[2]};
        return true;
    }
};

class CMslTestMotionNotify final : public MissileCommon::IMissileMotionNotify {
public:
    void OnMotionStep() override { ++steps; }
    void OnMotionArrived() override { ++arrivals; }

    int steps = 0;
    int arrivals = 0;
};

// "created 7", "destroyed 7" for the context's events.
class CMslTestContextListener final : public MissileClient::IContextNotify {
public:
    void OnMissileCreated(MissileClient::IMissile* missile) override { Hear("created", missile); }
    void OnMissileDestroyed(MissileClient::IMissile* missile) override { Hear("destroyed", missile); }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;

private:
    void Hear(const char* what, MissileClient::IMissile* missile) {
        heard.push_back(std::string(what) + " " + std::to_string(missile->GetKey()));
    }
};

// "effect 7", "impact 7", "destroyed 7" for one missile's events; it
// leaves the missile's listeners when told it goes.
class CMslTestMissileListener final : public MissileClient::IMissileNotify {
public:
    void OnMissileEffect(MissileClient::IMissile* missile, const Content::IEffectDef* effectDef) override {
        heard.push_back("effect " + std::to_string(missile->GetKey()));
        lastEffect = effectDef;
    }
    void OnMissileDestroyed(MissileClient::IMissile* missile) override {
        heard.push_back("destroyed " + std::to_string(missile->GetKey()));
        missile->RemoveNotify(this);
    }
    void OnMissileImpact(MissileClient::IMissile* missile) override {
        heard.push_back("impact " + std::to_string(missile->GetKey()));
    }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
    const Content::IEffectDef* lastEffect = nullptr;
};

inline float MslTestDistance(const Point3f& a, const Point3f& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace MslTest
