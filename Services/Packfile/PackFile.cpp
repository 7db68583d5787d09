// Pack files: header test, parse (with the narrowing of 8-byte pointer
// fields), creation and loading, chunk locks and the chunk list.

#include "Services/Packfile/PackFileInt.h"
#include "Services/Packfile/PackWriter.h"

#include "Services/File3/File.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <new>

namespace NPackFile {

namespace {

// The offsets of the pointer fields of a chunk written with 8-byte pointer
// fields: a table inside the data with at least one entry, fields ascending,
// not overlapping, all before the table. False when the table is unusable.
bool PackFileReadWideFields(const uint8_t* data, uint32_t bytes, uint32_t tableOffset,
                            TFArray<uint32_t>* fields) {
    // The sum is made in 64 bits, since an offset near UINT32_MAX plus 4 would wrap and pass the
    // test.
    if (uint64_t(tableOffset) + 4 > bytes)
        return false;
    const uint32_t count = PackReadU32(data + tableOffset);
    // An empty table is refused because NarrowChunk needs at least one field.
    if (!count || uint64_t(tableOffset) + 4 + 4 * uint64_t(count) > bytes)
        return false;
    fields->SetCount(count);
    uint64_t fieldEnd = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = PackReadU32(data + tableOffset + 4 + 4 * i);
        // Refuses unsorted, repeated and overlapping fields alike: after a field at 0, fieldEnd is
        // 8, so a next offset of 4 fails and 8 passes.
        if (offset < fieldEnd)
            return false;
        (*fields)[i] = offset;
        fieldEnd = uint64_t(offset) + 8;
    }
    // The fields ascend, so the end of the last one bounds them all. NarrowChunk relies on this
    // when it moves the table back by 4 bytes per field.
    return fieldEnd <= tableOffset;
}

// The value of pointer field i once every listed field is 4 bytes narrower,
// so that it designates the same target byte.
uint32_t PackFileNarrowValue(const TFArray<uint32_t>& fields, uint32_t i, int32_t value) {
    // Zero is the null pointer and must stay zero; the arithmetic below would turn it into a real
    // offset.
    if (!value)
        return 0;
    // A pointer value is relative to the offset of its own field, not to the start of the data.
    const int64_t target = int64_t(fields[i]) + value;
    // Fields before the target.
    const uint32_t before = uint32_t(
        std::lower_bound(fields.begin(), fields.end(), target,
                         [](uint32_t field, int64_t at) { return int64_t(field) < at; }) -
        fields.begin());
    int64_t narrowed;
    // Going forward, the field's own 4 dropped bytes and those of the fields between it and the
    // target shorten the distance. With fields at 0 and 16, value 24 in field 0 targets byte 24,
    // before is 2 and the result is 24 - 4 - 4 = 16. Going back, the fields from the target up to
    // this one count: value -16 in field 1 targets byte 0 and becomes -16 + 4 = -12, which fits
    // since field 1 itself moves from 16 to 12.
    if (value > 0)
        narrowed = value - 4 - 4 * int64_t(before > i + 1 ? before - (i + 1) : 0);
    else
        narrowed = value + 4 * int64_t(i > before ? i - before : 0);
    return uint32_t(narrowed);
}

// Pointer table check: entries inside the data with their 4 bytes and
// ascending, every non-null target inside the data.
bool PackFileCheckPointerTable(const uint8_t* data, uint32_t bytes, uint32_t tableOffset) {
    if (uint64_t(tableOffset) + 4 > bytes)
        return false;
    const uint32_t count = PackReadU32(data + tableOffset);
    // Unlike the wide table, a table with a count of zero passes here.
    if (uint64_t(tableOffset) + 4 + 4 * uint64_t(count) > bytes)
        return false;
    uint64_t lowest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = PackReadU32(data + tableOffset + 4 + 4 * i);
        if (offset < lowest || uint64_t(offset) + 4 > bytes)
            return false;
        // The next entry must be at least one higher, so a repeated offset fails: after 8, lowest
        // is 9.
        lowest = uint64_t(offset) + 1;
        const int32_t value = int32_t(PackReadU32(data + offset));
        // The sum is signed and 64 bits wide, so a negative value that leads before the data shows
        // as a target below zero instead of wrapping.
        const int64_t target = int64_t(offset) + value;
        if (value && (target < 0 || target >= int64_t(bytes)))
            return false;
    }
    return true;
}

}  // namespace

