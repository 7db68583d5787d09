#pragma once
// Cloth test helpers: an obstacle that only holds its collision record, a
// handle that releases its cloth, and a fill into buffers of the sizes the
// cloth reports, guarded past their ends.

#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Platform/Common/Thread.h"

#include <cmath>
#include <memory>
#include <vector>

class CGrClothTestObstacle final : public TRefCounted<IGrObstacle> {
public:
    explicit CGrClothTestObstacle(const GrObstacleData& data) : m_data(data) {}

    uint32_t GetAffinity() const override { return m_data.affinity; }
    void GetSphere(Vec3* center, float* radius) const override {
        *center = {m_data.transform.m[0][3], m_data.transform.m[1][3], m_data.transform.m[2][3]};
        *radius = m_data.radius;
    }
    bool IsEnabled() const override { return !(m_data.flags & GR_OBSTACLE_FLAG_DISABLED); }
    uint32_t GetFlags() const override { return m_data.flags; }
    void GetPrevPosition(Vec3* position) const override { *position = m_data.prevPosition; }
    uint32_t GetType() const override { return m_data.type; }
    void SetAffinity(uint32_t affinity) override { m_data.affinity = affinity; }
    void SetDragCoef(float dragCoef) override { m_data.dragCoef = dragCoef; }
    void SetEnabled(bool enable) override {
        m_data.flags = enable ? m_data.flags & ~GR_OBSTACLE_FLAG_DISABLED : m_data.flags | GR_OBSTACLE_FLAG_DISABLED;
    }
    void SetFlags(uint32_t flags) override { m_data.flags = flags; }
    void SetDimensions(float length, float width, float height, float radius) override {
        m_data.length = length;
        m_data.width = width;
        m_data.height = height;
        m_data.radius = radius;
    }
    void SetGravityCoef(float gravityCoef) override { m_data.gravityCoef = gravityCoef; }
    void SetResponse(uint32_t response) override { m_data.response = response; }
    void SetScene(CIGrScene*) override {}
    void SetTransform(const Transform& transform) override { m_data.transform = transform; }
    void SetType(uint32_t type) override { m_data.type = type; }
    const GrObstacleData& GetData() const override { return m_data; }

private:
    GrObstacleData m_data;
};

// A record of the type at origin whose axis (the negated third column) is
// axis, with the radius and height.
inline GrObstacleData GrClothTestObstacleData(uint32_t type, const Vec3& origin, const Vec3& axis, float radius,
                                              float height) {
    GrObstacleData data = {};
    data.type = type;
    data.radius = radius;
    data.height = height;
    // Columns: x and y any unit pair normal to the axis, z = -axis.
    const Vec3 z = -axis;
    const Vec3 helper = std::fabs(z.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 x = MathNormalizeCopy(MathCross(helper, z), 1e-6f);
    const Vec3 y = MathCross(z, x);
    const Vec3 columns[3] = {x, y, z};
    const float o[3] = {origin.x, origin.y, origin.z};
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c)
            data.transform.m[r][c] = (&columns[c].x)[r];
        data.transform.m[r][3] = o[r];
    }
    return data;
}

inline IGrObstacle* GrClothTestMakeObstacle(const GrObstacleData& data) {
    IGrObstacle* obstacle = new CGrClothTestObstacle(data);
    obstacle->AddRef();
    return obstacle;
}

// The obstacle module's own object with the record's shape and transform.
inline IGrObstacle* GrClothTestMakeRealObstacle(const GrObstacleData& data) {
    const float dimensions[4] = {data.length, data.width, data.height, data.radius};
    IGrObstacle* obstacle = GrObstacleCreate(data.type, 0, 0, dimensions, 0, 0, 0);
    obstacle->SetTransform(data.transform);
    return obstacle;
}

struct GrClothTestRelease {
    void operator()(CIGrCloth* cloth) const { GrClothRelease(cloth); }
};
using GrClothTestPtr = std::unique_ptr<CIGrCloth, GrClothTestRelease>;

inline Transform GrClothTestIdentity() {
    Transform t;
    MathTransformIdentity(&t);
    return t;
}

// Buffers of exactly the reported sizes, each followed by guard bytes.
struct GrClothTestFill {
    static constexpr size_t kGuard = 64;

    GrClothTestFill(const CIGrCloth& cloth, uint8_t pattern)
        : vertexBytes(size_t(cloth.GetVertexCount()) * GrFvfVertexSize(cloth.GetFvf())),
          indexBytes(size_t(cloth.GetIndexCount()) * 2), vertices(vertexBytes + kGuard, pattern),
          indices(indexBytes + kGuard, pattern) {}

    // Fills with the group table and transforms given (none when null).
    void Run(CIGrCloth* cloth, const uint32_t* groupTable = nullptr, const Transform* transforms = nullptr,
             uint32_t transformCount = 0) {
        GrDynasetFillArgs args = {};
        args.vertexCount = cloth->GetVertexCount();
        args.vertices = vertices.data();
        args.vertexBytes = uint32_t(vertexBytes);
        args.fvf = cloth->GetFvf();
        args.indexCount = cloth->GetIndexCount();
        args.indices = reinterpret_cast<uint16_t*>(indices.data());
        args.indexBytes = uint32_t(indexBytes);
        args.groupTable = groupTable;
        args.transformCount = transformCount;
        args.transforms = transforms;
        args.worldSpace = &worldSpace;
        cloth->Fill(args);
    }

    size_t vertexBytes;
    size_t indexBytes;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    uint32_t worldSpace = 0;
};
