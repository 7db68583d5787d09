/*
 * Hands out and takes back block-aligned ranges, keeping each free range twice: in a tree ordered
 * by size for the best-fit search and in one ordered by offset for finding neighbours. Rebuild
 * sets the block size and must come first. A freed range passes from m_pending through
 * m_committing into both trees, on FreeLater, StartCommit and CommitDone in turn. Allocate looks
 * only in the trees and otherwise grows m_endOfData, so a range still on a list is not handed out.
 */
#include "Services/Btree/ArchiveSpace.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <new>

namespace {

// Value taken up to a multiple of a power of two; unchanged for a bad
// multiple.
uint64_t MathNextMultiplePow2(uint64_t value, uint32_t multiple) {
    ASSERT(multiple);
    ASSERT(MathIsPow2(multiple));
    if (!multiple || !MathIsPow2(multiple))
        return value;
    // The mask is widened before it is inverted, so the upper half of the value survives. With
    // multiple 512, 513 becomes 1,024 and 512 stays 512.
    return (value + multiple - 1) & ~uint64_t(multiple - 1);
}

const ArchiveSpaceRange& SpaceRangeOf(const void* element) {
    return *static_cast<const ArchiveSpaceRange*>(element);
}

int SpaceCompareNumbers(uint64_t a, uint64_t b) {
    // Compared, not subtracted: a 64-bit difference need not fit an int.
    return a < b ? -1 : a > b ? 1 : 0;
}

// Size tree order: (size, offset).
int SpaceCompareSize(const void* a, const void* b) {
    const ArchiveSpaceRange& f1 = SpaceRangeOf(a);
    const ArchiveSpaceRange& f2 = SpaceRangeOf(b);
    const int bySize = SpaceCompareNumbers(f1.size, f2.size);
    return bySize ? bySize : SpaceCompareNumbers(f1.offset, f2.offset);
}

// Offset tree order: (offset, size). Free ranges never overlap.
int SpaceCompareOffset(const void* a, const void* b) {
    const ArchiveSpaceRange& f1 = SpaceRangeOf(a);
    const ArchiveSpaceRange& f2 = SpaceRangeOf(b);
    if (f1.offset < f2.offset || (f1.offset == f2.offset && f1.size < f2.size)) {
        const uint64_t end = f1.offset + f1.size;
        // Overlapping ranges such as {0, 2,048} and {512, 512} fail here when the tree compares
        // them.
        ASSERT(end <= f2.offset);
        return -1;
    }
    if (f2.offset < f1.offset || f2.size < f1.size) {
        const uint64_t end = f2.offset + f2.size;
        ASSERT(end <= f1.offset);
        return 1;
    }
    return 0;
}

struct SpaceBestFit {
    uint64_t bytes;
    const ArchiveSpaceRange* best;
};

// Goes after every range shorter than the request and before every other,
// keeping the smallest sufficient range met: one of exactly the request
// always, a longer one only when shorter than the current choice.
int SpaceSearchBestFit(const void* key, const void* item, void* context) {
    auto& fit = *static_cast<SpaceBestFit*>(context);
    const ArchiveSpaceRange& range = SpaceRangeOf(item);
    if (range.size < fit.bytes)
        return 1;
    // Equal sizes lie in offset order and the search turns back even after an exact hit, so the
    // last exact range met has the lowest offset.
    if (range.size == fit.bytes || !fit.best || range.size < fit.best->size)
        fit.best = &range;
    return -1;
}

struct SpaceNeighbours {
    const ArchiveSpaceRange* below;  // the last free range before the key
    const ArchiveSpaceRange* above;  // the first free range at or after it
};

// Never reports a match: the search runs down to the key's place, so the last range passed on
// either side is its direct neighbour.
int SpaceSearchNeighbours(const void* key, const void* item, void* context) {
    auto& neighbours = *static_cast<SpaceNeighbours*>(context);
    const ArchiveSpaceRange& range = SpaceRangeOf(item);
    if (SpaceRangeOf(key).offset <= range.offset) {
        neighbours.above = &range;
        return -1;
    }
    neighbours.below = &range;
    return 1;
}

bool SpaceLowerOffset(const ArchiveSpaceRange& a, const ArchiveSpaceRange& b) {
    return a.offset < b.offset;
}

}  // namespace

