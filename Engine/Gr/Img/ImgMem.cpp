/*
 * Lays out, allocates, resizes, checks and frees blocks that hold image levels behind a table of
 * level pointers. ImgMemWalkLevels is where the offsets are worked out; sizing, pointer writing
 * and checking all go through it, so they agree. Images, cubes and slice arrays get their block
 * from ImgMemAllocBlock, which adds the block's MemSize to one process-wide atomic counter; an
 * in-place resize adds the difference and ImgMemFree subtracts. Such blocks have to go back
 * through ImgMemFree, not straight to MemFree, or the counter drifts. A block records neither
 * format nor dimensions, so callers pass them in again.
 */
#include "Engine/Gr/Img/ImgMem.h"

#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>

namespace {

constexpr uint64_t IMG_MEM_SLOT_BYTES = sizeof(uint8_t*);
constexpr unsigned IMG_MEM_MIN_SLOTS = 12;
constexpr unsigned IMG_MEM_SPARE_SLOTS = 5;

std::atomic<int64_t> s_imgMemTotalBytes;

// bytes rounded up to the alignment; false on overflow.
bool ImgMemAlign(uint64_t bytes, uint64_t* aligned) {
    // The mask works only for a power-of-two alignment. With 16, 100 becomes 115 and then 112,
    // while 112 stays 112.
    constexpr uint64_t mask = IMG_MEM_ALIGNMENT - 1;
    if (__builtin_add_overflow(bytes, mask, aligned))
        return false;
    *aligned &= ~mask;
    return true;
}

// Walks the levels smallest first from the end of the header, calling
// atLevel(level, offset) with each level's offset. Answers the total bytes,
// 0 when they exceed 64 bits.
template <typename TAtLevel>
uint64_t ImgMemWalkLevels(unsigned format, ImgDims dims, unsigned levels, uint64_t headerBytes, TAtLevel&& atLevel) {
    uint64_t offset = headerBytes;
    for (unsigned level = levels; level-- > 0;) {
        // The callback runs before the level's size is checked, so it may have seen some levels
        // even when the answer is 0.
        atLevel(level, offset);
        const uint64_t bytes = ImgCalcLevelBytes(format, dims, level);
        // Each level starts where the one before it ended, rounded up: for 64 x 64 ARGB 8888 the 1
        // x 1 level at 96 ends at 100, so the 2 x 2 level starts at 112. A level of 0 bytes fails
        // the whole walk.
        if (!bytes || __builtin_add_overflow(offset, bytes, &offset) || !ImgMemAlign(offset, &offset))
            return 0;
    }
    return offset;
}

// The spare slots let a block gain top levels without moving: 1 or 7 levels get 12 slots, 8 levels
// get 13, which ImgMemCalcLayout then rounds to 14.
unsigned ImgMemDefaultSlots(unsigned levels) {
    const unsigned slots = levels + IMG_MEM_SPARE_SLOTS;
    return slots > IMG_MEM_MIN_SLOTS ? slots : IMG_MEM_MIN_SLOTS;
}

// slots has to be the rounded count from ImgMemCalcLayout, and the layout must already be known to
// fit, since the walk's answer is dropped here.
void ImgMemWritePointers(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels, unsigned slots) {
    uint8_t* block = reinterpret_cast<uint8_t*>(bits);
    ImgMemWalkLevels(format, dims, levels, slots * IMG_MEM_SLOT_BYTES,
                     [&](unsigned level, uint64_t offset) { bits[level] = block + offset; });
    // ImgMemCountLevels stops at the first null slot, so old pointers must not stay here after a
    // shrink.
    for (unsigned slot = levels; slot < slots; ++slot)
        bits[slot] = nullptr;
}

// Bytes of one image with the default slot count; 0 when they exceed 64
// bits.
uint64_t ImgMemImageBytes(unsigned format, ImgDims dims, unsigned levels, unsigned* slots) {
    *slots = ImgMemDefaultSlots(levels);
    return ImgMemCalcLayout(format, dims, levels, slots);
}

void* ImgMemAllocBlock(uint64_t bytes, unsigned arena, unsigned memCategory, bool allowFail) {
    // Tested before the cast below, which would drop the high bits: 16 GB plus a 96-byte header
    // would become a request for 96 bytes. An overflowed layout arrives as 0 and is refused the
    // same way.
    const bool fits = bytes && bytes < MAX_ALLOC;
    ASSERT(allowFail || fits);
    if (!fits)
        return nullptr;
    void* block = MemAlloc(arena, static_cast<unsigned>(bytes), IMG_MEM_ALIGNMENT, false, __FILE__, __LINE__,
                           memCategory, allowFail ? unsigned(MEM_FLAG_MAY_FAIL) : 0u);
    if (block)
        s_imgMemTotalBytes.fetch_add(MemSize(block));
    return block;
}

// Leading non-null slots, looking at no more than maxSlots.
unsigned ImgMemCountLevels(uint8_t* const* bits, uint64_t maxSlots) {
    unsigned levels = 0;
    while (levels < maxSlots && bits[levels])
        ++levels;
    return levels;
}

// The slot count of bits whose last level is levels - 1; 0 when that level
// lies before the block.
uint64_t ImgMemSlotsOf(uint8_t* const* bits, unsigned levels) {
    const uintptr_t block = reinterpret_cast<uintptr_t>(bits);
    // The smallest level lies directly behind the header, so its distance from the block is the
    // header size: 96 bytes give 12 slots. levels must be at least 1.
    const uintptr_t last = reinterpret_cast<uintptr_t>(bits[levels - 1]);
    return last > block ? (last - block) / IMG_MEM_SLOT_BYTES : 0;
}

bool ImgMemResizeInPlace(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels, unsigned prevLevels) {
    const uint64_t oldSlots = ImgMemSlotsOf(bits, prevLevels);
    // One null slot has to remain behind the levels, so 12 slots can take 11 levels but not 12.
    if (oldSlots <= levels || oldSlots > UINT32_MAX)
        return false;
    unsigned slots = static_cast<unsigned>(oldSlots);
    const uint64_t total = ImgMemCalcLayout(format, dims, levels, &slots);
    // Read before MemResize, because the old size cannot be asked for afterwards.
    const unsigned before = MemSize(bits);
    if (!total || total >= MAX_ALLOC || !MemResize(bits, static_cast<unsigned>(total)))
        return false;
    s_imgMemTotalBytes.fetch_add(int64_t(MemSize(bits)) - before);
    // Level numbers shift although the data stays: going from 7 to 8 levels, the old level 0
    // becomes level 1.
    ImgMemWritePointers(bits, format, dims, levels, slots);
    return true;
}

// The smallest levels correspond: dest level i is source level
// i + sourceLevels - destLevels; dest levels without a source are left.
void ImgMemCopyLevels(uint8_t** dest, unsigned destLevels, uint8_t* const* source, unsigned sourceLevels,
                      unsigned format, ImgDims dims) {
    for (unsigned level = 0; level < destLevels; ++level) {
        // Written as a sum because the unsigned difference would wrap. With 3 source and 5 dest
        // levels, 0 and 1 are skipped and dest level 2 takes source level 0.
        if (level + sourceLevels < destLevels)
            continue;
        MemCopy(dest[level], source[level + sourceLevels - destLevels], ImgCalcLevelBytes(format, dims, level));
    }
}

uint8_t** ImgMemResizeLevels(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels) {
    levels = ImgClampLevels(format, dims, levels);
    const unsigned prevLevels = ImgMemCountLevels(bits, UINT32_MAX);
    ASSERT(prevLevels);
    if (!levels || !prevLevels || levels == prevLevels)
        return bits;
    if (ImgMemResizeInPlace(bits, format, dims, levels, prevLevels))
        return bits;
    uint8_t** resized = ImgMemAllocDefault(format, dims, levels, IMG_MEM_CATEGORY);
    if (!resized)
        return bits;
    ImgMemCopyLevels(resized, levels, bits, prevLevels, format, dims);
    ImgMemFree(bits);
    return resized;
}

// Checks the slots of one image that has availableBytes from its start to
// the end of its block; answers its layout's total bytes, 0 when the slots
// are not those of the layout.
uint64_t ImgMemCheckSlots(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels,
                          uint64_t availableBytes) {
    if (availableBytes <= IMG_MEM_SLOT_BYTES * (levels + 1))
        return 0;
    const uint64_t maxSlots = availableBytes / IMG_MEM_SLOT_BYTES;
    const unsigned present = ImgMemCountLevels(bits, maxSlots);
    if (!present || present == maxSlots)
        return 0;
    // The slot count comes from the bits, not from the default, because a block resized in place
    // keeps its header: 8 levels may sit behind 12 slots instead of 14.
    const uint64_t slots = ImgMemSlotsOf(bits, present);
    if (slots <= levels || slots > maxSlots)
        return 0;
    unsigned rounded = static_cast<unsigned>(slots);
    if (!ImgMemCalcLayout(format, dims, levels, &rounded) || rounded != slots)
        return 0;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(bits);
    bool placed = true;
    const uint64_t total = ImgMemWalkLevels(format, dims, levels, slots * IMG_MEM_SLOT_BYTES,
                                            [&](unsigned level, uint64_t offset) {
                                                placed = placed && bits[level] == block + offset;
                                            });
    for (unsigned slot = levels; slot < slots; ++slot)
        placed = placed && !bits[slot];
    return placed ? total : 0;
}

// The subtraction is reached only when total fits, so it cannot wrap. A total of 0 stands for a
// failed check.
bool ImgMemBlockFits(uint64_t usable, uint64_t total) {
    return total && total <= usable && usable - total <= IMG_MEM_SLACK_BYTES;
}

// Bytes of the pointer array in front of count images.
uint64_t ImgMemArrayHeaderBytes(unsigned count) {
    uint64_t headerBytes;
    ImgMemAlign(count * IMG_MEM_SLOT_BYTES, &headerBytes);
    return headerBytes;
}

// One block of count image pointers, then count images of the same layout,
// in the default arena.
void* ImgMemAllocImageArray(unsigned format, ImgDims dims, unsigned levels, unsigned count, unsigned memCategory) {
    levels = ImgClampLevels(format, dims, levels);
    if (!levels)
        return nullptr;
    unsigned slots;
    const uint64_t imageBytes = ImgMemImageBytes(format, dims, levels, &slots);
    const uint64_t headerBytes = ImgMemArrayHeaderBytes(count);
    uint64_t total = 0;
    // Overflow in either step turns the total into 0, which ImgMemAllocBlock refuses.
    if (imageBytes && (__builtin_mul_overflow(imageBytes, uint64_t(count), &total) ||
                       __builtin_add_overflow(total, headerBytes, &total)))
        total = 0;
    void* block = ImgMemAllocBlock(total, MEM_ARENA_DEFAULT, memCategory, false);
    if (!block)
        return nullptr;
    uint8_t*** images = static_cast<uint8_t***>(block);
    uint8_t* first = static_cast<uint8_t*>(block) + headerBytes;
    for (unsigned image = 0; image < count; ++image) {
        // imageBytes is a multiple of 16, so each image start keeps the alignment its levels need.
        images[image] = reinterpret_cast<uint8_t**>(first + image * imageBytes);
        ImgMemWritePointers(images[image], format, dims, levels, slots);
    }
    return block;
}

}  // namespace

