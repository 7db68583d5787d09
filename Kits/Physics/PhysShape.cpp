// The kit's shapes over Bullet's: primitives, meshes with their tree built
// once, scaled meshes sharing that tree, lists and height fields (callback
// shapes and bounding volumes are in PhysCallbackShape.cpp).

#include "Kits/Physics/PhysInternal.h"

#include "Core/Platform/Common/Log.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

// The compound shapes made in this file do not own their child shapes, so an inner query shape
// that differs from m_shape is deleted here on its own. Where both pointers name one object, the
// test stops it from being deleted twice. The mesh array and the base mesh go after m_shape,
// because a mesh shape points into the array and a scaled mesh points into the base's tree.
CPhysShapeImpl::~CPhysShapeImpl() {
    for (CPhysShape* child : m_children)
        child->Release();
    if (m_queryShape != m_shape)
        delete m_queryShape;
    delete m_shape;
    delete m_region;
    delete m_meshArray;
    PhysRelease(m_base);
}

CPhysShape::~CPhysShape() {
    delete m_impl;
}

EPhysShapeType CPhysShape::GetType() const {
    return m_impl->m_type;
}

// Asks the outer shape, not m_queryShape, so for a capsule or height field the placement inside
// the compound is already part of the box.
Aabb CPhysShape::GetAabb(const PhysTransform& transform) const {
    btVector3 min, max;
    m_impl->m_shape->getAabb(PhysToBt(transform), min, max);
    return {PhysFromBt(min), PhysFromBt(max)};
}

unsigned CPhysShape::GetChildCount() const {
    return static_cast<unsigned>(m_impl->m_children.size());
}

// An index past the end answers null, and so does any index on a shape without children.
CPhysShape* CPhysShape::GetChild(unsigned index) const {
    return index < m_impl->m_children.size() ? m_impl->m_children[index] : nullptr;
}

namespace {

// For shapes that need no inner placement: m_shape and m_queryShape are the same object, which the
// destructor relies on to delete it once.
CPhysShape* PhysShapeWrap(EPhysShapeType type, btCollisionShape* shape) {
    auto* impl = new CPhysShapeImpl;
    impl->m_type = type;
    impl->m_shape = shape;
    impl->m_queryShape = shape;
    return new CPhysShape(impl);
}

}  // namespace

CPhysShape* PhysShapeCreateBox(const Vec3& halfExtents) {
    // The allocator hook has to be in place before Bullet allocates anything, so this comes ahead
    // of the first new.
    PhysMemoryStart();
    return PhysShapeWrap(PHYS_SHAPE_BOX, new btBoxShape(PhysToBt(halfExtents)));
}

CPhysShape* PhysShapeCreateSphere(float radius) {
    PhysMemoryStart();
    return PhysShapeWrap(PHYS_SHAPE_SPHERE, new btSphereShape(radius));
}

// The two points are the centres of the end caps, so the whole capsule is longer than their
// distance by twice the radius. From (0, 0, 0) to (4, 0, 0) the length is 4, the centre (2, 0, 0),
// and the rotation a quarter turn about -z that carries +y onto +x.
CPhysShape* PhysShapeCreateCapsule(const Vec3& a, const Vec3& b, float radius) {
    PhysMemoryStart();
    // Bullet's capsule lies along its y axis about its centre: place it
    // between the two points inside a one-child compound.
    const btVector3 pa = PhysToBt(a), pb = PhysToBt(b);
    const btVector3 axis = pb - pa;
    const btScalar length = axis.length();
    auto* capsule = new btCapsuleShape(radius, length);
    btQuaternion rotation = btQuaternion::getIdentity();
    // Coincident points have no direction to divide out; the identity rotation stays and the
    // capsule is in effect a sphere.
    if (length > SIMD_EPSILON) {
        const btVector3 up(0, 1, 0);
        const btVector3 dir = axis / length;
        const btVector3 cross = up.cross(dir);
        const btScalar dot = up.dot(dir);
        // The cross product vanishes when the direction is parallel to y and then gives no axis.
        // Pointing up needs no turn; pointing down takes a half turn about x. The clamp keeps a
        // dot product rounded just past 1 from making acos return not a number.
        if (cross.length2() > SIMD_EPSILON)
            rotation = btQuaternion(cross.normalized(), std::acos(btClamped(dot, btScalar(-1), btScalar(1))));
        else if (dot < 0)
            rotation = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    }
    auto* compound = new btCompoundShape(false, 1);
    const btTransform placement(rotation, (pa + pb) * 0.5f);
    compound->addChildShape(placement, capsule);
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_CAPSULE;
    impl->m_shape = compound;
    // Queries get the bare capsule with its placement beside it in m_queryOffset, while bodies use
    // the compound that holds both.
    impl->m_queryShape = capsule;
    impl->m_queryOffset = placement;
    return new CPhysShape(impl);
}

