/*
 * Stores the definitions of one load and finds them again by name, Uid, data id or GUID. The
 * loading code takes memory and names from the pool's heaps, fills in each definition's header and
 * passes it to Register, which enters the pointer in the tables. References are collected as pairs
 * of Uids and must be sorted once before NextRefSource can search them. The free functions at the
 * end join a common and a map pool into one walk, resolve reference texts with the pool being
 * built first, and shorten names to hashed tokens.
 */
#include "Game/Content/ContentPool.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentKeyTable.h"
#include "Game/Content/ContentNameTable.h"
#include "Services/Base64/Base64.h"
#include "Services/Crypt/Crypt.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Content {

namespace PoolDetail {

enum : unsigned {
    POOL_BLOCK_BYTES = 32768,
    NAME_SPLIT_CHARS = 512,  // a name's namespace part counts up to 511 characters
};

// Key of the composite-name table, holding the text pointer with its ready hash.
struct CompositeKey {
    CStrPtr name;

    bool operator==(const CompositeKey& other) const {
        // The hash rejects most mismatches cheaply, but it skips dots, so "a.b" and "ab" share
        // one. The text comparison is what tells them apart.
        return name.m_hash == other.name.m_hash && !StrCmp(name.m_str, other.name.m_str);
    }
};

// Lives in the namespace of CompositeKey so that argument-dependent lookup can find it from inside
// a template.
inline uint32_t HashValue(const CompositeKey& key) {
    return key.name.m_hash;
}

// Lookups of a read-only pool: an empty dictionary is never probed, since
// its first probe allocates its table.
template <class K, class V>
const V* DictFind(TDictionary<K, V>& dictionary, const K& key) {
    // The dictionary is taken as non-const because probing may allocate; the count test keeps
    // lookups in a finished pool from changing it.
    return dictionary.Count() ? dictionary.Find(key) : nullptr;
}

// One reference from a source definition to its target. The source's type is not stored here,
// since it selects the array that holds the pair.
struct RefSourcePair {
    uint32_t sourceUid;
    uint32_t targetUid;
};

// A type's tables of the definitions with a short name.
struct TypeTables {
    CContentTypeNameTable names;
    TContentKeyTable<uint32_t> uids;
};

}  // namespace PoolDetail

using namespace PoolDetail;

// The arrays have three different bounds: names and Uids go up to CONTENT_TYPES_BASIC, data ids up
// to CONTENT_TYPES_DATA, counters and reference sources up to CONTENT_TYPES. Each method has to
// test its type against the bound of the array it indexes.
class CPoolTables {
public:
    CPoolTables()
        : m_objectHeap(POOL_BLOCK_BYTES, MEM_ARENA_DEFAULT, MEM_CATEGORY_PROGRAMMER_DATA),
          m_stringHeap(POOL_BLOCK_BYTES, MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING) {}

    TypeTables m_types[CONTENT_TYPES_BASIC];
    TContentKeyTable<uint32_t> m_dataIds[CONTENT_TYPES_DATA];
    CContentGlobalNameTable m_global;
    TContentKeyTable<Guid> m_guids;
    TContentKeyTable<Guid> m_owners;
    TDictionary<CompositeKey, CStrPtr> m_composites;
    CTempHeap m_objectHeap;
    CTempHeap m_stringHeap;
    TFArray<CStrPtr> m_namespaces;
    TFArray<RefSourcePair> m_refSources[CONTENT_TYPES];
    uint32_t m_uidCounters[CONTENT_TYPES] = {};
};

CPool::CPool(const uint32_t* uidCounters) : m_tables(new CPoolTables) {
    // Starting from the UidCounters() of another pool continues its numbering, so new Uids do not
    // repeat those it handed out.
    if (uidCounters)
        MemCopy(m_tables->m_uidCounters, uidCounters, sizeof(m_tables->m_uidCounters));
}

// Defined here because the unique_ptr needs the complete CPoolTables to delete it, and the header
// only declares that class.
CPool::~CPool() = default;

void* CPool::AllocObject(unsigned bytes) {
    // A request for 0 bytes is raised to 1 so that it still asks the heap for real memory; the
    // clearing below then covers 0 bytes.
    void* object = m_tables->m_objectHeap.AllocAligned(bytes ? bytes : 1, alignof(void*));
    if (object)
        MemZero(object, bytes);
    return object;
}

