#pragma once
// Chained hash tables over intrusive lists, the key classes of their
// entries, and the value hash that the dictionary shares.

#include "Core/Basics/Str.h"
#include "Core/Collections/Allocator.h"
#include "Core/Collections/List.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// ---------------------------------------------------------------------------
// Value hash: h = 0x325D1EAE; per byte b, lowest first:
// h += T[b] ^ T[h >> 24] ^ (h >> 6), over a fixed table T of 256 values.

static_assert(std::endian::native == std::endian::little, "value keys hash lowest byte first");

inline constexpr uint32_t HASH_VALUE_SEED = 0x325D1EAE;

constexpr uint32_t HashMixWord(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352D;
    value ^= value >> 15;
    value *= 0x846CA68B;
    value ^= value >> 16;
    return value;
}

constexpr std::array<uint32_t, 256> HashMakeByteTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = HashMixWord(i * 0x9E3779B9 + HASH_VALUE_SEED);
    return table;
}

inline constexpr std::array<uint32_t, 256> HASH_BYTE_TABLE = HashMakeByteTable();

// One byte's step of the value hash.
inline uint32_t HashByteStep(uint32_t hash, uint8_t byte) {
    return hash + (HASH_BYTE_TABLE[byte] ^ HASH_BYTE_TABLE[hash >> 24] ^ (hash >> 6));
}

// The hash after its first byte: from the seed, only the byte's own table
// value varies, so the whole step is one lookup.
constexpr std::array<uint32_t, 256> HashMakeFirstStepTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = HASH_VALUE_SEED +
                   (HASH_BYTE_TABLE[i] ^ HASH_BYTE_TABLE[HASH_VALUE_SEED >> 24] ^ (HASH_VALUE_SEED >> 6));
    return table;
}

inline constexpr std::array<uint32_t, 256> HASH_FIRST_STEP_TABLE = HashMakeFirstStepTable();

// Continues a hash over further bytes, so that pieces hash as their
// concatenation.
inline uint32_t HashBytesContinue(uint32_t hash, const void* data, unsigned bytes) {
    const auto* byte = static_cast<const uint8_t*>(data);
    for (unsigned i = 0; i < bytes; ++i)
        hash = HashByteStep(hash, byte[i]);
    return hash;
}

// Continues a hash over the four bytes of word, lowest first, in a straight line.
inline uint32_t HashWordContinue(uint32_t hash, uint32_t word) {
    hash = HashByteStep(hash, uint8_t(word));
    hash = HashByteStep(hash, uint8_t(word >> 8));
    hash = HashByteStep(hash, uint8_t(word >> 16));
    return HashByteStep(hash, uint8_t(word >> 24));
}

inline uint32_t HashBytes(const void* data, unsigned bytes) {
    if (!bytes)
        return HASH_VALUE_SEED;
    const auto* byte = static_cast<const uint8_t*>(data);
    return HashBytesContinue(HASH_FIRST_STEP_TABLE[byte[0]], byte + 1, bytes - 1);
}

// The byte hash over a 4-byte and an 8-byte key.
inline uint32_t HashBytes4(uint32_t key) {
    uint32_t hash = HASH_FIRST_STEP_TABLE[uint8_t(key)];
    hash = HashByteStep(hash, uint8_t(key >> 8));
    hash = HashByteStep(hash, uint8_t(key >> 16));
    return HashByteStep(hash, uint8_t(key >> 24));
}
inline uint32_t HashKey64(uint64_t key) {
    return HashWordContinue(HashBytes4(uint32_t(key)), uint32_t(key >> 32));
}

// Hash of a value key (32 or 64 bits, a pointer or a procedure pointer).
template <class V>
inline uint32_t HashValue(const V& value) {
    static_assert(std::has_unique_object_representations_v<V>, "value keys hash their bytes");
    if constexpr (sizeof(V) == 4)
        return HashBytes4(std::bit_cast<uint32_t>(value));
    else if constexpr (sizeof(V) == 8)
        return HashKey64(std::bit_cast<uint64_t>(value));
    else
        return HashBytes(&value, sizeof(V));
}

// ---------------------------------------------------------------------------
// Entries: the hash word, then the link of the table's full list and the
// link of its slot list. The words follow the key of each key class.