// Returns the text by value, so a temporary can be passed straight to LogMsg: it lives until the
// end of that call.
PackFourccText PackFileFourccText(uint32_t fourcc) {
    PackFourccText text;
    PackWriteU32(text.text, fourcc);
    text.text[4] = 0;
    return text;
}

// --- Object -------------------------------------------------------------------

CPackFile* CPackFile::New(unsigned arena, unsigned category, uint32_t platform) {
    void* memory = MemAlloc(arena, sizeof(CPackFile), 0, false, __FILE__, __LINE__, category, 0);
    return new (memory) CPackFile(arena, category, platform);
}

CPackFile::CPackFile(unsigned arena, unsigned category, uint32_t platform)
    : m_arena(arena), m_category(category), m_chunks(ChunkTable::DEFAULT_MAX_SLOT_COUNT, arena),
      m_platform(platform) {
    m_chunks.Init();
}

CPackFile::~CPackFile() {
    // The loop ends because destroying a chunk takes it out of the table, which gives Head a new
    // chunk or null. The chunks go before the file buffer, as their ptr may lead into it.
    while (CChunk* chunk = m_chunks.Head())
        FreeChunk(chunk);
    m_chunks.Destroy();
    FreeFileBuffer();
}

void CPackFile::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count)
        return;
    // The result is the count after the subtraction, so just the caller that brings it to zero
    // goes on to destroy. The acquire-release order makes writes made under other references
    // visible to the destructor.
    if (__atomic_sub_fetch(&m_refCount.count, 1, __ATOMIC_ACQ_REL))
        return;
    this->~CPackFile();
    MemFree(this);
}

void CPackFile::AddRef() {
    __atomic_add_fetch(&m_refCount.count, 1, __ATOMIC_ACQ_REL);
}

uint32_t CPackFile::GetRefCount() const {
    return __atomic_load_n(&m_refCount.count, __ATOMIC_ACQUIRE);
}

// Returns the flag besides asserting, so that callers can still back out where the assertion does
// not stop the program.
bool CPackFile::CheckReady() const {
    ASSERTMSG(m_ready, "PackFile must be ready before use");
    return m_ready;
}

uint32_t CPackFile::IsReady() {
    return m_ready;
}

// Makes a file without chunks usable at once. m_bytes starts at the bare file header, and
// CountBytes adjusts it as chunk data comes and goes.
void CPackFile::InitEmpty(uint32_t fileType) {
    m_fileType = fileType;
    m_bytes = sizeof(PackFileHdr);
    m_ready = 1;
}

// --- Chunk records -----------------------------------------------------------

CChunk* CPackFile::FindChunk(uint32_t fourcc) const {
    return m_chunks.Find(THashKeyVal<uint32_t>(fourcc));
}

// Does not look for an existing chunk of this fourcc, so the caller must try FindChunk first. The
// record comes from the default arena, while m_arena is handed to its constructor.
CChunk* CPackFile::NewChunk(uint32_t fourcc) {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CChunk), 0, true, __FILE__, __LINE__,
                            MEM_CATEGORY_PACKFILE, 0);
    auto* chunk = new (memory) CChunk(m_arena);
    chunk->SetKey(fourcc);
    m_chunks.Add(chunk);
    return chunk;
}

// Leaves m_bytes alone, which is enough for the destructor; DeleteChunk is the form that keeps the
// count right for a live file.
void CPackFile::FreeChunk(CChunk* chunk) {
    chunk->~CChunk();  // leaves the table
    MemFree(chunk);
}

