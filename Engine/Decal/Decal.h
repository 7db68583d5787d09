#pragma once
// Decals: textured patches projected onto the world's geometry. The decal
// id, the creation arguments, the decal object with its life time and
// texture animation, and the listener through which decals enter and leave
// the world. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrModel;

enum : uint32_t {
    DECAL_TYPE_DYNAMIC = 0,  // made during play in the ring, ends with its life or its slot
    DECAL_TYPE_STATIC = 1,   // placed with the caller's id, kept until removed
};

enum : uint32_t {
    DECAL_PROJECTION_PLANAR = 0,
    DECAL_PROJECTION_SPHERICAL = 1,
    DECAL_PROJECTION_CYLINDRICAL = 2,
};

// Decal flags.
enum : uint32_t {
    DECAL_FLAG_EXCLUSIVE = 0x1,       // alone in its group
    DECAL_FLAG_HIDDEN = 0x2,
    DECAL_FLAG_COMPUTE_FRAMES = 0x4,  // normals and tangents from the world's geometry
    DECAL_FLAG_PASS_FLAG1 = 0x8,      // sets pass flag 1 on its group's model
};

// The material index of an empty decal.
inline constexpr uint32_t DECAL_MATERIAL_NONE = 0xFFFFFFFFu;

// ---- Ids ----

// 64 bits as two words; bit 31 of the high word is the type (1 static).
struct DecalId {
    uint32_t low;
    uint32_t high;
    bool operator==(const DecalId&) const = default;
};

inline constexpr uint32_t DECAL_ID_TYPE_BIT = 0x80000000u;
inline constexpr DecalId DECAL_ID_INVALID = {0xFFFFFFFFu, 0xFFFFFFFFu};

inline constexpr uint64_t DecalIdToU64(DecalId id) {
    return uint64_t(id.high) << 32 | id.low;
}
inline constexpr DecalId DecalIdFromU64(uint64_t value) {
    return {uint32_t(value), uint32_t(value >> 32)};
}
// DECAL_TYPE_STATIC when the type bit is set, else DECAL_TYPE_DYNAMIC.
inline constexpr uint32_t DecalIdGetType(DecalId id) {
    return (id.high & DECAL_ID_TYPE_BIT) ? DECAL_TYPE_STATIC : DECAL_TYPE_DYNAMIC;
}
inline constexpr DecalId DecalIdWithoutType(DecalId id) {
    return {id.low, id.high & ~DECAL_ID_TYPE_BIT};
}
// The type bit set for DECAL_TYPE_STATIC, cleared for any other type.
inline constexpr DecalId DecalIdWithType(DecalId id, uint32_t type) {
    return {id.low, type == DECAL_TYPE_STATIC ? id.high | DECAL_ID_TYPE_BIT
                                              : id.high & ~DECAL_ID_TYPE_BIT};
}

// ---- Creation arguments ----

// Filled by the caller; the arrays are read by CDecal::Init and may go
// afterwards. The defaults make an unanimated, untextured-offset decal.
struct DecalArgs {
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    Vec3 halfExtents = {0.0f, 0.0f, 0.0f};
    Vec3 xAxis = {1.0f, 0.0f, 0.0f};  // unit length
    Vec3 yAxis = {0.0f, 1.0f, 0.0f};  // unit length; z (projection) = x cross y
    uint32_t materialIndex = 0;       // entry of the decal material table
    // Texture sets; a negative offset component mirrors that coordinate.
    Vec2 texScale0 = {1.0f, 1.0f};
    Vec2 texOffset0 = {0.0f, 0.0f};
    Vec2 texScale1 = {1.0f, 1.0f};
    Vec2 texOffset1 = {0.0f, 0.0f};
    uint32_t textureAnimation = 0;     // non-zero: animated and exclusive
    Vec2 scrollSpeed = {0.0f, 0.0f};  // texture widths per second
    float scaleRange[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // u min, u max, v min, v max
    Vec2 scaleSpeed = {0.0f, 0.0f};   // per second
    float rotationSpeed = 0.0f;        // radians per second
    // Shader constants set on the decal's submodel.
    const uint32_t* constantIds = nullptr;
    const Vec4* constantValues = nullptr;
    uint32_t constantCount = 0;
    // Handed to the world with the decal.
    const uint64_t* worldData = nullptr;
    uint32_t worldDataCount = 0;
    float sortValue = 0.0f;
    float lifeTime = 0.0f;  // seconds; 0 or less never expires
    uint32_t flags = 0;     // DECAL_FLAG_*
    uint32_t projection = DECAL_PROJECTION_PLANAR;
    uint32_t type = DECAL_TYPE_DYNAMIC;
    // The material description used when the material index is first seen.
    const char16_t* materialFile = nullptr;  // may be empty or null
    const char16_t* const* textureFiles = nullptr;
    uint32_t textureCount = 0;
};

// ---- Decal object ----

class CDecal {
public:
    CDecal();
    CDecal(const CDecal&) = delete;
    CDecal& operator=(const CDecal&) = delete;

