#pragma once
// For the character tests: a collision scene over the real kit holding
// static blocks, each its own body on its layer.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <memory>
#include <string>
#include <vector>

namespace CollideTest {

class CCoCharTestScene {
public:
    CCoCharTestScene(std::vector<CoShapeTest::CTestMesh> meshes, const MapCollide::CollideSceneSetup& setup)
        : m_meshes(std::move(meshes)) {
        PhysMemoryStart();
        m_scene.reset(MapCollide::CollideSceneNew(nullptr, setup));
        for (const CoShapeTest::CTestMesh& mesh : m_meshes) {
            m_entities.push_back(std::make_unique<CoShapeTest::CTestEntity>(mesh.layer));
            m_bodies.push_back(CoShapeTest::TestKitBody(mesh, m_entities.back().get()));
            m_scene->AddEntity(m_bodies.back());
        }
    }
    ~CCoCharTestScene() {
        m_scene.reset();
        for (CPhysBody* body : m_bodies)
            body->Release();
    }
    CCoCharTestScene(const CCoCharTestScene&) = delete;
    CCoCharTestScene& operator=(const CCoCharTestScene&) = delete;

    MapCollide::CCollideScene* Scene() const { return m_scene.get(); }

    // A keyframed platform of the section on layer 4, registered with the
    // scene; the caller unregisters and destroys it.
    CTestCollider* Platform(std::vector<std::string>* log, uint32_t sectionId) const {
        CTestColliderSetup setup;
        setup.kind = MapCollide::COLLIDER_KIND_KEYFRAMED;
        setup.layer = 4;
        setup.position = {60, 60, 10};
        setup.platform = true;
        auto* platform = new CTestCollider(m_scene.get(), nullptr, log, "platform", setup);
        platform->sectionId = sectionId;
        m_scene->Platforms().Register(platform);
        return platform;
    }
    const std::vector<CoShapeTest::CTestMesh>& Meshes() const { return m_meshes; }

private:
    std::vector<CoShapeTest::CTestMesh> m_meshes;
    std::vector<std::unique_ptr<CoShapeTest::CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
    std::unique_ptr<MapCollide::CCollideScene> m_scene;
};

}  // namespace CollideTest