void CPackFile::DeleteChunk(CChunk* chunk) {
    CountBytes(chunk->bytes, 0);
    FreeChunk(chunk);
}

// A chunk's data went from oldBytes to newBytes; a chunk without data is not
// saved.
void CPackFile::CountBytes(uint32_t oldBytes, uint32_t newBytes) {
    // Data and header are counted together, and zero bytes count as nothing, not even a header.
    // Replacing 100 bytes by 60 takes off 100 plus a header and adds 60 plus a header, so the
    // total falls by 40.
    if (oldBytes)
        m_bytes -= oldBytes + sizeof(ChunkHdrExt);
    if (newBytes)
        m_bytes += newBytes + sizeof(ChunkHdrExt);
}

// Keeps the record, its key, version and readLock. Clearing the flags makes CheckPointers test the
// next data afresh, even after corrupt data. The caller must call CountBytes first, while bytes
// still holds the old size.
void CPackFile::DropChunkData(CChunk* chunk) {
    chunk->buffer.Free();
    chunk->ptr = nullptr;
    chunk->bytes = 0;
    chunk->pointerTableOffset = 0;
    chunk->flags = 0;
}

// --- Parse ---------------------------------------------------------------------

void CPackFile::Parse(uint32_t flags, uint32_t bytes, const void* data) {
    m_bytes = sizeof(PackFileHdr);
    m_flags = flags;
    m_ready = 1;
    // An adopted image is later freed by FreeFileBuffer with MemFree, so it must be a MemAlloc
    // block. Otherwise the image is copied, because chunks keep pointers into m_fileBuffer after
    // the caller's memory may be gone.
    if (flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP) {
        m_fileBuffer.data = static_cast<uint8_t*>(const_cast<void*>(data));
    } else {
        m_fileBuffer.data = static_cast<uint8_t*>(
            MemAlloc(m_arena, bytes, 0, false, __FILE__, __LINE__, m_category, 0));
        MemCopy(m_fileBuffer.data, data, bytes);
    }
    m_fileBuffer.bytes = bytes;

    const auto* hdr = bytes >= sizeof(PackFileHdr)
                          ? reinterpret_cast<const PackFileHdr*>(m_fileBuffer.data)
                          : nullptr;
    ASSERT(hdr);
    // From here an early return leaves a ready file without chunks, whose m_bytes is that of the
    // bare header.
    if (!hdr)
        return;
    ASSERT(hdr->signature == PACKFILE_SIGNATURE);
    if (hdr->signature != PACKFILE_SIGNATURE)
        return;
    m_fileType = hdr->fileType;
    if (hdr->flags & PACKFILE_HEADER_FLAG_STRIPPED)
        m_flags |= PACKFILE_FLAG_STRIPPED;
    const bool widePointers = hdr->flags & PACKFILE_HEADER_FLAG_WIDE_POINTER;

    uint32_t position = hdr->headerSize;
    // A chunk needs 8 bytes for its fourcc and size before they can be read. In an image of 100
    // bytes position 92 is still tried; at 93 the rest is ignored.
    while (uint64_t(position) + 8 <= bytes && ParseChunk(widePointers, &position)) {
    }
}

