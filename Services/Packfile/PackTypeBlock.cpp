// The type block: a chunk's own definition, written after its pointer table
// as 16-byte records {u32 type, s32 name, s32 referenceType, u32 arrayCount}
// with self-relative offsets, and read back into definitions.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Services/Packfile/PackWriter.h"
#include "Services/Packfile/PackWriterInt.h"
#include "Services/TempHeap/TempHeap.h"

namespace NPackFile {

namespace {

// Reading outside data: a definition that refers to itself would nest for
// ever, and one reached along many paths is rebuilt along each.
constexpr unsigned PACK_TYPE_BLOCK_MAX_DEPTH = 64;
constexpr uint64_t PACK_TYPE_BLOCK_MAX_RECORDS = 1u << 16;  // records and alternatives
constexpr uint64_t PACK_TYPE_BLOCK_MAX_NAME_BYTES = 1u << 22;

template <EPackByteOrder ORDER>
void PackTypeBlockWriteDefinition(TDataWriter<ORDER>* writer, const PackTypeDef* def);

// What a field record refers to in the block: a terminator's byte-order
// function is program data and is not stored.
const void* PackTypeBlockReference(const PackTypeDef& field) {
    return PACK_DEF_TYPE(field.type) == PACK_TYPE_TERMINATOR ? nullptr : field.referenceType;
}

// A definition that a record refers to, unless it is written already.
template <EPackByteOrder ORDER>
void PackTypeBlockWriteReference(TDataWriter<ORDER>* writer, const PackTypeDef* def) {
    if (writer->Place(def, PackObjectShape{PACK_OBJECT_TYPE_DEF}, true))
        PackTypeBlockWriteDefinition(writer, def);
}

// A variant's offsets to its alternatives, then the alternatives.
template <EPackByteOrder ORDER>
void PackTypeBlockWriteAlternatives(TDataWriter<ORDER>* writer, const PackTypeDef& field) {
    const PackTypeDef* const* alternatives = PackDefAlternatives(&field);
    const PackObjectShape shape{PACK_OBJECT_TYPE_ALTERNATIVES, nullptr, nullptr, field.arrayCount};
    if (!writer->Place(alternatives, shape, true))
        return;
    for (uint32_t i = 0; i < field.arrayCount; ++i)
        writer->WritePointer(alternatives[i], PackObjectShape{PACK_OBJECT_TYPE_DEF}, false);
    for (uint32_t i = 0; i < field.arrayCount; ++i) {
        if (alternatives[i])
            PackTypeBlockWriteReference(writer, alternatives[i]);
    }
}

template <EPackByteOrder ORDER>
void PackTypeBlockWriteDefinition(TDataWriter<ORDER>* writer, const PackTypeDef* def) {
    unsigned count = 1;
    while (PACK_DEF_TYPE(def[count - 1].type) != PACK_TYPE_TERMINATOR)
        ++count;
    const PackObjectShape nameShape{PACK_OBJECT_TYPE_NAME};
    for (unsigned i = 0; i < count; ++i) {
        const PackTypeDef& field = def[i];
        const bool variant = PACK_DEF_TYPE(field.type) == PACK_TYPE_VARIANT;
        const PackObjectShape referenceShape{
            variant ? PACK_OBJECT_TYPE_ALTERNATIVES : PACK_OBJECT_TYPE_DEF, nullptr, nullptr,
            variant ? field.arrayCount : 0};
        writer->WriteU32(field.type);
        writer->WritePointer(field.name ? writer->TypeName(field.name) : nullptr, nameShape, false);
        writer->WritePointer(PackTypeBlockReference(field), referenceShape, false);
        writer->WriteU32(field.arrayCount);
    }
    for (unsigned i = 0; i < count; ++i) {
        const PackTypeDef& field = def[i];
        if (field.name) {
            const char* name = writer->TypeName(field.name);
            if (writer->Place(name, nameShape, false))
                writer->WriteBytes(name, StrBytes(name));
        }
        if (!PackTypeBlockReference(field))
            continue;
        if (PACK_DEF_TYPE(field.type) == PACK_TYPE_VARIANT)
            PackTypeBlockWriteAlternatives(writer, field);
        else
            PackTypeBlockWriteReference(writer, PackDefReference(&field));
    }
}

// Rebuilds definitions from a type block that ends at `limit` (the footer).
class CPackTypeBlockReader {
public:
    CPackTypeBlockReader(const uint8_t* data, unsigned limit, CTempHeap* heap)
        : m_data(data), m_limit(limit), m_heap(heap) {}

