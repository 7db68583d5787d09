#pragma once
// The map's two-dimensional spatial index: axis-aligned boxes in the ground
// plane, each known by a small identifier, held as two sorted endpoint lists
// (sort and sweep). Queries are rectangles their owners move each frame; the
// broadphase tells the query's listener which boxes came in and went out.
// Two kinds share the interface: the dynamic one (boxes added, removed and
// moved at any time) and the static one (filled once by a batch or a blob).
// One thread at a time; listeners run inside the call that caused them and
// must not change the same broadphase.

#include "Core/Collections/Array.h"

#include <cstdint>

// Four floats: minX, minY, maxX, maxY.
struct BroadphaseRect {
    float minX;
    float minY;
    float maxX;
    float maxY;
};

inline bool MathRectIsEmpty(const BroadphaseRect& rect) {
    return !(rect.minX < rect.maxX && rect.minY < rect.maxY);
}
inline bool MathRectIsValid(const BroadphaseRect& rect) {
    return rect.maxX >= rect.minX && rect.maxY >= rect.minY;
}
// Strict: touching rectangles do not overlap, an empty one overlaps nothing.
inline bool MathRectOverlaps(const BroadphaseRect& a, const BroadphaseRect& b) {
    const float minX = a.minX > b.minX ? a.minX : b.minX;
    const float maxX = a.maxX < b.maxX ? a.maxX : b.maxX;
    const float minY = a.minY > b.minY ? a.minY : b.minY;
    const float maxY = a.maxY < b.maxY ? a.maxY : b.maxY;
    return minX < maxX && minY < maxY;
}

// Implemented by a query's owner.
class IBroadphaseQueryNotify {
public:
    // Box id starts to overlap the query rectangle; the result is the owner's.
    virtual int TestItem(uint32_t id) = 0;
    // Box id stops overlapping it (also when removed or moved away).
    virtual void OnItemLost(uint32_t id) = 0;

protected:
    ~IBroadphaseQueryNotify() = default;
};

class IBroadphaseQuery {
public:
    // Unregisters and deletes the query, with no leave notifications.
    virtual void Destroy() = 0;
    // The first call searches the rectangle; later ones report the changes.
    // The rectangle must not be empty.
    virtual void SetRect(const BroadphaseRect& rect) = 0;

protected:
    ~IBroadphaseQuery() = default;
};

// A query that keeps the identifiers of the boxes inside its rectangle.
class IBroadphaseCachingQuery {
public:
    virtual void Destroy() = 0;
    virtual void SetRect(const BroadphaseRect& rect) = 0;
    // The next identifier after cursor (start at 0); 0 when there are no more.
    virtual uint32_t GetNext(uint32_t& cursor) = 0;
    // Appends every identifier inside.
    virtual void GetItems(TFArray<uint32_t>& ids) = 0;

protected:
    ~IBroadphaseCachingQuery() = default;
};

// Changes gathered and applied at once by Commit (removals before
// additions); a batch is used once.
class IBroadphaseBatch {
public:
    virtual void AddBox(uint32_t id, const BroadphaseRect& rect) = 0;
    virtual void RemoveBox(uint32_t id) = 0;
    virtual void Reserve(uint32_t addCount, uint32_t removeCount) = 0;
    // Applies the batch and deletes it.
    virtual void Commit() = 0;

protected:
    ~IBroadphaseBatch() = default;
};

class IBroadphase {
public:
    // Removes every box; open queries hear each one leave.
    virtual void RemoveAllBoxes() = 0;
    virtual IBroadphaseBatch* CreateBatch() = 0;
    // Every query must have been destroyed first.
    virtual void Destroy() = 0;
    // The rectangle of a live box.
    virtual const BroadphaseRect* GetBox(uint32_t id) = 0;
    // Dynamic kind only: a live box's new rectangle.
    virtual void MoveBox(uint32_t id, const BroadphaseRect& rect) = 0;
    // Appends the blob (docs/broadphase.md).
    virtual void Save(TFArray<uint8_t>& bytes) = 0;
    virtual bool IsBoxValid(uint32_t id) = 0;
    virtual IBroadphaseQuery* CreateQuery(IBroadphaseQueryNotify* notify) = 0;
    virtual IBroadphaseCachingQuery* CreateCachingQuery(IBroadphaseQueryNotify* notify) = 0;
    // Appends, in identifier order, every live box that overlaps rect.
    virtual void QueryRect(const BroadphaseRect& rect, TFArray<uint32_t>& ids) = 0;

protected:
    ~IBroadphase() = default;
};

// Identifiers a blob may hold unless its owner gives its own limit: the
// owners' identifiers are 16-bit.
inline constexpr uint32_t BROADPHASE_ID_LIMIT_16 = 0x10000;

// A blob that fails its checks (docs/broadphase.md) gives an empty
// broadphase and an Error line; identifiers must lie below idLimit.
IBroadphase* BroadphaseCreateDynamic();
IBroadphase* BroadphaseCreateDynamicFromData(uint32_t size, const uint8_t* data,
                                             uint32_t idLimit = BROADPHASE_ID_LIMIT_16);
IBroadphase* BroadphaseCreateStatic();
IBroadphase* BroadphaseCreateStaticFromData(uint32_t size, const uint8_t* data,
                                            uint32_t idLimit = BROADPHASE_ID_LIMIT_16);

// The pack reader's byte-order conversion of a blob, for callback kinds 4
// and 5 (others do nothing).
void BroadphaseBlobSwapBytes(unsigned kind, uint32_t size, uint8_t* data);
