// The content data (one static object: the packs, the manifest and the
// common pool under a critical section) and the per-thread content context.

#include "Game/Content/ContentContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Game/Content/ContentManifest.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

namespace Content {

namespace {

enum : unsigned {
    CONTENT_NAME_CHARS = 1024,     // a full name split or mangled for a lookup
    CONTENT_LOG_NAMES_CHARS = 900,  // the namespace list of the log line
    // The other 31 bits are the position within the pool. A cursor of 0 starts in the common pool,
    // and 0x80000005 stands for position 5 in the map pool.
    CONTENT_MAP_CURSOR = 0x80000000u,  // cursor bit: the map pool's part
};

// One listener for the whole process, shared by all contexts; null means that nobody is told.
FContentMapChange s_mapChangeListener;

// What a map load reads of the loaded content data.
struct ContentDataSnapshot {
    // The pointers here borrow from the loaded content data and own nothing. They end when that
    // data is released.
    const char16_t* const* fileRefs = nullptr;
    uint32_t fileRefCount = 0;
    const ContentNamespaceRecord* records = nullptr;
    uint32_t recordCount = 0;
    const CManifest* manifest = nullptr;
    uint32_t flags = 0;
    // Null, with keyBytes 0, unless the packs are enciphered.
    const uint8_t* key = nullptr;
    uint32_t keyBytes = 0;
    const CPool* commonPool = nullptr;
};

// A stored wide text (unaligned) as units.
unsigned ContentStoredChars(const char16_t* stored) {
    // Read byte by byte because a char16_t load needs an even address, which pack data need not
    // have. Both bytes of a unit must be zero to end the text: a unit such as 0x0100 has one zero
    // byte and still counts.
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    unsigned chars = 0;
    while (bytes[2 * chars] | bytes[2 * chars + 1])
        ++chars;
    return chars;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234. The index is not checked against the end of the
// text.
char16_t ContentStoredUnit(const char16_t* stored, unsigned index) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    return char16_t(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// The "%#08x" name of a pack in the log.
void ContentPackDisplayName(uint32_t fileId, char* text, unsigned chars) {
    // The width of 8 includes the 0x prefix, so 0x1234 prints as 0x001234. An id of eight digits
    // takes ten characters and a terminator, which fits the 16 that callers provide.
    StrPrintf(text, chars, "%#08x", fileId);
}

// "Content: namespaces read (n): a, b, ..." for the namespaces of names that
// the records hold.
void ContentLogNamespacesRead(const char* what, const char16_t* const* names, unsigned count,
                              const ContentNamespaceRecord* records, unsigned recordCount) {
    char16_t list[CONTENT_LOG_NAMES_CHARS];
    list[0] = 0;
    unsigned used = 0;
    unsigned read = 0;
    for (unsigned i = 0; i < count; ++i) {
        // A name from the manifest may have no record in the packs. Such a name is neither counted
        // nor listed.
        if (!ContentFindNamespaceRecord(records, recordCount, names[i]))
            continue;
        ++read;
        // Once fewer than about eight units are left, names are no longer added, but read goes on
        // counting so that the number in the log stays complete.
        if (used + 8 >= CONTENT_LOG_NAMES_CHARS)
            continue;
        // read was raised just above, so it is 1 for the first name listed and the comma starts
        // with the second.
        used += StrPrintf(list + used, CONTENT_LOG_NAMES_CHARS - used, read > 1 ? u", %s" : u"%s",
                          names[i]);
    }
    // A space, three dots and the terminator take the last five units, 895 to 899, and mark the
    // list as cut.
    if (used + 8 >= CONTENT_LOG_NAMES_CHARS)
        StrCopy(list + CONTENT_LOG_NAMES_CHARS - 5, u" ...", 5);
    // In this wide format %S takes the narrow what and %s the wide list.
    LogMsg(LOG_SEVERITY_DEBUG, u"Content: %S namespaces read (%u): %s", what, read, list);
}

// "Content: definitions read: items n, skills n, ..." for the definition
// types that sign-in and character select read.
void ContentLogRoadCounts(const CPool& pool) {
    // The numbers are content types as GetCount takes them, each paired with the word the log uses
    // for it.
    static const struct {
        uint32_t type;
        const char16_t* name;
    } s_roadTypes[] = {
        {16, u"items"}, {30, u"skills"}, {90, u"professions"}, {97, u"races"}, {54, u"creation configurations"},
        {20, u"maps"},
    };
    char16_t list[CONTENT_LOG_NAMES_CHARS];
    unsigned used = 0;
    // used is 0 only before the first entry, so only that one is written without a comma.
    for (const auto& road : s_roadTypes)
        used += StrPrintf(list + used, CONTENT_LOG_NAMES_CHARS - used, used ? u", %s %u" : u"%s %u", road.name,
                          pool.GetCount(road.type));
    LogMsg(LOG_SEVERITY_DEBUG, u"Content: definitions read: %s", list);
}

// A full name as the packs store it (mangled when they mangle names), split
// into namespace and short name, both held in the buffers; false for a null
// name or one without a dot.
struct ContentNameBuffers {
    // The split results point in here, so a caller keeps this object alive for as long as it uses
    // the namespace or short name.
    char16_t mangled[MANGLE_FULL_NAME_BUFFER_SIZE];
    char16_t nameSpace[CONTENT_NAME_CHARS];
};
// The full name is mangled as a whole and split afterwards, because the pools hold the names in
// stored form. The namespace buffer is separate, since the mangled text is itself the input of the
// split.
bool ContentSplitStoredName(bool mangled, CStrPtr name, ContentNameBuffers* buffers, CStrPtr* nameSpace,
                            CStrPtr* shortName) {
    ASSERTMSG(name.GetStr(), "name.GetStr()");
    if (!name.GetStr())
        return false;
    const char16_t* stored = name.m_str;
    if (mangled) {
        ContentMangleName(name.m_str, buffers->mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
        stored = buffers->mangled;
    }
    return ContentSplitName(stored, buffers->nameSpace, CONTENT_NAME_CHARS, nameSpace, shortName);
}

// A lookup in the common pool, then in the map pool.
template <class TFind>
const IContentDef* ContentFindInPools(const CPool* common, const CPool* map, TFind find) {
    // The common pool wins: the map pool is asked only when the common one is absent or has no
    // match. If both could match, the map's definition would stay hidden.
    const IContentDef* def = common ? find(*common) : nullptr;
    return def ? def : map ? find(*map) : nullptr;
}

}  // namespace

// The process-wide content data.
class CData {
public:
    // Built on the first call, which the language makes thread-safe for a local static, and shared
    // by every context.
    static CData& Get() {
        static CData s_data;
        return s_data;
    }

    // Steps of ContentLoadContent under the lock; true when loaded.
    bool LoadCommon(uint32_t keyBytes, const uint8_t* key);
    // The loaded state, or false before the common content is loaded.
    bool TakeSnapshot(ContentDataSnapshot* snapshot);
    // Release alone keeps the key, so that a failed load can be tried again without passing it
    // anew. Only this full release drops it too.
    void ReleaseAll() {
        CCritSectScope scope(m_lock);
        Release();
        ForgetKey();
    }

private:
    // Everything one load builds up and Release takes down again. Apart from the flags and the
    // pools, much of it points into the open packs or the scratch heap, so those must stay as long
    // as this state is in use.
    struct CommonData {
        IPackFile* packs[CONTENT_PACK_COUNT] = {};
        uint32_t fileRefCount = 0;
        const char16_t** fileRefs = nullptr;  // copies in the scratch heap
        TFArray<ContentNamespaceRecord> namespaces;
        // Points into the first pack's data, so it holds only while that pack is open.
        const PackContentManifest* packManifest = nullptr;
        CManifest* manifest = nullptr;
        uint32_t flags = 0;
        CPool* commonPool = nullptr;

        // The loaded flag is set last, after all steps have succeeded; the flags for mangled names
        // and ciphers are set earlier, while the first pack is opened. A nonzero flags value alone
        // therefore does not mean loaded.
        bool IsLoaded() const { return (flags & CONTENT_DATA_FLAG_LOADED) != 0; }
    };

    bool OpenPacks();
    bool OpenPack(unsigned index);
    bool AddNamespaces(uint32_t fileId, const PackContent& chunk);
    const char16_t* CopyName(const char16_t* stored);
    const char16_t* DecipherName(const char16_t* stored, unsigned chars);
    void CopyFileRefs(const PackContent& chunk);
    bool ReadManifest();
    bool BuildCommonPool();
    void Release();
    bool HasKey() const { return m_decrypter.Count() != 0; }
    // The bytes are overwritten before the count drops to 0, because shrinking the array need not
    // clear its storage.
    void ForgetKey() {
        MemZero(m_decrypter.Ptr(), m_decrypter.Count());
        m_decrypter.SetCount(0);
    }

    // Taken by LoadCommon, TakeSnapshot and ReleaseAll. The private steps rely on their caller
    // holding it.
    CCritSect m_lock;
    CommonData m_commonData;
    TFArray<uint8_t> m_decrypter;  // the content key; valid with a byte
    CTempHeap m_heap{CTempHeap::DEFAULT_BLOCK_SIZE, MEM_ARENA_DEFAULT, CONTENT_MEM_CATEGORY};
};

// Holds the lock for the whole load, so a second thread waits and then finds the content loaded.
// Once it is loaded, further calls open nothing and answer true.
bool CData::LoadCommon(uint32_t keyBytes, const uint8_t* key) {
    CCritSectScope scope(m_lock);
    // Without both a length and a pointer, a key held from an earlier call stays in use.
    if (keyBytes && key) {
        ForgetKey();
        m_decrypter.SetCount(keyBytes);
        MemCopy(m_decrypter.Ptr(), key, keyBytes);
    }
    if (!m_commonData.IsLoaded()) {
        // The order matters: the packs supply the manifest bytes and the namespace records, the
        // manifest names the namespaces, and the pool is built from both. The first failure skips
        // the rest, and Release undoes whatever was done.
        if (OpenPacks() && ReadManifest() && BuildCommonPool())
            m_commonData.flags |= CONTENT_DATA_FLAG_LOADED;
        else
            Release();
    }
    return m_commonData.IsLoaded();
}

bool CData::OpenPacks() {
    ASSERT(!m_commonData.IsLoaded());
    // Pack 0 has to come first, because its flags decide how the namespace names of all packs are
    // read.
    for (unsigned i = 0; i < CONTENT_PACK_COUNT; ++i) {
        if (!m_commonData.packs[i] && !OpenPack(i))
            return false;
    }
    return true;
}

// Opens one pack and adds its namespaces to the shared list. The first pack also supplies the
// flags, the manifest and the file references for the whole set.
bool CData::OpenPack(unsigned index) {
    const uint32_t fileId = CONTENT_PACK_FILE_ID_FIRST + index;
    char name[16];
    ContentPackDisplayName(fileId, name, sizeof(name));
    IPackFile* pack = nullptr;
    const void* root = nullptr;
    switch (ContentPackOpen(fileId, g_packContentDef, &pack, &root)) {
        case CONTENT_PACK_OPENED:
            break;
        case CONTENT_PACK_OPEN_FAILED:
            LogMsg(LOG_SEVERITY_ERROR, "Failed to open content pack file: '%s'", name);
            return false;
        case CONTENT_PACK_DATA_FAILED:
            LogMsg(LOG_SEVERITY_ERROR, "Failed to lock content pack file: '%s'", name);
            return false;
        case CONTENT_PACK_CREATE_FAILED:
            LogMsg(LOG_SEVERITY_ERROR, "Failed to create IPackFile for content pack file: '%s'", name);
            return false;
        case CONTENT_PACK_CHUNK_FAILED:
            LogMsg(LOG_SEVERITY_ERROR, "Failed to obtain read-lock on content pack file: '%s'", name);
            return false;
    }
    // Stored before the checks below, so that Release closes this pack if one of them fails.
    m_commonData.packs[index] = pack;
    const auto& chunk = *static_cast<const PackContent*>(root);
    if (!index) {
        const uint32_t flags = chunk.flags;
        if (flags & CONTENT_PACK_FLAG_NAMES_MANGLED)
            m_commonData.flags |= CONTENT_DATA_FLAG_NAMES_MANGLED;
        if (flags & CONTENT_PACK_FLAG_ENCIPHERED) {
            m_commonData.flags |= CONTENT_DATA_FLAG_ENCIPHERED;
            // Checked here, before any name or manifest byte is deciphered, so a missing key gives
            // its own message rather than a parse failure later.
            if (!HasKey()) {
                LogMsg(LOG_SEVERITY_ERROR,
                       "Content pack file '%s' is enciphered and no content key is held", name);
                return false;
            }
        } else {
            // Plain packs need no key, so one that was passed is not kept.
            ForgetKey();
        }
        m_commonData.packManifest = &chunk.manifest;
        CopyFileRefs(chunk);
    }
    return AddNamespaces(fileId, chunk);
}

// Copies the references into aligned, terminated text, and keeps a null for a null entry so that
// the indexes of the others do not shift.
void CData::CopyFileRefs(const PackContent& chunk) {
    const uint32_t count = chunk.fileRefs.Count();
    if (!count)
        return;
    m_commonData.fileRefs = static_cast<const char16_t**>(
        m_heap.AllocAligned(count * unsigned(sizeof(char16_t*)), alignof(char16_t*)));
    if (!m_commonData.fileRefs)
        return;
    const NPackFile::TPackPtr<char16_t>* refs = chunk.fileRefs.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* stored = refs[i].Get();
        m_commonData.fileRefs[i] = stored ? CopyName(stored) : nullptr;
    }
    // Set only after the table is filled; until then the count stays 0 and nobody reads the table.
    m_commonData.fileRefCount = count;
}

// Appends to the list that all packs share. The names are copied, but the data pointers lead
// straight into the pack, which is why the packs stay open after loading.
bool CData::AddNamespaces(uint32_t fileId, const PackContent& chunk) {
    const uint32_t count = chunk.namespaces.Count();
    const PackContentNamespace* records = chunk.namespaces.Data();
    const bool enciphered = (m_commonData.flags & CONTENT_DATA_FLAG_ENCIPHERED) != 0;
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* stored = records[i].name.Get();
        if (!stored)
            continue;
        const unsigned chars = ContentStoredChars(stored);
        const char16_t* name;
        // The pack flag alone is not enough: in an enciphered pack, a name that does not begin
        // with the marker is copied as it stands.
        if (enciphered && chars && ContentStoredUnit(stored, 0) == CONTENT_ENCIPHERED_NAME_MARKER) {
            // Marker and substitute take two units, and at least two units of cipher text must
            // follow. This also keeps the subtraction chars - 2 in DecipherName from wrapping.
            if (chars < 4) {
                char display[16];
                ContentPackDisplayName(fileId, display, sizeof(display));
                LogMsg(LOG_SEVERITY_ERROR,
                       "Content pack file '%s': enciphered namespace name %u is under four units",
                       display, i);
                return false;
            }
            name = DecipherName(stored, chars);
        } else {
            name = CopyName(stored);
        }
        if (!name)
            return false;
        const uint32_t dataBytes = records[i].data.Count();
        m_commonData.namespaces.Push({name, dataBytes, records[i].data.Data()});
    }
    return true;
}

// The copy adds a terminator and is aligned to 2, so later code can read it as ordinary char16_t
// text. It lives in the scratch heap until Release and is never freed on its own.
const char16_t* CData::CopyName(const char16_t* stored) {
    const unsigned chars = ContentStoredChars(stored);
    auto* copy = static_cast<char16_t*>(m_heap.AllocAligned((chars + 1) * unsigned(sizeof(char16_t)), 2));
    if (!copy)
        return nullptr;
    for (unsigned i = 0; i < chars; ++i)
        copy[i] = ContentStoredUnit(stored, i);
    copy[chars] = 0;
    return copy;
}

// Unit 0 is the marker, unit 1 the substitute, and the rest is cipher text, so 6 stored units give
// a name of 4 units from 8 bytes. The caller has checked that there are at least 4.
const char16_t* CData::DecipherName(const char16_t* stored, unsigned chars) {
    const char16_t substitute = ContentStoredUnit(stored, 1);
    const unsigned units = chars - 2;
    auto* copy = static_cast<char16_t*>(m_heap.AllocAligned((units + 1) * unsigned(sizeof(char16_t)), 2));
    if (!copy)
        return nullptr;
    TFArray<uint8_t> bytes;
    bytes.SetCount(2 * units);
    for (unsigned i = 0; i < units; ++i) {
        const char16_t unit = ContentStoredUnit(stored, i + 2);
        // A zero unit in the cipher text would end the stored name early, so it is stored as the
        // substitute and turned back into 0 here.
        const char16_t cipher = unit == substitute ? 0 : unit;
        // Units are spread into bytes, low byte first, for the cipher, and put together the same
        // way afterwards.
        bytes[2 * i] = uint8_t(cipher);
        bytes[2 * i + 1] = uint8_t(cipher >> 8);
    }
    // Deciphers in place: source and destination are the same bytes.
    ContentDecipher(m_decrypter.Ptr(), m_decrypter.Count(), bytes.Ptr(), bytes.Count(), bytes.Ptr());
    for (unsigned i = 0; i < units; ++i)
        copy[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    copy[units] = 0;
    return copy;
}

// Needs the first pack open, and the key as well if the packs are enciphered.
bool CData::ReadManifest() {
    ASSERT(!m_commonData.IsLoaded());
    const PackContentManifest* packManifest = m_commonData.packManifest;
    ASSERT(packManifest);
    const uint32_t bytes = packManifest ? packManifest->data.Count() : 0;
    const uint8_t* data = packManifest ? packManifest->data.Data() : nullptr;
    TFArray<uint8_t> plain;
    // The plain bytes go into a local array, so the pack's own data stays as it was stored.
    if ((m_commonData.flags & CONTENT_DATA_FLAG_ENCIPHERED) && bytes) {
        plain.SetCount(bytes);
        ContentDecipher(m_decrypter.Ptr(), m_decrypter.Count(), data, bytes, plain.Ptr());
        data = plain.Ptr();
    }
    auto* manifest = new CManifest;
    // Stored in the shared state only after a successful read; on failure the object is deleted
    // here, and LoadCommon releases the rest.
    if (!data || !manifest->Read(bytes, data)) {
        delete manifest;
        LogMsg(LOG_SEVERITY_ERROR, "Failed to load content manifest: '%s'", "");
        return false;
    }
    m_commonData.manifest = manifest;
    return true;
}

// Parses the system and common namespaces into the pool that all contexts share. Both domains are
// gathered in one list, system first.
bool CData::BuildCommonPool() {
    ASSERT(!m_commonData.IsLoaded());
    TFArray<const CManifestNode*> nodes;
    m_commonData.manifest->CollectDomain(CONTENT_DOMAIN_SYSTEM, &nodes);
    m_commonData.manifest->CollectDomain(CONTENT_DOMAIN_COMMON, &nodes);
    TFArray<const char16_t*> names;
    for (const CManifestNode* node : nodes)
        names.Push(node->name.m_str);
    const bool enciphered = (m_commonData.flags & CONTENT_DATA_FLAG_ENCIPHERED) != 0;
    // Zeroed first, so the uid counters and the common pool stay null; those are set only for a
    // map.
    ContentParseInput input = {};
    input.namespaces = names.Ptr();
    input.namespaceCount = names.Count();
    input.records = m_commonData.namespaces.Ptr();
    input.recordCount = m_commonData.namespaces.Count();
    input.fileRefs = m_commonData.fileRefs;
    input.fileRefCount = m_commonData.fileRefCount;
    // The parser gets a key only when the packs are enciphered; otherwise null and 0.
    input.key = enciphered ? m_decrypter.Ptr() : nullptr;
    input.keyBytes = enciphered ? m_decrypter.Count() : 0;
    m_commonData.commonPool = ContentParseRun(input);
    if (!m_commonData.commonPool)
        return false;
    ContentLogNamespacesRead("common", names.Ptr(), names.Count(), input.records, input.recordCount);
    ContentLogRoadCounts(*m_commonData.commonPool);
    return true;
}

void CData::Release() {
    for (IPackFile*& pack : m_commonData.packs) {
        ContentPackClose(pack);
        pack = nullptr;
    }
    m_commonData.fileRefCount = 0;
    m_commonData.fileRefs = nullptr;
    m_commonData.namespaces.SetCount(0);
    m_commonData.packManifest = nullptr;
    delete m_commonData.manifest;
    m_commonData.manifest = nullptr;
    delete m_commonData.commonPool;
    m_commonData.commonPool = nullptr;
    // Clears the mangled and enciphered flags along with the loaded one, so the next load takes
    // them afresh from its first pack.
    m_commonData.flags = 0;
    // The namespace names and file references live in this heap, so it is freed after the pointers
    // to them have been dropped.
    m_heap.FreeAll();
}

// The lock covers only the copying of the pointers. What they point to is used after it is let go,
// so the data must not be released while a snapshot is in use.
bool CData::TakeSnapshot(ContentDataSnapshot* snapshot) {
    CCritSectScope scope(m_lock);
    if (!m_commonData.IsLoaded() || !m_commonData.manifest)
        return false;
    snapshot->fileRefs = m_commonData.fileRefs;
    snapshot->fileRefCount = m_commonData.fileRefCount;
    snapshot->records = m_commonData.namespaces.Ptr();
    snapshot->recordCount = m_commonData.namespaces.Count();
    snapshot->manifest = m_commonData.manifest;
    snapshot->flags = m_commonData.flags;
    const bool enciphered = (m_commonData.flags & CONTENT_DATA_FLAG_ENCIPHERED) != 0;
    snapshot->key = enciphered ? m_decrypter.Ptr() : nullptr;
    snapshot->keyBytes = enciphered ? m_decrypter.Count() : 0;
    snapshot->commonPool = m_commonData.commonPool;
    return true;
}

// --- Context ------------------------------------------------------------------

CContext::~CContext() {
    // The context owns its map pool alone; the common pool belongs to the shared data.
    delete m_mapPool;
}

// Loads the shared content if needed and points this context at it. The common pool is cleared
// first, so a failed load leaves the context without one. The map pool is not touched.
bool CContext::LoadContent(uint32_t keyBytes, const uint8_t* key) {
    CTelemetryZone zone("ContentLoadContent");
    m_commonPool = nullptr;
    CData& data = CData::Get();
    if (!data.LoadCommon(keyBytes, key))
        return false;
    ContentDataSnapshot snapshot;
    // The lock is free between the load and this call, so the loaded state is checked again.
    if (!data.TakeSnapshot(&snapshot))
        return false;
    m_namesMangled = (snapshot.flags & CONTENT_DATA_FLAG_NAMES_MANGLED) ? 1 : 0;
    m_commonPool = snapshot.commonPool;
    return true;
}

// Replaces this context's map pool with one parsed from the map's namespaces. The old pool is gone
// before anything can fail, so after false the context has no map, though the common pool may
// still be set. Fails if the common content is not loaded.
bool CContext::LoadMap(const char16_t* mapNamespace) {
    CTelemetryZone zone("ContentLoadMap");
    // Called while the old map pool still exists, so the listener can let go of its definitions
    // before they are deleted.
    if (s_mapChangeListener)
        s_mapChangeListener(this);
    delete m_mapPool;
    m_mapPool = nullptr;
    ContentDataSnapshot snapshot;
    if (!CData::Get().TakeSnapshot(&snapshot))
        return false;
    m_namesMangled = (snapshot.flags & CONTENT_DATA_FLAG_NAMES_MANGLED) ? 1 : 0;
    m_commonPool = snapshot.commonPool;
    TFArray<const CManifestNode*> nodes;
    snapshot.manifest->CollectMap(mapNamespace, &nodes);
    TFArray<const char16_t*> names;
    for (const CManifestNode* node : nodes)
        names.Push(node->name.m_str);
    ContentParseInput input = {};
    input.namespaces = names.Ptr();
    input.namespaceCount = names.Count();
    input.records = snapshot.records;
    input.recordCount = snapshot.recordCount;
    input.fileRefs = snapshot.fileRefs;
    input.fileRefCount = snapshot.fileRefCount;
    input.key = snapshot.key;
    input.keyBytes = snapshot.keyBytes;
    // The map run is given the common pool's uid counters. A uid lookup asks the common pool
    // first, so a uid used again in the map for the same type would find the wrong definition.
    input.uidCounters = snapshot.commonPool->UidCounters();
    input.common = snapshot.commonPool;
    m_mapPool = ContentParseRun(input);
    if (!m_mapPool)
        return false;
    ContentLogNamespacesRead("map", names.Ptr(), names.Count(), snapshot.records, snapshot.recordCount);
    return true;
}

// An absent pool counts as empty: 10 common and 3 map definitions give 13, or 10 when no map is
// loaded.
uint32_t CContext::GetCount(uint32_t type) const {
    if (type >= CONTENT_TYPES_BASIC)
        return 0;
    return (m_commonPool ? m_commonPool->GetCount(type) : 0) + (m_mapPool ? m_mapPool->GetCount(type) : 0);
}

// Walks the common pool, then the map pool. The caller starts with a cursor of 0 and passes the
// same one back until null comes. Once the common pool runs out, the cursor becomes 0x80000000,
// which is position 0 of the map pool, and the same call goes on there.
const IContentDef* CContext::GetNext(uint32_t type, uint32_t* cursor) const {
    if (type >= CONTENT_TYPES_BASIC || !cursor)
        return nullptr;
    if (!(*cursor & CONTENT_MAP_CURSOR)) {
        // A local copy, because the pool needs the position without the map bit.
        uint32_t slot = *cursor;
        if (const IContentDef* def = m_commonPool ? m_commonPool->GetNext(type, &slot) : nullptr) {
            *cursor = slot;
            return def;
        }
        *cursor = CONTENT_MAP_CURSOR;
    }
    uint32_t slot = *cursor & ~CONTENT_MAP_CURSOR;
    const IContentDef* def = m_mapPool ? m_mapPool->GetNext(type, &slot) : nullptr;
    // The bit is put back on, or the next call would search the common pool from the map's
    // position.
    if (def)
        *cursor = CONTENT_MAP_CURSOR | slot;
    return def;
}

// Walks the definitions of sourceType that refer to target, with the same cursor scheme as
// GetNext. Both pools are searched wherever target itself lives, since a map definition may refer
// to a common one.
const IContentDef* CContext::GetNextRefSource(uint32_t sourceType, const IContentDef* target,
                                              uint32_t* cursor) const {
    if (sourceType >= CONTENT_TYPES_BASIC || !target || !cursor)
        return nullptr;
    const uint32_t targetUid = target->GetUid();
    uint32_t sourceUid = 0;
    if (!(*cursor & CONTENT_MAP_CURSOR)) {
        uint32_t position = *cursor;
        if (m_commonPool && m_commonPool->NextRefSource(sourceType, targetUid, &position, &sourceUid)) {
            *cursor = position;
            // The pool answers with a uid, which is then resolved across both pools.
            return FindByUid(sourceType, sourceUid);
        }
        *cursor = CONTENT_MAP_CURSOR;
    }
    uint32_t position = *cursor & ~CONTENT_MAP_CURSOR;
    if (!m_mapPool || !m_mapPool->NextRefSource(sourceType, targetUid, &position, &sourceUid))
        return nullptr;
    *cursor = CONTENT_MAP_CURSOR | position;
    return FindByUid(sourceType, sourceUid);
}

// Finds a definition by type and full name. A name without a dot, or a type out of range, gives
// null.
const IContentDef* CContext::FindTyped(uint32_t type, CStrPtr name) const {
    ContentNameBuffers buffers;
    CStrPtr nameSpace, shortName;
    if (!ContentSplitStoredName(m_namesMangled, name, &buffers, &nameSpace, &shortName) ||
        type >= CONTENT_TYPES_BASIC)
        return nullptr;
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindTyped(type, nameSpace, shortName); });
}

// Looks the full name up without a type, using the pools' global name search.
const IContentDef* CContext::Find(CStrPtr name) const {
    ContentNameBuffers buffers;
    CStrPtr nameSpace, shortName;
    if (!ContentSplitStoredName(m_namesMangled, name, &buffers, &nameSpace, &shortName)) {
        // A name without a dot has no short name to look for.
        ASSERTMSG(name.IsNull(), "localStr");
        return nullptr;
    }
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindGlobal(nameSpace, shortName); });
}

