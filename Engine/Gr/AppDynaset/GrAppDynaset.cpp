/*
 * Holds vertex and index arrays in main memory for sets that the application writes, and copies
 * them into a draw's buffers. A lock sizes one array, marks it locked and hands it out; the unlock
 * clears the mark, and Fill then reads the array. All of this state sits in the GrAppDynasetWin
 * record behind m_data, where vertices and indices have separate flags, so the two locks are
 * independent. Misuse is asserted, and the code then goes on with counts cut to what both sides
 * hold, or returns null for a wrong handle.
 */
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// Fixed for indices; only the vertices follow the alignment chosen at creation.
enum : uint32_t { GR_APP_DYNASET_INDEX_ALIGNMENT = 16 };

// Gives *array room for count elements, keeping the leading ones; false,
// with an error line and nothing changed, for a size past 32 bits.
template <class T>
bool GrAppDynasetResize(T** array, uint32_t* arrayCount, uint32_t count, uint32_t elementBytes,
                        uint32_t alignment) {
    // An unchanged count keeps the same array with its contents, so locking again for the same
    // size costs no allocation.
    if (count == *arrayCount)
        return true;
    // Widened before multiplying: 0x10000000 elements of 16 bytes are 2^32, which would wrap to 0
    // in 32 bits and pass the test below.
    const uint64_t bytes = uint64_t(count) * elementBytes;
    if (bytes > UINT32_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Application dynaset array of %u elements of %u bytes exceeds 32 bits.", count,
               elementBytes);
        return false;
    }
    void* fresh = MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignment, false, __FILE__, __LINE__,
                           GR_APP_DYNASET_ARRAY_MEM_CATEGORY, 0);
    // Going from 10 to 6 elements keeps 6, going from 6 to 12 also keeps 6 and leaves the other 6
    // unwritten.
    const uint32_t kept = std::min(count, *arrayCount);
    if (kept)
        MemCopy(fresh, *array, size_t(kept) * elementBytes);
    // Must follow the copy, which reads the old array. Pointers handed out by earlier locks are
    // invalid from here on.
    MemFree(*array);
    *array = static_cast<T*>(fresh);
    *arrayCount = count;
    return true;
}

// Clears pointer and count together, so that a later fill finds 0 elements and not a count without
// an array.
template <class T>
void GrAppDynasetFreeArray(T** array, uint32_t* arrayCount) {
    MemFree(*array);
    *array = nullptr;
    *arrayCount = 0;
}

// Bytes per vertex in the set's own format, for the stored array; a fill measures its destination
// by args.fvf instead.
uint32_t GrAppDynasetStride(const GrAppDynasetWin* data) {
    return GrFvfVertexSize(data->fvf);
}

// The count a fill may copy: the record's own (a request for another is
// asserted) as far as the buffer holds it.
uint32_t GrAppDynasetFillCount(uint32_t asked, uint32_t own, const char* sameText, uint32_t elementBytes,
                               uint32_t bufferBytes, const char* what) {
    ASSERTMSG(asked == own, sameText);
    // Two limits apply in turn. Asked for 5 with 3 of its own, the set offers 3; 4 vertices of 16
    // bytes for a buffer of 63 bytes come down to 3, with an error line.
    return GrDynasetFitCount(std::min(asked, own), elementBytes, bufferBytes, what);
}

void GrAppDynasetFillVertices(const GrAppDynasetWin* data, const GrDynasetFillArgs& args) {
    const uint32_t count = GrAppDynasetFillCount(args.vertexCount, data->vertexCount,
                                                 "vertexCount == m_data->vertexCount", GrFvfVertexSize(args.fvf),
                                                 args.vertexBytes, "vertices");
    // An open lock means that the application may still be writing the array. This is only
    // reported; the copy goes ahead.
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED),
              "!(m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED)");
    if (!count)
        return;
    // Equal formats have equal strides, so the bytes can go over unchanged. Otherwise ConvertFvf
    // needs the group table and transforms, because a destination without groups receives vertices
    // already moved by their group's matrix.
    if (args.fvf == data->fvf)
        MemCopy(args.vertices, data->vertices, size_t(count) * GrAppDynasetStride(data));
    else
        ConvertFvf(args.vertices, 0, args.fvf, data->vertices, data->fvf, count, args.groupTable, args.transforms,
                   false, 0);
}

// Indices are 16 bits on both sides and need no conversion, only the same count and lock checks as
// the vertices.
void GrAppDynasetFillIndices(const GrAppDynasetWin* data, const GrDynasetFillArgs& args) {
    const uint32_t count = GrAppDynasetFillCount(args.indexCount, data->indexCount,
                                                 "indexCount == m_data->indexCount", sizeof(uint16_t),
                                                 args.indexBytes, "indices");
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_INDICES_LOCKED), "!(m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED)");
    if (count)
        MemCopy(args.indices, data->indices, size_t(count) * sizeof(uint16_t));
}

