#pragma once
// Match finders of the dictionary encoder: hash chains over h-byte rolling
// hashes. N is the table size (a power of two; positions are kept modulo N)
// or 0 for a reference of any size (2^24 heads, one chain link per byte).

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// A match: its length and, for the window, distance - 1, for the old data,
// its position there. Without a match the length is the finder's minimum - 1.
struct CDictMatch {
    unsigned length;
    uint32_t where;
};

enum : unsigned {
    DICT_MAX_WINDOW_MATCH = 258,
    DICT_MAX_OLD_MATCH    = 261,
    DICT_MAX_CANDIDATES   = 256,
    DICT_CANDIDATE_CHECK  = 64,  // the walk may stop at every 64th candidate
    DICT_GOOD_WINDOW      = 9,   // a window match longer than this stops it there
    DICT_GOOD_OLD         = 12,  // and an old-data match longer than this
};

// Pseudo-random values of the rolling hash.
inline constexpr std::array<uint32_t, 256> s_dictHashValues = [] {
    std::array<uint32_t, 256> values{};
    uint32_t state = 0;
    for (uint32_t& value : values) {
        state += 0x9E3779B9u;
        uint32_t mixed = (state ^ (state >> 16)) * 0x85EBCA6Bu;
        mixed = (mixed ^ (mixed >> 13)) * 0xC2B2AE35u;
        value = mixed ^ (mixed >> 16);
    }
    return values;
}();

