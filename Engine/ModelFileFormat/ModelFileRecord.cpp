// Model-file records read and written by field name through their
// definitions.

#include "Engine/ModelFileFormat/ModelFileRecord.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriter.h"

#include <vector>

using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;

namespace {

// The lists of kinds that FieldAddress accepts for each group of accessors. Each ends in 0, the
// value at which ModelFileRecordKindIn stops.
constexpr uint32_t kRecordPointerKinds[] = {NPackFile::PACK_TYPE_POINTER, 0};
// Both kinds keep the record's bytes inside the enclosing record, so Inline views the field's own
// address and resolves no pointer.
constexpr uint32_t kRecordInlineKinds[] = {NPackFile::PACK_TYPE_STRUCT, NPackFile::PACK_TYPE_EXTERNAL, 0};
// Both kinds have the same eight bytes in the record: a 32-bit count, then at +4 the self-relative
// pointer to the elements or entries. Code that needs only the count or that pointer can therefore
// treat them alike.
constexpr uint32_t kRecordArrayKinds[] = {NPackFile::PACK_TYPE_ARRAY, NPackFile::PACK_TYPE_POINTER_ARRAY, 0};
// The kinds that reach a record through a pointer, for NewRecord. Inline kinds are left out
// because their record already exists inside its owner.
constexpr uint32_t kRecordReferenceKinds[] = {NPackFile::PACK_TYPE_POINTER, NPackFile::PACK_TYPE_ARRAY,
                                              NPackFile::PACK_TYPE_POINTER_ARRAY, 0};
constexpr uint32_t kRecordStringKinds[] = {NPackFile::PACK_TYPE_STRING, 0};
// All three hold a pointer to char16_t text and are read and written alike. They are kept apart
// from the 8-bit kind so that text of one width is never stored in a field of the other.
constexpr uint32_t kRecordWideStringKinds[] = {NPackFile::PACK_TYPE_FILENAME, NPackFile::PACK_TYPE_WSTRING,
                                               NPackFile::PACK_TYPE_FILEREF, 0};
// An entry is a 32-bit self-relative offset, not an address, so it takes four bytes on 64-bit
// builds too.
constexpr unsigned kRecordPointerBytes = 4;

// A null list accepts any kind, which is how ValueAddress asks for a field by size alone.
// Otherwise the scan stops at the 0 that ends the list, so a list without that 0 would be read
// past its end.
bool ModelFileRecordKindIn(uint32_t kind, const uint32_t* kinds) {
    if (!kinds)
        return true;
    for (; *kinds; ++kinds) {
        if (*kinds == kind)
            return true;
    }
    return false;
}

uint32_t ModelFileRecordKind(const PackTypeDef* field) {
    return PACK_DEF_TYPE(field->type);
}

// A definition of one pointer to a record of def: the element of a pointer
// array seen as a record.
struct ModelFileRecordEntryDef {
    // The first entry keeps def by address, so def must outlive this object and any use of fields.
    PackTypeDef fields[2];
    explicit ModelFileRecordEntryDef(const PackTypeDef* def)
        : fields{{NPackFile::PACK_TYPE_POINTER, "entry", def, 0},
                 {NPackFile::PACK_TYPE_TERMINATOR, "ModelFileRecordEntry", nullptr, kRecordPointerBytes}} {}
};

// A definition of count consecutive records of element: an array's
// elements seen as one record, so that they are copied together.
struct ModelFileRecordRunDef {
    // The count becomes part of the definition, so each object fits one array length only. The
    // element definition is held by address and must outlive this object.
    PackTypeDef fields[2];
    ModelFileRecordRunDef(const PackTypeDef* element, uint32_t count)
        : fields{{NPackFile::PACK_TYPE_FIXED_ARRAY, "elements", element, count},
                 {NPackFile::PACK_TYPE_TERMINATOR, "ModelFileRecordRun", nullptr, 0}} {}
};

// The image of the records at data (described by sourceDef, laid out by
// destDef) and everything they reach, copied into the heap: its offsets are
// self-relative, so the copy holds wherever it lies. Null on failure
// (asserted).
uint8_t* ModelFileRecordSerialize(CRecordHeap* heap, const PackTypeDef* sourceDef, const void* data,
                                  const PackTypeDef* destDef) {
    // The two definitions let one pass both copy and convert: the bytes are read by sourceDef and
    // written by destDef. The image is built in a temporary array first and enters the heap as one
    // block.
    NPackFile::PackSerializeArgs args;
    args.sourceDef = sourceDef;
    args.sourceData = data;
    args.destDef = destDef;
    args.strip = true;
    TFArray<uint8_t> image;
    const bool written = NPackFile::PackSerialize(args, &image, nullptr);
    ASSERTMSG(written, "Model record copy failed");
    if (!written || !image.Count())
        return nullptr;
    // One Dup keeps the whole image contiguous, which is what keeps the self-relative offsets
    // inside it valid at the new address.
    auto* copy = static_cast<uint8_t*>(heap->Dup(image.Ptr(), image.Count()));
    ASSERTMSG(copy, "Model record heap is full");
    return copy;
}

// The string field at `at` (none when null) designates a copy of text.
template <class C>
void ModelFileRecordStoreString(CRecordHeap* heap, uint8_t* at, const C* text) {
    // A null address means that FieldAddress has already refused the field, or that the view is
    // empty, so there is nothing more to report.
    if (!at)
        return;
    // The text is copied into the heap because a pointer field can only designate what a 32-bit
    // offset reaches, which a literal or a caller's buffer need not be. Null text stores a null
    // pointer and allocates nothing.
    const C* copy = text ? heap->StrDup(text) : nullptr;
    ASSERT(!text || copy);
    ASSERT(!copy || NPackFile::PackPtrFits(at, copy));
    NPackFile::PackPtrStore(at, copy);
}

}  // namespace