class CHashLinks {
public:
    uint32_t m_hash = 0;
    CListLink m_fullLink;
    CListLink m_slotLink;
};

// Offsets of the links from the hash word.
inline constexpr unsigned HASH_FULL_LINK_OFFSET = offsetof(CHashLinks, m_fullLink);
inline constexpr unsigned HASH_SLOT_LINK_OFFSET = offsetof(CHashLinks, m_slotLink);

template <class T, class K>
class THashTable;

// Key of a 32-bit or 64-bit unsigned value or of a procedure pointer.
// Lookups pass the value itself.
template <class V>
class THashKeyVal {
public:
    using Key = THashKeyVal;
    using KeyFields = THashKeyVal;

    THashKeyVal() : m_key() {}
    THashKeyVal(V key) : m_key(key) {}

    V GetKey() const { return m_key; }
    void SetKey(V key) { m_key = key; }
    uint32_t GetHash() const { return HashValue(m_key); }
    bool operator==(const THashKeyVal& other) const { return m_key == other.m_key; }

private:
    template <class T, class K>
    friend class THashTable;

    V m_key;
    CHashLinks m_hashLinks;
};

// Comparators of string keys: with case, and with A to Z folded.
template <class C>
struct THashKeyStrCmp {
    static uint32_t Hash(const C* text) { return StrHash(text); }
    static int Compare(const C* a, const C* b) { return StrCmp(a, b); }
};

template <class C>
struct THashKeyStrCmpI {
    static uint32_t Hash(const C* text) { return StrHashI(text); }
    static int Compare(const C* a, const C* b) { return StrCmpI(a, b); }
};

// The fields of a string key, apart from its virtual destructor.
template <class C>
class THashKeyStrFields {
protected:
    template <class T, class K>
    friend class THashTable;

    const C* m_str = nullptr;
    CHashLinks m_hashLinks;
};

// String key; lookups pass a THashKeyStrPtr built on the stack.
template <class C, class Cmp>
class THashKeyStr : public THashKeyStrFields<C> {
public:
    using Key = THashKeyStr;
    using KeyFields = THashKeyStrFields<C>;

    virtual ~THashKeyStr() = default;

    const C* GetString() const { return this->m_str; }
    uint32_t GetHash() const { return Cmp::Hash(this->m_str); }
    bool operator==(const THashKeyStr& other) const { return !Cmp::Compare(this->m_str, other.m_str); }

protected:
    THashKeyStr() = default;
    explicit THashKeyStr(const C* str) { this->m_str = str; }
    THashKeyStr(const THashKeyStr&) = default;
    THashKeyStr& operator=(const THashKeyStr&) = default;
};

// A string key that points at a string it does not own.
template <class C, class Cmp>
class THashKeyStrPtr : public THashKeyStr<C, Cmp> {
public:
    THashKeyStrPtr() = default;
    explicit THashKeyStrPtr(const C* str) : THashKeyStr<C, Cmp>(str) {}

    void SetString(const C* str) { this->m_str = str; }
};

// A string key that owns a copy of its string.
template <class C, class Cmp>
class THashKeyStrCopy : public THashKeyStr<C, Cmp> {
public:
    THashKeyStrCopy() = default;
    explicit THashKeyStrCopy(const C* str) : THashKeyStr<C, Cmp>(Dup(str)) {}
    THashKeyStrCopy(const THashKeyStrCopy& source) : THashKeyStr<C, Cmp>(Dup(source.m_str)) {}
    THashKeyStrCopy& operator=(const THashKeyStrCopy& source) {
        SetString(source.m_str);
        return *this;
    }
    ~THashKeyStrCopy() override { MemFree(const_cast<C*>(this->m_str)); }

    void SetString(const C* str) {
        const C* old = this->m_str;
        this->m_str = Dup(str);
        MemFree(const_cast<C*>(old));
    }

private:
    static const C* Dup(const C* str) { return str ? StrDup(str) : nullptr; }
};

// ---------------------------------------------------------------------------

// The slot lists of a hash table: arena, lists, capacity (0 for a block the
// caller keeps), count.
template <class T>
class THashSlotArray : private CArenaAllocator {
public:
    explicit THashSlotArray(unsigned arena) : CArenaAllocator(arena) {}
    THashSlotArray(const THashSlotArray&) = delete;
    THashSlotArray& operator=(const THashSlotArray&) = delete;
    ~THashSlotArray() { Destroy(); }

