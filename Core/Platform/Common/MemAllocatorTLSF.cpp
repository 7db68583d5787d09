/*
 * Carves one fixed range into blocks that lie end to end, with a table of free-list heads and
 * bitmaps at its front and an in-use sentinel block at either end of the rest. Alloc rounds a
 * request up to a block size, finds a list through the bitmaps, unlinks a block and puts the
 * surplus back. Free checks the header against its neighbours, then merges before listing, so two
 * free blocks do not stay side by side; the split paths rely on that. A block must leave its list
 * before its size changes, because the size selects the list.
 */
#include "Core/Platform/Common/MemAllocatorTLSF.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

#include <cstring>

namespace MemAllocTlsf {

// At the start of the range.
struct CTLSFAllocator::AllocationTable {
    uint32_t signature;  // "CVSF"
    uint32_t allocSize;  // the addressable range
    SignatureBlockHeader* startBlock;
    SignatureBlockHeader* termBlock;
    // Bit f is set while secondLevelBitmaps[f] is not zero, and bit s there while list f * 32 + s
    // holds a block. FindFree trusts these bits and does not test the list head it returns.
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmaps[TLSF_FIRST_LEVEL_COUNT];
    SignatureBlockHeader* lists[TLSF_LIST_COUNT];
};

namespace {

constexpr uint32_t TLSF_FREE_BIT = 1;
// Block sizes are multiples of 16, so the low four bits of the size field are free to carry flags.
constexpr uint32_t TLSF_FLAG_MASK = 15;
constexpr uint32_t TLSF_EXACT_LIMIT = 512;
constexpr uint32_t TLSF_SENTINEL_BYTES = 16;
constexpr uint32_t TLSF_HEADER_BYTES = sizeof(SignatureBlockHeader);
static_assert(TLSF_HEADER_BYTES == 8);

uint32_t TlsfSizeOf(const SignatureBlockHeader* block) {
    return block->size & ~TLSF_FLAG_MASK;
}

bool TlsfIsFree(const SignatureBlockHeader* block) {
    return block->size & TLSF_FREE_BIT;
}

SignatureBlockHeader* TlsfNextBlock(const SignatureBlockHeader* block) {
    return reinterpret_cast<SignatureBlockHeader*>(reinterpret_cast<unsigned_ptr>(block) +
                                                   TlsfSizeOf(block));
}

SignatureBlockHeader* TlsfHeaderOf(const void* memory) {
    return reinterpret_cast<SignatureBlockHeader*>(reinterpret_cast<unsigned_ptr>(memory) -
                                                   TLSF_HEADER_BYTES);
}

unsigned TlsfFirstLevel(uint32_t size) {
    // The 256 puts sizes below 256 in class 0 and keeps zero away from MathHighBitPos. For 1040,
    // (1040 | 256) >> 8 is 5, whose high bit gives class 2.
    return MathHighBitPos((size | 256) >> 8);
}

}  // namespace

unsigned TlsfListIndex(uint32_t value) {
    ASSERT(value);
    const unsigned firstLevel = TlsfFirstLevel(value);
    const uint32_t units = value >> 4;
    // The shift leaves the leading bit and the five bits after it, and the mask drops the leading
    // one. For 1040, 65 units shifted by 1 give 32, masked to 0, so the index is 2 * 32 + 0 = 64,
    // the same list as 1024.
    const unsigned secondLevel = (firstLevel > 0 ? units >> (firstLevel - 1) : units) & 31;
    return firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel;
}

// ---------------------------------------------------------------------------
// Construction

CTLSFAllocator::CTLSFAllocator(unsigned arena, unsigned parentArena, unsigned bytes)
    : CBaseAllocator(arena, parentArena),
      m_addressableRange(bytes >= 64 ? (bytes & ~63u) - 8 : 0),
      m_requestedBytes(bytes) {
    void* range;
    if (parentArena != MEM_ARENA_NONE) {
        range = MemAlloc(parentArena, bytes, MEM_ALIGNMENT, false, __FILE__, __LINE__,
                         MEM_CATEGORY_SUBHEAPS, 0);
    } else {
        range = MemVirtualReserve(bytes);
        MemVirtualCommit(range, bytes);
    }
    m_allocTable = static_cast<AllocationTable*>(range);
    ASSERT(m_allocTable);
    if (!m_allocTable)
        return;
    // On failure the range goes back while m_allocTable still points to it. The null pointer
    // afterwards makes TakeBlock, Free, Owns and GetRange refuse their work.
    if (!SetUpTable()) {
        GiveBackRange();
        m_allocTable = nullptr;
        return;
    }
    StatsReserve(bytes);
}

CTLSFAllocator::~CTLSFAllocator() {
    if (!m_allocTable)
        return;
    StatsUnreserve(m_requestedBytes);
    // Blocks still alive may be read by their owners later on (at process
    // exit), so their range stays where it is.
    if (!ActiveCount())
        GiveBackRange();
}

bool CTLSFAllocator::SetUpTable() {
    ASSERT(m_addressableRange > MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))+(MEM_ROUNDUP_TO_ALIGNMENT(sizeof(SignatureBlockHeader))*2)+MEM_ALIGNMENT);
    ASSERT(((unsigned_ptr) m_allocTable & MEM_ALIGNMENT_CROP_MASK) == (unsigned_ptr) m_allocTable);
    const size_t minimum = MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) +
                           MEM_ROUNDUP_TO_ALIGNMENT(sizeof(SignatureBlockHeader)) * 2 +
                           MEM_ALIGNMENT;
    const unsigned_ptr base = reinterpret_cast<unsigned_ptr>(m_allocTable);
    // A range that cannot hold the table, both sentinels and one smallest block is refused, as is
    // a misaligned one. Fewer than 64 requested bytes give a range of 0, which ends here too.
    if (m_addressableRange <= minimum || (base & MEM_ALIGNMENT_SUB_MASK))
        return false;

    memset(m_allocTable, 0, sizeof(AllocationTable));
    memcpy(&m_allocTable->signature, "CVSF", 4);
    m_allocTable->allocSize = m_addressableRange;

    const unsigned_ptr tableEnd = base + sizeof(AllocationTable);
    // Places the first header 8 bytes before a 16-byte boundary. Each block size is a multiple of
    // 16, so the headers that follow keep that position and the memory behind them is aligned.
    Block* start = reinterpret_cast<Block*>(
        ((tableEnd + TLSF_HEADER_BYTES + MEM_ALIGNMENT) & MEM_ALIGNMENT_CROP_MASK) -
        TLSF_HEADER_BYTES);
    // For 1 << 20 requested bytes the range is 1048568 and this header sits at offset 1048552,
    // again 8 below a multiple of 16.
    Block* term = reinterpret_cast<Block*>(base + m_addressableRange - TLSF_SENTINEL_BYTES);
    Block* free = reinterpret_cast<Block*>(reinterpret_cast<unsigned_ptr>(start) +
                                           TLSF_SENTINEL_BYTES);
    // Neither sentinel gets the free bit, so merging stops at both ends and needs no bounds test.
    start->size = TLSF_SENTINEL_BYTES;
    start->prevPhysicalBlock = 0;
    memcpy(start + 1, "POOL", 4);
    free->size = static_cast<uint32_t>(reinterpret_cast<unsigned_ptr>(term) -
                                       reinterpret_cast<unsigned_ptr>(free));
    free->prevPhysicalBlock = OffsetOf(start);
    term->size = TLSF_SENTINEL_BYTES;
    term->prevPhysicalBlock = OffsetOf(free);
    memcpy(term + 1, "TERM", 4);
    m_allocTable->startBlock = start;
    m_allocTable->termBlock = term;
    InsertFree(free);
    return true;
}

