/*
 * Stands in for the game around a movement context: the context asks the fake world for its
 * character, clock, camera and held controls, and the fake character logs the commands it receives
 * instead of moving. A test sets the public fields, drives the context through the fixture's Down,
 * Up and Frame, then compares the log. Commands change neither position, facing nor mode, so a
 * test that needs their effect writes those fields itself.
 */
#pragma once
// A scripted world for the movement context's tests: a controlled character
// that records what it is handed, a camera, a selection, preferences, held
// controls and a clock the test moves.

#include "Game/Agent/AgAgent.h"
#include "Game/Movement/MvMovementContext.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class CMvFakeAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetFacing() override { return facing; }
    Vec3 GetVelocity() override { return velocity; }
    float GetRadius() const override { return radius; }

    Vec3 position{};
    Vec3 facing{1.0f, 0.0f, 0.0f};
    Vec3 velocity{};
    float radius = 10.0f;
};

// What the character was handed, in order.
struct MvFakeCall {
    // The command's name, matched exactly by Named: "move", "face", "turn", "stop", "walk on",
    // "walk off", "jump", "evade", "cancel" or "go". Fields a command does not use stay zero.
    std::string what;
    Vec3 move;
    Vec3 facing;
    uint32_t value;
};

class CMvFakeCharacter final : public Movement::IMvCharacter {
public:
    // The character notifications of these tests carry no character.
    CharClient::CCharacter* GetCharacter() override { return nullptr; }
    // Additions and removals only balance a counter, so notifyCount is back at 0 once each
    // registration has been undone; the pointer itself is dropped and no notification is ever
    // raised.
    void AddNotify(CharClient::ICharacterNotify* notify) override { ++notifyCount; }
    void RemoveNotify(CharClient::ICharacterNotify* notify) override { --notifyCount; }
    bool IsAlive() override { return alive; }
    bool IsDowned() override { return false; }
    // Derived from mode, so a test that sets mode to one of the two water modes changes this
    // answer with it.
    bool IsInWater() override { return mode == Movement::MV_MODE_UNDER_WATER || mode == Movement::MV_MODE_WATER_SURFACE; }
    bool IsBusy() override { return false; }
    uint32_t GetMovementMode() override { return mode; }
    bool IsVisualReady() override { return true; }
    IAgent* GetAgent() override { return &agent; }
    bool AgentCanMove() override { return true; }
    float AgentGetSpeed() override { return speed; }
    bool AgentCanTurnInPlace() override { return true; }
    bool AgentIsScriptedMove() override { return false; }
    bool AgentIsPlayerControlled() override { return true; }
    uint32_t AgentGetMode() override { return mode; }
    void SetMoveAndFacing(const Vec3& move, const Vec3& facing) override { calls.push_back({"move", move, facing, 0}); }
    void Face(const Vec3& facing) override { calls.push_back({"face", {}, facing, 0}); }
    // The turn rate travels in move.x: SetTurnRate(1.0f) is logged as move {1, 0, 0}.
    void SetTurnRate(float turn) override { calls.push_back({"turn", {turn, 0.0f, 0.0f}, {}, 0}); }
    void Stop() override { calls.push_back({"stop", {}, {}, 0}); }
    void WalkOn() override { calls.push_back({"walk on", {}, {}, 0}); }
    void WalkOff() override { calls.push_back({"walk off", {}, {}, 0}); }
    void Jump() override { calls.push_back({"jump", {}, {}, 0}); }
    void Evade(uint32_t direction) override { calls.push_back({"evade", {}, {}, direction}); }
    bool IsActionInProgress() override { return false; }
    void CancelAction() override { calls.push_back({"cancel", {}, {}, 0}); }
    // Logs x, y and z as the move vector and drops the fourth component of the point. The result
    // is 1 for any point.
    uint32_t GoToPoint(const Vec4& point) override {
        calls.push_back({"go", {point.x, point.y, point.z}, {}, 0});
        return 1;
    }

    std::vector<MvFakeCall> Named(const std::string& what) const {
        std::vector<MvFakeCall> out;
        for (const MvFakeCall& call : calls)
            if (call.what == what)
                out.push_back(call);
        return out;
    }

    CMvFakeAgent agent;
    uint32_t mode = 0;
    bool alive = true;
    float speed = 288.0f;
    int notifyCount = 0;
    std::vector<MvFakeCall> calls;
};

