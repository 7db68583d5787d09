#pragma once
// Streaks: ribbon trails left behind by a row of moving anchors (bones of
// an animated model). While emitting, every spawn distance of travel the
// anchors' state is copied into a new row of segments; the rows, oldest
// first, then the anchors as the newest row, are joined by quads. Segments
// age, fade, drift, accelerate, jitter and die; dead rows leave the tail.
// A streak is a dynamic vertex set whose vertices and 16-bit indices are
// rebuilt at each draw.
//
// Two counts keep a streak alive: the handle count of its dynamic set
// (IncRef/DecRef, 1 after creation) and the interface count (AddRef/
// Release, 0 after creation). It is destroyed when both are 0, whichever
// goes last; while the interface count is above 0 it holds one handle
// reference of its own. Client context thread only.

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/Streak/JobCommon/GrStreakJobCommon.h"
#include "Engine/Gr/Streak/Windows/GrStreakWin.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Thread.h"

#include <cstddef>
#include <cstdint>

class IGrDebugModel;

enum : uint32_t {
    GR_STREAK_NO_ANCHOR = 0xFFFFFFFF,  // AddAnchor without room
    GR_STREAK_MAX_TEX_COORDS = 8,
};

class IGrStreak : public IRefCount {
public:
    // The new anchor's index, GR_STREAK_NO_ANCHOR without room. Without
    // recount the anchors are counted at the next Advance; the streak draws
    // nothing until then.
    virtual uint32_t AddAnchor(float lifetime, float falloff, float texV, uint32_t flags, bool recount) = 0;
    virtual void SetAnchor(uint32_t anchor, float lifetime, float falloff, float texV, uint32_t flags) = 0;
    virtual void SetParams(float spawnDist, float texScale, float noise, float jitter, float wind,
                           const Vec3& acceleration, const Vec3& velocity, uint32_t flags) = 0;
    // dt in seconds (at most 0.1 counts); wind scaled by the streak's wind
    // factor; scale divides the travel and multiplies the spawn distance.
    virtual void Advance(float dt, const Vec3& wind, float scale) = 0;
    // 0 once every segment is dead.
    virtual float GetMaxLife() const = 0;
    virtual CIGrDynaset* GetDynaset() = 0;
    virtual void RemoveAnchors(uint32_t count) = 0;
    virtual void DebugDraw(IGrDebugModel* model) const = 0;
    virtual void SetAnchorColors(uint32_t anchor, uint32_t colorStart, uint32_t colorEnd) = 0;
    // Channels in [0, 1]: start red, green, blue, alpha, end red, green,
    // blue, alpha; null keeps the stored byte.
    virtual void SetAnchorColorsF(uint32_t anchorIndex, const float* startR, const float* startG,
                                  const float* startB, const float* startA, const float* endR, const float* endG,
                                  const float* endB, const float* endA) = 0;
    // matrix: 3x4 rows, the translation is the anchor's new position.
    virtual void SetAnchorTransform(uint32_t anchorIndex, const Transform& matrix, bool visible) = 0;
    virtual void SetEmitting(bool on) = 0;

protected:
    ~IGrStreak() override = default;
};

class CGrStreak final : public IGrStreak, public CIGrDynaset {
public:
    CGrStreak(uint32_t fvf, const Vec3& acceleration, float spawnDist, float texScale, float noise, float jitter,
              float wind, const Vec3& velocity, uint32_t flags, uint32_t anchorCapacity);
    ~CGrStreak() override;

    // Zero-filled in the default arena, counted in category.
    static void* operator new(size_t bytes, unsigned category);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    uint32_t AddAnchor(float lifetime, float falloff, float texV, uint32_t flags, bool recount) override;
    void SetAnchor(uint32_t anchor, float lifetime, float falloff, float texV, uint32_t flags) override;
    void SetParams(float spawnDist, float texScale, float noise, float jitter, float wind, const Vec3& acceleration,
                   const Vec3& velocity, uint32_t flags) override;
    void Advance(float dt, const Vec3& wind, float scale) override;
    float GetMaxLife() const override;
    CIGrDynaset* GetDynaset() override;
    void RemoveAnchors(uint32_t count) override;
    void DebugDraw(IGrDebugModel* model) const override;
    void SetAnchorColors(uint32_t anchor, uint32_t colorStart, uint32_t colorEnd) override;
    void SetAnchorColorsF(uint32_t anchorIndex, const float* startR, const float* startG, const float* startB,
                          const float* startA, const float* endR, const float* endG, const float* endB,
                          const float* endA) override;
    void SetAnchorTransform(uint32_t anchorIndex, const Transform& matrix, bool visible) override;
    void SetEmitting(bool on) override;

    uint32_t GetFvf() const override;
    bool IsWorldSpace(uint32_t destinationFvf) const override;
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    const GrStreakCommon& Common() const { return *m_commonData; }
    const GrStreakAdvanceRecord& AdvanceRecord() const { return *m_advance; }

private:
    void Recount();
    // The counts of a trail that draws nothing.
    void ClearCounts();
    // A change of anchors or parameters: nothing is drawn until the next
    // Advance, which starts the trail anew.
    void AnchorsChanged(bool recount);
    void SetParamValues(float spawnDist, float texScale, float noise, float jitter, float wind,
                        const Vec3& acceleration, const Vec3& velocity, uint32_t flags);
    bool IsLoop() const { return (m_commonData->flags & GR_STREAK_FLAG_LOOP) != 0; }
    bool CheckAnchor(uint32_t anchor, const char* text) const;
    enum class EGrStreakAnchorPart { Definition, Colors, Motion };
    // A loop's closing copy follows what is written to anchor 0.
    void CopyToClosing(uint32_t anchor, EGrStreakAnchorPart part);

    uint32_t m_refCount = 0;
    GrStreakAdvanceRecord* m_advance = nullptr;
    GrStreakCommon* m_commonData = nullptr;
    CIGrDynaset* m_dynaset;
    CRandom m_random{0};
    bool m_recountPending = false;
};

// ---- Creation: one handle reference for the caller ----

// texCoordCount: pairs of the material (at most GR_STREAK_MAX_TEX_COORDS);
// the rest from the streak definition. anchorCapacity is raised by one for
// a loop and held to 65,535.
CGrStreak* GrStreakCreate(uint32_t texCoordCount, const Vec3& acceleration, float spawnDist, float texScale,
                          float noise, float jitter, float wind, const Vec3& velocity, uint32_t flags,
                          uint32_t anchorCapacity);
// The streak's common record; null (asserted) for any other set.
const GrStreakCommon* GrStreakFromDynaset(const CIGrDynaset* dynaset);
// The format of a streak of these flags and coordinate sets.
uint32_t GrStreakFvf(uint32_t texCoordCount, uint32_t flags);
