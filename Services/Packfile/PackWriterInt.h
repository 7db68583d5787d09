#pragma once
// The output side of the chunk serializer: the image being written, the
// objects placed in it, the pointer fields waiting for their objects, the
// pointer-field list and the file-name pools. Without an output array the
// writer writes nothing and only remembers which objects were placed, which
// is how a source image is checked.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace NPackFile {

enum : uint32_t {
    MARK_OFFSET = 0x0F5E7ABC,  // a pointer field whose object is not placed yet
    MAX_VARIABLE_ARRAY_COUNT = 0x2000000,
    PACK_FOOTER_BYTES = 16,
    PACK_FOOTER_MAGIC = 0x544F4F46,  // "FOOT"
    PACK_MAX_IMAGE_BYTES = 0x7FFFFFFF,  // self-relative offsets are signed 32-bit
};

enum EPackByteOrder { PACK_BYTE_ORDER_NATIVE, PACK_BYTE_ORDER_BIG };

// What an object at a source address is written as. One address may hold
// objects of several shapes (a record and an array starting with it); a
// placed object serves every later pointer of the same kind and definitions
// that needs at most as many elements.
enum EPackObjectKind : uint32_t {
    PACK_OBJECT_RECORDS,          // count records of sourceType written as destType
    PACK_OBJECT_POINTERS,         // count pointers to records of sourceType
    PACK_OBJECT_WSTRING,
    PACK_OBJECT_STRING,
    PACK_OBJECT_TABLE_DEF,        // the 8-byte records of a table definition
    PACK_OBJECT_TABLE_ROWS,       // count rows of the table definition sourceType
    PACK_OBJECT_FILE_NAME,        // a pooled file name
    PACK_OBJECT_TYPE_DEF,         // a definition in the type block
    PACK_OBJECT_TYPE_ALTERNATIVES,
    PACK_OBJECT_TYPE_NAME,
};

struct PackObjectShape {
    uint32_t kind = PACK_OBJECT_RECORDS;
    const void* sourceType = nullptr;
    const void* destType = nullptr;
    uint32_t count = 0;
};

// The objects that readers use as structures: the writer places them
// aligned, and the reader keeps them so (strings and names are read
// byte-wise and may lie anywhere).
inline bool PackObjectIsRecord(uint32_t kind) {
    return kind == PACK_OBJECT_RECORDS || kind == PACK_OBJECT_POINTERS ||
           kind == PACK_OBJECT_TABLE_DEF || kind == PACK_OBJECT_TABLE_ROWS;
}

template <EPackByteOrder ORDER>
class TDataWriter {
public:
    enum : unsigned {
        POINTER_LIST_START = 128,
        POINTER_LIST_GROWTH = 64,
        OBJECT_TABLE_MAX_SLOTS = 1u << 16,
        NOT_PLACED = 0xFFFFFFFF,
    };