void CTLSFAllocator::GiveBackRange() {
    if (GetParentArena() != MEM_ARENA_NONE) {
        MemFree(m_allocTable);
    } else {
        // Decommits the size that was committed, which is larger than m_addressableRange.
        MemVirtualDecommit(m_allocTable, m_requestedBytes);
        MemVirtualRelease(m_allocTable);
    }
}

// ---------------------------------------------------------------------------
// Blocks

CTLSFAllocator::Block* CTLSFAllocator::BlockAt(uint32_t offset) const {
    // Offset 0 is the table itself and no block can start there, so 0 serves as the null link.
    return offset ? reinterpret_cast<Block*>(reinterpret_cast<unsigned_ptr>(m_allocTable) + offset)
                  : nullptr;
}

uint32_t CTLSFAllocator::OffsetOf(const Block* block) const {
    return block ? static_cast<uint32_t>(reinterpret_cast<unsigned_ptr>(block) -
                                         reinterpret_cast<unsigned_ptr>(m_allocTable))
                 : 0;
}

CTLSFAllocator::Block* CTLSFAllocator::PrevBlock(const Block* block) const {
    return BlockAt(block->prevPhysicalBlock);
}

// The previous and next block of a free block's list, as offsets.
uint32_t* CTLSFAllocator::FreeLinks(Block* block) const {
    // The links lie in the memory a caller would use. Two offsets take 8 bytes, which just fits
    // the smallest block of 16.
    return reinterpret_cast<uint32_t*>(block + 1);
}