    unsigned Count() const { return m_count; }
    // Null (after the assertion) past the count.
    TList<T>* At(unsigned index) const {
        ASSERT(index < m_count);
        return index < m_count ? &m_data[index] : nullptr;
    }

    // count empty lists of linkOffset, in slots when given (storage for
    // count lists that the caller keeps) or else in a new block.
    void Reset(unsigned count, TList<T>* slots, int linkOffset) {
        Destroy();
        if (slots) {
            m_data = slots;
        } else {
            m_data = static_cast<TList<T>*>(MemAlloc(GetArena(), ArrayBytes(count, sizeof(TList<T>)), 0,
                                                     false, __FILE__, __LINE__, MEM_CATEGORY_HASHTABLE, 0));
            m_alloc = count;
        }
        for (unsigned i = 0; i < count; ++i)
            new (&m_data[i]) TList<T>(linkOffset);
        m_count = count;
    }

    // Empties every list (their entries' slot links become unlinked) and
    // frees the block unless the caller keeps it.
    void Destroy() {
        for (unsigned i = 0; i < m_count; ++i)
            m_data[i].~TList<T>();
        if (m_alloc)
            MemFree(m_data);
        m_data = nullptr;
        m_alloc = 0;
        m_count = 0;
    }

private:
    TList<T>* m_data = nullptr;
    unsigned m_alloc = 0;
    unsigned m_count = 0;
};

// Chained hash table of entries T whose key class is K (THashKeyVal,
// THashKeyStrPtr or THashKeyStrCopy). The table owns no entry until Destroy
// deletes them; a destroyed entry leaves the table by itself.
template <class T, class K>
class THashTable {
public:
    enum : unsigned {
        MIN_SLOT_COUNT = 8,
        DEFAULT_MAX_SLOT_COUNT = 1024,
        CROWDED_SLOT = 5,  // entries of other hashes in a slot that make it grow
    };

    explicit THashTable(unsigned maxSlotCount = DEFAULT_MAX_SLOT_COUNT,
                        unsigned arena = MEM_ARENA_DEFAULT)
        : m_fullList(int(EntryHashOffset() + HASH_FULL_LINK_OFFSET)),
          m_hashOffset(EntryHashOffset()),
          m_slotListArray(arena),
          m_maxSlotCount(maxSlotCount) {}
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    // Sets up an empty table with slotCount slots, rounded up to a power of
    // two and to at least 8. slots, when given, is storage for exactly that
    // many lists that the caller keeps for the table (a count that needs
    // rounding gets a block of the table's own instead).
    void Init(unsigned slotCount = MIN_SLOT_COUNT, TList<T>* slots = nullptr) {
        ASSERT(!m_fullList.Head());
        ASSERT(!m_slotListArray.Count());
        ASSERT(!m_slotMask);
        if (m_fullList.Head() || m_slotListArray.Count() || m_slotMask)
            return;
        const unsigned count = RoundSlotCount(slotCount);
        SetSlotCount(count, count == slotCount ? slots : nullptr);
    }

    // New slot lists (a power of two, at least 2); every entry is linked
    // again at the tail of its slot, in full-list order.
    void SetSlotCount(unsigned count, TList<T>* slots = nullptr) {
        ASSERT(!(count & (count - 1)));
        ASSERT(count >= 2);
        if ((count & (count - 1)) || count < 2 || count == m_slotListArray.Count())
            return;
        m_slotMask = count - 1;
        m_slotListArray.Reset(count, slots, int(m_hashOffset + HASH_SLOT_LINK_OFFSET));
        for (T* entry = m_fullList.Head(); entry; entry = m_fullList.Next(entry))
            m_slotListArray.At(LinksOf(entry)->m_hash & m_slotMask)->InsertTail(entry);
    }

