#pragma once
// Shore chains: the 2D point chains along water edges with the parameters
// of their foam strips, and the table that holds them by id.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

#include <cstdint>
#include <string>
#include <vector>

// The id that asks the table for the next automatic one (and that a
// refused chain answers).
inline constexpr uint32_t SHORE_CHAIN_ID_AUTO = 0xFFFFFFFFu;
// Characters of a stored file name with its terminator.
inline constexpr unsigned SHORE_FILENAME_CHARS = 260;

// What a chain is drawn with; the defaults are those of a chain that a
// caller describes no further.
struct ShoreChainDesc {
    Vec2 edgeSize = {50.0f, 50.0f};  // length of one texture repeat, strip width
    float opacity = 1.0f;
    float offset = 0.0f;  // as stored: the strip lies at z = -offset - 1
    float animationSpeed = 0.1f;
    float restTime = 0.0f;
    float fadeRanges[8] = {0.0f, 0.37f, 0.25f, 0.63f, 0.5f, 0.89f, 0.75f, 1.0f};
    const char16_t* materialFilename = nullptr;  // null or empty: a plain material
    const char16_t* const* textureFilenames = nullptr;
    uint32_t textureCount = 0;
    float simplify[3] = {150.0f, 300.0f, 0.98f};  // kept for the tools
};

class IShore {
public:
    virtual ~IShore() = default;
    // Within the bounds grown by twice the strip width: the distance from p
    // to the nearest chain point and true; else false.
    virtual bool GetDistance(const Vec2& p, float* distance) const = 0;
    // The material's file name (empty: a plain material) and the textures'.
    virtual void GetMaterial(const char16_t** material, const char16_t* const** textures,
                             uint32_t* textureCount) const = 0;
    virtual Vec2 GetEdgeSize() const = 0;
    virtual float GetOpacity() const = 0;
    virtual float GetAnimationSpeed() const = 0;
    virtual float GetRestTime() const = 0;
    // The negated stored offset.
    virtual float GetOffset() const = 0;
    virtual void GetFadeRanges(float ranges[8]) const = 0;
    virtual void GetSimplify(float values[3]) const = 0;
    virtual bool IsHighlighted() const = 0;
    // {min x, min y, max x, max y} of the points.
    virtual MathRect GetBounds() const = 0;
    virtual bool IsLooped() const = 0;
};

class CShoreChain final : public IShore, public THashKeyVal<uint32_t> {
public:
    CShoreChain(uint32_t id, const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc);
    CShoreChain(const CShoreChain&) = delete;
    CShoreChain& operator=(const CShoreChain&) = delete;

    bool GetDistance(const Vec2& p, float* distance) const override;
    void GetMaterial(const char16_t** material, const char16_t* const** textures,
                     uint32_t* textureCount) const override;
    Vec2 GetEdgeSize() const override { return m_edgeSize; }
    float GetOpacity() const override { return m_opacity; }
    float GetAnimationSpeed() const override { return m_animationSpeed; }
    float GetRestTime() const override { return m_restTime; }
    float GetOffset() const override { return m_offset; }
    void GetFadeRanges(float ranges[8]) const override;
    void GetSimplify(float values[3]) const override;
    bool IsHighlighted() const override { return m_highlighted; }
    MathRect GetBounds() const override { return m_bounds; }
    bool IsLooped() const override { return m_looped; }

    const TFArray<Vec2>& Points() const { return m_points; }

private:
    TFArray<Vec2> m_points;
    std::u16string m_material;
    std::vector<std::u16string> m_textures;
    std::vector<const char16_t*> m_textureNames;  // into m_textures
    float m_fadeRanges[8];
    float m_animationSpeed;
    float m_restTime;
    Vec2 m_edgeSize;
    float m_offset;  // -stored offset
    float m_opacity;
    MathRect m_bounds = {};
    bool m_looped;
    bool m_highlighted = false;  // no tool of this client highlights a chain
    float m_simplify[3];
};

// The chains by id, in the order they were added.
class CShoreChainManager {
public:
    CShoreChainManager();
    ~CShoreChainManager();
    CShoreChainManager(const CShoreChainManager&) = delete;
    CShoreChainManager& operator=(const CShoreChainManager&) = delete;

    // id SHORE_CHAIN_ID_AUTO takes the next value of the process-wide
    // counter (the first is 1) that no chain holds. A caller's id that a
    // chain already holds is refused with an Error line: the answer is then
    // SHORE_CHAIN_ID_AUTO.
    uint32_t AddChain(const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc, uint32_t id);
    void Clear();
    CShoreChain* Find(uint32_t id) const;
    CShoreChain* Head() const { return m_chains.Head(); }
    CShoreChain* Next(const CShoreChain* chain) const { return m_chains.Next(chain); }

private:
    using ChainKey = THashKeyVal<uint32_t>;
    THashTable<CShoreChain, ChainKey> m_chains;
};
