/*
 * Two allocators for objects of one size, both built on a chain of free objects linked through
 * their own first bytes. CSpareList starts empty and allocates a further block whenever its chain
 * runs dry; blocks form a second chain, which FreeAll walks. CSparePool carves a fixed number of
 * objects out of one allocation in Init and falls back to single allocations when they run out, so
 * its Free has to tell the two kinds apart.
 */
#include "Services/SpareList/SpareList.h"

#include "Core/Collections/Allocator.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"

namespace {

enum : unsigned {
    SPARE_BLOCK_HEADER_BYTES = 8,  // the link of the block chain
    SPARE_POOL_ALIGN = 16,
};

// Free objects and blocks hold the next one in their first bytes; objects
// may be packed without alignment, so the link is copied bytewise.
void* SpareNext(const void* node) {
    void* next;
    MemCopy(&next, node, sizeof(next));
    return next;
}

void SparePush(void*& head, void* node) {
    MemCopy(node, &head, sizeof(head));
    head = node;
}

void* SparePop(void*& head) {
    void* node = head;
    // The link must be read before the node is handed out, since its user will overwrite it.
    if (node)
        head = SpareNext(node);
    return node;
}

// Pushes count objects of objectSize bytes from first on, in address
// order, so that the highest address is taken first.
void SparePushAll(void*& head, uint8_t* first, unsigned count, size_t objectSize) {
    for (unsigned i = 0; i < count; ++i)
        SparePush(head, first + i * objectSize);
}

unsigned SpareMax(unsigned a, unsigned b) {
    return a > b ? a : b;
}

}  // namespace

CSpareList::CSpareList(unsigned arena, unsigned category) : m_arena(arena), m_category(category) {}

CSpareList::~CSpareList() {
    FreeAll();
}

bool CSpareList::Grow(unsigned objectSize, const char* file) {
    ASSERT(objectSize >= sizeof(void *));
    if (objectSize < sizeof(void*))
        return false;
    // Block sizes double between two bounds. For 64-byte objects these are 4 and 512, so after
    // FreeAll the blocks hold 4, 8, 16 and so on up to 512 objects. For 1000-byte objects the
    // bounds are 1 and 512.
    const unsigned least = SpareMax(1, 256 / objectSize);
    const unsigned most = SpareMax(512, 32768 / objectSize);
    unsigned count = m_objectsPerBlock * 2;
    count = count < least ? least : count > most ? most : count;
    auto* block = static_cast<uint8_t*>(MemAlloc(
        m_arena, ArrayBytes(uint64_t(count) * objectSize + SPARE_BLOCK_HEADER_BYTES, 1), 0, false,
        file, 0, m_category, 0));
    if (!block)
        return false;
    // Stored only on success, so a failed allocation does not advance the doubling.
    m_objectsPerBlock = count;
    SparePush(m_blocks, block);
    SparePushAll(m_freeList, block + SPARE_BLOCK_HEADER_BYTES, count, objectSize);
    return true;
}

void* CSpareList::Alloc(unsigned objectSize, const char* file) {
    // The size matters only when a block is added; a list must therefore be used with one object
    // size until FreeAll.
    if (!m_freeList && !Grow(objectSize, file))
        return nullptr;
    return SparePop(m_freeList);
}

void CSpareList::Free(void* object) {
    SparePush(m_freeList, object);
}

void CSpareList::FreeAll() {
    // SparePop reads a block's link before the block is freed. Objects still in use go with their
    // blocks.
    while (void* block = SparePop(m_blocks))
        MemFree(block);
    m_freeList = nullptr;
    m_objectsPerBlock = 0;
}

CSparePool::~CSparePool() {
    MemFree(m_start);
}

void CSparePool::Init(unsigned objectSize, unsigned count, const char* file, unsigned arena,
                      unsigned category) {
    m_arena = arena;
    m_category = category;
    // Rounds up to a multiple of 16, in 64 bits so that the sum cannot wrap: 20 gives 35, then 32.
    // A size of 0 stays 0 and is raised to 16 below.
    const uint64_t rounded =
        (uint64_t(objectSize) + SPARE_POOL_ALIGN - 1) & ~uint64_t(SPARE_POOL_ALIGN - 1);
    const size_t size = rounded > SPARE_POOL_ALIGN ? size_t(rounded) : size_t(SPARE_POOL_ALIGN);
    m_start = static_cast<uint8_t*>(MemAlloc(arena, ArrayBytes(count, size), SPARE_POOL_ALIGN,
                                             false, file, 0, category, 0));
    if (!m_start)
        return;
    m_end = m_start + count * size;
    SparePushAll(m_freeList, m_start, count, size);
}

void* CSparePool::Alloc(unsigned objectSize) {
    // Pooled objects have the rounded size from Init, so objectSize must not exceed that.
    if (void* object = SparePop(m_freeList))
        return object;
    return MemAlloc(m_arena, objectSize, SPARE_POOL_ALIGN, false, __FILE__, __LINE__, m_category,
                    0);
}

void CSparePool::Free(void* object) {
    // Compared as integers, because ordering pointers into different allocations is unspecified.
    // The end is exclusive.
    const auto address = reinterpret_cast<unsigned_ptr>(object);
    if (address >= reinterpret_cast<unsigned_ptr>(m_start) &&
        address < reinterpret_cast<unsigned_ptr>(m_end))
        SparePush(m_freeList, object);
    else
        MemFree(object);
}