// Takes the chunk at *position and moves past it; false ends the parse.
bool CPackFile::ParseChunk(bool widePointers, uint32_t* position) {
    uint8_t* start = m_fileBuffer.data + *position;
    const uint32_t fourcc = PackReadU32(start);
    const uint32_t size = PackReadU32(start + 4);
    // The size field does not count the 8 bytes of fourcc and size themselves. With size 44 the
    // chunk takes 52 bytes, and a header of 16 leaves 36 bytes of data.
    const uint64_t chunkEnd = uint64_t(*position) + 8 + size;
    if (chunkEnd > m_fileBuffer.bytes) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFile: Chunk '%s' passes the end of the file",
               PackFileFourccText(fourcc).text);
        // Without a trustworthy end the next chunk cannot be found, so the parse stops; chunks
        // added so far stay.
        return false;
    }
    // Version, header size and (past 12 bytes) the table offset lie inside
    // the chunk.
    const auto* hdr = reinterpret_cast<const ChunkHdr*>(start);
    const uint32_t headerSize = size >= 4 ? hdr->headerSize : 0;
    if (headerSize < sizeof(ChunkHdr) || headerSize > uint64_t(size) + 8 ||
        (headerSize > sizeof(ChunkHdr) && uint64_t(size) + 8 < sizeof(ChunkHdrExt))) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFile: Chunk '%s' has a bad header size",
               PackFileFourccText(fourcc).text);
        return false;
    }
    *position = uint32_t(chunkEnd);

    uint8_t* data = start + headerSize;
    const uint32_t dataBytes = size + 8 - headerSize;
    if (!dataBytes) {
        LogMsg(LOG_SEVERITY_PERF, "PackFile: Discarding zero byte chunk %u", fourcc);
        // The position has already moved on, so the parse continues. An earlier chunk of the same
        // fourcc keeps its data.
        return true;
    }
    // A table offset of 0 stands for no table. It is also what a chunk gets whose header is too
    // short to have the field.
    const uint32_t tableOffset =
        headerSize > sizeof(ChunkHdr)
            ? reinterpret_cast<const ChunkHdrExt*>(start)->pointerTableOffset
            : 0;
    // The table is passed on unchecked here; CheckPointers tests it at the first lock.
    if (!widePointers || !tableOffset) {
        AddParsedChunk(fourcc, hdr->version, data, dataBytes, tableOffset, nullptr);
        return true;
    }
    TFArray<uint32_t> fields(m_arena);
    // The chunk's bounds were sound, so a bad table costs this one chunk and the parse goes on
    // behind it.
    if (!PackFileReadWideFields(data, dataBytes, tableOffset, &fields)) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFile: Dropping chunk '%s': bad pointer table",
               PackFileFourccText(fourcc).text);
        return true;
    }
    AddParsedChunk(fourcc, hdr->version, data, dataBytes, tableOffset, &fields);
    return true;
}

// A later chunk of the same fourcc replaces the earlier one's data.
void CPackFile::AddParsedChunk(uint32_t fourcc, uint32_t version, uint8_t* data, uint32_t bytes,
                               uint32_t pointerTableOffset, const TFArray<uint32_t>* wideFields) {
    CChunk* chunk = FindChunk(fourcc);
    if (chunk) {
        // Must come before DropChunkData, which sets bytes to zero.
        CountBytes(chunk->bytes, 0);
        DropChunkData(chunk);
    } else {
        chunk = NewChunk(fourcc);
    }
    chunk->version = version;
    chunk->ptr = data;
    chunk->bytes = bytes;
    chunk->pointerTableOffset = pointerTableOffset;
    // Narrowing leaves ptr in the chunk's own buffer, outside the file buffer, so MoveToOwnBuffer
    // would then do nothing.
    if (wideFields)
        NarrowChunk(chunk, data, bytes, *wideFields);
    // The writer aligns records from the start of the data, so the data
    // must start aligned too: data at an unaligned place in the file moves
    // to the chunk's own buffer.
    if (!PackIsAligned(chunk->ptr))
        MoveToOwnBuffer(chunk);
    // Counted last because narrowing changes the size: 100 bytes with 3 pointer fields count as
    // 88.
    CountBytes(0, chunk->bytes);
}

