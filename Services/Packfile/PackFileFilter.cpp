// Version filters: bringing chunks up to the latest version of a filter
// table, the checks against a table, and re-serializing chunks at their own
// version (with file names rewritten, or stripped).

#include "Services/Packfile/PackFileInt.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace NPackFile {

namespace {

// The entry of fourcc in a filter table, or null.
const PackFilter* PackFilterFind(unsigned count, const PackFilter* filters, uint32_t fourcc) {
    for (unsigned i = 0; i < count; ++i) {
        if (filters[i].fourcc == fourcc)
            return &filters[i];
    }
    return nullptr;
}

// The root definition of a version of an entry; null when the entry is
// absent or has no such version.
const PackTypeDef* PackFilterRootType(const PackFilter* entry, uint32_t version) {
    if (!entry || version >= entry->versionCount)
        return nullptr;
    return entry->versions[version].rootType;
}

// The version of the old data of the filter function running on this
// thread (filter functions may filter other files).
thread_local uint32_t s_filterOldVersion = PACK_FILTER_NO_OLD_VERSION;
// Set by a filter function that refuses its old data.
thread_local bool s_filterRefused = false;

// A chunk newer than the program's table.
void PackFilterLogNewerData() {
    LogMsg(LOG_SEVERITY_ERROR,
           "Exe version is behind the latest data version - if the exe is synced to latest, ask "
           "the engine&tools teams to rebuild it.");
}

}  // namespace

// Asserts that no entry has a filter for its first version and that no chunk
// of the table is locked; false when one is locked.
bool CPackFile::CheckFilterTable(unsigned count, const PackFilter* filters) {
    bool unlocked = true;
    for (unsigned i = 0; i < count; ++i) {
        ASSERT(filters[i].versionCount == 0 || filters[i].versions[0].filterFunc == NULL);
        if (const CChunk* chunk = FindChunk(filters[i].fourcc)) {
            ASSERT(chunk->readLock == 0);
            unlocked = unlocked && chunk->readLock == 0;
        }
    }
    return unlocked;
}

uint32_t CPackFile::IsCompatible(unsigned count, const PackFilter* filters) {
    if (!CheckReady())
        return 0;
    CheckFilterTable(count, filters);
    for (unsigned i = 0; i < count; ++i) {
        const CChunk* chunk = FindChunk(filters[i].fourcc);
        if (chunk && filters[i].versionCount && chunk->version >= filters[i].versionCount)
            return 0;
    }
    return 1;
}

uint32_t CPackFile::Validate(unsigned count, const PackFilter* filters) {
    if (!CheckReady())
        return 0;
    uint32_t result = 1;
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        if (PackFilterFind(count, filters, chunk->Fourcc()))
            continue;
        LogMsg(LOG_SEVERITY_ERROR,
               "Chunk '%.4s' present in packfile but not in filter table. Did you forget to add it "
               "to the filter table?",
               PackFileFourccText(chunk->Fourcc()).text);
        result = 0;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (FindChunk(filters[i].fourcc))
            continue;
        LogMsg(LOG_SEVERITY_ERROR,
               "Chunk '%.4s' present in filter table but not in packfile. Did you forget to write "
               "the chunk to the packfile?",
               PackFileFourccText(filters[i].fourcc).text);
        result = 0;
    }
    return result;
}

// --- Filter ----------------------------------------------------------------------

uint32_t CPackFile::Filter(unsigned count, const PackFilter* filters, void* context) {
    if (!CheckReady() || !CheckFilterTable(count, filters))
        return 0;
    bool converted = false;
    for (unsigned i = 0; i < count; ++i) {
        if (FilterChunk(filters[i], context))
            converted = true;
    }
    if (!converted)
        return 0;
    GatherChunks(count, filters);
    return 1;
}

// Brings the chunk of one table entry to the entry's latest version; true
// when it was converted (or removed because it could not be).
bool CPackFile::FilterChunk(const PackFilter& entry, void* context) {
    CChunk* chunk = FindChunk(entry.fourcc);
    if (!chunk)
        return false;
    if (!entry.versionCount) {
        DeleteChunk(chunk);
        return false;
    }
    if (chunk->version >= entry.versionCount) {
        PackFilterLogNewerData();
        return false;
    }
    // A chunk without data has no records to convert or check.
    if (!chunk->bytes)
        return false;
    if (chunk->version == entry.versionCount - 1)
        return CheckLatestChunk(chunk, entry.versions[chunk->version].rootType);
    const uint32_t oldBytes = chunk->bytes;
    const bool readable = ConvertToLatest(chunk, entry, context);
    CountBytes(oldBytes, chunk->bytes);
    if (!readable)
        RemoveUnreadableChunk(chunk);
    return true;
}

