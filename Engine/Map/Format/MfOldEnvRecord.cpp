/*
 * Gives typed access to byte-packed records whose layout is known only at run time. A lookup walks
 * the definition, adds up field sizes to find the byte offset, checks the field's kind where the
 * accessor needs one, and then copies bytes, since offsets need not be aligned. Struct, Pointer
 * and Element return further views onto the same memory, so a write through a nested view changes
 * the parent's data. A missing step yields a null view that reads as zero and ignores writes, so
 * calls can be chained without checks. Views own nothing; added records belong to the heap passed
 * in.
 */
#include "Engine/Map/Format/MfOldEnvRecord.h"

#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

using namespace NPackFile;

namespace {

bool MfEnvIsFloatField(const PackTypeDef& field) {
    switch (PACK_DEF_TYPE(field.type)) {
    case PACK_TYPE_FLOAT:
    case PACK_TYPE_FLOAT2:
    case PACK_TYPE_FLOAT3:
    case PACK_TYPE_FLOAT4:
        return true;
    case PACK_TYPE_FIXED_ARRAY:
        // Compared by address: a fixed array counts as floats when its element definition is the
        // PackDefFloat table itself.
        return PackDefReference(&field) == PackDefFloat;
    default:
        return false;
    }
}

// These kinds are at most 8 bytes wide, which is what lets Unsigned and SetUnsigned copy the whole
// field to or from a uint64_t.
bool MfEnvIsUnsignedField(const PackTypeDef& field) {
    switch (PACK_DEF_TYPE(field.type)) {
    case PACK_TYPE_BYTE:
    case PACK_TYPE_WORD:
    case PACK_TYPE_DWORD:
    case PACK_TYPE_QWORD:
        return true;
    default:
        return false;
    }
}

bool MfEnvIsColorField(const PackTypeDef& field) {
    const uint32_t kind = PACK_DEF_TYPE(field.type);
    return kind == PACK_TYPE_BYTE3 || kind == PACK_TYPE_BYTE4;
}

bool MfEnvIsTextField(const PackTypeDef& field) {
    const uint32_t kind = PACK_DEF_TYPE(field.type);
    return kind == PACK_TYPE_WSTRING || kind == PACK_TYPE_FILENAME;
}

}  // namespace

// If either argument is null both members become null, so testing one of them is enough. The const
// is cast away so that one class serves both the old records, which are read, and the new ones,
// which are written.
CMfEnvRecord::CMfEnvRecord(const PackTypeDef* def, const void* data)
    : m_def(data ? def : nullptr), m_data(def ? static_cast<uint8_t*>(const_cast<void*>(data)) : nullptr) {}

// The offset is the sum of the sizes before the field, without padding: after a BYTE and a DWORD a
// field lies at 5. When the name is not found, offset is left as the caller set it.
const PackTypeDef* CMfEnvRecord::Field(const char* name, unsigned* offset) const {
    if (!m_def)
        return nullptr;
    unsigned at = 0;
    for (const PackTypeDef* field = m_def; PACK_DEF_TYPE(field->type) != PACK_TYPE_TERMINATOR; ++field) {
        if (field->name && !std::strcmp(field->name, name)) {
            if (offset)
                *offset = at;
            return field;
        }
        at += PackDefFieldSize(field);
    }
    return nullptr;
}

// Demands exactly this kind, so that the caller may interpret the bytes as a pointer or an inline
// record; found is written on success alone.
uint8_t* CMfEnvRecord::FieldBytes(const char* name, uint32_t kind, const PackTypeDef** found) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (!field || PACK_DEF_TYPE(field->type) != kind)
        return nullptr;
    if (found)
        *found = field;
    return m_data + offset;
}

float CMfEnvRecord::Float(const char* name, unsigned index) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    float value = 0.0f;
    // The component must end inside the field: index 2 of a FLOAT3 needs 12 of 12 bytes and is
    // read, index 3 would need 16 and gives 0.
    if (field && MfEnvIsFloatField(*field) && (index + 1) * sizeof(float) <= PackDefFieldSize(field))
        std::memcpy(&value, m_data + offset + index * sizeof(float), sizeof(value));
    return value;
}