    // Takes everything from args; the decal starts its life and animation.
    void Init(const DecalArgs& args, DecalId id);
    // Back to the empty values (material index DECAL_MATERIAL_NONE).
    void Reset();

    // Whether the decal is still alive after frameTime seconds: always for
    // an empty decal or one without a life time.
    bool CountDownLife(float frameTime);
    // Moves the scales, scroll phases and rotation on by dt seconds and
    // computes the texture transform; only with the animation marker.
    void AnimateTexture(float dt);
    // Sets texture transform transformIndex of the submodel to the decal's
    // rows; only with the animation marker.
    void ApplyTextureTransform(CIGrModel* model, uint32_t submodel, uint32_t transformIndex) const;
    // Sets each of the decal's shader constants on the submodel.
    void ApplyConstants(CIGrModel* model, uint32_t submodel) const;

    bool IsInUse() const { return m_materialIndex != DECAL_MATERIAL_NONE; }
    // Animated, or flagged alone in its group.
    bool IsExclusive() const;
    bool IsVisible() const { return !(m_flags & DECAL_FLAG_HIDDEN); }
    // Non-zero visible clears the hidden flag; zero sets it.
    void SetVisible(uint32_t visible);
    bool HasPassFlag1() const { return (m_flags & DECAL_FLAG_PASS_FLAG1) != 0; }

    DecalId GetId() const { return m_id; }
    uint32_t GetType() const { return m_type; }
    uint32_t GetMaterialIndex() const { return m_materialIndex; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetProjection() const { return m_projection; }
    float GetSortValue() const { return m_sortValue; }
    float GetBoundingRadius() const { return m_boundingRadius; }
    float GetLifeTime() const { return m_lifeTime; }
    float GetLifeRemaining() const { return m_lifeRemaining; }

    const Vec3& GetCentre() const { return m_centre; }
    const Vec3& GetHalfExtents() const { return m_halfExtents; }
    const Vec3& GetXAxis() const { return m_xAxis; }
    const Vec3& GetYAxis() const { return m_yAxis; }
    const Vec3& GetZAxis() const { return m_zAxis; }

    const Vec2& GetTexScale0() const { return m_texScale0; }
    const Vec2& GetTexOffset0() const { return m_texOffset0; }
    const Vec2& GetTexScale1() const { return m_texScale1; }
    const Vec2& GetTexOffset1() const { return m_texOffset1; }

    uint32_t GetTextureAnimation() const { return m_textureAnimation; }
    // Row 0 (u) then row 1 (v), four floats each.
    const float* GetTextureTransform() const { return m_textureTransform; }

    const TFArray<uint32_t>& GetConstantIds() const { return m_constantIds; }
    const TFArray<Vec4>& GetConstantValues() const { return m_constantValues; }
    const TFArray<uint64_t>& GetWorldData() const { return m_worldData; }

    // The world's last answer to the decal's triangle gathering, kept by
    // the grid's build.
    uint32_t GetWorldAnswer() const { return m_worldAnswer; }
    void SetWorldAnswer(uint32_t answer) { m_worldAnswer = answer; }

private:
    void ComputeTextureTransform();

    float m_textureTransform[8];
    // Texture animation state.
    Vec2 m_scaleSpeed;
    Vec2 m_scale;
    Vec2 m_phase;
    float m_angle;
    // Frame.
    Vec3 m_centre;
    Vec3 m_halfExtents;
    Vec3 m_xAxis;
    Vec3 m_yAxis;
    Vec3 m_zAxis;
    uint32_t m_materialIndex;
    Vec2 m_texScale0;
    Vec2 m_texOffset0;
    Vec2 m_texScale1;
    Vec2 m_texOffset1;
    uint32_t m_textureAnimation;
    Vec2 m_scrollSpeed;
    float m_scaleRange[4];
    float m_rotationSpeed;
    TFArray<uint32_t> m_constantIds;
    TFArray<Vec4> m_constantValues;
    TFArray<uint64_t> m_worldData;
    float m_sortValue;
    float m_lifeTime;
    uint32_t m_projection;
    uint32_t m_type;
    float m_boundingRadius;
    float m_lifeRemaining;
    DecalId m_id;
    uint32_t m_worldAnswer;
    uint32_t m_flags;
};

// ---- Listener ----

// Hears every decal that becomes part of the world or leaves it.
class IDecalListener {
public:
    virtual void OnDecalAdded(CDecal* decal) = 0;
    virtual void OnDecalRemoved(CDecal* decal) = 0;

protected:
    virtual ~IDecalListener() = default;
};
