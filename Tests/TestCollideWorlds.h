#pragma once
// A small collision world built twice from the same triangles in kit units:
// once through the physics kit with entities in the bodies' user data, once
// as a plain Bullet world, so that the scene's casts can be checked against
// Bullet's rayTest, convexSweepTest and contactTest. Ground on layer 12 in
// two tiles, a prop block on layer 11, an obstacle wall on layer 14 and a
// layer-3 block that no default cast sees.

#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Kits/Physics/Physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace CoShapeTest {

class CTestEntity final : public MapCollide::IEntity {
public:
    explicit CTestEntity(uint32_t layer) : m_layer(layer) {}
    uint32_t GetLayer() override { return m_layer; }
    void OnBroadphaseBorder() override {}
    ICollider* AsCollider() override { return nullptr; }
    MapCollide::CModelObstacle* AsObstacle() override { return nullptr; }
    MapCollide::CModelProp* AsProp() override { return nullptr; }
    MapCollide::CModelTerrain* AsTerrain() override { return nullptr; }
    MapCollide::CModelZone* AsZone() override { return nullptr; }

private:
    uint32_t m_layer;
};

struct CTestMesh {
    uint32_t layer;
    std::vector<float> vertices;  // x, y, z
    std::vector<uint16_t> indices;
};

// A height grid of cells x cells squares of `spacing` from (x0, y0).
inline CTestMesh TestGroundTile(float x0, float y0, uint32_t cells, float spacing) {
    CTestMesh mesh{12, {}, {}};
    for (uint32_t j = 0; j <= cells; ++j) {
        for (uint32_t i = 0; i <= cells; ++i) {
            const float x = x0 + float(i) * spacing, y = y0 + float(j) * spacing;
            mesh.vertices.insert(mesh.vertices.end(),
                                 {x, y, 0.6f * std::sin(x * 0.35f) * std::cos(y * 0.27f) + 0.05f * x});
        }
    }
    for (uint32_t j = 0; j < cells; ++j) {
        for (uint32_t i = 0; i < cells; ++i) {
            const uint16_t a = uint16_t(j * (cells + 1) + i), b = uint16_t(a + 1),
                           c = uint16_t(a + cells + 1), d = uint16_t(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

// A closed box of triangles.
inline CTestMesh TestBlock(uint32_t layer, const Vec3& min, const Vec3& max) {
    CTestMesh mesh{layer, {}, {}};
    for (int k = 0; k < 8; ++k) {
        mesh.vertices.insert(mesh.vertices.end(),
                             {(k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z});
    }
    mesh.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

// Bullet's callbacks accept a body when its layer (the user index) is in
// the mask; 0 accepts every layer.
inline bool TestLayerInMask(const btCollisionObject* object, uint32_t mask) {
    return !mask || ((mask >> uint32_t(object->getUserIndex())) & 1u);
}

struct CTestBulletRay : btCollisionWorld::ClosestRayResultCallback {
    CTestBulletRay(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), m_mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return TestLayerInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), m_mask);
    }
    uint32_t m_mask;
};

struct CTestBulletSweep : btCollisionWorld::ClosestConvexResultCallback {
    CTestBulletSweep(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestConvexResultCallback(from, to), m_mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return TestLayerInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), m_mask);
    }
    uint32_t m_mask;
};

// The layers of the bodies Bullet finds touching, each body once.
struct CTestBulletContacts : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        for (const btCollisionObjectWrapper* wrap : {a, b}) {
            const btCollisionObject* object = wrap->getCollisionObject();
            if (object->getUserIndex() >= 0 &&
                std::find(bodies.begin(), bodies.end(), object) == bodies.end())
                bodies.push_back(object);
        }
        return 0;
    }
    std::vector<const btCollisionObject*> bodies;
};

// A fixed kit body of the mesh's triangles naming the entity (one
// reference, for the caller); the mesh must outlive it.
inline CPhysBody* TestKitBody(const CTestMesh& mesh, MapCollide::IEntity* entity) {
    CPhysShape* shape = PhysShapeCreateMesh(mesh.indices.data(), unsigned(mesh.indices.size()),
                                            mesh.vertices.data(), unsigned(mesh.vertices.size() / 3));
    PhysBodyInfo body;
    body.layer = mesh.layer;
    body.shape = shape;
    CPhysBody* kitBody = CPhysBody::Create(body);
    shape->Release();
    kitBody->SetUserData(MapCollide::CollideEntityUserData(entity));
    return kitBody;
}

class CTestWorlds {
public:
    explicit CTestWorlds(const std::vector<CTestMesh>& meshes) : m_meshes(meshes) {
        PhysWorldInfo info;
        info.broadphase = {{-100, -100, -100}, {100, 100, 100}};
        m_kit = CPhysWorld::Create(info);
        m_bullet = std::make_unique<btCollisionWorld>(&m_dispatcher, &m_broadphase, &m_configuration);
        for (CTestMesh& mesh : m_meshes)
            Add(mesh);
    }
    ~CTestWorlds() {
        m_bullet.reset();
        m_kit->Release();
    }
    CTestWorlds(const CTestWorlds&) = delete;
    CTestWorlds& operator=(const CTestWorlds&) = delete;

    MapCollide::CollideQuerySpace Space(const Vec3& min, const Vec3& max) const {
        return {m_kit, min, max};
    }
    CPhysWorld* Kit() const { return m_kit; }
    btCollisionWorld* Bullet() const { return m_bullet.get(); }

private:
    void Add(CTestMesh& mesh) {
        m_entities.push_back(std::make_unique<CTestEntity>(mesh.layer));
        CPhysBody* kitBody = TestKitBody(mesh, m_entities.back().get());
        m_kit->AddBody(kitBody);
        kitBody->Release();

        auto array = std::make_unique<btTriangleIndexVertexArray>();
        btIndexedMesh indexed;
        indexed.m_numTriangles = int(mesh.indices.size() / 3);
        indexed.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
        indexed.m_triangleIndexStride = 3 * sizeof(uint16_t);
        indexed.m_numVertices = int(mesh.vertices.size() / 3);
        indexed.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices.data());
        indexed.m_vertexStride = 3 * sizeof(float);
        array->addIndexedMesh(indexed, PHY_SHORT);
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(bvh.get());
        object->setUserIndex(int(mesh.layer));
        m_bullet->addCollisionObject(object.get());
        m_arrays.push_back(std::move(array));
        m_shapes.push_back(std::move(bvh));
        m_objects.push_back(std::move(object));
    }

    std::vector<CTestMesh> m_meshes;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    CPhysWorld* m_kit = nullptr;
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> m_arrays;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::unique_ptr<btCollisionWorld> m_bullet;
};

// The standard scene: two ground tiles, a prop, an obstacle and a layer-3 block.
inline std::vector<CTestMesh> TestSceneMeshes() {
    return {TestGroundTile(-8, -4, 8, 1.0f), TestGroundTile(0, -4, 8, 1.0f),
            TestBlock(11, {-3, -2, 1}, {-1, 0, 3}), TestBlock(14, {2, -4, -1}, {2.5f, 4, 4}),
            TestBlock(3, {4, 2, 0}, {6, 4, 2})};
}

} // namespace CoShapeTest