void* CPool::AllocArray(unsigned bytes) {
    return AllocObject(bytes);
}

CStrPtr CPool::Intern(const char16_t* text) {
    if (!text)
        return {};
    // The byte count has to cover the terminator, because the copy is hashed as a text of its own.
    // Equal texts are not merged: each call makes a new copy.
    const unsigned bytes = StrBytes(text);
    auto* copy = static_cast<char16_t*>(m_tables->m_stringHeap.AllocAligned(bytes, alignof(char16_t)));
    if (!copy)
        return {};
    MemCopy(copy, text, bytes);
    return {copy, CStrPtr::Hash(copy)};
}

ContentName CPool::MakeName(CStrPtr nameSpace, const char16_t* shortName) {
    if (!shortName)
        return {};
    const unsigned nsChars = nameSpace.m_str ? StrLen(nameSpace.m_str) : 0;
    const unsigned shortChars = StrLen(shortName);
    // The 2 extra characters are the dot and the terminator: "Core" and "Orc" need (4 + 3 + 2) * 2
    // = 18 bytes. The sum is made in 64 bits so that it cannot wrap before the limit test.
    const uint64_t bytes = (uint64_t(nsChars) + shortChars + 2) * 2;
    if (bytes > UINT32_MAX)
        return {};
    auto* block = static_cast<char16_t*>(
        m_tables->m_stringHeap.AllocAligned(unsigned(bytes), alignof(char16_t)));
    if (!block)
        return {};
    if (nsChars)
        MemCopy(block, nameSpace.m_str, size_t(nsChars) * 2);
    // The dot is written even without a namespace, so the full name is then ".Orc".
    block[nsChars] = u'.';
    // Copies the terminator too, which ends both the full name and the short name inside it.
    MemCopy(block + nsChars + 1, shortName, size_t(shortChars + 1) * 2);
    const char16_t* shortText = block + nsChars + 1;
    // The namespace is passed through, not copied, so its text must live as long as the name.
    return {{block, CStrPtr::Hash(block)}, nameSpace, {shortText, CStrPtr::Hash(shortText)}};
}

// The tables keep the pointer def, so the definition must stay in place as long as the pool;
// memory from AllocObject does.
void CPool::Register(uint32_t type, const IContentDef* def, uint32_t dataId) {
    if (type >= CONTENT_TYPES_BASIC || !def)
        return;
    const ContentDefHeader* header = ContentDefHeaderOf(def);
    const ContentName& name = header->m_name;
    // A definition without a short name is left out of the Uid table as well, so FindByUid,
    // GetNext and GetCount do not see it. The GUID and data-id tables still get it.
    if (!StrIsNullOrEmpty(name.m_short.m_str)) {
        // Names come from outside data: a second definition of a name is
        // reported and replaces the first, and the load goes on.
        TypeTables& tables = m_tables->m_types[type];
        tables.names.Add(name, def);
        tables.uids.Set(header->m_uid, def);
        // Only the result of the global table is tested, so one definition logs at most one
        // duplicate.
        if (m_tables->m_global.Add(name, def))
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Duplicate definition name '%s'", name.m_full.m_str);
    }
    m_tables->m_guids.Set(header->m_guid, def);
    if (type < CONTENT_TYPES_DATA)
        m_tables->m_dataIds[type].Set(dataId, def);
}

void CPool::AddOwner(const Guid& guid, const IContentDef* owner) {
    if (owner)
        m_tables->m_owners.Set(guid, owner);
}

void CPool::SetComposite(CStrPtr name, CStrPtr value) {
    if (name.m_str)
        m_tables->m_composites.Set({name}, value);
}

CStrPtr CPool::FindComposite(CStrPtr name) const {
    if (!name.m_str)
        return {};
    const CStrPtr* value = DictFind(m_tables->m_composites, CompositeKey{name});
    return value ? *value : CStrPtr{};
}

void CPool::AddRefSource(uint32_t sourceType, uint32_t sourceUid, uint32_t targetUid) {
    if (sourceType < CONTENT_TYPES)
        m_tables->m_refSources[sourceType].Add({sourceUid, targetUid});
}