void CMfEnvRecord::SetFloat(const char* name, float value, unsigned index) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (field && MfEnvIsFloatField(*field) && (index + 1) * sizeof(float) <= PackDefFieldSize(field))
        std::memcpy(m_data + offset + index * sizeof(float), &value, sizeof(value));
}

// Little-endian, as records lie in memory on this platform.
uint64_t CMfEnvRecord::Unsigned(const char* name) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    // Zeroed first because a narrow field fills just the low bytes: a WORD holding 2C 01 reads as
    // 300.
    uint64_t value = 0;
    if (field && MfEnvIsUnsignedField(*field))
        std::memcpy(&value, m_data + offset, PackDefFieldSize(field));
    return value;
}

void CMfEnvRecord::SetUnsigned(const char* name, uint64_t value) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    // Stores the low bytes that fit, so 300 written to a BYTE leaves 44.
    if (field && MfEnvIsUnsignedField(*field))
        std::memcpy(m_data + offset, &value, PackDefFieldSize(field));
}

// The kind is not checked, only the size, and a larger field yields its first count bytes. On
// false, out is untouched, so a caller that goes on regardless must initialise it.
bool CMfEnvRecord::Bytes(const char* name, uint8_t* out, unsigned count) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (!field || PackDefFieldSize(field) < count)
        return false;
    std::memcpy(out, m_data + offset, count);
    return true;
}

bool CMfEnvRecord::SetBytes(const char* name, const uint8_t* bytes, unsigned count) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (!field || PackDefFieldSize(field) < count)
        return false;
    std::memcpy(m_data + offset, bytes, count);
    return true;
}

unsigned CMfEnvRecord::FieldSize(const char* name) const {
    const PackTypeDef* field = Field(name);
    return field ? PackDefFieldSize(field) : 0u;
}

// The sizes must match but the kinds are not compared. Fields above 64 bytes are skipped; the
// local buffer also lets both records be the same one.
void CMfEnvRecord::CopyField(const char* name, const CMfEnvRecord& from, const char* fromName) const {
    uint8_t bytes[64];
    const unsigned size = FieldSize(name);
    if (size && size <= sizeof(bytes) && size == from.FieldSize(fromName) && from.Bytes(fromName, bytes, size))
        SetBytes(name, bytes, size);
}

void CMfEnvRecord::CopyFields(const CMfEnvRecord& from) const {
    if (!m_def)
        return;
    for (const PackTypeDef* field = m_def; PACK_DEF_TYPE(field->type) != PACK_TYPE_TERMINATOR; ++field) {
        const PackTypeDef* source = from.Field(field->name);
        // Equal kinds keep a number from being reinterpreted as a float. Pointers, texts and
        // arrays stay out because their stored references need a copy of their own.
        if (source && PACK_DEF_TYPE(source->type) == PACK_DEF_TYPE(field->type) &&
            (MfEnvIsFloatField(*field) || MfEnvIsUnsignedField(*field) || MfEnvIsColorField(*field)))
            CopyField(field->name, from, field->name);
    }
}

CMfEnvRecord CMfEnvRecord::Struct(const char* name) const {
    const PackTypeDef* field = nullptr;
    uint8_t* bytes = FieldBytes(name, PACK_TYPE_STRUCT, &field);
    return bytes ? CMfEnvRecord(PackDefReference(field), bytes) : CMfEnvRecord();
}

CMfEnvRecord CMfEnvRecord::Pointer(const char* name) const {
    const PackTypeDef* field = nullptr;
    uint8_t* bytes = FieldBytes(name, PACK_TYPE_POINTER, &field);
    return bytes ? CMfEnvRecord(PackDefReference(field), PackPtrResolve(bytes)) : CMfEnvRecord();
}

const char16_t* CMfEnvRecord::Text(const char* name) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (!field || !MfEnvIsTextField(*field))
        return nullptr;
    return reinterpret_cast<const char16_t*>(PackPtrResolve(m_data + offset));
}

// Both array kinds hold a 32-bit count followed by a pointer to the elements. The stride is the
// element's size for ARRAY, and the 4 bytes of a stored pointer for POINTER_ARRAY.
uint8_t* CMfEnvRecord::ArrayField(const char* name, const PackTypeDef** found, unsigned* stride) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    if (!field)
        return nullptr;
    const uint32_t kind = PACK_DEF_TYPE(field->type);
    if (kind != PACK_TYPE_ARRAY && kind != PACK_TYPE_POINTER_ARRAY)
        return nullptr;
    *found = field;
    *stride = kind == PACK_TYPE_ARRAY ? PackDefSize(PackDefReference(field)) : 4u;
    return m_data + offset;
}