CPhysShape* PhysShapeCreateMesh(const uint16_t* indices, unsigned indexCount,
                                const float* vertices, unsigned vertexCount) {
    if (indexCount == 0 || indexCount % 3 != 0 || vertexCount == 0) {
        LogMsg(LOG_SEVERITY_ERROR, "Collision mesh: %u indices over %u vertices", indexCount,
               vertexCount);
        return nullptr;
    }
    // Bullet does not check indices itself, so one out of range would make the tree build read
    // past the vertices.
    for (unsigned i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            LogMsg(LOG_SEVERITY_ERROR, "Collision mesh: index %u is %u of %u vertices", i,
                   indices[i], vertexCount);
            return nullptr;
        }
    }
    PhysMemoryStart();
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_MESH;
    // The mesh keeps its own copies, so the caller may free its arrays after the call. Bullet
    // stores only the pointers taken below: these two vectors must not be resized or reassigned
    // while the shape lives.
    impl->m_indices.assign(indices, indices + indexCount);
    impl->m_vertices.assign(vertices, vertices + 3 * static_cast<size_t>(vertexCount));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indexCount / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(impl->m_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_numVertices = static_cast<int>(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(impl->m_vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    impl->m_meshArray = new btTriangleIndexVertexArray;
    // The index type is passed again because addIndexedMesh writes its argument over the part's
    // own field, and its default is 32-bit indices.
    impl->m_meshArray->addIndexedMesh(part, PHY_SHORT);
    impl->m_shape = new btBvhTriangleMeshShape(impl->m_meshArray, true, true);
    impl->m_queryShape = impl->m_shape;
    return new CPhysShape(impl);
}

CPhysShape* PhysShapeCreateScaledMesh(CPhysShape* mesh, float scale) {
    if (!mesh || mesh->GetType() != PHYS_SHAPE_MESH)
        return nullptr;
    // This reference keeps the base mesh, and with it the shared tree and vertices, alive until
    // the scaled shape's destructor releases it. The static cast below relies on the type check
    // above.
    mesh->AddRef();
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_SCALED_MESH;
    impl->m_base = mesh;
    impl->m_shape = new btScaledBvhTriangleMeshShape(
        static_cast<btBvhTriangleMeshShape*>(mesh->GetImpl()->m_shape), btVector3(scale, scale, scale));
    impl->m_queryShape = impl->m_shape;
    return new CPhysShape(impl);
}

CPhysShape* PhysShapeCreateMeshScaled(const uint16_t* indices, unsigned indexCount,
                                      const float* vertices, unsigned vertexCount, float scale) {
    CPhysShape* mesh = PhysShapeCreateMesh(indices, indexCount, vertices, vertexCount);
    if (!mesh || scale == 1.0f)
        return mesh;
    CPhysShape* scaled = PhysShapeCreateScaledMesh(mesh, scale);
    // The scaled mesh took its own reference, so the count goes from 1 to 2 and back to 1, leaving
    // the scaled shape as the only holder of the base.
    mesh->Release();
    return scaled;
}

CPhysShape* PhysShapeCreateList(CPhysShape* const* children, unsigned count) {
    PhysMemoryStart();
    auto* compound = new btCompoundShape(true, static_cast<int>(count));
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_LIST;
    // Children enter m_children and the compound in the same order, so Bullet's child index is
    // also the index for GetChild. A child given twice gets two indices and two references.
    // Entries must not be null.
    for (unsigned i = 0; i < count; ++i) {
        CPhysShapeImpl* child = children[i]->GetImpl();
        children[i]->AddRef();
        impl->m_children.push_back(children[i]);
        // The child's outer shape is added, so a capsule or height field brings its own placement
        // along.
        compound->addChildShape(btTransform::getIdentity(), child->m_shape);
    }
    impl->m_shape = compound;
    impl->m_queryShape = compound;
    return new CPhysShape(impl);
}

CPhysShape* PhysShapeCreateHeightField(const PhysHeightFieldInfo& info) {
    // A cell needs two samples each way; with fewer, the xRes - 2 and zRes - 2 used by the queries
    // would wrap around.
    if (info.xRes < 2 || info.zRes < 2 || !info.source) {
        LogMsg(LOG_SEVERITY_ERROR, "Collision height field: %u by %u samples", info.xRes, info.zRes);
        return nullptr;
    }
    PhysMemoryStart();
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_HEIGHT_FIELD;
    impl->m_field = info;
    impl->m_heights.resize(static_cast<size_t>(info.xRes) * info.zRes);
    float low = 0.0f, high = 0.0f;
    for (unsigned j = 0; j < info.zRes; ++j) {
        for (unsigned i = 0; i < info.xRes; ++i) {
            const float h = info.source->GetHeight(i, j);
            impl->m_heights[i + static_cast<size_t>(j) * info.xRes] = h;
            // The first sample seeds both bounds. Starting from 0 instead would stretch the range
            // of a field with heights 5 to 8 down to 0 and shift its centre.
            low = (i | j) ? std::fmin(low, h) : h;
            high = (i | j) ? std::fmax(high, h) : h;
        }
    }
    // Bullet's field is centred on its box; its default split is the
    // diagonal from (i + 1, j) to (i, j + 1).
    auto* field = new btHeightfieldTerrainShape(static_cast<int>(info.xRes), static_cast<int>(info.zRes),
                                                impl->m_heights.data(), low, high, 1, false);
    field->setLocalScaling(PhysToBt(info.scale));
    // Moves the field so that sample (0, j) lies at x = 0 and height 0 at y = 0. With xRes 5,
    // scale.x 2, heights from -1 to 3 and scale.y 1, the centre has x = 0.5 * 2 * 4 = 4 and y =
    // 0.5 * 2 = 1.
    const btVector3 centre(0.5f * info.scale.x * static_cast<float>(info.xRes - 1),
                           0.5f * info.scale.y * (low + high),
                           0.5f * info.scale.z * static_cast<float>(info.zRes - 1));
    auto* compound = new btCompoundShape(false, 1);
    impl->m_queryOffset = btTransform(btQuaternion::getIdentity(), centre);
    compound->addChildShape(impl->m_queryOffset, field);
    impl->m_shape = compound;
    impl->m_queryShape = field;
    return new CPhysShape(impl);
}

// A mesh is built with a single part, so its triangle index alone is enough.
int32_t PhysShapeTriangleIndex(const CPhysShapeImpl* shape, int part, int index) {
    switch (shape->m_type) {
    case PHYS_SHAPE_MESH:
    case PHYS_SHAPE_SCALED_MESH:
        return index;
    case PHYS_SHAPE_HEIGHT_FIELD:
        // Bullet names a field triangle by (2 i + k, j).
        if (part < 0 || index < 0)
            return -1;
        // With xRes 5, the second triangle of cell (3, 2) arrives as part 7, index 2, and becomes
        // 7 + 2 * 2 * 4 = 23, the number PhysShapeTriangleAt computes for the same cell.
        return part + index * 2 * static_cast<int32_t>(shape->m_field.xRes - 1);
    default:
        return -1;
    }
}

// Finds the field triangle from the hit position instead of Bullet's indices; other shapes use the
// indices, or answer -1 when there are none.
int32_t PhysShapeTriangleAt(const CPhysShapeImpl* shape, const btTransform& placement,
                            const btVector3& point, const btCollisionWorld::LocalShapeInfo* info) {
    if (shape->m_type != PHYS_SHAPE_HEIGHT_FIELD)
        return info ? PhysShapeTriangleIndex(shape, info->m_shapePart, info->m_triangleIndex) : -1;
    // The placement is the field's centre; samples count from its corner.
    const PhysHeightFieldInfo& field = shape->m_field;
    const btVector3 local = placement.invXform(point) + shape->m_queryOffset.getOrigin();
    // Clamped before the cast, since converting a negative float to unsigned is undefined. A point
    // on the far edge, sx = 4 with xRes 5, falls in the last cell: i = 3 and fx = 1.
    const float sx = btClamped(local.x() / field.scale.x, 0.0f, static_cast<float>(field.xRes - 1));
    const float sz = btClamped(local.z() / field.scale.z, 0.0f, static_cast<float>(field.zRes - 1));
    const unsigned i = std::min(static_cast<unsigned>(sx), field.xRes - 2);
    const unsigned j = std::min(static_cast<unsigned>(sz), field.zRes - 2);
    const float fx = sx - static_cast<float>(i), fz = sz - static_cast<float>(j);
    return 2 * static_cast<int32_t>(i + j * (field.xRes - 1)) + (fx + fz > 1.0f ? 1 : 0);
}

PhysHeightFieldContact PhysHeightFieldSphereQuery(const CPhysShape* field, const Vec3& centre,
                                                  float radius) {
    PhysHeightFieldContact none = {{0, 1, 0}, 3.4e38f};
    if (!field || field->GetType() != PHYS_SHAPE_HEIGHT_FIELD)
        return none;
    const CPhysShapeImpl* impl = field->GetImpl();
    const PhysHeightFieldInfo& info = impl->m_field;
    const float sx = centre.x / info.scale.x;
    const float sz = centre.z / info.scale.z;
    // Outside the cells (or not a number): no contact, before any cast.
    if (!(sx >= 0.0f && sx < static_cast<float>(info.xRes - 1)) ||
        !(sz >= 0.0f && sz < static_cast<float>(info.zRes - 1)))
        return none;
    const unsigned i = std::min(static_cast<unsigned>(sx), info.xRes - 2);
    const unsigned j = std::min(static_cast<unsigned>(sz), info.zRes - 2);
    const float fx = sx - static_cast<float>(i);
    const float fz = sz - static_cast<float>(j);
    auto height = [&](unsigned a, unsigned b) { return impl->m_heights[a + static_cast<size_t>(b) * info.xRes]; };
    float slopeX, slopeZ, surface;
    // A point on the diagonal itself belongs to the first triangle, as in PhysShapeTriangleAt.
    if (fx + fz > 1.0f) {
        // (i + 1, j), (i, j + 1), (i + 1, j + 1)
        const float h11 = height(i + 1, j + 1);
        slopeX = h11 - height(i, j + 1);
        slopeZ = h11 - height(i + 1, j);
        // Works back from the far corner. With h11 = 4, slopes 2 and 1, fx = 0.75 and fz = 0.5,
        // the surface is 4 - 0.25 * 2 - 0.5 * 1 = 3.
        surface = h11 - (1.0f - fx) * slopeX - (1.0f - fz) * slopeZ;
    } else {
        // (i, j), (i + 1, j), (i, j + 1)
        const float h00 = height(i, j);
        slopeX = height(i + 1, j) - h00;
        slopeZ = height(i, j + 1) - h00;
        surface = h00 + fx * slopeX + fz * slopeZ;
    }
    // The slopes are in sample units, so each component is divided by its own scale. A slope of 1
    // in x with scale.x 2 and scale.y 1 gives (-0.5, 1, 0) before normalising.
    Vec3 normal = {-slopeX / info.scale.x, 1.0f / info.scale.y, -slopeZ / info.scale.z};
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    normal = {normal.x / length, normal.y / length, normal.z / length};
    // The gap is measured straight down, not along the normal. With surface 2, scale.y 0.5,
    // centre.y 3 and radius 1 it is (6 - 2) * 0.5 - 1 = 1; a negative value means overlap.
    const float distance = (centre.y / info.scale.y - surface) * info.scale.y - radius;
    return {normal, distance};
}
