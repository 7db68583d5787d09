#pragma once
// A record of an older "env" layout seen through its type definition: its
// fields are found by name, so that one conversion step serves every layout
// that names the fields it touches. Fields are read and written byte-wise
// (records are byte-packed). A field the definition lacks reads as zero or
// null and takes no writes; records added come from the filter's heap.

#include "Services/Packfile/PackDef.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

class CMfEnvRecord {
public:
    CMfEnvRecord() = default;
    CMfEnvRecord(const NPackFile::PackTypeDef* def, const void* data);

    explicit operator bool() const { return m_data != nullptr; }
    const NPackFile::PackTypeDef* Def() const { return m_def; }
    uint8_t* Data() const { return m_data; }
    // Whether the definition has a field of that name.
    bool Has(const char* name) const { return Field(name) != nullptr; }

    // Component `index` of a float field (FLOAT to FLOAT4, or a fixed array
    // of floats).
    float Float(const char* name, unsigned index = 0) const;
    void SetFloat(const char* name, float value, unsigned index = 0) const;
    // An unsigned field of 1, 2, 4 or 8 bytes (BYTE, WORD, DWORD, QWORD).
    uint64_t Unsigned(const char* name) const;
    void SetUnsigned(const char* name, uint64_t value) const;
    // The field's bytes (colours, fixed arrays): count of them copied; false
    // when the field is missing or smaller.
    bool Bytes(const char* name, uint8_t* out, unsigned count) const;
    bool SetBytes(const char* name, const uint8_t* bytes, unsigned count) const;

    // Copies the same-named field of `from` when both have it at one size.
    void CopyField(const char* name, const CMfEnvRecord& from, const char* fromName) const;
    // Copies every field of this record's definition that `from` has at the
    // same size, by name (values, not arrays or records).
    void CopyFields(const CMfEnvRecord& from) const;

    // An inline record (STRUCT) or the record a POINTER field designates.
    CMfEnvRecord Struct(const char* name) const;
    CMfEnvRecord Pointer(const char* name) const;
    // A text field's characters (WSTRING, FILENAME), null for none; texts
    // lie unaligned, so they are read byte-wise.
    const char16_t* Text(const char* name) const;

    // Arrays (ARRAY and POINTER_ARRAY fields): element count, and element i
    // as a record (a null record for a null entry of a pointer array).
    unsigned Count(const char* name) const;
    CMfEnvRecord Element(const char* name, unsigned index) const;
    // Element i's own bytes in an array of built-in elements (a float pair,
    // a byte, a file name's pointer).
    uint8_t* ElementBytes(const char* name, unsigned index) const;

    // Edits that add records from the heap. False when the field is missing
    // or the heap is full.
    // A new zeroed record behind a POINTER field.
    CMfEnvRecord NewPointer(const char* name, NPackFile::CRecordHeap* heap) const;
    // count new zeroed elements (a pointer array: each entry a new record).
    bool NewArray(const char* name, unsigned count, NPackFile::CRecordHeap* heap) const;
    // A heap copy of text (null for none) behind a text field, or behind the
    // pointer at `field` (an element of a file-name array).
    bool SetText(const char* name, const char16_t* text, NPackFile::CRecordHeap* heap) const;
    static bool StoreText(uint8_t* field, const char16_t* text, NPackFile::CRecordHeap* heap);

private:
    const NPackFile::PackTypeDef* Field(const char* name, unsigned* offset = nullptr) const;
    unsigned FieldSize(const char* name) const;
    uint8_t* FieldBytes(const char* name, uint32_t kind, const NPackFile::PackTypeDef** field = nullptr) const;
    // An array field of either kind: its bytes and element stride.
    uint8_t* ArrayField(const char* name, const NPackFile::PackTypeDef** field, unsigned* stride) const;

    const NPackFile::PackTypeDef* m_def = nullptr;
    uint8_t* m_data = nullptr;
};

// Every element record of an array field, null entries passed over.
template <class F>
void MfEnvForEach(const CMfEnvRecord& record, const char* name, F&& visit) {
    const unsigned count = record.Count(name);
    for (unsigned i = 0; i < count; ++i) {
        if (const CMfEnvRecord element = record.Element(name, i))
            visit(element, i);
    }
}