const IContentDef* CContext::FindByUid(uint32_t type, uint32_t uid) const {
    if (type >= CONTENT_TYPES_BASIC)
        return nullptr;
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindByUid(type, uid); });
}

const IContentDef* CContext::FindByGuid(const Guid* guid) const {
    if (!guid)
        return nullptr;
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindByGuid(*guid); });
}

// Unlike the other lookups by type, this one has the bound CONTENT_TYPES_DATA and also asserts on
// it; a type beyond it still answers null.
const IContentDef* CContext::FindByDataId(uint32_t type, uint32_t dataId) const {
    ASSERTMSG(type < CONTENT_TYPES_DATA, "type < CONTENT_TYPES_DATA");
    if (type >= CONTENT_TYPES_DATA)
        return nullptr;
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindByDataId(type, dataId); });
}

const IContentDef* CContext::FindOwnerByGuid(const Guid* guid) const {
    if (!guid)
        return nullptr;
    return ContentFindInPools(m_commonPool, m_mapPool,
                              [&](const CPool& pool) { return pool.FindOwnerByGuid(*guid); });
}

// Three shapes of typed getter, by data id, by uid, and the first of a type. The casts are
// unchecked, so each entry of the getter list must pair an interface with its own type.
#define CONTENT_CONTEXT_DEFINE_DATA(name, iface, type)                   \
    const iface* CContext::name(uint32_t id) const {                    \
        return static_cast<const iface*>(FindByDataId(type, id));       \
    }