    // out: the image, emptied first; null to check a source only.
    explicit TDataWriter(TFArray<uint8_t>* out)
        : m_out(out),
          m_heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE),
          m_objects(OBJECT_TABLE_MAX_SLOTS),
          m_pointers(MEM_ARENA_DEFAULT, POINTER_LIST_START) {
        if (m_out)
            m_out->SetCount(0);
        m_pointers.SetCount(0);
        m_pointers.SetGrowSize(POINTER_LIST_GROWTH);
        m_objects.Init();
        m_pools[0].Init();
        m_pools[1].Init();
        m_typeNames.Init();
    }
    TDataWriter(const TDataWriter&) = delete;
    TDataWriter& operator=(const TDataWriter&) = delete;

    bool Writing() const { return m_out != nullptr; }
    // The image would pass the largest size that offsets can span.
    bool Overflowed() const { return m_overflow; }
    // Whether every record, pointer array and table placed so far started
    // at an address aligned to PACK_RECORD_ALIGNMENT in the source.
    bool SourceAligned() const { return !m_sourceUnaligned; }
    unsigned Offset() const { return m_out ? m_out->Count() : 0; }

    void WriteBytes(const void* data, unsigned bytes) {
        if (uint8_t* at = Extend(bytes))
            MemCopy(at, data, bytes);
    }
    void WriteZeros(unsigned bytes) {
        if (uint8_t* at = Extend(bytes))
            MemZero(at, bytes);
    }
    void WriteU32(uint32_t value) {
        value = Order32(value);
        WriteBytes(&value, sizeof(value));
    }
    void WriteU16(uint16_t value) {
        value = Order16(value);
        WriteBytes(&value, sizeof(value));
    }
    // Values of `unit` bytes each, reversed one by one by the big-endian writer.
    void WriteUnits(const void* data, unsigned bytes, unsigned unit) {
        uint8_t* at = Extend(bytes);
        if (!at)
            return;
        MemCopy(at, data, bytes);
        if (ORDER == PACK_BYTE_ORDER_BIG && unit > 1) {
            for (unsigned i = 0; i + unit <= bytes; i += unit)
                std::reverse(at + i, at + i + unit);
        }
    }
    void Align() { WriteZeros(PackAlignUp(Offset()) - Offset()); }

    // A pointer field at the current offset to the object of `shape` at
    // `address` (null writes a null pointer). Listed fields go into the
    // pointer table; a field whose object is not placed yet holds
    // MARK_OFFSET until it is.
    void WritePointer(const void* address, const PackObjectShape& shape, bool listed = true) {
        if (!Writing())
            return;
        const unsigned field = Offset();
        if (listed)
            m_pointers.Add(field);
        if (!address) {
            WriteU32(0);
            return;
        }
        PackAddressEntry* entry = FindEntry(address);
        if (const PackPlacement* placed = FindPlaced(entry, shape)) {
            WriteU32(Distance(field, placed->offset));
            return;
        }
        PackPlacement* waiting = FindWaiting(entry, shape);
        if (!waiting)
            waiting = NewPlacement(entry, shape);
        auto* node = New<PackWaitingField>();
        node->offset = field;
        node->next = waiting->waiting;
        waiting->waiting = node;
        const uint32_t mark = MARK_OFFSET;  // written and compared unreversed
        WriteBytes(&mark, sizeof(mark));
    }

    // Places the object of `shape` at `address` at the current offset (after
    // aligning when asked) and answers true, so that the caller writes it;
    // false, writing nothing, when a fitting object was placed before.
    bool Place(const void* address, const PackObjectShape& shape, bool align) {
        if (PackObjectIsRecord(shape.kind) && !PackIsAligned(address))
            m_sourceUnaligned = true;
        PackAddressEntry* entry = FindEntry(address);
        PackPlacement* waiting = FindWaiting(entry, shape);
        if (const PackPlacement* placed = FindPlaced(entry, shape)) {
            if (waiting)
                Settle(waiting, placed->offset);
            return false;
        }
        if (align)
            Align();
        Settle(waiting ? waiting : NewPlacement(entry, shape), Offset());
        return true;
    }

    // The pool copy of a file name; identical names share one copy.
    const char16_t* PoolFileName(unsigned pool, const char16_t* name) {
        if (PackPoolEntry* entry = m_pools[pool].Find(PackPoolKey(name)))
            return entry->GetString();
        const unsigned bytes = StrBytes(name);
        if (!Fits(bytes))
            return nullptr;
        m_pooledBytes += bytes;
        auto* copy = static_cast<char16_t*>(m_heap.AllocAligned(bytes, alignof(char16_t)));
        MemCopy(copy, name, bytes);
        m_pools[pool].Add(new (m_heap.AllocAligned(sizeof(PackPoolEntry), alignof(PackPoolEntry)))
                              PackPoolEntry(copy));
        return copy;
    }

    // The first type-block name with the text of name, which stands for all.
    const char* TypeName(const char* name) {
        if (PackTypeNameEntry* entry = m_typeNames.Find(PackTypeNameKey(name)))
            return entry->GetString();
        m_typeNames.Add(new (m_heap.AllocAligned(sizeof(PackTypeNameEntry),
                                                 alignof(PackTypeNameEntry))) PackTypeNameEntry(name));
        return name;
    }

    // The pools of file names (kind 11, then 0xFF 0xFF and kind 27, then two
    // zero bytes); their offset, or 0 when there are none.
    unsigned WritePools() {
        if (!m_pools[0].Head() && !m_pools[1].Head())
            return 0;
        m_pooledBytes = 0;  // counted again as they are written
        const unsigned offset = Offset();
        WritePool(m_pools[0]);
        if (m_pools[1].Head()) {
            const uint8_t separator[2] = {0xFF, 0xFF};
            WriteBytes(separator, sizeof(separator));
            WritePool(m_pools[1]);
        }
        WriteZeros(2);
        return offset;
    }

    // The sorted pointer table; its offset, or 0 when no pointer was written.
    unsigned WritePointerTable() {
        if (!m_pointers.Count())
            return 0;
        std::sort(m_pointers.begin(), m_pointers.end());
        const unsigned offset = Offset();
        WriteU32(m_pointers.Count());
        for (uint32_t field : m_pointers)
            WriteU32(field);
        return offset;
    }

    void WriteFooter(unsigned poolsOffset, unsigned typeBlockOffset) {
        WriteU32(poolsOffset);
        WriteU32(typeBlockOffset);
        WriteU16(0);
        WriteU16(PACK_FOOTER_BYTES);
        WriteU32(PACK_FOOTER_MAGIC);
    }