// A chunk at the latest version is not converted, but its records are
// checked like those of older versions, and laid out again when one starts
// at an unaligned address; true when it was removed or laid out again. A
// version without a definition belongs to an owner that reads it itself.
bool CPackFile::CheckLatestChunk(CChunk* chunk, const PackTypeDef* type) {
    if (!type)
        return false;
    bool aligned = true;
    const bool readable = PackValidateImage(type, chunk->ptr, chunk->bytes, &aligned);
    if (readable && aligned)
        return false;
    if (!readable || !RelayChunk(chunk, type))
        RemoveUnreadableChunk(chunk);
    return true;
}

// Writes the chunk's checked records again at their own version, which
// starts each of them at an aligned offset of the chunk's own buffer. Not
// while the chunk is locked: its records are in use where they lie.
bool CPackFile::RelayChunk(CChunk* chunk, const PackTypeDef* type) {
    if (chunk->readLock) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFile: Chunk '%s' is locked with records at unaligned addresses",
               PackFileFourccText(chunk->Fourcc()).text);
        return false;
    }
    const uint32_t oldBytes = chunk->bytes;
    CPackByteArray old(m_arena);
    if (!ConvertChunk(&old, chunk, type, chunk->ptr, chunk->bytes, type, m_flags & PACKFILE_FLAG_STRIPPED,
                      nullptr, nullptr, nullptr))
        return false;
    CountBytes(oldBytes, chunk->bytes);
    return true;
}

void CPackFile::RemoveUnreadableChunk(CChunk* chunk) {
    LogMsg(LOG_SEVERITY_ERROR, "PackFile: Removing chunk '%s' version %u: its data cannot be read",
           PackFileFourccText(chunk->Fourcc()).text, chunk->version);
    DeleteChunk(chunk);
}

// Converts step by step (across skipped versions) and runs the filter
// function of every version reached. False when the chunk's records cannot
// be read.
bool CPackFile::ConvertToLatest(CChunk* chunk, const PackFilter& entry, void* context) {
    const PackFilterVersion* versions = entry.versions;
    const uint32_t latest = entry.versionCount - 1;
    const PackTypeDef* storedType = versions[chunk->version].rootType;
    if (!storedType || !PackValidateImage(storedType, chunk->ptr, chunk->bytes))
        return false;
    const bool strip = m_flags & PACKFILE_FLAG_STRIPPED;
    CPackByteArray work(m_arena);
    for (uint32_t v = chunk->version; v < latest; ++v) {
        const PackFilterVersion& filter = versions[v + 1];
        ASSERT(filter.rootType);
        if (filter.skip && v + 1 != latest) {
            ASSERT(!filter.filterFunc);
            continue;
        }
        const uint32_t from = chunk->version;
        if (!filter.rootType ||
            !ConvertChunk(&work, chunk, versions[from].rootType, chunk->ptr, chunk->bytes,
                          filter.rootType, strip, nullptr, nullptr, nullptr))
            return false;
        chunk->version = v + 1;
        if (filter.filterFunc && !RunFilterFunc(chunk, filter, work, from, context))
            return false;
    }
    ASSERT(chunk->ptr == chunk->buffer.Ptr());
    ASSERT(chunk->bytes == chunk->buffer.Bytes());
    ASSERT(!(chunk->flags & CHUNK_FLAG_RAW_POINTERS));
    return true;
}

// The filter function edits a copy of the new records in a record heap
// (where it also allocates what it adds); the copy is then written back.
bool CPackFile::RunFilterFunc(CChunk* chunk, const PackFilterVersion& filter,
                              const TFArray<uint8_t>& oldImage, uint32_t oldVersion, void* context) {
    CRecordHeap heap;
    void* records = chunk->bytes ? heap.Dup(chunk->ptr, chunk->bytes) : nullptr;
    if (chunk->bytes && !records)
        return false;
    const uint32_t outerOldVersion = s_filterOldVersion;
    const bool outerRefused = s_filterRefused;
    s_filterOldVersion = oldVersion;
    s_filterRefused = false;
    filter.filterFunc(context, oldImage.Ptr(), records, &heap);
    const bool refused = s_filterRefused;
    s_filterOldVersion = outerOldVersion;
    s_filterRefused = outerRefused;
    if (refused)
        return false;
    CPackByteArray edited(m_arena);
    return ConvertChunk(&edited, chunk, filter.rootType, records, 0, filter.rootType,
                        m_flags & PACKFILE_FLAG_STRIPPED, nullptr, nullptr, nullptr);
}