CArchiveSpace::CArchiveSpace()
    : m_sizeTree(SpaceCompareSize, sizeof(ArchiveSpaceRange)),
      m_offsetTree(SpaceCompareOffset, sizeof(ArchiveSpaceRange)) {}

CArchiveSpace::~CArchiveSpace() {
    Reset();
}

void CArchiveSpace::FreeNodes(TList<ArchiveSpaceNode>* list) {
    while (ArchiveSpaceNode* node = list->Head()) {
        node->~ArchiveSpaceNode();
        MemFree(node);
    }
}

void CArchiveSpace::Reset() {
    m_sizeTree.Clear();
    m_offsetTree.Clear();
    FreeNodes(&m_pending);
    FreeNodes(&m_committing);
    FreeNodes(&m_spare);
    m_spareCount = 0;
    m_endOfData = 0;
}

// The largest whole-block range that a 32-bit size can hold.
uint64_t CArchiveSpace::MaxRange() const {
    // 4 GiB itself needs 33 bits, so the limit is one block less: 0xFFFFFE00 for blocks of 512.
    return (uint64_t(1) << 32) - m_blockSize;
}

bool CArchiveSpace::Rebuild(uint32_t blockSize, const ArchiveSpaceRange* used, unsigned count,
                            uint64_t fileSize) {
    Reset();
    ASSERT(blockSize);
    ASSERT(MathIsPow2(blockSize));
    m_blockSize = blockSize;
    if (!blockSize || !MathIsPow2(blockSize))
        return false;

    TFArray<ArchiveSpaceRange> ranges;
    for (unsigned i = 0; i < count; ++i) {
        if (used[i].size)
            ranges.Add(used[i]);
    }
    std::sort(ranges.begin(), ranges.end(), SpaceLowerOffset);
    // m_endOfData serves as the rounded end of the ranges passed so far. With blocks of 512, {0,
    // 40} and {2,048, 100} queue the gap {512, 1,536} and end at 2,560.
    for (const ArchiveSpaceRange& range : ranges) {
        // The size is compared with what is left of the file because offset + size could wrap; the
        // offset test before it keeps the subtraction from wrapping.
        if (range.offset < m_endOfData || range.offset > fileSize ||
            range.size > fileSize - range.offset)
            return false;
        const uint64_t gap = range.offset - m_endOfData;
        ASSERT(!(gap & (blockSize - 1)));
        if (gap & (blockSize - 1))
            return false;
        QueueFree(m_endOfData, gap);
        m_endOfData = MathNextMultiplePow2(range.offset + range.size, blockSize);
    }
    // The gaps have no commit to wait for, so both steps run at once and bring them into the
    // trees.
    StartCommit();
    CommitDone();
    return true;
}

uint64_t CArchiveSpace::Allocate(uint32_t size) {
    ASSERT(m_blockSize);
    ASSERT(size);
    // In 64 bits 0xFFFFFFFF becomes 4 GiB instead of wrapping to 0. No free range is that long, so
    // such a request goes to the end of data.
    const uint64_t bytes = MathNextMultiplePow2(size, m_blockSize);
    SpaceBestFit fit = {bytes, nullptr};
    m_sizeTree.Find(nullptr, SpaceSearchBestFit, &fit);
    if (!fit.best) {
        const uint64_t offset = m_endOfData;
        m_endOfData += bytes;
        return offset;
    }
    // Copied, since fit.best points at the tree's own element, which RemoveFree takes out.
    const ArchiveSpaceRange best = *fit.best;
    RemoveFree(best);
    if (best.size > bytes) {
        const ArchiveSpaceRange space = {best.offset + bytes, uint32_t(best.size - bytes), 0};
        ASSERT(space.size == MathNextMultiplePow2(space.size, m_blockSize));
        InsertFree(space);
    }
    return best.offset;
}

void CArchiveSpace::FreeLater(uint64_t offset, uint32_t size) {
    ASSERT(m_blockSize);
    // Rounded as in Allocate, so the caller may pass the size it asked for.
    QueueFree(offset, MathNextMultiplePow2(size, m_blockSize));
}