// Copies the data into the chunk's own buffer, dropping the last 4 bytes of
// every pointer field, and moves the pointer table to match.
void CPackFile::NarrowChunk(CChunk* chunk, const uint8_t* chunkData, uint32_t chunkBytes,
                            const TFArray<uint32_t>& fields) {
    // The fields must have passed PackFileReadWideFields, and chunkData must not lie in
    // chunk->buffer, which is resized here. For example, 44 bytes with fields at 0 and 16 and the
    // table at 32 become 36 bytes with fields at 0 and 12 and the table at 24.
    const uint32_t pointerCount = fields.Count();
    ASSERT(pointerCount);
    chunk->buffer.SetCount(chunkBytes - 4 * pointerCount);
    uint8_t* currentDest = chunk->buffer.Ptr();
    const uint8_t* currentSource = chunkData;
    for (uint32_t i = 0; i < pointerCount; ++i) {
        const uint8_t* field = chunkData + fields[i];
        // The run is the plain data since the previous field. It cannot be negative, as the fields
        // ascend without overlap.
        const size_t run = size_t(field - currentSource);
        MemCopy(currentDest, currentSource, run);
        currentDest += run;
        PackWriteU32(currentDest, PackFileNarrowValue(fields, i, int32_t(PackReadU32(field))));
        currentDest += 4;
        currentSource = field + 8;
    }
    const size_t tail = size_t(chunkData + chunkBytes - currentSource);
    MemCopy(currentDest, currentSource, tail);
    currentDest += tail;
    currentSource += tail;
    ASSERT(currentDest == chunk->buffer.Term());
    ASSERT(currentSource == chunkData + chunkBytes);

    // All fields lie before the table, so it moves back by the full 4 bytes per field.
    const uint32_t newPointersOffset = chunk->pointerTableOffset - 4 * pointerCount;
    ASSERTMSG(PackReadU32(chunk->buffer.Ptr() + newPointersOffset) == pointerCount,
              "*(dword *)(chunk->buffer.Ptr() + newPointersOffset) == pointerCount");
    // Field i has i narrowed fields before it, so its offset drops by 4 * i.
    for (uint32_t i = 0; i < pointerCount; ++i)
        PackWriteU32(chunk->buffer.Ptr() + newPointersOffset + 4 + 4 * i, fields[i] - 4 * i);
    chunk->ptr = chunk->buffer.Ptr();
    chunk->bytes = chunk->buffer.Bytes();
    chunk->pointerTableOffset = newPointersOffset;
}

// --- Locks and the chunk list -----------------------------------------------

// Checks the pointer table once; a chunk that fails is corrupt from then on.
bool CPackFile::CheckPointers(CChunk* chunk) {
    // A chunk once found corrupt is refused without a second test or log line.
    if (chunk->flags & CHUNK_FLAG_CORRUPT)
        return false;
    if (!chunk->pointerTableOffset || (chunk->flags & CHUNK_FLAG_RAW_POINTERS))
        return true;
    if (!PackFileCheckPointerTable(chunk->ptr, chunk->bytes, chunk->pointerTableOffset)) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFile: Chunk '%s' has a bad pointer table",
               PackFileFourccText(chunk->Fourcc()).text);
        chunk->flags |= CHUNK_FLAG_CORRUPT;
        return false;
    }
    // Besides sparing later locks the test, this flag makes ReleaseFileBuffer keep the file buffer
    // while the chunk's data lies there.
    chunk->flags |= CHUNK_FLAG_RAW_POINTERS;
    return true;
}

void* CPackFile::LockChunk(uint32_t fourcc, uint32_t version, uint32_t* bytes) {
    *bytes = 0;
    if (!CheckReady())
        return nullptr;
    CChunk* chunk = FindChunk(fourcc);
    if (!chunk)
        return nullptr;
    // Asking for another version counts as a caller's mistake here; LockChunkChecked compares
    // versions first and returns null without asserting.
    ASSERT(chunk->version == version);
    if (chunk->version != version || !chunk->bytes || !CheckPointers(chunk))
        return nullptr;
    ++chunk->readLock;
    // UnlockChunk lowers readLock but leaves this flag set, so the chunk still counts as possibly
    // in use after its last unlock.
    chunk->flags |= CHUNK_FLAG_LOCKED;
    *bytes = chunk->bytes;
    return chunk->ptr;
}

