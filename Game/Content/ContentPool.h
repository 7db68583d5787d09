#pragma once
// A pool of definitions: the tables by name, Uid, data id and GUID, the
// heaps that hold every object, string and array of one load, the
// composite-name table and the reference-source index. The parser fills a
// pool during one load; afterwards it is read-only and read without a lock.

#include "Game/Content/ContentFields.h"

#include <cstdint>
#include <memory>

namespace Content {

class CPoolTables;  // the tables behind a pool (ContentPool.cpp)

class CPool {
public:
    // Uid counters start at uidCounters (CONTENT_TYPES entries; null: 0).
    explicit CPool(const uint32_t* uidCounters);
    ~CPool();
    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;

    // Memory of the pool (32,768-byte blocks), released with it.
    void* AllocObject(unsigned bytes);  // zeroed, pointer-aligned
    void* AllocArray(unsigned bytes);   // zeroed, pointer-aligned
    // The text copied into the string heap with its hash (dots skipped);
    // null stays null.
    CStrPtr Intern(const char16_t* text);
    // {namespace.short; namespace; short}: the full and the short name share
    // one block of the string heap.
    ContentName MakeName(CStrPtr nameSpace, const char16_t* shortName);

    // Registration of a parsed definition of type t < CONTENT_TYPES_BASIC
    // (its header filled): name tables when it has a short name, the GUID
    // table, and for t < CONTENT_TYPES_DATA the data-id table under dataId.
    void Register(uint32_t type, const IContentDef* def, uint32_t dataId);
    // The owner table: a sub-record's GUID to its top-level definition (a
    // null owner is not stored).
    void AddOwner(const Guid& guid, const IContentDef* owner);
    // The composite-name table (a later entry replaces an earlier one).
    void SetComposite(CStrPtr name, CStrPtr value);
    CStrPtr FindComposite(CStrPtr name) const;
    // The reference-source index of the referring definition's type.
    void AddRefSource(uint32_t sourceType, uint32_t sourceUid, uint32_t targetUid);
    void SortRefSources();
    // The next Uid of a type: its counter plus one, stored.
    uint32_t NextUid(uint32_t type);
    const uint32_t* UidCounters() const;  // CONTENT_TYPES entries
    void AddNamespace(CStrPtr nameSpace);
    unsigned GetNamespaceCount() const;
    CStrPtr GetNamespace(unsigned index) const;

    // Lookups (null when absent). Names are split by the caller.
    uint32_t GetCount(uint32_t type) const;
    // The definition of the first used slot at or after *slot of the type's
    // name table; *slot becomes the slot after it. Null at the end.
    const IContentDef* GetNext(uint32_t type, uint32_t* slot) const;
    const IContentDef* FindTyped(uint32_t type, CStrPtr nameSpace, CStrPtr shortName) const;
    const IContentDef* FindGlobal(CStrPtr nameSpace, CStrPtr shortName) const;
    const IContentDef* FindByUid(uint32_t type, uint32_t uid) const;
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) const;
    const IContentDef* FindByGuid(const Guid& guid) const;
    const IContentDef* FindOwnerByGuid(const Guid& guid) const;
    // The next source Uid whose pair has targetUid, from *position (0: find
    // the first by binary search); *position moves past it. False at the end.
    bool NextRefSource(uint32_t sourceType, uint32_t targetUid, uint32_t* position,
                       uint32_t* sourceUid) const;

private:
    std::unique_ptr<CPoolTables> m_tables;
};

// Walks over a context's common and map pool (either may be null). The
// cursor holds the pool in bit 31 (0 common, 1 map) and the position in bits
// 0 to 30; start with 0. Null at the end of the map pool.
// GetNext: the definitions of a type in name-table slot order.
const IContentDef* ContentPoolsGetNext(const CPool* common, const CPool* map, uint32_t type,
                                       uint32_t* cursor);
// GetNextRefSource: the definitions of sourceType that refer to target, in
// the order of their Uids, common pool first.
const IContentDef* ContentPoolsGetNextRefSource(const CPool* common, const CPool* map,
                                                uint32_t sourceType, const IContentDef* target,
                                                uint32_t* cursor);

// A full name split at its last dot into namespace and short name, both
// hashed with dots skipped (the namespace copied into buffer); false for a
// name without a dot.
bool ContentSplitName(const char16_t* fullName, char16_t* buffer, unsigned bufferChars,
                      CStrPtr* nameSpace, CStrPtr* shortName);

// Lookup of a reference text of a type, written in a document of namespace
// nameSpace: a GUID text through the GUID tables, else a full name or a
// short name of that namespace in the type's name table; the pool being
// built first, then common (null when the built pool is the common one).
const IContentDef* ContentPoolFindRefText(const CPool& built, const CPool* common, uint32_t type,
                                          const char16_t* text, CStrPtr nameSpace);

// Mangled names.
enum : unsigned {
    MANGLE_FULL_NAME_BUFFER_SIZE = 12,
    MANGLE_TOKEN_CHARS = 5,
};
void ContentMangleName(const char16_t* fullName, char16_t* out, unsigned chars);
void ContentNameToken(const char16_t* text, char16_t* out, unsigned chars);

}  // namespace Content