// Appends the range to the pending list, in pieces that a 32-bit size holds.
void CArchiveSpace::QueueFree(uint64_t offset, uint64_t bytes) {
    while (bytes) {
        const uint64_t piece = std::min(bytes, MaxRange());
        ArchiveSpaceNode* node = NewNode();
        node->offset = offset;
        node->size = uint32_t(piece);
        node->unused = 0;
        m_pending.InsertTail(node);
        offset += piece;
        bytes -= piece;
    }
}

void CArchiveSpace::StartCommit() {
    // Ranges of a commit still running stay on the list; one CommitDone then releases both groups.
    m_committing.Splice(&m_pending);
}

void CArchiveSpace::CommitDone() {
    while (ArchiveSpaceNode* curr = m_committing.Head()) {
        ASSERT(curr->size == MathNextMultiplePow2(curr->size, m_blockSize));
        Release(curr->offset, curr->size);
        // The node must leave m_committing here, or Head would return it again.
        RecycleNode(curr);
    }
}

// Makes one committed range free: merged with free neighbours, or given
// back when it ends at the end of data.
void CArchiveSpace::Release(uint64_t offset, uint32_t size) {
    const uint64_t end = offset + size;
    if (end >= m_endOfData) {
        m_endOfData = offset;
        // Several ranges can end here in turn, since free neighbours stay apart when their sum
        // exceeds MaxRange.
        while (TakeHighestAtEnd()) {
        }
        return;
    }
    ArchiveSpaceRange merged = {offset, size, 0};
    SpaceNeighbours neighbours = {nullptr, nullptr};
    m_offsetTree.Find(&merged, SpaceSearchNeighbours, &neighbours);
    // Copies, because removing one neighbour changes the tree that both pointers lead into.
    const ArchiveSpaceRange below = neighbours.below ? *neighbours.below : ArchiveSpaceRange{};
    const ArchiveSpaceRange above = neighbours.above ? *neighbours.above : ArchiveSpaceRange{};
    // The sum is taken in 64 bits: in 32 bits 3 GiB + 3 GiB would wrap to 2 GiB and pass the test.
    if (neighbours.below && below.offset + below.size == offset &&
        uint64_t(below.size) + merged.size <= MaxRange()) {
        RemoveFree(below);
        merged = {below.offset, below.size + merged.size, 0};
    }
    if (neighbours.above && above.offset == end &&
        uint64_t(above.size) + merged.size <= MaxRange()) {
        RemoveFree(above);
        merged.size += above.size;
    }
    InsertFree(merged);
}

// Gives back the highest free range when it ends at the end of data.
bool CArchiveSpace::TakeHighestAtEnd() {
    // Filled inside the block, so that the iterator is gone before RemoveFree changes its tree.
    ArchiveSpaceRange highest;
    {
        CBTree::CIterator it(m_offsetTree);
        const void* top = it.Next();
        if (!top)
            return false;
        highest = SpaceRangeOf(top);
    }
    if (highest.offset + highest.size != m_endOfData)
        return false;
    m_endOfData = highest.offset;
    RemoveFree(highest);
    return true;
}

void CArchiveSpace::InsertFree(const ArchiveSpaceRange& range) {
    m_sizeTree.Insert(&range);
    m_offsetTree.Insert(&range);
}

void CArchiveSpace::RemoveFree(const ArchiveSpaceRange& range) {
    m_sizeTree.Remove(&range);
    m_offsetTree.Remove(&range);
}

// A recycled node keeps its old values, so the caller sets every field but the link.
ArchiveSpaceNode* CArchiveSpace::NewNode() {
    if (ArchiveSpaceNode* node = m_spare.Head()) {
        ASSERT(m_spareCount);
        --m_spareCount;
        node->link.Unlink();
        return node;
    }
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ArchiveSpaceNode), MEM_CATEGORY_ARCHIVE);
    return new (memory) ArchiveSpaceNode();
}

void CArchiveSpace::RecycleNode(ArchiveSpaceNode* node) {
    if (m_spareCount < MAX_SPARE_NODES) {
        m_spare.InsertTail(node);
        ++m_spareCount;
        return;
    }
    node->~ArchiveSpaceNode();
    MemFree(node);
}