// Must run after the last AddRefSource and before the first NextRefSource, whose binary search
// needs the targets in order. The source Uid breaks ties, so {7, 3}, {2, 5}, {4, 3} become {4, 3},
// {7, 3}, {2, 5}. Repeated pairs are kept.
void CPool::SortRefSources() {
    for (TFArray<RefSourcePair>& sources : m_tables->m_refSources) {
        std::sort(sources.begin(), sources.end(), [](const RefSourcePair& a, const RefSourcePair& b) {
            return a.targetUid != b.targetUid ? a.targetUid < b.targetUid : a.sourceUid < b.sourceUid;
        });
    }
}

uint32_t CPool::NextUid(uint32_t type) {
    ASSERT(type < CONTENT_TYPES);
    // Repeats the assertion as a real test, so a bad type gives 0 and touches no counter where
    // assertions are off.
    if (type >= CONTENT_TYPES)
        return 0;
    // Incremented before use, so a counter that starts at 0 hands out 1 first.
    return ++m_tables->m_uidCounters[type];
}

const uint32_t* CPool::UidCounters() const {
    return m_tables->m_uidCounters;
}

void CPool::AddNamespace(CStrPtr nameSpace) {
    m_tables->m_namespaces.Add(nameSpace);
}

unsigned CPool::GetNamespaceCount() const {
    return m_tables->m_namespaces.Count();
}

CStrPtr CPool::GetNamespace(unsigned index) const {
    return index < m_tables->m_namespaces.Count() ? m_tables->m_namespaces[index] : CStrPtr{};
}

uint32_t CPool::GetCount(uint32_t type) const {
    // Counts the Uid table, so it covers definitions with a short name.
    return type < CONTENT_TYPES_BASIC ? m_tables->m_types[type].uids.Count() : 0;
}

const IContentDef* CPool::GetNext(uint32_t type, uint32_t* slot) const {
    if (type >= CONTENT_TYPES_BASIC)
        return nullptr;
    const CContentTypeNameTable& names = m_tables->m_types[type].names;
    if (!names.Count())
        return nullptr;
    // With slots 2 and 5 used out of 8, calls starting from 0 leave *slot at 3, then 6, then 8
    // with null. Further calls stay at the end.
    for (unsigned index = *slot; index < names.Capacity(); ++index) {
        if (const IContentDef* def = names.At(index)) {
            *slot = index + 1;
            return def;
        }
    }
    *slot = names.Capacity();
    return nullptr;
}

const IContentDef* CPool::FindTyped(uint32_t type, CStrPtr nameSpace, CStrPtr shortName) const {
    if (type >= CONTENT_TYPES_BASIC)
        return nullptr;
    return m_tables->m_types[type].names.Find(nameSpace, shortName);
}

const IContentDef* CPool::FindGlobal(CStrPtr nameSpace, CStrPtr shortName) const {
    return m_tables->m_global.Find(nameSpace, shortName);
}

const IContentDef* CPool::FindByUid(uint32_t type, uint32_t uid) const {
    if (type >= CONTENT_TYPES_BASIC)
        return nullptr;
    return m_tables->m_types[type].uids.Find(uid);
}

const IContentDef* CPool::FindByDataId(uint32_t type, uint32_t dataId) const {
    ASSERTMSG(type < CONTENT_TYPES_DATA, "type < CONTENT_TYPES_DATA");
    if (type >= CONTENT_TYPES_DATA)
        return nullptr;
    return m_tables->m_dataIds[type].Find(dataId);
}

const IContentDef* CPool::FindByGuid(const Guid& guid) const {
    return m_tables->m_guids.Find(guid);
}

const IContentDef* CPool::FindOwnerByGuid(const Guid& guid) const {
    return m_tables->m_owners.Find(guid);
}

bool CPool::NextRefSource(uint32_t sourceType, uint32_t targetUid, uint32_t* position,
                          uint32_t* sourceUid) const {
    if (sourceType >= CONTENT_TYPES)
        return false;
    const TFArray<RefSourcePair>& sources = m_tables->m_refSources[sourceType];
    // 0 asks for the search, and it cannot be mistaken for a later step, because every hit leaves
    // the position at 1 or more. A search that finds nothing at index 0 simply runs again with the
    // same result.
    if (!*position) {
        const RefSourcePair* first = std::lower_bound(
            sources.begin(), sources.end(), targetUid,
            [](const RefSourcePair& pair, uint32_t uid) { return pair.targetUid < uid; });
        *position = uint32_t(first - sources.begin());
    }
    // The pairs of one target lie next to each other, so the first different target ends the walk.
    // *sourceUid is left unchanged then.
    if (*position >= sources.Count() || sources[*position].targetUid != targetUid)
        return false;
    *sourceUid = sources[*position].sourceUid;
    ++*position;
    return true;
}