// A new object starts at 0 references; this gives the creator's caller the one it has to release.
CIGrAppDynaset* GrAppDynasetTakeRef(CIGrAppDynaset* dynaset) {
    dynaset->IncRef();
    return dynaset;
}

}  // namespace

// ---- CIGrAppDynaset ----

CIGrAppDynaset::CIGrAppDynaset(uint32_t fvf, uint32_t transformIndex, uint32_t alignment)
    : CIGrDynaset(transformIndex, GR_DYNASET_TYPE_APP), m_data(GrAppDynasetDataCreate(fvf, alignment)) {}

CIGrAppDynaset::CIGrAppDynaset(uint32_t fvf, uint32_t groupCount, const uint32_t* counts, uint32_t transformCount,
                               const uint32_t* transforms)
    : CIGrDynaset(groupCount, counts, transformCount, transforms, GR_DYNASET_TYPE_APP),
      m_data(GrAppDynasetDataCreate(fvf, GR_APP_DYNASET_DEFAULT_ALIGNMENT)) {}

CIGrAppDynaset::~CIGrAppDynaset() {
    // The arrays go first: GrAppDynasetDataFree asserts that both pointers are null, and the
    // record that holds them is gone after it.
    GrAppDynasetFreeArray(&m_data->indices, &m_data->indexCount);
    GrAppDynasetFreeArray(&m_data->vertices, &m_data->vertexCount);
    GrAppDynasetDataFree(m_data);
}

void* CIGrAppDynaset::operator new(size_t bytes, unsigned category) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CIGrAppDynaset), true, __FILE__,
                    __LINE__, category, 0);
}

uint32_t CIGrAppDynaset::GetFvf() const {
    return m_data->fvf;
}

bool CIGrAppDynaset::IsWorldSpace(uint32_t destinationFvf) const {
    // From GR_FVF_POSITION | GR_FVF_GROUP to GR_FVF_POSITION this is true; to a format with groups
    // it is false, as the vertices keep their group numbers and stay untransformed.
    return (m_data->fvf & GR_FVF_GROUP) && !(destinationFvf & GR_FVF_GROUP);
}

// The view and the draw flags are not needed: the arrays are final.
void CIGrAppDynaset::Fill(const GrDynasetFillArgs& args) {
    GrAppDynasetFillVertices(m_data, args);
    *args.worldSpace = IsWorldSpace(args.fvf) ? 1 : 0;
    // Skipping a request for 0 indices also skips the count check, so a set that has indices can
    // be drawn by its vertices alone without an assert.
    if (args.indexCount)
        GrAppDynasetFillIndices(m_data, args);
}

uint32_t CIGrAppDynaset::GetIndexCount() const {
    // Follows the lock, not the unlock: the new count shows as soon as a lock has resized the
    // array.
    return m_data->indexCount;
}

uint32_t CIGrAppDynaset::GetVertexCount() const {
    return m_data->vertexCount;
}

// ---- Creation ----

CIGrAppDynaset* GrAppDynasetCreate(uint32_t fvf, uint32_t transformIndex) {
    return GrAppDynasetCreateAligned(fvf, transformIndex, GR_APP_DYNASET_DEFAULT_ALIGNMENT);
}

// The record stores the alignment as its base 2 logarithm, 64 as 6, so a value that is not a power
// of two is asserted.
CIGrAppDynaset* GrAppDynasetCreateAligned(uint32_t fvf, uint32_t transformIndex, uint32_t alignment) {
    return GrAppDynasetTakeRef(new (GR_GEOSET_MEM_CATEGORY) CIGrAppDynaset(fvf, transformIndex, alignment));
}

// memCategory covers the object only; its arrays are counted in GR_APP_DYNASET_ARRAY_MEM_CATEGORY
// like those of other sets.
CIGrAppDynaset* GrAppDynasetCreateGroups(uint32_t fvf, uint32_t groupCount, const uint32_t* counts,
                                         uint32_t transformCount, const uint32_t* transforms,
                                         unsigned memCategory) {
    return GrAppDynasetTakeRef(new (memCategory)
                                   CIGrAppDynaset(fvf, groupCount, counts, transformCount, transforms));
}

// ---- The arrays ----