uint64_t ImgMemCalcLayout(unsigned format, ImgDims dims, unsigned levels, unsigned* levelSlots) {
    ASSERT(*levelSlots > levels);
    uint64_t headerBytes;
    ImgMemAlign(*levelSlots * IMG_MEM_SLOT_BYTES, &headerBytes);
    *levelSlots = static_cast<unsigned>(headerBytes / IMG_MEM_SLOT_BYTES);
    return ImgMemWalkLevels(format, dims, levels, headerBytes, [](unsigned, uint64_t) {});
}

uint8_t** ImgMemAlloc(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory, unsigned arena,
                      bool allowFail) {
    levels = ImgClampLevels(format, dims, levels);
    if (!levels)
        return nullptr;
    unsigned slots;
    const uint64_t total = ImgMemImageBytes(format, dims, levels, &slots);
    uint8_t** bits = static_cast<uint8_t**>(ImgMemAllocBlock(total, arena, memCategory, allowFail));
    if (bits)
        ImgMemWritePointers(bits, format, dims, levels, slots);
    return bits;
}

uint8_t** ImgMemAllocDefault(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory) {
    return ImgMemAlloc(format, dims, levels, memCategory, MEM_ARENA_DEFAULT, false);
}

void ImgMemFree(void* bits) {
    // The size has to be read while the block still exists.
    s_imgMemTotalBytes.fetch_sub(MemSize(bits));
    MemFree(bits);
}