    const PackTypeDef* ReadDefinition(unsigned offset, unsigned depth) {
        if (depth >= PACK_TYPE_BLOCK_MAX_DEPTH)
            return nullptr;
        unsigned count = 0;
        for (uint64_t at = offset;; at += 16) {
            if (at + 16 > m_limit || !Spend(1))
                return nullptr;
            ++count;
            if (!PACK_DEF_TYPE(PackReadU32(m_data + at)))
                break;
        }
        auto* defs = static_cast<PackTypeDef*>(
            m_heap->AllocAligned(count * unsigned(sizeof(PackTypeDef)), alignof(PackTypeDef)));
        if (!defs)
            return nullptr;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned record = offset + 16 * i;
            PackTypeDef& def = defs[i];
            def.type = PackReadU32(m_data + record);
            def.arrayCount = PackReadU32(m_data + record + 12);
            if (!ReadName(record + 4, &def.name) || !ReadReference(record + 8, &def, depth))
                return nullptr;
        }
        return defs;
    }

private:
    bool Spend(uint64_t records) {
        if (m_records + records > PACK_TYPE_BLOCK_MAX_RECORDS)
            return false;
        m_records += records;
        return true;
    }

    // The target of the offset field at `field`: false when it lies outside
    // the block's data; *target 0 with *present false for a null offset.
    bool Target(unsigned field, unsigned* target, bool* present) const {
        const int32_t value = int32_t(PackReadU32(m_data + field));
        *present = value != 0;
        const int64_t at = int64_t(field) + value;
        *target = unsigned(value ? at : 0);
        return !value || (at >= 0 && at < int64_t(m_limit));
    }

    bool ReadName(unsigned field, const char** name) {
        unsigned target;
        bool present;
        *name = nullptr;
        if (!Target(field, &target, &present))
            return false;
        if (!present)
            return true;
        const uint64_t room = PACK_TYPE_BLOCK_MAX_NAME_BYTES - m_nameBytes;
        const unsigned scan = unsigned(room < m_limit - target ? room : m_limit - target);
        const void* end = MemChrBounded(m_data + target, scan);
        if (!end)
            return false;
        const unsigned bytes = unsigned(static_cast<const uint8_t*>(end) - (m_data + target)) + 1;
        auto* copy = static_cast<char*>(m_heap->Alloc(bytes));
        if (!copy)
            return false;
        MemCopy(copy, m_data + target, bytes);
        m_nameBytes += bytes;
        *name = copy;
        return true;
    }

    bool ReadReference(unsigned field, PackTypeDef* def, unsigned depth) {
        unsigned target;
        bool present;
        def->referenceType = nullptr;
        if (!Target(field, &target, &present))
            return false;
        if (PACK_DEF_TYPE(def->type) == PACK_TYPE_TERMINATOR)
            return true;
        if (PACK_DEF_TYPE(def->type) == PACK_TYPE_VARIANT)
            return present && ReadAlternatives(target, def, depth);
        if (present)
            def->referenceType = ReadDefinition(target, depth + 1);
        return !present || def->referenceType;
    }

    bool ReadAlternatives(unsigned offset, PackTypeDef* def, unsigned depth) {
        const uint32_t count = def->arrayCount;
        if (!count || uint64_t(offset) + uint64_t(count) * 4 > m_limit || !Spend(count))
            return false;
        auto** alternatives = static_cast<const PackTypeDef**>(
            m_heap->AllocAligned(count * unsigned(sizeof(PackTypeDef*)), alignof(PackTypeDef*)));
        if (!alternatives)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            unsigned target;
            bool present;
            alternatives[i] = nullptr;
            if (!Target(offset + 4 * i, &target, &present))
                return false;
            if (present)
                alternatives[i] = ReadDefinition(target, depth + 1);
            if (present && !alternatives[i])
                return false;
        }
        def->referenceType = alternatives;
        return true;
    }

    // The first zero byte among bytes, or null.
    static const void* MemChrBounded(const uint8_t* text, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i) {
            if (!text[i])
                return text + i;
        }
        return nullptr;
    }

    const uint8_t* m_data;
    unsigned m_limit;
    CTempHeap* m_heap;
    uint64_t m_records = 0;
    uint64_t m_nameBytes = 0;
};

}  // namespace

template <EPackByteOrder ORDER>
void PackWriteTypeBlock(TDataWriter<ORDER>* writer, const PackTypeDef* root) {
    writer->Place(root, PackObjectShape{PACK_OBJECT_TYPE_DEF}, false);
    PackTypeBlockWriteDefinition(writer, root);
}

template void PackWriteTypeBlock(TDataWriter<PACK_BYTE_ORDER_NATIVE>* writer,
                                 const PackTypeDef* root);
template void PackWriteTypeBlock(TDataWriter<PACK_BYTE_ORDER_BIG>* writer, const PackTypeDef* root);

const PackTypeDef* PackReadTypeBlock(const uint8_t* data, unsigned bytes, CTempHeap* heap) {
    ASSERT(heap);
    if (!data || !heap || bytes < PACK_FOOTER_BYTES + 4)
        return nullptr;
    const unsigned footer = bytes - PACK_FOOTER_BYTES;
    if (PackReadU32(data + bytes - 4) != PACK_FOOTER_MAGIC)
        return nullptr;
    const uint32_t block = PackReadU32(data + footer + 4);
    if (uint64_t(block) + 4 > footer || PackReadU32(data + block))
        return nullptr;
    CPackTypeBlockReader reader(data, footer, heap);
    return reader.ReadDefinition(block + 4, 0);
}

}  // namespace NPackFile
