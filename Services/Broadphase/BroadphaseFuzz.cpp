// Arbitrary blobs through both broadphase factories. A blob that passes the
// checks must save back to the same bytes, one that fails must give an empty
// broadphase; either way caching queries moved over it must hold exactly the
// boxes a plain rectangle search finds, also while a dynamic one's boxes
// move and go. The byte-order conversion, applied twice, gives the blob back.
#include "Services/Broadphase/BpInt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether the caching query holds exactly what QueryRect finds.
bool BpFuzzQueryAgrees(IBroadphase* broadphase, IBroadphaseCachingQuery* query, const BroadphaseRect& rect) {
    TFArray<uint32_t> found;
    broadphase->QueryRect(rect, found);
    std::vector<uint32_t> cached;
    uint32_t cursor = 0;
    while (uint32_t id = query->GetNext(cursor))
        cached.push_back(id);
    if (cached.size() != found.Count())
        return false;
    for (uint32_t id : found) {
        if (!broadphase->IsBoxValid(id))
            return false;
        bool held = false;
        for (uint32_t c : cached)
            held = held || c == id;
        if (!held)
            return false;
    }
    return true;
}

// Windows sweeping the plane from a large one down to small ones round the boxes.
void BpFuzzSweep(IBroadphase* broadphase, IBroadphaseCachingQuery* query, float step) {
    const BroadphaseRect windows[] = {{-1e6f, -1e6f, 1e6f, 1e6f}, {-50, -50, 50, 50}, {-50 + step, -40, 50 + step, 60},
                                      {0, 0, 1, 1},               {-3, -3, 3, 3},     {-1e3f, 0, 1e3f, 0.5f}};
    for (const BroadphaseRect& window : windows) {
        query->SetRect(window);
        if (!BpFuzzQueryAgrees(broadphase, query, window))
            abort();
    }
}

void BpFuzzLoad(IBroadphase* (*create)(uint32_t, const uint8_t*, uint32_t), bool dynamic, const uint8_t* data,
                uint32_t size) {
    IBroadphase* broadphase = create(size, data, BROADPHASE_ID_LIMIT_16);
    TFArray<uint8_t> saved;
    broadphase->Save(saved);
    const bool accepted = !Broadphase::BroadphaseBlobFault(size, data, BROADPHASE_ID_LIMIT_16);
    if (accepted ? (saved.Count() != size || std::memcmp(saved.Ptr(), data, size) != 0) : saved.Count() != 36)
        abort();
    IBroadphaseCachingQuery* query = broadphase->CreateCachingQuery(nullptr);
    BpFuzzSweep(broadphase, query, 7);
    if (dynamic) {
        for (uint32_t id = 1; id < BROADPHASE_ID_LIMIT_16; ++id) {
            if (!broadphase->IsBoxValid(id))
                continue;
            const BroadphaseRect& box = *broadphase->GetBox(id);
            const BroadphaseRect moved = {box.minX + 3, box.minY - 2, box.maxX + 3, box.maxY - 2};
            // A box may not be moved onto a rectangle without area.
            if (!MathRectIsEmpty(moved) && Broadphase::BroadphaseRectIsUsable(moved))
                broadphase->MoveBox(id, moved);
        }
        BpFuzzSweep(broadphase, query, -5);
    }
    broadphase->RemoveAllBoxes();
    BpFuzzSweep(broadphase, query, 1);
    query->Destroy();
    broadphase->Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    BpFuzzLoad(BroadphaseCreateDynamicFromData, true, data, uint32_t(size));
    BpFuzzLoad(BroadphaseCreateStaticFromData, false, data, uint32_t(size));
    std::vector<uint8_t> swapped(data, data + size);
    BroadphaseBlobSwapBytes(4, uint32_t(size), swapped.data());
    uint32_t count = 0;
    if (size >= 4)
        std::memcpy(&count, swapped.data(), 4);
    // The count is reversed first, so the second pass sees the other count.
    const bool wholeAfter = uint64_t(count) * 32 + 36 == size;
    uint32_t before = 0;
    if (size >= 4)
        std::memcpy(&before, data, 4);
    const bool wholeBefore = uint64_t(before) * 32 + 36 == size;
    BroadphaseBlobSwapBytes(5, uint32_t(size), swapped.data());
    if (wholeBefore == wholeAfter && (size && std::memcmp(swapped.data(), data, size) != 0))
        abort();
    return 0;
}