const void* CPackFile::LockChunkChecked(uint32_t fourcc, uint32_t version, const PackTypeDef* def) {
    if (!CheckReady())
        return nullptr;
    CChunk* chunk = FindChunk(fourcc);
    if (!chunk || chunk->version != version || !chunk->bytes || !CheckPointers(chunk))
        return nullptr;
    bool aligned = true;
    // The order matters: the root record must fit before the whole image is validated, and a new
    // layout is made just for an image that is valid but unaligned.
    if (chunk->bytes < PackDefSize(def) || !PackValidateImage(def, chunk->ptr, chunk->bytes, &aligned) ||
        (!aligned && !RelayChunk(chunk, def)))
        return nullptr;
    uint32_t bytes = 0;
    // LockChunk finds the chunk again and returns its current ptr, which the new layout may have
    // changed.
    return LockChunk(fourcc, version, &bytes);
}

void CPackFile::UnlockChunk(uint32_t fourcc) {
    if (!CheckReady())
        return;
    CChunk* chunk = FindChunk(fourcc);
    ASSERT(chunk);
    if (!chunk)
        return;
    ASSERT(chunk->readLock);
    // Each successful lock needs one unlock; the test keeps a surplus unlock from wrapping the
    // count.
    if (chunk->readLock)
        --chunk->readLock;
}

void CPackFile::RemoveChunk(uint32_t fourcc) {
    if (CChunk* chunk = FindChunk(fourcc)) {
        ASSERT(!chunk->readLock);
        // A locked chunk stays, and the file buffer with it, since the caller of the lock may
        // still read the records.
        if (chunk->readLock)
            return;
        DeleteChunk(chunk);
    }
    // Done even when no chunk was found. The removed chunk may have been the last one tying the
    // file buffer down.
    ReleaseFileBuffer();
}

uint32_t CPackFile::GetChunkVersion(uint32_t fourcc) {
    // UINT32_MAX stands for a missing chunk as well as for a file that is not ready.
    if (!CheckReady())
        return UINT32_MAX;
    const CChunk* chunk = FindChunk(fourcc);
    return chunk ? chunk->version : UINT32_MAX;
}

uint32_t CPackFile::GetFileType() {
    CheckReady();
    return m_fileType;
}

void CPackFile::GetChunkList(TFArray<uint32_t>* fourccs) {
    if (!CheckReady())
        return;
    // Appends to the caller's array without clearing it.
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk))
        fourccs->Add(chunk->Fourcc());
}

const PackTypeDef* CPackFile::GetTypeInfo(uint32_t fourcc, CTempHeap* heap) {
    if (!CheckReady())
        return nullptr;
    const CChunk* chunk = FindChunk(fourcc);
    if (!chunk || !chunk->bytes)
        return nullptr;
    return PackReadTypeBlock(chunk->ptr, chunk->bytes, heap);
}

// --- File buffer -----------------------------------------------------------------

void CPackFile::FreeFileBuffer() {
    MemFree(m_fileBuffer.data);
    // The reset lets ReleaseFileBuffer see that no buffer is left, and prevents a second free of
    // the same block.
    m_fileBuffer = CPackBlock();
}

bool CPackFile::AnyChunkLocked() const {
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        if (chunk->readLock)
            return true;
    }
    return false;
}

// Moves the data still in the file buffer into the chunks' own buffers and
// frees the file buffer, unless records in it may be in use.
void CPackFile::ReleaseFileBuffer() {
    if (!m_fileBuffer.data)
        return;
    // All chunks are tested before the first one moves, so the buffer is either emptied completely
    // or left as it was. Chunks that already have their own buffer do not stand in the way.
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        if (m_fileBuffer.Holds(chunk->ptr) &&
            (chunk->readLock || (chunk->flags & (CHUNK_FLAG_LOCKED | CHUNK_FLAG_RAW_POINTERS))))
            return;
    }
    for (CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk))
        MoveToOwnBuffer(chunk);
    FreeFileBuffer();
}