// Cuts `block` after `size` bytes and answers the block made of the rest.
CTLSFAllocator::Block* CTLSFAllocator::Carve(Block* block, uint32_t size) {
    Block* rest = reinterpret_cast<Block*>(reinterpret_cast<unsigned_ptr>(block) + size);
    // `size` must be a multiple of 16 below the block's own size, and the old size has to be read
    // before it is overwritten below.
    rest->size = TlsfSizeOf(block) - size;
    rest->prevPhysicalBlock = OffsetOf(block);
    // The follower's back offset must name the new block, or CheckFree and merging would work from
    // the wrong predecessor.
    TlsfNextBlock(rest)->prevPhysicalBlock = OffsetOf(rest);
    block->size = size | (block->size & TLSF_FLAG_MASK);
    return rest;
}

// ---------------------------------------------------------------------------
// Free lists

CTLSFAllocator::Block* CTLSFAllocator::FindFree(uint32_t size) const {
    const AllocationTable* table = m_allocTable;
    const unsigned index = TlsfListIndex(size);
    // Below 512 a list holds a single size, so its head fits without a search.
    if (size < TLSF_EXACT_LIMIT && table->lists[index])
        return table->lists[index];

    // From 512 up the search starts one list higher, since the block's own list may hold smaller
    // ones: 1040 shares list 64 with 1024. Any block found from list 65 on is large enough, which
    // avoids walking a list.
    const unsigned above = index + 1;
    const unsigned firstLevel = above / TLSF_SECOND_LEVEL_COUNT;
    if (firstLevel < TLSF_FIRST_LEVEL_COUNT && (table->firstLevelBitmap & (1u << firstLevel))) {
        const uint32_t lists =
            table->secondLevelBitmaps[firstLevel] & (~0u << (above % TLSF_SECOND_LEVEL_COUNT));
        if (lists)
            return table->lists[firstLevel * TLSF_SECOND_LEVEL_COUNT + MathLowBitPos(lists)];
    }

    // Nothing fits in the class just searched, so the lowest non-empty list of the next non-empty
    // class is taken.
    const unsigned nextLevel = TlsfFirstLevel(size) + 1;
    const uint32_t levels = nextLevel < TLSF_FIRST_LEVEL_COUNT
                                ? table->firstLevelBitmap & (~0u << nextLevel)
                                : 0;
    if (!levels)
        return nullptr;
    const unsigned level = MathLowBitPos(levels);
    return table->lists[level * TLSF_SECOND_LEVEL_COUNT +
                        MathLowBitPos(table->secondLevelBitmaps[level])];
}