// ---------------------------------------------------------------------------
// Walks over a context's two pools.

namespace {

// Bit 31 marks the map pool and the mask 0x7FFFFFFF keeps the rest, so a position has to stay
// below 2^31.
enum : uint32_t {
    CURSOR_MAP_POOL = 1u << 31,
    CURSOR_POSITION_MASK = CURSOR_MAP_POOL - 1,
};

}  // namespace

const IContentDef* ContentPoolsGetNext(const CPool* common, const CPool* map, uint32_t type,
                                       uint32_t* cursor) {
    const CPool* pools[2] = {common, map};
    // Shifting out the position leaves 0 or 1, the pool to resume in. A hit in common slot 5
    // stores 6; when that pool runs out the cursor becomes 0x80000000, and a hit in map slot 2
    // stores 0x80000003.
    for (unsigned index = *cursor >> 31; index < 2; ++index) {
        uint32_t slot = *cursor & CURSOR_POSITION_MASK;
        // A null pool counts as one that has run out, so the walk moves on to the next.
        const IContentDef* def = pools[index] ? pools[index]->GetNext(type, &slot) : nullptr;
        if (def) {
            *cursor = (index ? uint32_t(CURSOR_MAP_POOL) : 0u) | (slot & CURSOR_POSITION_MASK);
            return def;
        }
        // The map pool's end stays the end; the common pool's leads to the map pool.
        *cursor = CURSOR_MAP_POOL | (index ? slot & CURSOR_POSITION_MASK : 0u);
    }
    return nullptr;
}