#define CONTENT_CONTEXT_DEFINE_UID(name, iface, type)                    \
    const iface* CContext::name(uint32_t id) const {                    \
        return static_cast<const iface*>(FindByUid(type, id));          \
    }
// A fresh cursor on every call makes GetNext answer the first definition, from the common pool if
// it has one, else from the map; null when there is none.
#define CONTENT_CONTEXT_DEFINE_FIRST(name, iface, type)                  \
    const iface* CContext::name() const {                               \
        uint32_t cursor = 0;                                            \
        return static_cast<const iface*>(GetNext(type, &cursor));       \
    }
// The getter list expands here into the member definitions; the helper macros have no use after it
// and are undefined again.
CONTENT_CONTEXT_GETTERS(CONTENT_CONTEXT_DEFINE_DATA, CONTENT_CONTEXT_DEFINE_UID,
                        CONTENT_CONTEXT_DEFINE_FIRST)
#undef CONTENT_CONTEXT_DEFINE_DATA
#undef CONTENT_CONTEXT_DEFINE_UID
#undef CONTENT_CONTEXT_DEFINE_FIRST

bool CContext::IsCommon(const IContentDef* def) const {
    // Finding the uid is not enough: the object found must be the very one passed in. Null, or a
    // context without a common pool, gives false.
    return def && m_commonPool && m_commonPool->FindByUid(def->GetContentType(), def->GetUid()) == def;
}