// Puts all chunk data into one new file buffer, in list order, each chunk
// at an aligned offset; chunks that were locked are written again from
// their records first. Nothing moves while a chunk is locked.
void CPackFile::GatherChunks(unsigned count, const PackFilter* filters) {
    if (AnyChunkLocked())
        return;
    CPackBlock packFileBuffer;
    for (CChunk* chunk = m_chunks.Head(); chunk;) {
        CChunk* next = m_chunks.Next(chunk);
        if (chunk->flags & CHUNK_FLAG_RAW_POINTERS) {
            // A chunk newer than the table keeps its stored image.
            const PackFilter* entry = PackFilterFind(count, filters, chunk->Fourcc());
            const PackTypeDef* rootType = PackFilterRootType(entry, chunk->version);
            if (!entry || chunk->version < entry->versionCount)
                ASSERT(rootType);
            CPackByteArray old(m_arena);
            const uint32_t bytes = chunk->bytes;
            if (rootType && !ConvertChunk(&old, chunk, rootType, chunk->ptr, chunk->bytes, rootType,
                                          m_flags & PACKFILE_FLAG_STRIPPED, nullptr, nullptr,
                                          nullptr)) {
                RemoveUnreadableChunk(chunk);
                chunk = next;
                continue;
            }
            CountBytes(bytes, chunk->bytes);
        }
        packFileBuffer.bytes += PackAlignUp(chunk->bytes);
        chunk = next;
    }
    if (packFileBuffer.bytes)
        packFileBuffer.data = static_cast<uint8_t*>(MemAlloc(
            m_arena, packFileBuffer.bytes, 0, false, __FILE__, __LINE__, m_category, 0));
    uint8_t* currPtr = packFileBuffer.data;
    for (CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        if (chunk->bytes)
            MemCopy(currPtr, chunk->ptr, chunk->bytes);
        chunk->ptr = chunk->bytes ? currPtr : nullptr;
        currPtr += PackAlignUp(chunk->bytes);
        chunk->buffer.Free();
    }
    ASSERT(currPtr == packFileBuffer.Term());
    FreeFileBuffer();
    m_fileBuffer = packFileBuffer;
}

// --- Rewrite and Strip -----------------------------------------------------------

uint32_t CPackFile::Rewrite(FPackNameCallback nameCallback, unsigned count,
                            const PackFilter* filters) {
    if (!CheckReady())
        return 0;
    return Reserialize(nullptr, nameCallback, nullptr, false, count, filters);
}

uint32_t CPackFile::Strip(FPackResolveCallback resolveCallback, const char16_t* basePath,
                          unsigned count, const PackFilter* filters) {
    if (!CheckReady())
        return 0;
    return Reserialize(resolveCallback, nullptr, basePath, true, count, filters);
}

// Every chunk again at its own version; chunks the table cannot read lose
// their data, chunks newer than the table keep it as it is.
uint32_t CPackFile::Reserialize(FPackResolveCallback resolveCallback,
                                FPackNameCallback nameCallback, const char16_t* basePath,
                                bool strip, unsigned count, const PackFilter* filters) {
    ASSERT(!(m_flags & PACKFILE_FLAG_STRIPPED));
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        ASSERT(!chunk->readLock);
        if (chunk->readLock)
            return 0;
    }
    for (CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        const uint32_t oldBytes = chunk->bytes;
        const PackFilter* entry = PackFilterFind(count, filters, chunk->Fourcc());
        if (entry && entry->versionCount && chunk->version >= entry->versionCount) {
            PackFilterLogNewerData();
            MoveToOwnBuffer(chunk);
            continue;
        }
        const PackTypeDef* rootType = PackFilterRootType(entry, chunk->version);
        CPackByteArray old(m_arena);
        if (!rootType || !chunk->bytes ||
            !ConvertChunk(&old, chunk, rootType, chunk->ptr, chunk->bytes, rootType, strip,
                          resolveCallback, nameCallback, basePath))
            DropChunkData(chunk);
        CountBytes(oldBytes, chunk->bytes);
    }
    FreeFileBuffer();
    if (strip)
        m_flags |= PACKFILE_FLAG_STRIPPED;
    return 1;
}

}  // namespace NPackFile

uint32_t PackFilterOldVersion() {
    return NPackFile::s_filterOldVersion;
}

void PackFilterRefuse(const char* reason) {
    if (NPackFile::s_filterOldVersion == PACK_FILTER_NO_OLD_VERSION)
        return;
    LogMsg(LOG_SEVERITY_ERROR, "PackFile: A conversion step refuses its old data: %s", reason);
    NPackFile::s_filterRefused = true;
}
