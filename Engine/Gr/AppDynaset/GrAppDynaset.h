#pragma once
// Application dynasets: dynamic vertex sets whose vertex and index arrays
// the application writes itself between draws (debug shapes, morphed
// meshes, water, decals, map strokes). An array is locked for a count,
// written and unlocked; the vertex unlock also sets the box, always in the
// set's local space. A draw copies the arrays into the device's buffers,
// converting the vertices when the device asks for another format, and
// never writes past the buffer sizes it is given. Client context thread
// only.

#include "Engine/Gr/AppDynaset/Windows/GrAppDynasetWin.h"
#include "Engine/Gr/GrDyn.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t { GR_APP_DYNASET_DEFAULT_ALIGNMENT = 16 };

class CIGrAppDynaset final : public CIGrDynaset {
public:
    CIGrAppDynaset(uint32_t fvf, uint32_t transformIndex, uint32_t alignment);
    CIGrAppDynaset(uint32_t fvf, uint32_t groupCount, const uint32_t* counts, uint32_t transformCount,
                   const uint32_t* transforms);
    ~CIGrAppDynaset() override;

    // In the default arena, counted in category.
    static void* operator new(size_t bytes, unsigned category);

    uint32_t GetFvf() const override;
    // True when the vertices written for destinationFvf went through the
    // group matrices: the set's format has groups, the destination's not.
    bool IsWorldSpace(uint32_t destinationFvf) const override;
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    GrAppDynasetWin* m_data;
};

// ---- Creation: one reference for the caller ----

// One group driven by transformIndex, vertices 16-byte aligned.
CIGrAppDynaset* GrAppDynasetCreate(uint32_t fvf, uint32_t transformIndex);
// The same with vertices aligned to alignment, a power of two.
CIGrAppDynaset* GrAppDynasetCreateAligned(uint32_t fvf, uint32_t transformIndex, uint32_t alignment);
// Groups as for CIGrDynaset; the object is counted in memCategory.
CIGrAppDynaset* GrAppDynasetCreateGroups(uint32_t fvf, uint32_t groupCount, const uint32_t* counts,
                                         uint32_t transformCount, const uint32_t* transforms,
                                         unsigned memCategory);

// ---- The arrays ----

// The array sized for count elements: the same one while the count stays,
// else a new one keeping the leading elements (the rest undefined). Null,
// with an error line, for a size past 32 bits; nothing is locked then.
uint16_t* GrAppDynasetLockIndices(CIGrAppDynaset* dynaset, uint32_t indexCount);
void GrAppDynasetUnlockIndices(CIGrAppDynaset* dynaset);
void* GrAppDynasetLockVertices(CIGrAppDynaset* dynaset, uint32_t vertexCount);
// Ends the lock and sets the box from the two corners, in local space.
void GrAppDynasetUnlockVertices(CIGrAppDynaset* dynaset, const Vec4& min, const Vec4& max);
// Copies count elements in; a count of 0 frees the array.
void GrAppDynasetSetIndices(CIGrAppDynaset* dynaset, uint32_t indexCount, const uint16_t* indices);
void GrAppDynasetSetVertices(CIGrAppDynaset* dynaset, uint32_t vertexCount, const Vec4& min, const Vec4& max,
                             const void* vertices);

// The record of an application dynaset; null, asserted, for anything else.
GrAppDynasetWin* GrAppDynasetGetData(const CIGrDynaset* dynaset);
