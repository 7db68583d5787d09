#pragma once
// Test pieces for the collision scene: a world that records what the scene
// asks of the kit, an agent world that records every scene and collider
// notification, and a collider over the real collider base.

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideWrite.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace CollideTest {

// A scene of 192 by 192 kit units (6144 game units), 200 deep.
inline constexpr MapCollide::CollideSceneSetup COLLIDE_TEST_SETUP = {
    {0.0f, 0.0f, 6144.0f, 6144.0f}, {0.0f, 0.0f, 6144.0f, 6144.0f}, {0.0f, 0.0f, -100.0f},
    {192.0f, 192.0f, 100.0f}};

// Stands for kit bodies and phantoms by address only.
inline CPhysBody* FakeBody(uintptr_t n) { return reinterpret_cast<CPhysBody*>(n * 16); }
inline CPhysPhantom* FakePhantom(uintptr_t n) {
    return reinterpret_cast<CPhysPhantom*>(n * 16 + 8);
}

class CTestSceneWorld final : public MapCollide::ISceneWorld {
public:
    ~CTestSceneWorld() override {
        if (onDestroy)
            onDestroy();
    }
    void AddBodies(CPhysBody* const* bodies, unsigned count) override {
        calls.push_back("AddBodies " + std::to_string(count));
        bodiesIn.insert(bodies, bodies + count);
    }
    void AddPhantoms(CPhysPhantom* const* phantoms, unsigned count) override {
        calls.push_back("AddPhantoms " + std::to_string(count));
        phantomsIn.insert(phantoms, phantoms + count);
    }
    void RemoveBodies(CPhysBody* const* bodies, unsigned count) override {
        calls.push_back("RemoveBodies " + std::to_string(count));
        for (unsigned i = 0; i < count; ++i)
            bodiesIn.erase(bodies[i]);
    }
    void RemovePhantom(CPhysPhantom* phantom) override {
        calls.push_back("RemovePhantom");
        phantomsIn.erase(phantom);
    }
    bool IsInWorld(const CPhysBody* body) override {
        return bodiesIn.count(const_cast<CPhysBody*>(body)) != 0;
    }
    bool IntegrateAndCollide(float seconds) override {
        ++integrations;
        integratedSeconds += seconds;
        if (insideStep)
            insideStep();
        return true;
    }

    void MoveMarker(float seconds) override { markerSeconds += seconds; }
    void AdvanceTime() override {}
    CPhysWorld* GetKitWorld() override { return nullptr; }

    std::vector<std::string> calls;
    double markerSeconds = 0.0;
    std::set<CPhysBody*> bodiesIn;
    std::set<CPhysPhantom*> phantomsIn;
    unsigned integrations = 0;
    double integratedSeconds = 0.0;
    // What the kit's callbacks do during the next integrations.
    std::function<void()> insideStep;
    // Runs when the scene deletes its world.
    std::function<void()> onDestroy;
};

// Every call the scene and the colliders make, as text, in order.
class CTestAgentWorld final : public ICollideSceneNotify, public IColliderNotify {
public:
    CTestAgentWorld(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void OnSceneAdvanceBegin(uint32_t stepMs, uint32_t step) override {
        Note("AdvanceBegin " + std::to_string(stepMs) + " " + std::to_string(step));
        if (onBegin)
            onBegin(step);
    }
    void OnSceneAdvanceEnd(uint32_t stepMs, uint32_t step) override {
        Note("AdvanceEnd " + std::to_string(stepMs) + " " + std::to_string(step));
    }
    void OnObjectSection(uint32_t section, uint64_t objectId) override {
        Note("ObjectSection " + std::to_string(section) + " " + std::to_string(objectId));
    }
    void OnColliderDestroyed() override { Note("Destroyed"); }
    void OnColliderEnteredScene() override { Note("EnteredScene"); }
    void OnColliderLeftScene() override { Note("LeftScene"); }
    void OnColliderWake() override { Note("Wake"); }
    void OnColliderSleep() override { Note("Sleep"); }
    void OnVisibleEntered(ICollider* other) override { Note("VisibleEntered " + Ptr(other)); }
    void OnVisibleLeft(ICollider* other) override { Note("VisibleLeft " + Ptr(other)); }
    void OnBorderCrossed() override { Note("BorderCrossed"); }
    void OnTargetReached() override { Note("TargetReached"); }
    void OnDynamicContact(const CollideHit& hit) override {
        Note("DynamicContact " + std::to_string(hit.layer) + " " + std::to_string(hit.objectId));
    }
    void OnRailProgress(const CollideRailRecord& rail, uint32_t a, uint32_t b) override {
        Note("RailProgress " + std::to_string(rail.words[0]) + " " + std::to_string(rail.words[6]) +
             " " + std::to_string(a) + " " + std::to_string(b));
    }
    void OnRailEnd() override { Note("RailEnd"); }

    // Runs at the start of each step (the agents' step).
    std::function<void(uint32_t)> onBegin;

private:
    void Note(const std::string& text) { m_log->push_back(m_name + ": " + text); }
    static std::string Ptr(const void* p) {
        char text[32];
        snprintf(text, sizeof(text), "%p", p);
        return text;
    }

    std::vector<std::string>* m_log;
    std::string m_name;
};

// A collider over the real base: a half-unit box body on the layer at the
// kit position, entered into the scene and awake at construction. It logs
// its steps, settles and deletion; a platform collider also rides the
// scene's awake list head and keeps a rider set.
struct CTestColliderSetup {
    uint32_t kind = MapCollide::COLLIDER_KIND_CHARACTER;
    unsigned layer = 1;
    Vec3 position = {0, 0, 0};
    bool platform = false;
};

class CTestCollider final : public MapCollide::CColliderBase, public ICollider, public MapCollide::IMovingPlatform {
public:
    CTestCollider(MapCollide::CCollideScene* scene, IColliderNotify* listener, std::vector<std::string>* log,
                  std::string name, const CTestColliderSetup& setup = {})
        : CColliderBase(setup.kind, scene, listener), m_log(log), m_name(std::move(name)), m_platform(setup.platform) {
        CPhysShape* box = PhysShapeCreateBox({0.5f, 0.5f, 0.5f});
        PhysBodyInfo info;
        info.shape = box;
        info.layer = setup.layer;
        info.position = setup.position;
        info.motionType = PHYS_MOTION_KEYFRAMED;
        info.quality = PHYS_QUALITY_KEYFRAMED;
        CPhysBody* body = CPhysBody::Create(info);
        box->Release();
        SetBody(body, 0xFF00FF00u, MapCollide::CollideEntityUserData(this));
        body->Release();
        scene->LinkAsleep(this);
        EnterScene();
        Wake();
    }
    ~CTestCollider() override { m_log->push_back(m_name + ": deleted"); }

    void Advance(float time, uint32_t step) override {
        char text[64];
        snprintf(text, sizeof(text), "%s: step %u at %.2f", m_name.c_str(), unsigned(step), time);
        m_log->push_back(text);
        if (onAdvance)
            onAdvance(step);
    }
    void Resettle() override { m_log->push_back(m_name + ": settle"); }
    ICollider* AsCollider() override { return this; }
    MapCollide::CColliderBase* GetColliderBase() override { return this; }
    MapCollide::IMovingPlatform* AsMovingPlatform() override { return m_platform ? this : nullptr; }

    void AddRider(MapCollide::CColliderBase* rider) override { riders.insert(rider); }
    void RemoveRider(MapCollide::CColliderBase* rider) override { riders.erase(rider); }
    uint32_t GetPlatformFlags() override { return platformFlags; }
    CPhysSectionFrame GetSectionFrame() override { return {frame, sectionId}; }
    CPhysSectionFrame GetInterpolatedSectionFrame() override { return {interpolatedFrame, sectionId}; }
    uint64_t GetPlatformPropId() override { return propId; }
    int32_t GetPlatformSectionId() override { return int32_t(sectionId); }
    void SetPlatformSectionId(int32_t section) override { sectionId = uint32_t(section); }

    // Runs after each logged step.
    std::function<void(uint32_t)> onAdvance;
    std::set<MapCollide::CColliderBase*> riders;
    uint32_t platformFlags = 0;
    uint32_t sectionId = 0;
    PhysTransform frame = PHYS_TRANSFORM_IDENTITY;
    PhysTransform interpolatedFrame = PHYS_TRANSFORM_IDENTITY;
    uint64_t propId = 0;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_platform;
};

// A moving platform of a section with fixed frames, for conversions.
class CTestSectionPlatform final : public MapCollide::IMovingPlatform {
public:
    CTestSectionPlatform(uint32_t sectionId, const PhysTransform& frame, const PhysTransform& interpolated,
                         uint64_t propId = 0)
        : m_sectionId(sectionId), m_frame(frame), m_interpolated(interpolated), m_propId(propId) {}
    void AddRider(MapCollide::CColliderBase*) override {}
    void RemoveRider(MapCollide::CColliderBase*) override {}
    uint32_t GetPlatformFlags() override { return 0; }
    CPhysSectionFrame GetSectionFrame() override { return {m_frame, m_sectionId}; }
    CPhysSectionFrame GetInterpolatedSectionFrame() override { return {m_interpolated, m_sectionId}; }
    uint64_t GetPlatformPropId() override { return m_propId; }
    int32_t GetPlatformSectionId() override { return int32_t(m_sectionId); }
    void SetPlatformSectionId(int32_t section) override { m_sectionId = uint32_t(section); }

private:
    uint32_t m_sectionId;
    PhysTransform m_frame;
    PhysTransform m_interpolated;
    uint64_t m_propId;
};

// Two meshes for test geometries: a 2 by 2 by 2 box of surface 3 on the
// origin and an 8 by 8 slab half a unit high of surface 1.
inline void CollideTestBoxAndSlab(CollideChunkDesc* desc) {
    CollideMeshDesc box;
    const float lo[3] = {-1, -1, 0};
    const float hi[3] = {1, 1, 2};
    CollideMeshAddBox(&box, lo, hi);
    box.surfaces = {3};
    CollideMeshDesc slab;
    const float slabLo[3] = {-4, -4, 0};
    const float slabHi[3] = {4, 4, 0.5f};
    CollideMeshAddBox(&slab, slabLo, slabHi);
    slab.surfaces = {1};
    desc->meshes = {box, slab};
}

}  // namespace CollideTest