const IContentDef* ContentPoolsGetNextRefSource(const CPool* common, const CPool* map,
                                                uint32_t sourceType, const IContentDef* target,
                                                uint32_t* cursor) {
    ASSERTMSG(sourceType < CONTENT_TYPES_BASIC, "sourceType < CONTENT_TYPES_BASIC");
    if (sourceType >= CONTENT_TYPES_BASIC || !target)
        return nullptr;
    const uint32_t targetUid = ContentDefHeaderOf(target)->m_uid;
    const CPool* pools[2] = {common, map};
    for (unsigned index = *cursor >> 31; index < 2; ++index) {
        uint32_t position = *cursor & CURSOR_POSITION_MASK;
        uint32_t sourceUid = 0;
        // The cursor is stored before the Uid is looked up, so a source that FindByUid does not
        // know is skipped and not visited again. Pair and source are taken from the same pool.
        while (pools[index] && pools[index]->NextRefSource(sourceType, targetUid, &position, &sourceUid)) {
            *cursor = (index ? uint32_t(CURSOR_MAP_POOL) : 0u) | (position & CURSOR_POSITION_MASK);
            if (const IContentDef* source = pools[index]->FindByUid(sourceType, sourceUid))
                return source;
        }
        *cursor = CURSOR_MAP_POOL | (index ? position & CURSOR_POSITION_MASK : 0u);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Names.

bool ContentSplitName(const char16_t* fullName, char16_t* buffer, unsigned bufferChars,
                      CStrPtr* nameSpace, CStrPtr* shortName) {
    // The last dot counts, so "A.B.Orc" splits into "A.B" and "Orc". Without a dot neither output
    // is written, which ContentPoolFindRefText relies on for its defaults.
    const char16_t* dot = fullName ? StrChrR(fullName, u'.') : nullptr;
    if (!dot || !bufferChars)
        return false;
    // A longer namespace is cut to fit and hashed in its cut form. The short name is not copied:
    // it points into fullName, which must outlive it.
    const unsigned nsChars = std::min(unsigned(dot - fullName), bufferChars - 1);
    MemCopy(buffer, fullName, size_t(nsChars) * 2);
    buffer[nsChars] = 0;
    *nameSpace = CStrPtr::Make(buffer);
    *shortName = CStrPtr::Make(dot + 1);
    return true;
}

const IContentDef* ContentPoolFindRefText(const CPool& built, const CPool* common, uint32_t type,
                                          const char16_t* text, CStrPtr nameSpace) {
    if (StrIsNullOrEmpty(text))
        return nullptr;
    Guid guid;
    // A text that parses as a GUID is settled here; when no pool has it, it is not tried as a
    // name.
    if (GuidFromStr(text, &guid)) {
        const IContentDef* def = built.FindByGuid(guid);
        // Reads as (def || !common) ? def : the lookup in common, so a definition in the built
        // pool hides one with the same key in common.
        return def || !common ? def : common->FindByGuid(guid);
    }
    char16_t buffer[NAME_SPLIT_CHARS];
    // The given namespace and the whole text stand unless the split below replaces them. That is
    // why its result can be ignored.
    CStrPtr ns = nameSpace;
    CStrPtr shortName = CStrPtr::Make(text);
    ContentSplitName(text, buffer, NAME_SPLIT_CHARS, &ns, &shortName);
    const IContentDef* def = built.FindTyped(type, ns, shortName);
    return def || !common ? def : common->FindTyped(type, ns, shortName);
}

// ---------------------------------------------------------------------------
// Mangled names.

static_assert(std::endian::native == std::endian::little, "names hash as UTF-16LE bytes");

// Hashes the text with SHA-256, folds the digest to 64 bits and keeps the first characters of its
// Base64 form. The same text gives the same token every time, so changing any step changes every
// mangled name.
void ContentNameToken(const char16_t* text, char16_t* out, unsigned chars) {
    if (!chars)
        return;
    uint8_t digest[CRYPT_SHA256_BYTES];
    // The length is in bytes and leaves out the terminator; null hashes like an empty text.
    CryptSha256(digest, text ? StrLen(text) * 2u : 0u, text ? text : u"");
    uint64_t value = 0xCBF29CE484222325ull;
    for (unsigned word = 0; word < CRYPT_SHA256_BYTES / 4; ++word) {
        uint32_t w = uint32_t(digest[word * 4]) | uint32_t(digest[word * 4 + 1]) << 8 |
                     uint32_t(digest[word * 4 + 2]) << 16 | uint32_t(digest[word * 4 + 3]) << 24;
        for (unsigned round = 0; round < 4; ++round) {
            // Each round mixes in all that is left of the word, not just its lowest byte:
            // 0x04030201 goes in whole, then as 0x040302, 0x0403 and 0x04. A fold byte by byte
            // would give other tokens.
            value = (value ^ w) * 0x100000001B3ull;
            w >>= 8;
        }
    }
    uint8_t bytes[8];
    // Lowest byte first, whatever the byte order of the machine.
    for (unsigned i = 0; i < 8; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    char16_t encoded[Base64EncodeSize(8)];
    Base64EncodeW(bytes, 8, encoded, unsigned(Base64EncodeSize(8)));
    // Five characters of six bits use the first 30 bits, so the token depends on bytes 0 to 3
    // alone. A smaller buffer gets a shorter token.
    StrCopy(out, encoded, std::min(chars, unsigned(MANGLE_TOKEN_CHARS + 1)));
}

// Namespace and short name are hashed apart, so names of one namespace share their first five
// characters. The full form takes 5 + 1 + 5 characters and a terminator, the 12 of
// MANGLE_FULL_NAME_BUFFER_SIZE.
void ContentMangleName(const char16_t* fullName, char16_t* out, unsigned chars) {
    ASSERTMSG(chars >= MANGLE_FULL_NAME_BUFFER_SIZE, "chars >= Content::MANGLE_FULL_NAME_BUFFER_SIZE");
    if (chars < MANGLE_FULL_NAME_BUFFER_SIZE) {
        if (chars)
            out[0] = 0;
        return;
    }
    // A local copy, since the dot is overwritten to end the namespace. Names beyond 511 characters
    // are cut before the dot is searched.
    char16_t name[NAME_SPLIT_CHARS];
    StrCopy(name, fullName ? fullName : u"", NAME_SPLIT_CHARS);
    char16_t* dot = StrChrR(name, u'.');
    if (!dot) {
        ContentNameToken(name, out, MANGLE_TOKEN_CHARS + 1);
        return;
    }
    *dot = 0;
    ContentNameToken(name, out, MANGLE_TOKEN_CHARS + 1);
    // Replaces the terminator that the first token left at index 5, so it has to come after that
    // call. The second token then fills 6 to 10 and ends at 11.
    out[MANGLE_TOKEN_CHARS] = u'.';
    ContentNameToken(dot + 1, out + MANGLE_TOKEN_CHARS + 1, MANGLE_TOKEN_CHARS + 1);
}

}  // namespace Content