int64_t ImgMemGetTotalBytes() {
    return s_imgMemTotalBytes.load();
}

uint8_t** ImgMemSetLevelCount(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    return ImgMemResizeLevels(bits, format, dims, levels);
}

bool ImgMemValidate(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels) {
    if (!bits)
        return false;
    levels = ImgClampLevels(format, dims, levels);
    const unsigned usable = MemSize(bits);
    return levels && ImgMemBlockFits(usable, ImgMemCheckSlots(bits, format, dims, levels, usable));
}

ImgCube* ImgMemAllocCube(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    // The cast holds because ImgCube is nothing but the six image pointers that the array starts
    // with.
    return static_cast<ImgCube*>(ImgMemAllocImageArray(format, dims, levels, IMG_CUBE_FACES, memCategory));
}

ImgCube* ImgMemAllocCubeImg(unsigned format, ImgDims dims, unsigned levels) {
    return ImgMemAllocCube(format, dims, levels, IMG_MEM_CATEGORY);
}

bool ImgMemValidateCube(const ImgCube* cube, unsigned format, ImgDims dims, unsigned levels) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    if (!cube)
        return false;
    levels = ImgClampLevels(format, dims, levels);
    const unsigned usable = MemSize(cube);
    const uint64_t headerBytes = ImgMemArrayHeaderBytes(IMG_CUBE_FACES);
    if (!levels || usable <= headerBytes)
        return false;
    unsigned slots;
    // Faces are measured with the default slot count, so a cube whose faces have another header
    // size is rejected.
    const uint64_t faceBytes = ImgMemImageBytes(format, dims, levels, &slots);
    if (!faceBytes || faceBytes > usable)
        return false;
    const uintptr_t block = reinterpret_cast<uintptr_t>(cube);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        const uint64_t offset = headerBytes + face * faceBytes;
        // The address is compared before ImgMemCheckSlots reads through it, and the offset test
        // keeps usable - offset from wrapping.
        if (offset >= usable || reinterpret_cast<uintptr_t>(cube->faces[face]) != block + offset ||
            ImgMemCheckSlots(cube->faces[face], format, dims, levels, usable - offset) != faceBytes)
            return false;
    }
    return ImgMemBlockFits(usable, headerBytes + IMG_CUBE_FACES * faceBytes);
}

uint8_t*** ImgMemAllocSlices(unsigned format, ImgDims3 dims, unsigned levels, unsigned memCategory) {
    ASSERT(!(ImgFmtClassify(format) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED)));
    ASSERT(dims.n);
    if (!dims.n)
        return nullptr;
    // Only width and height enter the image layout; the slice count is the same for all levels.
    return static_cast<uint8_t***>(ImgMemAllocImageArray(format, {dims.x, dims.y}, levels, dims.n, memCategory));
}