// Length of the common run of a and b past their first `from` equal bytes,
// up to limit; eight bytes at a time while they fit.
inline unsigned DictCommonLength(const uint8_t* a, const uint8_t* b, unsigned from,
                                 unsigned limit) {
    unsigned length = from;
    while (length + 8 <= limit) {
        uint64_t wordA, wordB;
        memcpy(&wordA, a + length, 8);
        memcpy(&wordB, b + length, 8);
        if (wordA != wordB)
            return length + unsigned(__builtin_ctzll(wordA ^ wordB)) / 8;
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

template <unsigned h>
class TDictHashTableBase {
public:
    virtual ~TDictHashTableBase() = default;
    // Best match for data[pos...] in the old data.
    virtual CDictMatch FindOld(const uint8_t* data, uint32_t bytes, uint32_t pos,
                               const uint8_t* old, uint32_t oldBytes) = 0;
    // Best match for data[pos...] in the data before it.
    virtual CDictMatch FindWindow(const uint8_t* data, uint32_t bytes, uint32_t pos) = 0;
    // Adds positions first to first + count - 1 (those with h bytes and one more).
    virtual void Insert(const uint8_t* data, uint32_t bytes, uint32_t first, uint32_t count) = 0;

    // Starts the running sums again for another data set.
    void RestartHash() {
        m_offset = 0;
        m_sums[0] = 0;
    }

protected:
    // Sum of the hash values of bytes pos to pos + h - 1. Positions may only
    // grow (by at most 8 - h behind the furthest one hashed).
    uint32_t Hash(const uint8_t* data, uint32_t pos) {
        while (m_offset < pos + h)
            Advance(m_offset, data[m_offset]);
        return m_sums[(pos + h) & 7] - m_sums[pos & 7];
    }

private:
    void Advance(uint32_t offset, uint8_t byte) {
        ASSERT(offset == m_offset);
        m_sums[(m_offset + 1) & 7] = m_sums[m_offset & 7] + s_dictHashValues[byte];
        ++m_offset;
    }

    uint32_t m_sums[8] = {};  // m_sums[j & 7]: the sum over the first j bytes
    uint32_t m_offset = 0;    // j of the newest sum
};

template <unsigned h, unsigned N>
class TDictHashTable final : public TDictHashTableBase<h> {
public:
    // chainEntries: N, or for N = 0 the bytes of the data inserted.
    explicit TDictHashTable(uint32_t chainEntries) {
        m_heads = static_cast<uint32_t*>(
            MEM_ALLOC(MEM_ARENA_DEFAULT, HEADS * sizeof(uint32_t), MEM_CATEGORY_ARCHIVE));
        m_chain = static_cast<uint32_t*>(MEM_ALLOC(
            MEM_ARENA_DEFAULT, std::max(chainEntries, 1u) * sizeof(uint32_t), MEM_CATEGORY_ARCHIVE));
        std::fill(m_heads, m_heads + HEADS, MARKER);
    }
    ~TDictHashTable() override {
        MemFree(m_heads);
        MemFree(m_chain);
    }
    TDictHashTable(const TDictHashTable&) = delete;
    TDictHashTable& operator=(const TDictHashTable&) = delete;

    CDictMatch FindOld(const uint8_t* data, uint32_t bytes, uint32_t pos, const uint8_t* old,
                       uint32_t oldBytes) override {
        CDictMatch best{h - 1, 0};
        if (pos + best.length >= bytes)
            return best;
        const uint32_t below = std::min(bytes, oldBytes);
        uint32_t candidate = m_heads[Bucket(this->Hash(data, pos))];
        for (unsigned visited = 0; candidate != MARKER && pos + best.length < bytes;
             candidate = m_chain[Slot(candidate)]) {
            if (StopWalk(visited++, best.length, DICT_GOOD_OLD))
                break;
            if (candidate + best.length >= below ||
                old[candidate + best.length] != data[pos + best.length] ||
                !SameStart(old + candidate, data + pos))
                continue;
            const unsigned limit =
                std::min({bytes - pos, oldBytes - candidate, unsigned(DICT_MAX_OLD_MATCH)});
            const unsigned length = DictCommonLength(old + candidate, data + pos, h, limit);
            if (length > best.length) {
                best = {length, candidate};
                if (length == DICT_MAX_OLD_MATCH)
                    break;
            }
        }
        return best;
    }

    CDictMatch FindWindow(const uint8_t* data, uint32_t bytes, uint32_t pos) override {
        CDictMatch best{h - 1, 0};
        if (pos + best.length >= bytes)
            return best;
        uint32_t candidate = m_heads[Bucket(this->Hash(data, pos))];
        for (unsigned visited = 0; pos - candidate <= N && pos + best.length < bytes;
             candidate = m_chain[Slot(candidate)]) {
            if (StopWalk(visited++, best.length, DICT_GOOD_WINDOW))
                break;
            if (data[candidate + best.length] != data[pos + best.length] ||
                !SameStart(data + candidate, data + pos))
                continue;
            const unsigned limit = std::min(bytes - pos, unsigned(DICT_MAX_WINDOW_MATCH));
            const unsigned length = DictCommonLength(data + candidate, data + pos, h, limit);
            if (length > best.length) {
                best = {length, pos - candidate - 1};
                if (length == DICT_MAX_WINDOW_MATCH)
                    break;
            }
        }
        return best;
    }

    void Insert(const uint8_t* data, uint32_t bytes, uint32_t first, uint32_t count) override {
        if (bytes <= h)
            return;
        const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(first) + count, bytes - h));
        for (uint32_t pos = first; pos < end; ++pos) {
            uint32_t& head = m_heads[Bucket(this->Hash(data, pos))];
            m_chain[Slot(pos)] = head;
            head = pos;
        }
    }

private:
    static constexpr uint32_t HEADS = N ? N : 1u << 24;
    static constexpr uint32_t MARKER = ~N;  // equals no position

    static uint32_t Bucket(uint32_t hash) { return hash & (HEADS - 1); }
    static uint32_t Slot(uint32_t pos) { return N ? pos & (N - 1) : pos; }

    // Before the walk's next candidate: stop after 256, or at every 64th once
    // a good match is known.
    static bool StopWalk(unsigned visited, unsigned best, unsigned good) {
        return visited == DICT_MAX_CANDIDATES ||
               (visited && !(visited % DICT_CANDIDATE_CHECK) && best > good);
    }

    static bool SameStart(const uint8_t* a, const uint8_t* b) {
        for (unsigned i = 0; i < h; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }


    uint32_t* m_heads;
    uint32_t* m_chain;
};

// The window finder of method 0: chains of 4-byte hashes, a chain link per
// window position, and a walk bounded by the caller, which also names the
// length a match must beat; 3-byte matches come from the newest position of
// each 3-byte hash.
class CDictChainFinder {
public:
    static constexpr unsigned HASH_BYTES = 4;

    // Hash heads scale with the data, up to 32 K.
    explicit CDictChainFinder(uint32_t bytes);
    ~CDictChainFinder();
    CDictChainFinder(const CDictChainFinder&) = delete;
    CDictChainFinder& operator=(const CDictChainFinder&) = delete;

    // Adds pos (pos + HASH_BYTES <= bytes).
    void Insert(const uint8_t* data, uint32_t pos) {
        uint32_t& head = m_heads[Hash(data + pos)];
        m_chain[pos & (WINDOW - 1)] = head;
        head = pos;
        m_last3[Hash3(data + pos)] = pos;
    }

    // A 3-byte match for data[pos...] no further back than maxDistance
    // among the newest position of each 3-byte hash; length 2 without one.
    CDictMatch Find3(const uint8_t* data, uint32_t pos, uint32_t maxDistance) const {
        const uint32_t candidate = m_last3[Hash3(data + pos)];
        if (candidate < pos && pos - candidate <= maxDistance &&
            !memcmp(data + candidate, data + pos, 3))
            return {3, pos - candidate - 1};
        return {2, 0};
    }

    // The longest match for data[pos...] (pos + HASH_BYTES <= bytes) longer than
    // atLeast (2 or more) among the newest maxChain candidates, up to 258
    // bytes; a match of niceLength ends the walk. Without one: atLeast.
    CDictMatch Find(const uint8_t* data, uint32_t bytes, uint32_t pos, unsigned atLeast,
                    unsigned maxChain, unsigned niceLength) const {
        CDictMatch best{atLeast, 0};
        const unsigned limit = std::min(bytes - pos, unsigned(DICT_MAX_WINDOW_MATCH));
        if (limit <= best.length)
            return best;
        const uint8_t* const current = data + pos;
        uint32_t candidate = m_heads[Hash(current)];
        for (unsigned left = maxChain; left && candidate < pos && pos - candidate <= WINDOW;
             --left, candidate = m_chain[candidate & (WINDOW - 1)]) {
            const uint8_t* const match = data + candidate;
            if (match[best.length] != current[best.length] ||
                match[best.length - 1] != current[best.length - 1] || match[0] != current[0] ||
                match[1] != current[1])
                continue;
            const unsigned length = DictCommonLength(match, current, 2, limit);
            if (length > best.length) {
                best = {length, pos - candidate - 1};
                if (length >= niceLength || length == limit)
                    break;
            }
        }
        return best;
    }

private:
    static constexpr uint32_t WINDOW = 32768;
    static constexpr uint32_t NONE = ~0u;  // above every position

    static constexpr unsigned LAST3_BITS = 12;

    static uint32_t Hash3(const uint8_t* bytes) {
        const uint32_t key = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
        return (key * 0x9E3779B1u) >> (32 - LAST3_BITS);
    }

    uint32_t Hash(const uint8_t* bytes) const {
        uint32_t key;
        memcpy(&key, bytes, HASH_BYTES);
        return (key * 0x9E3779B1u) >> m_hashShift;
    }

    unsigned m_hashShift;
    uint32_t* m_heads;
    uint32_t* m_chain;
    uint32_t m_last3[1u << LAST3_BITS];  // the newest position per 3-byte hash
};

// The window finder for the data to compress (method 1 always uses the 32 K one).
TDictHashTableBase<3>* DictCreateWindowTable(uint32_t bytes, bool delta);
// The old-data finder, sized to the old data, with every position inserted.
TDictHashTableBase<6>* DictCreateOldTable(const uint8_t* old, uint32_t oldBytes);