void CTLSFAllocator::InsertFree(Block* block) {
    // The new block becomes the head, so the block freed last is reused first within a list.
    const unsigned index = TlsfListIndex(TlsfSizeOf(block));
    Block*& head = m_allocTable->lists[index];
    block->size |= TLSF_FREE_BIT;
    uint32_t* links = FreeLinks(block);
    links[0] = 0;
    links[1] = OffsetOf(head);
    if (head)
        FreeLinks(head)[0] = OffsetOf(block);
    head = block;
    m_allocTable->secondLevelBitmaps[index / TLSF_SECOND_LEVEL_COUNT] |=
        1u << (index % TLSF_SECOND_LEVEL_COUNT);
    m_allocTable->firstLevelBitmap |= 1u << (index / TLSF_SECOND_LEVEL_COUNT);
}

void CTLSFAllocator::RemoveFree(Block* block) {
    // The index must come out the same as at InsertFree, so the size may not have changed since
    // then.
    const unsigned index = TlsfListIndex(TlsfSizeOf(block));
    const uint32_t* links = FreeLinks(block);
    Block* prev = BlockAt(links[0]);
    Block* next = BlockAt(links[1]);
    if (next)
        FreeLinks(next)[0] = links[0];
    if (prev) {
        FreeLinks(prev)[1] = links[1];
    } else {
        Block** bucket = &m_allocTable->lists[index];
        ASSERT(*bucket == block);
        *bucket = next;
    }
    // An emptied list clears its bit, and an emptied class its bit in the first level; a stale bit
    // would make FindFree return null from a list it takes to be filled.
    if (!m_allocTable->lists[index]) {
        uint32_t& lists = m_allocTable->secondLevelBitmaps[index / TLSF_SECOND_LEVEL_COUNT];
        lists &= ~(1u << (index % TLSF_SECOND_LEVEL_COUNT));
        if (!lists)
            m_allocTable->firstLevelBitmap &= ~(1u << (index / TLSF_SECOND_LEVEL_COUNT));
    }
    block->size &= ~TLSF_FREE_BIT;
}

// `block` takes in `next`, the block right after it.
void CTLSFAllocator::Absorb(Block* block, Block* next) {
    // Both blocks must be off the lists by now. Only the size of `next` is added, without its
    // flags, and the block after it then points back to the merged one.
    block->size += TlsfSizeOf(next);
    TlsfNextBlock(block)->prevPhysicalBlock = OffsetOf(block);
}

// The block passed in is not on a list. At most one neighbour on either side can be free, so two
// checks are enough.
void CTLSFAllocator::MergeAndInsert(Block* block) {
    Block* prev = PrevBlock(block);
    if (prev && TlsfIsFree(prev)) {
        RemoveFree(prev);
        Absorb(prev, block);
        block = prev;
    }
    Block* next = TlsfNextBlock(block);
    if (TlsfIsFree(next)) {
        RemoveFree(next);
        Absorb(block, next);
    }
    InsertFree(block);
}

void CTLSFAllocator::SplitTail(Block* block, uint32_t size, bool merge) {
    if (TlsfSizeOf(block) <= size)
        return;
    Block* rest = Carve(block, size);
    if (merge)
        MergeAndInsert(rest);
    else
        InsertFree(rest);
}

// ---------------------------------------------------------------------------
// Allocation

// A block of at least `size` bytes taken off its list and cut to size.
CTLSFAllocator::Block* CTLSFAllocator::TakeBlock(uint64_t size, unsigned bytes,
                                                 unsigned alignment, const char* file, int line,
                                                 unsigned category, unsigned flags) {
    Block* block = m_allocTable && size < m_addressableRange
                       ? FindFree(static_cast<uint32_t>(size))
                       : nullptr;
    if (!block) {
        if (flags & MEM_FLAG_MAY_FAIL)
            return nullptr;
        MemOutOfMemory(this, bytes, alignment, category, file, line);
    }
    RemoveFree(block);
    // The remainder needs no merge: the block was free, so the block behind it is in use. Sizes
    // are multiples of 16, hence a remainder is large enough to be a free block.
    SplitTail(block, static_cast<uint32_t>(size), false);
    return block;
}