private:
    using PackPoolKey = THashKeyStrPtr<char16_t, THashKeyStrCmp<char16_t>>;
    using PackTypeNameKey = THashKeyStrPtr<char, THashKeyStrCmp<char>>;
    using PackAddressKey = THashKeyVal<uint64_t>;

    struct PackWaitingField {
        unsigned offset;
        PackWaitingField* next;
    };
    struct PackPlacement {
        PackObjectShape shape;
        unsigned offset;  // NOT_PLACED while fields wait for it
        PackWaitingField* waiting;
        PackPlacement* next;  // other shapes at the same address
    };
    struct PackAddressEntry : PackAddressKey {
        explicit PackAddressEntry(uint64_t address) : PackAddressKey(address) {}
        PackPlacement* placements = nullptr;
    };
    struct PackPoolEntry : PackPoolKey {
        explicit PackPoolEntry(const char16_t* text) : PackPoolKey(text) {}
    };
    struct PackTypeNameEntry : PackTypeNameKey {
        explicit PackTypeNameEntry(const char* text) : PackTypeNameKey(text) {}
    };

    static uint32_t Order32(uint32_t value) {
        return ORDER == PACK_BYTE_ORDER_BIG ? __builtin_bswap32(value) : value;
    }
    static uint16_t Order16(uint16_t value) {
        return ORDER == PACK_BYTE_ORDER_BIG ? __builtin_bswap16(value) : value;
    }

    // Entries live in the scratch heap; the tables unlink them before the
    // heap goes (members are destroyed in reverse order).
    template <class T>
    T* New() {
        return new (m_heap.AllocAligned(sizeof(T), alignof(T))) T();
    }

    // Room for bytes more in the image, or null (nothing written, or past the
    // largest image).
    uint8_t* Extend(unsigned bytes) {
        if (!Writing() || !Fits(bytes))
            return nullptr;
        const unsigned offset = m_out->Count();
        m_out->SetCount(offset + bytes);
        return m_out->Ptr() + offset;
    }
    // Whether bytes more fit in the largest image, counting the pooled names
    // still to be written.
    bool Fits(unsigned bytes) {
        if (!m_overflow && uint64_t(Offset()) + m_pooledBytes + bytes > PACK_MAX_IMAGE_BYTES) {
            LogMsg(LOG_SEVERITY_ERROR, "PackFile: chunk data too large");
            m_overflow = true;
        }
        return !m_overflow;
    }

    static uint32_t Distance(unsigned field, unsigned target) {
        return uint32_t(int32_t(int64_t(target) - int64_t(field)));
    }

    static bool SameShape(const PackObjectShape& a, const PackObjectShape& b) {
        return a.kind == b.kind && a.sourceType == b.sourceType && a.destType == b.destType;
    }

    PackAddressEntry* FindEntry(const void* address) {
        const uint64_t key = reinterpret_cast<unsigned_ptr>(address);
        if (PackAddressEntry* entry = m_objects.Find(PackAddressKey(key)))
            return entry;
        auto* entry = new (m_heap.AllocAligned(sizeof(PackAddressEntry), alignof(PackAddressEntry)))
            PackAddressEntry(key);
        m_objects.Add(entry);
        return entry;
    }
    static PackPlacement* FindPlaced(PackAddressEntry* entry, const PackObjectShape& shape) {
        for (PackPlacement* p = entry->placements; p; p = p->next) {
            if (p->offset != NOT_PLACED && SameShape(p->shape, shape) && p->shape.count >= shape.count)
                return p;
        }
        return nullptr;
    }
    static PackPlacement* FindWaiting(PackAddressEntry* entry, const PackObjectShape& shape) {
        for (PackPlacement* p = entry->placements; p; p = p->next) {
            if (p->offset == NOT_PLACED && SameShape(p->shape, shape) && p->shape.count == shape.count)
                return p;
        }
        return nullptr;
    }
    PackPlacement* NewPlacement(PackAddressEntry* entry, const PackObjectShape& shape) {
        auto* placement = New<PackPlacement>();
        placement->shape = shape;
        placement->offset = NOT_PLACED;
        placement->next = entry->placements;
        entry->placements = placement;
        return placement;
    }

    // Records where the object went and points its waiting fields at it.
    void Settle(PackPlacement* placement, unsigned offset) {
        placement->offset = offset;
        for (PackWaitingField* node = placement->waiting; node; node = node->next)
            Patch(node->offset, offset);
        placement->waiting = nullptr;
    }
    void Patch(unsigned field, unsigned target) {
        if (!Writing() || uint64_t(field) + 4 > m_out->Count())
            return;
        uint8_t* at = m_out->Ptr() + field;
        const uint32_t value = PackReadU32(at);
        ASSERT(value == MARK_OFFSET);
        PackWriteU32(at, Order32(Distance(field, target)));
    }

    void WritePool(const THashTable<PackPoolEntry, PackPoolKey>& pool) {
        const PackObjectShape shape{PACK_OBJECT_FILE_NAME};
        for (const PackPoolEntry* entry = pool.Head(); entry; entry = pool.Next(entry)) {
            const char16_t* name = entry->GetString();
            if (Place(name, shape, false))
                WriteUnits(name, StrBytes(name), sizeof(char16_t));
        }
    }

    TFArray<uint8_t>* m_out;
    CTempHeap m_heap;
    THashTable<PackAddressEntry, PackAddressKey> m_objects;
    THashTable<PackPoolEntry, PackPoolKey> m_pools[2];
    THashTable<PackTypeNameEntry, PackTypeNameKey> m_typeNames;
    TFArray<uint32_t> m_pointers;
    uint64_t m_pooledBytes = 0;
    bool m_overflow = false;
    bool m_sourceUnaligned = false;
};

// Writes the type block of root (the u32 0 is the caller's) at the current
// offset.
template <EPackByteOrder ORDER>
void PackWriteTypeBlock(TDataWriter<ORDER>* writer, const PackTypeDef* root);

extern template void PackWriteTypeBlock(TDataWriter<PACK_BYTE_ORDER_NATIVE>* writer,
                                        const PackTypeDef* root);
extern template void PackWriteTypeBlock(TDataWriter<PACK_BYTE_ORDER_BIG>* writer,
                                        const PackTypeDef* root);

}  // namespace NPackFile