// Deletes the map pool but only forgets the common one, which the shared data deletes.
void CContext::ForgetPools() {
    delete m_mapPool;
    m_mapPool = nullptr;
    m_commonPool = nullptr;
}

// Replaces the previous listener; null turns the call off.
void ContentSetMapChangeListener(FContentMapChange listener) {
    s_mapChangeListener = listener;
}

namespace {

void* ContentContextCreate() {
    return new CContext;
}

// The slot holds an untyped pointer, so it is cast back to CContext for the destructor to run and
// delete the map pool.
void ContentContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constructor of the static object below registers both procedures during static
// initialisation, so no start-up code has to call it.
struct ContentSlotSetup {
    ContentSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_CONTENT, ContentContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_CONTENT, ContentContextDestroy);
    }
} s_contentSlotSetup;

}  // namespace

}  // namespace Content

// Answers null when the thread has no property context, so callers check the result.
Content::CContext* CnContextGet() {
    PropContext* const context = PropContextGet();
    return context ? static_cast<Content::CContext*>(context->slots[PROP_SLOT_CONTENT]) : nullptr;
}

// Without a context this asserts and answers false, and the shared data is not touched.
bool ContentLoadContent(uint32_t keyBytes, const uint8_t* key) {
    Content::CContext* const context = CnContextGet();
    ASSERTMSG(context, "CnContextGet()");
    return context && context->LoadContent(keyBytes, key);
}

// The context lets go first: its map pool is deleted and its common pointer cleared before the
// shared data deletes the common pool. Only the calling thread's context is reached here.
void ContentDataRelease() {
    if (Content::CContext* const context = CnContextGet())
        context->ForgetPools();
    Content::CData::Get().ReleaseAll();
}

// Needs ContentLoadContent to have succeeded before, on any thread, since the map is parsed from
// the shared records.
bool ContentLoadMap(const char16_t* mapNamespace) {
    Content::CContext* const context = CnContextGet();
    ASSERTMSG(context, "CnContextGet()");
    return context && context->LoadMap(mapNamespace);
}