// Takes a block with room for the alignment, then gives back the bytes in
// front of the aligned position and behind the request.
CTLSFAllocator::Block* CTLSFAllocator::TakeAligned(unsigned bytes, unsigned align,
                                                   const char* file, int line,
                                                   unsigned category, unsigned flags) {
    // The sum is made in 64 bits so that it cannot wrap. For 100 bytes at 64 it gives 176, and
    // TlsfBlockSize turns that into a 192-byte block, enough for the 112 needed after a gap of at
    // most 48.
    const uint64_t padded = (uint64_t{align} + bytes + 22) & ~uint64_t{15};
    Block* block = TakeBlock(TlsfBlockSize(padded), bytes, align, file, line, category, flags);
    if (!block) {
        ASSERTMSG(flags & MEM_FLAG_MAY_FAIL, "Out of Memory");
        return nullptr;
    }
    const unsigned_ptr start = reinterpret_cast<unsigned_ptr>(block);
    // Aligns the memory address and steps back to its header. Headers sit at 8 modulo 16, so the
    // gap in front is 0 or a multiple of 16 and can stand as a block of its own.
    const unsigned_ptr aligned =
        ((start + align - 1) & ~static_cast<unsigned_ptr>(align - 1)) - TLSF_HEADER_BYTES;
    if (aligned != start) {
        Block* throwBack = block;
        block = Carve(throwBack, static_cast<uint32_t>(aligned - start));
        ASSERT((throwBack->size & MEM_ALIGNMENT_SUB_MASK) == 0);
        // No merge is needed in front, because the predecessor of a block taken from a list is in
        // use.
        InsertFree(throwBack);
    }
    ASSERT((block->size&MEM_ALIGNMENT_SUB_MASK) == 0);
    block->size &= ~TLSF_FREE_BIT;
    // Here the tail has to merge, since TakeBlock may have left a free remainder right behind it.
    SplitTail(block, static_cast<uint32_t>(TlsfBlockSize(bytes)), true);
    return block;
}

void* CTLSFAllocator::Alloc(unsigned bytes, unsigned alignment, bool zeroFill, const char* file,
                            int line, unsigned category, unsigned flags) {
    const unsigned align = alignment < MEM_ALIGNMENT ? MEM_ALIGNMENT : alignment;
    ASSERT(MathHighBitPos(align) == MathLowBitPos(align));
    // A power of two has one bit set, so its highest and lowest bits coincide; 48 has bits 5 and 4
    // and is refused.
    if (MathHighBitPos(align) != MathLowBitPos(align))
        return nullptr;
    Block* block = align == MEM_ALIGNMENT
                       ? TakeBlock(TlsfBlockSize(bytes), bytes, alignment, file, line, category,
                                   flags)
                       : TakeAligned(bytes, align, file, line, category, flags);
    if (!block)
        return nullptr;
    void* retval = block + 1;
    ASSERT(retval);
    // The statistics and the zero fill cover the whole block after its header, not just the
    // requested bytes: a request of 100 counts as 104.
    const uint32_t usable = TlsfSizeOf(block) - TLSF_HEADER_BYTES;
    if (zeroFill)
        memset(retval, 0, usable);
    StatsAdd(usable);
    return retval;
}

// ---------------------------------------------------------------------------
// Free and resize

