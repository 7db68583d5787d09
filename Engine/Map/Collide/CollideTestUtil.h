#pragma once
// Test pieces for the collision scene: a world that records what the scene
// asks of the kit, an agent world that records every scene and collider
// notification, and a collider whose work inside and outside a kit step the
// test decides.

#include "Engine/Map/Collide/CollideSceneInt.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace CollideTest {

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

// A collider that destroys itself or leaves the scene at once outside a
// kit step and through the cleanup list inside one.
class CTestCollider final : public MapCollide::ISceneCollider {
public:
    CTestCollider(MapCollide::CCollideScene* scene, IColliderNotify* listener,
                  std::vector<std::string>* log, std::string name, CPhysBody* body)
        : m_scene(scene), m_listener(listener), m_log(log), m_name(std::move(name)), m_body(body) {
        m_scene->LinkAwake(this);
        m_scene->AddEntity(m_body);
    }
    ~CTestCollider() override { m_log->push_back(m_name + ": deleted"); }

    void Advance(float time, uint32_t step) override {
        char text[64];
        snprintf(text, sizeof(text), "%s: step %u at %.2f", m_name.c_str(), unsigned(step), time);
        m_log->push_back(text);
    }
    void Resettle() override { m_log->push_back(m_name + ": settle"); }
    void RunDeferred() override {
        m_log->push_back(m_name + ": deferred work");
        if (m_leaveWanted)
            LeaveNow();
        if (m_destroyWanted)
            DestroyNow();
    }
    void RefreshVisibility() override { m_log->push_back(m_name + ": refresh"); }
    CPhysBody* GetSceneBody() override { return m_body; }

    void Post(uint32_t kind, const MapCollide::ColliderNotifyPayload& payload = {}) {
        m_scene->Notifications().Post(kind, m_listener, payload);
    }
    void Destroy() {
        if (!m_scene->IsAdvancing())
            return DestroyNow();
        m_destroyWanted = true;
        m_scene->AddCleanup(this);
    }
    void Leave() {
        if (!m_scene->IsAdvancing())
            return LeaveNow();
        m_leaveWanted = true;
        m_scene->AddCleanup(this);
    }

private:
    void LeaveNow() {
        m_leaveWanted = false;
        m_scene->RemoveEntityUnbatched(m_body);
        Post(MapCollide::COLLIDER_NOTIFY_LEFT_SCENE);
    }
    void DestroyNow() {
        m_scene->RemoveEntityUnbatched(m_body);
        Post(MapCollide::COLLIDER_NOTIFY_DESTROYED);
        m_scene->Notifications().DeliverFor(m_listener);
        delete this;
    }

    MapCollide::CCollideScene* m_scene;
    IColliderNotify* m_listener;
    std::vector<std::string>* m_log;
    std::string m_name;
    CPhysBody* m_body;
    bool m_destroyWanted = false;
    bool m_leaveWanted = false;
};

}  // namespace CollideTest