class CMvFakeWorld final : public Movement::IMvWorld {
public:
    // hasCharacter wins over controlled: when it is false the context gets null even if a test has
    // set another character.
    Movement::IMvCharacter* GetControlledCharacter() override {
        if (!hasCharacter)
            return nullptr;
        return controlled ? controlled : &character;
    }
    uint32_t GetTimeMs() override { return now; }
    bool GetPrefFlag(uint32_t pref) override { return prefs.count(pref) != 0; }
    void AddPrefNotify(IPrefNotify* notify) override {}
    void RemovePrefNotify(IPrefNotify* notify) override {}
    IAgent* GetActionChaseTarget() override { return chase; }
    IAgent* GetAttackTarget() override { return target; }
    void AddSelectionNotify(IAgentSelectionNotify* notify) override {}
    void RemoveSelectionNotify(IAgentSelectionNotify* notify) override {}
    bool IsInMinipetBattle() override { return false; }
    bool HasCamera() override { return true; }
    // The camera sits at the origin and looks along cameraForward: {0, 1, 0} gives the target {0,
    // 100, 0}.
    void GetCameraPositionAndTarget(Vec3* position, Vec3* target) override {
        *position = {};
        *target = cameraForward * 100.0f;
    }
    bool IsCameraInputActive() override { return false; }
    // Turns add up, so 0.5 followed by -0.5 leaves yawTurned at 0.
    void RotateCameraYaw(float radians) override { yawTurned += radians; }
    // Keeps the last state per mode; a mode that was never set has no entry in the map.
    void SetSteeringMode(uint32_t mode, bool on) override { steering[mode] = on; }
    void SetCameraTarget(IAgent* agent) override {}
    void SetCameraAngles(float yaw, float pitch) override {}
    void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) override {
        *origin = {};
        *direction = {0.0f, 0.0f, 1.0f};
    }
    // The hit point is fixed and is written even when rayHits is false; rayHits decides the result
    // alone.
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) override {
        *hit = Vec3{0.0f, 0.0f, 50.0f};
        return rayHits;
    }
    bool GetMapPoint(uint32_t pointId, Vec3* position, Vec3* direction) override { return false; }
    bool IsControlHeld(uint32_t control) override { return held.count(control) != 0; }
    Vec2 GetStick(uint32_t stick) override { return {}; }

    CMvFakeCharacter character;
    // Another controlled character instead of the scripted one.
    Movement::IMvCharacter* controlled = nullptr;
    bool hasCharacter = true;
    bool rayHits = true;
    // Moves only when a test or Frame adds to it, which keeps timing repeatable.
    uint32_t now = 1000;
    Vec3 cameraForward{1.0f, 0.0f, 0.0f};
    std::set<uint32_t> prefs;
    std::set<uint32_t> held;
    std::map<uint32_t, bool> steering;
    IAgent* chase = nullptr;
    IAgent* target = nullptr;
    float yawTurned = 0.0f;
};

inline void MvExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// An active context over the scripted world; controls go down and up as
// the input layer would see them held.
class CMvContextFixture : public testing::Test {
protected:
    void SetUp() override { m_context.Activate(); }

    // The key event comes before the control enters the held set, so a query made from inside
    // OnKeyDown still sees it as not held.
    void Down(uint32_t control) {
        uint32_t consumed = 0;
        m_context.OnKeyDown(control, &consumed);
        m_world.held.insert(control);
    }
    // Here the control leaves the held set first, so OnKeyUp already finds it released.
    void Up(uint32_t control) {
        m_world.held.erase(control);
        m_context.OnKeyUp(control);
    }
    // One frame of ms milliseconds.
    void Frame(uint32_t ms = 16) {
        // The clock moves before the context advances, so both agree on the frame: from 1000,
        // Frame(16) sets now to 1016 and passes 0.016 seconds.
        m_world.now += ms;
        m_context.Advance(static_cast<float>(ms) / 1000.0f);
    }
    // A fresh activation for the next case of a table: nothing held,
    // nothing handed over yet.
    void Restart() {
        // Deactivating comes before the log is cleared, so commands it causes do not leak into the
        // next case, while those caused by Activate are kept. The clock, preferences, steering,
        // yaw and the character's other fields carry over.
        m_context.Deactivate();
        m_world.held.clear();
        m_world.character.calls.clear();
        m_context.Activate();
    }
    std::vector<MvFakeCall> Calls(const char* what) const { return m_world.character.Named(what); }

    // Declared before m_context, which is built with its address: the world is constructed first
    // and destroyed last.
    CMvFakeWorld m_world;
    Movement::CContext m_context{&m_world};
};