// Walks the definition up to its terminator while at follows the offset of the current field, and
// appends to offsets without clearing it. Assign uses the result to find the pointers that must be
// stored anew after a record's bytes have moved. A null definition adds nothing.
void ModelFileRecordPointerOffsets(const PackTypeDef* def, unsigned base, std::vector<unsigned>* offsets) {
    unsigned at = base;
    for (; def && PACK_DEF_TYPE(def->type) != NPackFile::PACK_TYPE_TERMINATOR; ++def) {
        switch (PACK_DEF_TYPE(def->type)) {
            case NPackFile::PACK_TYPE_ARRAY:
            case NPackFile::PACK_TYPE_POINTER_ARRAY:
            case NPackFile::PACK_TYPE_VARIANT:
                // The pointer follows a 32-bit value at the start of the field, so an array field
                // at offset 8 gives 12.
                offsets->push_back(at + 4);
                break;
            case NPackFile::PACK_TYPE_TABLE:
                // This kind holds two pointers, at +4 and +8, and both must be listed.
                offsets->push_back(at + 4);
                offsets->push_back(at + 8);
                break;
            case NPackFile::PACK_TYPE_FILENAME:
            case NPackFile::PACK_TYPE_POINTER:
            case NPackFile::PACK_TYPE_WSTRING:
            case NPackFile::PACK_TYPE_STRING:
            case NPackFile::PACK_TYPE_FILEREF:
                offsets->push_back(at);
                break;
            case NPackFile::PACK_TYPE_STRUCT:
            case NPackFile::PACK_TYPE_EXTERNAL:
                // The inline record starts at this field, so passing at as the base gives offsets
                // from the outermost record.
                ModelFileRecordPointerOffsets(NPackFile::PackDefReference(def), at, offsets);
                break;
            case NPackFile::PACK_TYPE_FIXED_ARRAY: {
                const PackTypeDef* element = NPackFile::PackDefReference(def);
                const unsigned size = element ? NPackFile::PackDefSize(element) : 0;
                // Each element is walked at its own base. With 12-byte elements that hold a
                // pointer at 4, a field at 0 with arrayCount 3 gives 4, 16 and 28. A missing
                // element definition or one of size 0 ends the loop at once.
                for (uint32_t i = 0; size && i < def->arrayCount; ++i)
                    ModelFileRecordPointerOffsets(element, at + i * size, offsets);
                break;
            }
            default:
                break;
        }
        // Every kind advances by its full size, including those without pointers. Otherwise the
        // offsets of all later fields would be wrong.
        at += NPackFile::PackDefFieldSize(def);
    }
}