void CPackFile::MoveToOwnBuffer(CChunk* chunk) {
    if (!m_fileBuffer.Holds(chunk->ptr))
        return;
    // The size stays the same, so m_bytes needs no change.
    chunk->buffer.Set(chunk->ptr, chunk->bytes);
    chunk->ptr = chunk->buffer.Ptr();
}

}  // namespace NPackFile

// --- Creation ------------------------------------------------------------------

uint32_t PackFileGetType(uint32_t bytes, const void* data) {
    using NPackFile::PackFileHdr;
    if (bytes < sizeof(PackFileHdr) || !data)
        return 0;
    const auto* hdr = static_cast<const PackFileHdr*>(data);
    // A zero result means a failed test, so an image whose file type is 0 cannot be told from one
    // that is no pack file.
    if (hdr->signature != PACKFILE_SIGNATURE || hdr->reserved ||
        hdr->headerSize > sizeof(PackFileHdr))
        return 0;
    return hdr->fileType;
}

IPackFile* PackFileCreate(uint32_t flags, uint32_t bytes, const void* data, unsigned arena,
                          unsigned category) {
    ASSERT(bytes);
    ASSERT(data);
    if (!bytes || !data)
        return nullptr;
    NPackFile::CPackFile* file =
        NPackFile::CPackFile::New(arena, category, NPackFile::PACKFILE_PLATFORM_DEFAULT);
    // The result is not null even when the header is bad; such a file is ready but has no chunks.
    // PackFileLoad therefore tests the type first.
    file->Parse(flags, bytes, data);
    return file;
}

IPackFile* PackFileCreateDefault(uint32_t flags, uint32_t bytes, const void* data) {
    return PackFileCreate(flags, bytes, data, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
}

IPackFile* PackFileCreateEmpty(uint32_t fileType, unsigned arena, unsigned category,
                               uint32_t platform) {
    NPackFile::CPackFile* file = NPackFile::CPackFile::New(arena, category, platform);
    file->InitEmpty(fileType);
    return file;
}

IPackFile* PackFileCreateEmpty(uint32_t fileType) {
    return PackFileCreateEmpty(fileType, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE,
                               NPackFile::PACKFILE_PLATFORM_DEFAULT);
}

IPackFile* PackFileCreateEmpty(uint32_t fileType, uint32_t platform) {
    return PackFileCreateEmpty(fileType, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, platform);
}

IPackFile* PackFileCreateEmpty(uint32_t fileType, unsigned arena, unsigned category) {
    return PackFileCreateEmpty(fileType, arena, category, NPackFile::PACKFILE_PLATFORM_DEFAULT);
}

IPackFile* PackFileLoad(const char16_t* path, uint32_t flags, unsigned arena, unsigned category,
                        uint32_t* fileType) {
    ASSERT(!(flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP));
    // The data belongs to the file handle and is released below, so Parse has to make its own
    // copy.
    flags &= ~uint32_t(PACKFILE_CREATE_TRANSFER_OWNERSHIP);
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!handle) {
        LogMsg(LOG_SEVERITY_ERROR, "PackFileLoad %x failed to load with error code %d.",
               ExtractArchiveFileId(path, nullptr), int(error));
        return nullptr;
    }
    uint32_t bytes = 0;
    const void* data = FileGetData(handle, &bytes);
    IPackFile* file = nullptr;
    // A failed header test returns null and leaves *fileType untouched; the data and handle are
    // released either way.
    if (const uint32_t type = PackFileGetType(bytes, data)) {
        if (fileType)
            *fileType = type;
        file = PackFileCreate(flags, bytes, data, arena, category);
    }
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return file;
}

IPackFile* PackFileLoadDefault(const char16_t* path, uint32_t flags, uint32_t* fileType) {
    return PackFileLoad(path, flags, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, fileType);
}

const void* PackFileLockChunkChecked(IPackFile* packFile, uint32_t fourcc, uint32_t version,
                                     const NPackFile::PackTypeDef* def) {
    return packFile ? packFile->LockChunkChecked(fourcc, version, def) : nullptr;
}