GrAppDynasetWin* GrAppDynasetGetData(const CIGrDynaset* dynaset) {
    ASSERT(dynaset);
    // Each check asserts and then still returns null, so callers must handle null even where an
    // assert lets execution continue.
    if (!dynaset)
        return nullptr;
    // Comes before the dynaset type is read: a handle whose id was released no longer has the id
    // type of a dynaset.
    GrIdCheckType(dynaset, DDI_ID_DYNASET);
    if (dynaset->IdType() != DDI_ID_DYNASET)
        return nullptr;
    ASSERT(dynaset->GetDynasetType() == GR_DYNASET_TYPE_APP);
    if (dynaset->GetDynasetType() != GR_DYNASET_TYPE_APP)
        return nullptr;
    return static_cast<const CIGrAppDynaset*>(dynaset)->m_data;
}

uint16_t* GrAppDynasetLockIndices(CIGrAppDynaset* dynaset, uint32_t indexCount) {
    GrAppDynasetWin* data = GrAppDynasetGetData(dynaset);
    if (!data)
        return nullptr;
    // Locks do not nest. A second one is asserted but still returns the array, and a single unlock
    // clears the flag.
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_INDICES_LOCKED), "!(m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED)");
    if (!GrAppDynasetResize(&data->indices, &data->indexCount, indexCount, sizeof(uint16_t),
                            GR_APP_DYNASET_INDEX_ALIGNMENT))
        return nullptr;
    // Set only after the resize succeeded, so a refused size leaves the set unlocked with its old
    // array and count.
    data->flags |= APP_DYNASET_FLAG_INDICES_LOCKED;
    return data->indices;
}

void GrAppDynasetUnlockIndices(CIGrAppDynaset* dynaset) {
    GrAppDynasetWin* data = GrAppDynasetGetData(dynaset);
    if (!data)
        return;
    ASSERTMSG(data->flags & APP_DYNASET_FLAG_INDICES_LOCKED, "m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED");
    data->flags &= ~APP_DYNASET_FLAG_INDICES_LOCKED;
}

void* GrAppDynasetLockVertices(CIGrAppDynaset* dynaset, uint32_t vertexCount) {
    GrAppDynasetWin* data = GrAppDynasetGetData(dynaset);
    if (!data)
        return nullptr;
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED),
              "!(m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED)");
    // Turns the stored logarithm back into bytes: 1u << 4 is 16.
    if (!GrAppDynasetResize(&data->vertices, &data->vertexCount, vertexCount, GrAppDynasetStride(data),
                            1u << data->alignment))
        return nullptr;
    data->flags |= APP_DYNASET_FLAG_VERTICES_LOCKED;
    return data->vertices;
}

void GrAppDynasetUnlockVertices(CIGrAppDynaset* dynaset, const Vec4& min, const Vec4& max) {
    GrAppDynasetWin* data = GrAppDynasetGetData(dynaset);
    if (!data)
        return;
    ASSERTMSG(data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED, "m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED");
    data->flags &= ~APP_DYNASET_FLAG_VERTICES_LOCKED;
    // The box is taken from the caller and not computed from the vertices, so corners that do not
    // enclose them go unnoticed.
    GrDynasetSetBoundsMinMax(dynaset, min, max, false);
}

void GrAppDynasetSetIndices(CIGrAppDynaset* dynaset, uint32_t indexCount, const uint16_t* indices) {
    // A count of 0 frees the array without taking a lock, so indices may be null here.
    if (!indexCount) {
        if (GrAppDynasetWin* data = GrAppDynasetGetData(dynaset))
            GrAppDynasetFreeArray(&data->indices, &data->indexCount);
        return;
    }
    uint16_t* array = GrAppDynasetLockIndices(dynaset, indexCount);
    if (!array)
        return;
    // The source must not be the set's own array: a lock for another count has already freed it.
    MemCopy(array, indices, size_t(indexCount) * sizeof(uint16_t));
    GrAppDynasetUnlockIndices(dynaset);
}

void GrAppDynasetSetVertices(CIGrAppDynaset* dynaset, uint32_t vertexCount, const Vec4& min, const Vec4& max,
                             const void* vertices) {
    if (!vertexCount) {
        if (GrAppDynasetWin* data = GrAppDynasetGetData(dynaset)) {
            GrAppDynasetFreeArray(&data->vertices, &data->vertexCount);
            // The box is set for an emptied set too, just as the unlock does it for a filled one.
            GrDynasetSetBoundsMinMax(dynaset, min, max, false);
        }
        return;
    }
    void* array = GrAppDynasetLockVertices(dynaset, vertexCount);
    if (!array)
        return;
    // The lock succeeded, so the handle has been checked and m_data can be read directly. The
    // source must hold vertexCount vertices in the set's own format.
    MemCopy(array, vertices, size_t(vertexCount) * GrAppDynasetStride(dynaset->m_data));
    GrAppDynasetUnlockVertices(dynaset, min, max);
}