// Either argument being null clears both members, so a view has both a definition and an address
// or neither. The const_cast lets one class serve for reading and writing; the caller must not
// write through a view of an image that may not change.
CModelFileRecord::CModelFileRecord(const PackTypeDef* def, const void* address)
    : m_def(address ? def : nullptr),
      m_address(def ? const_cast<uint8_t*>(static_cast<const uint8_t*>(address)) : nullptr) {}

unsigned CModelFileRecord::Size() const {
    return m_def ? NPackFile::PackDefSize(m_def) : 0;
}

// Offsets are not stored in the definition but summed from the sizes of the fields before the
// match: a field after a single 8-byte one lies at 8. The first field of that name wins, and the
// comparison is exact. On failure *offset is left untouched, so callers must test the index first.
int CModelFileRecord::FindField(const char* field, unsigned* offset, bool expect) const {
    unsigned at = 0;
    if (!IsEmpty() && field) {
        for (int i = 0; ModelFileRecordKind(&m_def[i]) != NPackFile::PACK_TYPE_TERMINATOR; ++i) {
            if (m_def[i].name && !StrCmp(m_def[i].name, field)) {
                *offset = at;
                return i;
            }
            at += NPackFile::PackDefFieldSize(&m_def[i]);
        }
    }
    // An empty view is an absent record: it has no fields, and that is no fault.
    if (expect && !IsEmpty()) {
        // The terminator entry carries the name of the record type, so the walk to it is only for
        // the message.
        const PackTypeDef* end = m_def;
        while (ModelFileRecordKind(end) != NPackFile::PACK_TYPE_TERMINATOR)
            ++end;
        LogMsg(LOG_SEVERITY_ERROR, "Model record '%s' has no field '%s'", end->name ? end->name : "",
               field ? field : "");
        ASSERT_ALWAYS("Model record field not found");
    }
    return -1;
}

bool CModelFileRecord::Has(const char* field) const {
    unsigned offset = 0;
    return FindField(field, &offset, false) >= 0;
}

// Unlike Has, this expects the field to exist and asserts when a record that is present lacks it.
// Code that handles several versions should ask Has first.
const PackTypeDef* CModelFileRecord::Field(const char* field) const {
    unsigned offset = 0;
    const int index = FindField(field, &offset, true);
    return index >= 0 ? &m_def[index] : nullptr;
}

// The common gate of the accessors: it finds the field, checks its kind and only then gives out an
// address. *fieldDef is written on success alone. An empty view returns null without an assertion,
// because FindField treats it as an absent record.
uint8_t* CModelFileRecord::FieldAddress(const char* field, const uint32_t* kinds,
                                        const PackTypeDef** fieldDef) const {
    unsigned offset = 0;
    const int index = FindField(field, &offset, true);
    if (index < 0)
        return nullptr;
    const bool kindFits = ModelFileRecordKindIn(ModelFileRecordKind(&m_def[index]), kinds);
    ASSERTMSG(kindFits, "Model record field of another kind");
    if (!kindFits)
        return nullptr;
    if (fieldDef)
        *fieldDef = &m_def[index];
    return m_address + offset;
}

// Get and Set rely on this size check before they copy sizeof(T) bytes, so a copy never runs into
// the next field. The kind is not compared, which lets a pair of floats be read as one 8-byte
// array type.
uint8_t* CModelFileRecord::ValueAddress(const char* field, unsigned bytes) const {
    const PackTypeDef* fieldDef = nullptr;
    uint8_t* at = FieldAddress(field, nullptr, &fieldDef);
    if (!at)
        return nullptr;
    const bool sizeFits = NPackFile::PackDefFieldSize(fieldDef) == bytes;
    ASSERTMSG(sizeFits, "Model record field of another size");
    return sizeFits ? at : nullptr;
}

CModelFileRecord CModelFileRecord::Pointer(const char* field) const {
    const PackTypeDef* fieldDef = nullptr;
    const uint8_t* at = FieldAddress(field, kRecordPointerKinds, &fieldDef);
    // A null pointer resolves to a null address, and the constructor turns that into an empty
    // view. Chained reads through absent records therefore need no checks between the steps.
    return at ? CModelFileRecord(NPackFile::PackDefReference(fieldDef), NPackFile::PackPtrResolve(at))
              : CModelFileRecord();
}