    // Stores hash in the entry and links it at the tail of the full list and
    // of its slot, first doubling the slots when that slot is crowded.
    void Add(T* entry, uint32_t hash) {
        LinksOf(entry)->m_hash = hash;
        const unsigned slotCount = m_slotListArray.Count();
        if (slotCount && uint64_t(slotCount) * 2 <= m_maxSlotCount && IsCrowded(hash))
            SetSlotCount(slotCount * 2);
        TList<T>* slot = m_slotListArray.At(hash & m_slotMask);
        if (!slot)
            return;
        m_fullList.InsertTail(entry);
        slot->InsertTail(entry);
    }
    // Adds with the hash of the entry's own key.
    void Add(T* entry) { Add(entry, static_cast<K*>(entry)->GetHash()); }

    // The first entry added with key, or null.
    T* Find(const typename K::Key& key) const { return Find(key, key.GetHash()); }
    // The same for entries that were added with hash instead of their key's.
    T* Find(const typename K::Key& key, uint32_t hash) const {
        const TList<T>* slot = m_slotListArray.At(hash & m_slotMask);
        return slot ? FindFrom(*slot, slot->Head(), key, hash) : nullptr;
    }
    // The entry with key and hash added after entry (one that Find or
    // FindNext answered), or null.
    T* FindNext(const T* entry, const typename K::Key& key, uint32_t hash) const {
        const TList<T>* slot = m_slotListArray.At(hash & m_slotMask);
        return slot && entry ? FindFrom(*slot, slot->Next(entry), key, hash) : nullptr;
    }

    void Remove(T* entry) {
        CHashLinks* links = LinksOf(entry);
        links->m_fullLink.Unlink();
        links->m_slotLink.Unlink();
    }

    // Every entry in insertion order.
    T* Head() const { return m_fullList.Head(); }
    T* Next(const T* entry) const { return m_fullList.Next(entry); }

    unsigned SlotCount() const { return m_slotListArray.Count(); }
    unsigned GetHashOffset() const { return m_hashOffset; }

    // Deletes every entry and frees the slots; Init may follow.
    void Destroy() {
        while (T* entry = m_fullList.Head()) {
            Remove(entry);
            delete entry;
        }
        m_slotListArray.Destroy();
        m_slotMask = 0;
    }

private:
    static CHashLinks* LinksOf(const T* entry) {
        auto* fields = static_cast<const typename K::KeyFields*>(static_cast<const K*>(entry));
        return const_cast<CHashLinks*>(&fields->m_hashLinks);
    }

    // Offset of the hash word in an entry, found by address arithmetic on a
    // made-up entry address; no object is touched.
    static unsigned EntryHashOffset() {
        constexpr unsigned_ptr probe = 0x10000;
        const T* entry = reinterpret_cast<const T*>(probe);
        return unsigned(reinterpret_cast<unsigned_ptr>(LinksOf(entry)) - probe);
    }

    static T* FindFrom(const TList<T>& slot, T* entry, const typename K::Key& key, uint32_t hash) {
        for (; entry; entry = slot.Next(entry)) {
            if (LinksOf(entry)->m_hash == hash && static_cast<const typename K::Key&>(*entry) == key)
                return entry;
        }
        return nullptr;
    }

    static unsigned RoundSlotCount(unsigned count) {
        if (!MathIsPow2(count))
            count = MathHighBitPos(count) >= 31 ? 0x80000000u : 1u << (MathHighBitPos(count) + 1);
        return count < MIN_SLOT_COUNT ? unsigned(MIN_SLOT_COUNT) : count;
    }

    // Whether the new hash's slot holds enough entries of other hashes that
    // the slots should double.
    bool IsCrowded(uint32_t hash) const {
        const TList<T>* slot = m_slotListArray.At(hash & m_slotMask);
        unsigned crowd = 1;
        for (T* entry = slot->Head(); entry && crowd < CROWDED_SLOT; entry = slot->Next(entry)) {
            if (LinksOf(entry)->m_hash != hash)
                ++crowd;
        }
        return crowd >= CROWDED_SLOT;
    }

    TList<T> m_fullList;
    unsigned m_hashOffset;
    THashSlotArray<T> m_slotListArray;
    unsigned m_slotMask = 0;
    unsigned m_maxSlotCount;
};

// The entry of a table with 64-bit value keys whose key is key, or null.
template <class T>
T* THashTableFindKey64(const THashTable<T, THashKeyVal<uint64_t>>& table, uint64_t key) {
    return table.Find(THashKeyVal<uint64_t>(key), HashKey64(key));
}