// The checks of a block about to be freed; each failure is reported and
// leaves the block alone.
bool CTLSFAllocator::CheckFree(const void* memory, const Block* activeBlock) const {
    ASSERT(((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK) == 0);
    if ((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK)
        return false;
    ASSERT((unsigned_ptr) activeBlock > (unsigned_ptr) m_allocTable->startBlock);
    ASSERT((unsigned_ptr) activeBlock < (unsigned_ptr) m_allocTable->termBlock);
    if (activeBlock <= m_allocTable->startBlock || activeBlock >= m_allocTable->termBlock)
        return false;

    // Both neighbours must agree with this header. A block already merged into its predecessor
    // fails here, because the predecessor's size now reaches past it.
    const Block* prev = PrevBlock(activeBlock);
    const bool prevAgrees = prev >= m_allocTable->startBlock && prev < activeBlock &&
                            TlsfNextBlock(prev) == activeBlock;
    ASSERTMSG(prevAgrees, "activeBlock == MEM_BLOCK_NEXT(activeBlock->prevPhysicalBlock)");
    if (!prevAgrees)
        return false;
    const Block* next = TlsfNextBlock(activeBlock);
    const bool nextAgrees = next > activeBlock && next <= m_allocTable->termBlock &&
                            PrevBlock(next) == activeBlock;
    ASSERTMSG(nextAgrees, "activeBlock == next->prevPhysicalBlock");
    if (!nextAgrees)
        return false;

    ASSERT((activeBlock->size & 0xf) == 0x0);
    ASSERT(activeBlock->size < m_allocTable->allocSize);
    // The free bit is still set on a block that was freed and not merged into its predecessor, so
    // a second free stops here.
    return (activeBlock->size & 0xf) == 0x0 && activeBlock->size < m_allocTable->allocSize;
}

void CTLSFAllocator::Free(void* memory) {
    Block* activeBlock = TlsfHeaderOf(memory);
    if (!m_allocTable || !CheckFree(memory, activeBlock))
        return;
    // Must come before the merge, which changes or abandons this header.
    StatsRemove(TlsfSizeOf(activeBlock) - TLSF_HEADER_BYTES);
    MergeAndInsert(activeBlock);
}

bool CTLSFAllocator::TryFree(void* memory) {
    if (!Owns(memory))
        return false;
    Free(memory);
    // True says that the address lies in the range, even if Free turned the pointer down.
    return true;
}

bool CTLSFAllocator::ResizeInPlace(void* memory, unsigned bytes) {
    ASSERT(memory);
    if (!memory)
        return false;
    Block* block = TlsfHeaderOf(memory);
    Block* next = TlsfNextBlock(block);
    const uint64_t size = TlsfBlockSize(bytes);
    const uint32_t oldSize = TlsfSizeOf(block);
    // The sum must exceed the new size, so at least 16 bytes remain for the block carved below.
    // Shrinking needs a free successor as well.
    if (!TlsfIsFree(next) || uint64_t{oldSize} + TlsfSizeOf(next) <= size)
        return false;
    RemoveFree(next);
    Absorb(block, next);
    // The old successor was free, so the block behind the remainder is in use and there is nothing
    // to merge.
    InsertFree(Carve(block, static_cast<uint32_t>(size)));
    StatsResize(oldSize - TLSF_HEADER_BYTES, static_cast<uint32_t>(size) - TLSF_HEADER_BYTES);
    return true;
}

unsigned CTLSFAllocator::GetSize(const void* memory) {
    ASSERT(memory);
    // Work on neighbouring blocks writes only prevPhysicalBlock of a live block, not its size,
    // which is why this read needs no lock.
    return memory ? TlsfSizeOf(TlsfHeaderOf(memory)) - TLSF_HEADER_BYTES : 0;
}

bool CTLSFAllocator::Owns(const void* memory) {
    const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(memory);
    const unsigned_ptr base = reinterpret_cast<unsigned_ptr>(m_allocTable);
    // The end address counts as owned too; it still lies inside the requested bytes, which exceed
    // the range by at least 8.
    return m_allocTable && address >= base && address <= base + m_addressableRange;
}

bool CTLSFAllocator::GetRange(unsigned_ptr* first, unsigned_ptr* last) const {
    if (!m_allocTable)
        return false;
    *first = reinterpret_cast<unsigned_ptr>(m_allocTable);
    *last = *first + m_addressableRange;
    return true;
}

unsigned CTLSFAllocator::GetFootprint() const {
    return ReservedBytes();
}

}  // namespace MemAllocTlsf