CModelFileRecord CModelFileRecord::Inline(const char* field) const {
    const PackTypeDef* fieldDef = nullptr;
    const uint8_t* at = FieldAddress(field, kRecordInlineKinds, &fieldDef);
    return at ? CModelFileRecord(NPackFile::PackDefReference(fieldDef), at) : CModelFileRecord();
}

// The count is the first four bytes of the field, for arrays and pointer arrays alike.
uint32_t CModelFileRecord::Count(const char* field) const {
    const uint8_t* at = FieldAddress(field, kRecordArrayKinds, nullptr);
    return at ? NPackFile::PackReadU32(at) : 0;
}

CModelFileRecord CModelFileRecord::Element(const char* field, uint32_t i) const {
    const PackTypeDef* fieldDef = nullptr;
    const uint8_t* at = FieldAddress(field, kRecordArrayKinds, &fieldDef);
    // The bound is checked before the data pointer is resolved, so an index equal to the count
    // gives an empty view, without an assertion.
    if (!at || i >= NPackFile::PackReadU32(at))
        return {};
    const PackTypeDef* element = NPackFile::PackDefReference(fieldDef);
    const uint8_t* data = NPackFile::PackPtrResolve(at + 4);
    if (!element || !data)
        return {};
    // Entry i of a pointer array is itself a pointer and needs a second resolve; a null entry
    // gives an empty view. The index is widened to 64 bits so that the product with the element
    // size cannot wrap.
    if (ModelFileRecordKind(fieldDef) == NPackFile::PACK_TYPE_POINTER_ARRAY)
        return CModelFileRecord(element, NPackFile::PackPtrResolve(data + uint64_t(i) * kRecordPointerBytes));
    return CModelFileRecord(element, data + uint64_t(i) * NPackFile::PackDefSize(element));
}

uint8_t* CModelFileRecord::ArrayData(const char* field) const {
    const uint8_t* at = FieldAddress(field, kRecordArrayKinds, nullptr);
    // A count of 0 gives null whatever the pointer holds, so callers need only one test.
    return at && NPackFile::PackReadU32(at) ? NPackFile::PackPtrResolve(at + 4) : nullptr;
}

const char* CModelFileRecord::String(const char* field) const {
    const uint8_t* at = FieldAddress(field, kRecordStringKinds, nullptr);
    return at ? reinterpret_cast<const char*>(NPackFile::PackPtrResolve(at)) : nullptr;
}

const char16_t* CModelFileRecord::WideString(const char* field) const {
    const uint8_t* at = FieldAddress(field, kRecordWideStringKinds, nullptr);
    return at ? reinterpret_cast<const char16_t*>(NPackFile::PackPtrResolve(at)) : nullptr;
}

const char* CModelFileRecord::String(const char* field, uint32_t i) const {
    const CModelFileRecord element = Element(field, i);
    // Built-in element definitions name their only field with an empty string, so an element of a
    // string array is read as a record whose field is "". The indexed Get and Set in the header
    // work the same way.
    return element ? element.String("") : nullptr;
}

// ---- Writers ----

CModelFileRecord CModelFileRecord::New(CRecordHeap* heap, const PackTypeDef* def, uint32_t count) {
    // A missing heap or definition is a caller's mistake and asserts, while a count of 0 quietly
    // gives an empty view.
    ASSERT(heap && def);
    if (!heap || !def || !count)
        return {};
    // The product is taken in 64 bits and compared with the 32-bit limit before it is narrowed:
    // 65536 records of 65536 bytes would wrap to 0 and otherwise get a tiny block. A definition of
    // size 0 still gets one byte, so that its view has an address and is not empty.
    const uint64_t bytes = uint64_t(NPackFile::PackDefSize(def)) * count;
    void* memory = bytes <= UINT32_MAX ? heap->Alloc(unsigned(bytes ? bytes : 1)) : nullptr;
    ASSERTMSG(memory, "Model record heap is full");
    return CModelFileRecord(def, memory);
}