unsigned CMfEnvRecord::Count(const char* name) const {
    const PackTypeDef* field = nullptr;
    unsigned stride = 0;
    const uint8_t* bytes = ArrayField(name, &field, &stride);
    return bytes ? PackReadU32(bytes) : 0u;
}

// For a pointer array this is the address of the slot, not of the record it points to; Element
// takes that further step.
uint8_t* CMfEnvRecord::ElementBytes(const char* name, unsigned index) const {
    const PackTypeDef* field = nullptr;
    unsigned stride = 0;
    uint8_t* bytes = ArrayField(name, &field, &stride);
    if (!bytes || index >= PackReadU32(bytes))
        return nullptr;
    uint8_t* elements = PackPtrResolve(bytes + 4);
    return elements ? elements + uint64_t(index) * stride : nullptr;
}

CMfEnvRecord CMfEnvRecord::Element(const char* name, unsigned index) const {
    uint8_t* element = ElementBytes(name, index);
    if (!element)
        return {};
    // No null check is needed: ElementBytes has already found this field.
    const PackTypeDef* field = Field(name);
    const PackTypeDef* def = PackDefReference(field);
    if (PACK_DEF_TYPE(field->type) == PACK_TYPE_POINTER_ARRAY)
        return CMfEnvRecord(def, PackPtrResolve(element));
    return CMfEnvRecord(def, element);
}

CMfEnvRecord CMfEnvRecord::NewPointer(const char* name, CRecordHeap* heap) const {
    const PackTypeDef* field = nullptr;
    uint8_t* bytes = FieldBytes(name, PACK_TYPE_POINTER, &field);
    if (!bytes)
        return {};
    void* record = heap->Alloc(PackDefSize(PackDefReference(field)));
    if (!record)
        return {};
    // Stored after the allocation succeeded, so a full heap leaves the old pointer in place.
    PackPtrStore(bytes, record);
    return CMfEnvRecord(PackDefReference(field), record);
}

// Count and pointer are written last, so a failure midway leaves the field as it was. A count of 0
// succeeds and stores a null pointer.
bool CMfEnvRecord::NewArray(const char* name, unsigned count, CRecordHeap* heap) const {
    const PackTypeDef* field = nullptr;
    unsigned stride = 0;
    uint8_t* bytes = ArrayField(name, &field, &stride);
    if (!bytes)
        return false;
    uint8_t* elements = nullptr;
    if (count) {
        elements = static_cast<uint8_t*>(heap->Alloc(count * stride));
        if (!elements)
            return false;
    }
    if (PACK_DEF_TYPE(field->type) == PACK_TYPE_POINTER_ARRAY) {
        const unsigned recordBytes = PackDefSize(PackDefReference(field));
        for (unsigned i = 0; i < count; ++i) {
            void* record = heap->Alloc(recordBytes);
            if (!record)
                return false;
            PackPtrStore(elements + i * stride, record);
        }
    }
    PackWriteU32(bytes, count);
    PackPtrStore(bytes + 4, elements);
    return true;
}

bool CMfEnvRecord::StoreText(uint8_t* field, const char16_t* text, CRecordHeap* heap) {
    // Strings lie unaligned in chunk images: counted byte-wise.
    void* copy = nullptr;
    if (text) {
        const auto* units = reinterpret_cast<const uint8_t*>(text);
        unsigned bytes = 0;
        // Starts at a nonzero unit and counts the terminator too: "ab" gives 6 bytes, an empty
        // text 2.
        for (char16_t unit = 1; unit; bytes += sizeof(unit))
            std::memcpy(&unit, units + bytes, sizeof(unit));
        copy = heap->Dup(units, bytes, alignof(char16_t));
        if (!copy)
            return false;
    }
    PackPtrStore(field, copy);
    return true;
}

bool CMfEnvRecord::SetText(const char* name, const char16_t* text, CRecordHeap* heap) const {
    unsigned offset = 0;
    const PackTypeDef* field = Field(name, &offset);
    return field && MfEnvIsTextField(*field) && StoreText(m_data + offset, text, heap);
}
