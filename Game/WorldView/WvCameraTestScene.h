#pragma once
// For the camera's tests and benchmark: a collision scene made of kit-unit
// meshes as the map makes one (entities in the bodies' user data), and a
// visual agent that is no character, standing where the caller puts it.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvVisual.h"
#include "Tests/TestCollideWorlds.h"

#include <memory>
#include <vector>

namespace WvCameraTest {

class CWvTestScene {
public:
    // The scene covers side x side game units from the origin; the world
    // box spans kit z from zMin to zMax.
    CWvTestScene(const std::vector<CoShapeTest::CTestMesh>& meshes, float side, float zMin, float zMax)
        : m_meshes(meshes) {
        PhysMemoryStart();
        const float kitSide = side / 32.0f;
        const MapCollide::CollideSceneSetup setup = {
            {0.0f, 0.0f, side, side}, {0.0f, 0.0f, side, side}, {0.0f, 0.0f, zMin}, {kitSide, kitSide, zMax}};
        m_scene.reset(MapCollide::CollideSceneNew(nullptr, setup));
        for (const CoShapeTest::CTestMesh& mesh : m_meshes) {
            m_entities.push_back(std::make_unique<CoShapeTest::CTestEntity>(mesh.layer));
            m_bodies.push_back(CoShapeTest::TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
    }
    ~CWvTestScene() {
        for (CPhysBody* body : m_bodies) {
            m_scene->RemoveEntityUnbatched(body);
            body->Release();
        }
    }
    CWvTestScene(const CWvTestScene&) = delete;
    CWvTestScene& operator=(const CWvTestScene&) = delete;

    MapCollide::CCollideScene* Get() const { return m_scene.get(); }

private:
    std::vector<CoShapeTest::CTestMesh> m_meshes;
    std::vector<std::unique_ptr<CoShapeTest::CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<MapCollide::CCollideScene> m_scene;
};

class CWvTestAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return 3; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 7; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return 3; }
    float GetHeight() const override { return m_height; }
    float GetRadius() const override { return m_radius; }
    Point3f GetRenderCenterPosition4() override { return {m_center.x, m_center.y, m_center.z, 0}; }

    float m_height = 100.0f;
    float m_radius = 30.0f;
    Vec3 m_center = {0, 0, 0};
};

class CWvTestVisual final : public IAvAgent {
public:
    IAgent* GetAgent() override { return &m_agent; }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return m_agent.m_center; }
    Vec3 GetTargetPoint() override { return m_position; }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0.0f; }
    Vec3 GetVelocity() override { return {0, 0, 0}; }
    Vec3 GetPosition() override { return m_position; }

    CWvTestAgent m_agent;
    Vec3 m_position = {0, 0, 0};
};

}  // namespace WvCameraTest