CModelFileRecord CModelFileRecord::Copy(CRecordHeap* heap, const CModelFileRecord& source,
                                        const PackTypeDef* destDef) {
    ASSERT(heap);
    if (!heap || source.IsEmpty())
        return {};
    const PackTypeDef* dest = destDef ? destDef : source.m_def;
    // A failed copy yields a null address and so an empty view. The result is described by dest,
    // not by the source's definition, since its bytes are laid out that way.
    return CModelFileRecord(dest, ModelFileRecordSerialize(heap, source.m_def, source.m_address, dest));
}

CModelFileRecord CModelFileRecord::NewRecord(CRecordHeap* heap, const char* field) const {
    const PackTypeDef* fieldDef = nullptr;
    // The address is used only to check the field. The new record is not linked to it: the caller
    // must pass it to SetPointer or SetElement.
    if (!FieldAddress(field, kRecordReferenceKinds, &fieldDef))
        return {};
    return New(heap, NPackFile::PackDefReference(fieldDef));
}

void CModelFileRecord::Assign(const CModelFileRecord& source) const {
    // Only presence and size are checked. That both definitions have their pointers at the same
    // offsets is up to the caller, since the offsets are taken from this record's definition
    // alone.
    const bool fits = !IsEmpty() && !source.IsEmpty() && Size() == source.Size();
    ASSERTMSG(fits, "Model record assigned from another layout");
    if (!fits)
        return;
    // Targets are resolved before the move because an offset counts from its own field, and
    // because an overlapping move may overwrite the source. A pointer at 100 that designates 140
    // holds 40; the same 40 moved to 200 would designate 240, so the distance to 140 is stored
    // anew. The targets themselves are shared, not copied.
    std::vector<unsigned> pointers;
    ModelFileRecordPointerOffsets(m_def, 0, &pointers);
    std::vector<const uint8_t*> targets;
    for (unsigned offset : pointers)
        targets.push_back(NPackFile::PackPtrResolve(source.m_address + offset));
    std::memmove(m_address, source.m_address, Size());
    for (size_t k = 0; k < pointers.size(); ++k) {
        ASSERT(!targets[k] || NPackFile::PackPtrFits(m_address + pointers[k], targets[k]));
        NPackFile::PackPtrStore(m_address + pointers[k], targets[k]);
    }
}

void CModelFileRecord::SetPointer(const char* field, const CModelFileRecord& target) const {
    uint8_t* at = FieldAddress(field, kRecordPointerKinds, nullptr);
    if (!at)
        return;
    // The distance from the field to the target must fit in 32 bits, which holds when both lie in
    // one heap. An empty target stores null.
    ASSERT(!target.m_address || NPackFile::PackPtrFits(at, target.m_address));
    NPackFile::PackPtrStore(at, target.m_address);
}

void CModelFileRecord::SetArray(const char* field, uint32_t count, const void* first) const {
    uint8_t* at = FieldAddress(field, kRecordArrayKinds, nullptr);
    if (!at)
        return;
    // Count and pointer are kept consistent: no data forces the count to 0, and a count of 0
    // stores a null pointer. A caller can thus pass the result of a failed allocation or copy
    // straight in, and the field becomes empty.
    if (!first)
        count = 0;
    ASSERT(!first || NPackFile::PackPtrFits(at + 4, first));
    NPackFile::PackWriteU32(at, count);
    NPackFile::PackPtrStore(at + 4, count ? first : nullptr);
}

void CModelFileRecord::SetElement(const char* field, uint32_t i, const CModelFileRecord& target) const {
    // Only pointer arrays are accepted, because the elements of a plain array are the records
    // themselves and have no entry to redirect.
    static constexpr uint32_t kinds[] = {NPackFile::PACK_TYPE_POINTER_ARRAY, 0};
    const uint8_t* at = FieldAddress(field, kinds, nullptr);
    if (!at)
        return;
    // The array must already have its count and entries, from NewArray or SetArray. This never
    // extends it, and an index past the end asserts.
    const bool inside = i < NPackFile::PackReadU32(at) && NPackFile::PackPtrResolve(at + 4);
    ASSERTMSG(inside, "Model record entry past the array");
    if (!inside)
        return;
    uint8_t* entry = NPackFile::PackPtrResolve(at + 4) + uint64_t(i) * kRecordPointerBytes;
    ASSERT(!target.m_address || NPackFile::PackPtrFits(entry, target.m_address));
    NPackFile::PackPtrStore(entry, target.m_address);
}

