#pragma once
// A view of one model-file record through its type definition: fields are
// read and written by name, so that code converting a chunk between two of
// its versions works on the records of any version without C++ structs.
//
// Stored records are byte-packed and may be unaligned: values are copied in
// and out (Get/Set by value), never bound by reference. A name that the
// definition lacks, a value of the wrong size or a field of the wrong kind
// is asserted and gives an empty result (a zero value, an empty view, a
// count of 0) or changes nothing. An empty view stands for an absent record
// (a null pointer's target): reading it gives empty results, writing it
// changes nothing, and neither asserts.
//
// Records that a pointer field designates must be within reach of a 32-bit
// offset: new records are made in the CRecordHeap that holds the record
// being written, and records of another image (a chunk's previous version)
// are copied into that heap first (Copy, CopyArray).

#include "Services/Packfile/PackDef.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace NPackFile {
class CRecordHeap;
}

class CModelFileRecord {
public:
    CModelFileRecord() = default;
    // A view of the record at address described by def (empty when either is
    // null). A view of a record that may not be changed (another version's
    // image) is only read.
    CModelFileRecord(const NPackFile::PackTypeDef* def, const void* address);

    bool IsEmpty() const { return !m_def || !m_address; }
    explicit operator bool() const { return !IsEmpty(); }
    const NPackFile::PackTypeDef* Def() const { return m_def; }
    uint8_t* Address() const { return m_address; }
    // Bytes of the record.
    unsigned Size() const;

    // Whether the definition has the field (exact name; nothing asserted).
    bool Has(const char* field) const;
    // The field's definition (the first of that name), or null (asserted).
    const NPackFile::PackTypeDef* Field(const char* field) const;

    // The value of a field whose size is sizeof(T).
    template <class T>
    T Get(const char* field) const {
        T value{};
        if (const uint8_t* at = ValueAddress(field, sizeof(T)))
            std::memcpy(&value, at, sizeof(T));
        return value;
    }
    template <class T>
    void Set(const char* field, const T& value) const {
        if (uint8_t* at = ValueAddress(field, sizeof(T)))
            std::memcpy(at, &value, sizeof(T));
    }
    // Element i of an array of primitives (kind 2 over a built-in element
    // definition), whose size is sizeof(T).
    template <class T>
    T Get(const char* field, uint32_t i) const {
        return Element(field, i).Get<T>("");
    }
    template <class T>
    void Set(const char* field, uint32_t i, const T& value) const {
        Element(field, i).Set<T>("", value);
    }

    // The record a pointer field (kind 16) designates; empty when null.
    CModelFileRecord Pointer(const char* field) const;
    // An inline record (kinds 20 and 29).
    CModelFileRecord Inline(const char* field) const;
    // Elements of an array (kind 2) or pointer array (kind 3).
    uint32_t Count(const char* field) const;
    // Element i of an array, or the record that entry i of a pointer array
    // designates (empty when null); empty past the count.
    CModelFileRecord Element(const char* field, uint32_t i) const;
    // Where an array's elements (kind 2) or a pointer array's entries (kind
    // 3, four bytes each) lie; null when empty.
    uint8_t* ArrayData(const char* field) const;
    // The text of an 8-bit string field (kind 19), of a wide string (kinds
    // 11, 18 and 27), or of element i of an array of 8-bit strings; null
    // when the field is null.
    const char* String(const char* field) const;
    const char16_t* WideString(const char* field) const;
    const char* String(const char* field, uint32_t i) const;

    // Writers. Records and arrays designated by the fields below must lie in
    // the heap that holds this record.

    // count zeroed records of def in the heap (empty when full, asserted).
    static CModelFileRecord New(NPackFile::CRecordHeap* heap, const NPackFile::PackTypeDef* def,
                                uint32_t count = 1);
    // A copy of the record and of everything it reaches, in the heap, laid
    // out by destDef (field-matched by name and kind; the source's own
    // definition when null). Empty for an empty source.
    static CModelFileRecord Copy(NPackFile::CRecordHeap* heap, const CModelFileRecord& source,
                                 const NPackFile::PackTypeDef* destDef = nullptr);

    // A zeroed record of the definition that the field refers to (the
    // record of a pointer, the element of an array, the target of a pointer
    // array's entries), in the heap.
    CModelFileRecord NewRecord(NPackFile::CRecordHeap* heap, const char* field) const;
    // This record takes the fields of source (laid out by the same
    // definition, or one of its size and shape), its pointer fields
    // designating what source's designate.
    void Assign(const CModelFileRecord& source) const;
    // The pointer field (kind 16) designates target (null when empty).
    void SetPointer(const char* field, const CModelFileRecord& target) const;
    // The array field (kind 2, or kind 3 with first the first of count
    // pointer entries) holds count elements from first.
    void SetArray(const char* field, uint32_t count, const void* first) const;
    // Entry i of a pointer array (kind 3) designates target.
    void SetElement(const char* field, uint32_t i, const CModelFileRecord& target) const;
    // count zeroed elements for an array field, reached through Element: for
    // a pointer array, count zeroed records and the entries designating them.
    // The first element, or empty for 0 or a full heap.
    CModelFileRecord NewArray(NPackFile::CRecordHeap* heap, const char* field,
                              uint32_t count) const;
    // The array field holds a copy (Copy of each element, laid out by the
    // field's element definition) of the array sourceField of source.
    void CopyArray(NPackFile::CRecordHeap* heap, const char* field,
                   const CModelFileRecord& source, const char* sourceField) const;
    // The string field designates a copy of text (null for null).
    void SetString(NPackFile::CRecordHeap* heap, const char* field, const char* text) const;
    void SetString(NPackFile::CRecordHeap* heap, const char* field, const char16_t* text) const;

private:
    // The field's offset and definition, or -1 (asserted when `expect`).
    int FindField(const char* field, unsigned* offset, bool expect) const;
    // The address of a field of one of the kinds (a 0-terminated list,
    // nullptr for any), or null (asserted).
    uint8_t* FieldAddress(const char* field, const uint32_t* kinds,
                          const NPackFile::PackTypeDef** fieldDef) const;
    // The address of a field of `bytes` bytes, or null (asserted).
    uint8_t* ValueAddress(const char* field, unsigned bytes) const;

    const NPackFile::PackTypeDef* m_def = nullptr;
    uint8_t* m_address = nullptr;
};

// Adds the offset (from base) of every self-relative pointer inside a record
// of def, looking into inline records and fixed arrays, to offsets.
void ModelFileRecordPointerOffsets(const NPackFile::PackTypeDef* def, unsigned base,
                                   std::vector<unsigned>* offsets);
