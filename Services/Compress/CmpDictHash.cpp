/*
 * Sizes and builds the match finders. Small inputs get small tables, so fewer heads need filling,
 * and a table has at least one chain slot per byte until the window size caps it. The tables come
 * from new and pass to the caller, which deletes them.
 */
#include "Services/Compress/CmpDictHash.h"

#include "Services/Compress/CmpDict.h"

TDictHashTableBase<3>* DictCreateWindowTable(uint32_t bytes, bool delta) {
    if (delta || bytes > 16384)
        return new TDictHashTable<3, CMP_DICT_WINDOW>(CMP_DICT_WINDOW);
    if (bytes > 8192)
        return new TDictHashTable<3, 16384>(16384);
    if (bytes > 4096)
        return new TDictHashTable<3, 8192>(8192);
    // There is no 2048 step: 1025 to 4096 bytes share the 4096 table.
    if (bytes > 1024)
        return new TDictHashTable<3, 4096>(4096);
    if (bytes > 512)
        return new TDictHashTable<3, 1024>(1024);
    return new TDictHashTable<3, 512>(512);
}

CDictChainFinder::CDictChainFinder(uint32_t bytes) {
    unsigned bits = 9;
    // 5000 bytes give 13 bits: 8192 heads and a shift of 19, which keeps the top 13 bits of the
    // hash.
    while (bits < 15 && (1u << bits) < bytes)
        ++bits;
    m_hashShift = 32 - bits;
    m_heads = static_cast<uint32_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, (size_t{1} << bits) * sizeof(uint32_t), MEM_CATEGORY_ARCHIVE));
    m_chain = static_cast<uint32_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, WINDOW * sizeof(uint32_t), MEM_CATEGORY_ARCHIVE));
    // The chain stays unfilled, since Insert writes a position's link before a walk can reach it.
    std::fill(m_heads, m_heads + (size_t{1} << bits), NONE);
    std::fill(std::begin(m_last3), std::end(m_last3), NONE);
}

CDictChainFinder::~CDictChainFinder() {
    MemFree(m_heads);
    MemFree(m_chain);
}

namespace {

TDictHashTableBase<6>* DictNewOldTable(uint32_t oldBytes) {
    if (oldBytes > 1048576)
        return new TDictHashTable<6, 0>(oldBytes);
    if (oldBytes > 131072)
        return new TDictHashTable<6, 1048576>(1048576);
    if (oldBytes > 65536)
        return new TDictHashTable<6, 131072>(131072);
    if (oldBytes > 16384)
        return new TDictHashTable<6, 65536>(65536);
    if (oldBytes > 8192)
        return new TDictHashTable<6, 16384>(16384);
    if (oldBytes > 4096)
        return new TDictHashTable<6, 8192>(8192);
    if (oldBytes > 2048)
        return new TDictHashTable<6, 4096>(4096);
    if (oldBytes > 1024)
        return new TDictHashTable<6, 2048>(2048);
    if (oldBytes > 512)
        return new TDictHashTable<6, 1024>(1024);
    return new TDictHashTable<6, 512>(512);
}

}  // namespace

TDictHashTableBase<6>* DictCreateOldTable(const uint8_t* old, uint32_t oldBytes) {
    TDictHashTableBase<6>* table = DictNewOldTable(oldBytes);
    table->Insert(old, oldBytes, 0, oldBytes);
    // The sums have run on through the old data, while searches hash the new data from position 0;
    // without the restart Hash would return stale sums.
    table->RestartHash();
    return table;
}