CModelFileRecord CModelFileRecord::NewArray(CRecordHeap* heap, const char* field, uint32_t count) const {
    const PackTypeDef* fieldDef = nullptr;
    if (!FieldAddress(field, kRecordArrayKinds, &fieldDef))
        return {};
    const PackTypeDef* element = NPackFile::PackDefReference(fieldDef);
    const CModelFileRecord records = New(heap, element, count);
    // Reached for a count of 0 as well as for a full heap. The field is emptied so that it does
    // not keep an earlier array.
    if (!records) {
        SetArray(field, 0, nullptr);
        return {};
    }
    if (ModelFileRecordKind(fieldDef) == NPackFile::PACK_TYPE_ARRAY) {
        SetArray(field, count, records.m_address);
        return records;
    }
    // A pointer array needs two blocks: the records, side by side, and the four-byte entries that
    // designate them.
    const ModelFileRecordEntryDef entryDef(element);
    const CModelFileRecord entries = New(heap, entryDef.fields, count);
    if (!entries) {
        SetArray(field, 0, nullptr);
        return {};
    }
    // The count and entries must be in place before the loop, since SetElement checks its index
    // against them. With records of 100 bytes, entry 2 then designates the byte 200 past the first
    // record.
    SetArray(field, count, entries.m_address);
    const unsigned size = records.Size();
    for (uint32_t i = 0; i < count; ++i)
        SetElement(field, i, CModelFileRecord(element, records.m_address + uint64_t(i) * size));
    return records;
}

// The whole array is copied by one serialization, not element by element, so entries that share a
// record still share one copy. If either field is refused, the destination keeps what it had; a
// difference in kind or an empty source empties it.
void CModelFileRecord::CopyArray(CRecordHeap* heap, const char* field, const CModelFileRecord& source,
                                 const char* sourceField) const {
    const PackTypeDef* destField = nullptr;
    const PackTypeDef* fromField = nullptr;
    const uint8_t* from = source.FieldAddress(sourceField, kRecordArrayKinds, &fromField);
    if (!FieldAddress(field, kRecordArrayKinds, &destField) || !from)
        return;
    const bool sameKind = ModelFileRecordKind(destField) == ModelFileRecordKind(fromField);
    ASSERTMSG(sameKind, "Model record field of another kind");
    const uint32_t count = NPackFile::PackReadU32(from);
    const uint8_t* data = NPackFile::PackPtrResolve(from + 4);
    if (!sameKind || !count || !data) {
        SetArray(field, 0, nullptr);
        return;
    }
    const PackTypeDef* fromElement = NPackFile::PackDefReference(fromField);
    const PackTypeDef* destElement = NPackFile::PackDefReference(destField);
    ASSERT(fromElement && destElement);
    if (!fromElement || !destElement) {
        SetArray(field, 0, nullptr);
        return;
    }
    if (ModelFileRecordKind(destField) == NPackFile::PACK_TYPE_POINTER_ARRAY) {
        // The run definitions refer to these entry definitions by address, so they are named
        // locals that live until the serialization is done.
        const ModelFileRecordEntryDef fromEntry(fromElement);
        const ModelFileRecordEntryDef destEntry(destElement);
        const ModelFileRecordRunDef fromRun(fromEntry.fields, count);
        const ModelFileRecordRunDef destRun(destEntry.fields, count);
        SetArray(field, count, ModelFileRecordSerialize(heap, fromRun.fields, data, destRun.fields));
        return;
    }
    const ModelFileRecordRunDef fromRun(fromElement, count);
    const ModelFileRecordRunDef destRun(destElement, count);
    // A failed serialization returns null, which SetArray turns into an empty array despite the
    // count passed with it.
    SetArray(field, count, ModelFileRecordSerialize(heap, fromRun.fields, data, destRun.fields));
}

void CModelFileRecord::SetString(CRecordHeap* heap, const char* field, const char* text) const {
    // FieldAddress runs before any text is copied, so a refused field uses no heap space.
    ModelFileRecordStoreString(heap, FieldAddress(field, kRecordStringKinds, nullptr), text);
}

void CModelFileRecord::SetString(CRecordHeap* heap, const char* field, const char16_t* text) const {
    ModelFileRecordStoreString(heap, FieldAddress(field, kRecordWideStringKinds, nullptr), text);
}
