/*
 * Turns stream writes, deletes and hard links into commits of an archive. A change updates the
 * in-memory directory and MFT at once, issues any data writes and marks the container dirty.
 * Commit then writes both tables and requests a flush; OnIoComplete takes the write state from
 * READY through FLUSHING and SYNCING back to READY, and points the header at the new tables only
 * after that flush. Changes made meanwhile set m_dirty again and belong to a later commit. The
 * free functions at the end are the callers' way in.
 */
#include "Services/Archive3/ArchiveInt.h"

#include "Services/Crc/Crc.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

// Room reserved for the records of one file table listing.
constexpr unsigned ARCHIVE_FILE_TABLE_RESERVE = 65536;

// Lowest and highest id of the names of one MFT index.
void ArchiveNameRange(const ArchiveHashNode* names, uint32_t* lowest, uint32_t* highest) {
    *lowest = 0;
    *highest = 0;
    // 0 is no valid id, so a lowest of 0 means "none yet"; an empty list leaves both results 0.
    // For ids 7, 3, 9 the lowest goes 7, 3, 3 and the highest 7, 7, 9.
    for (const ArchiveHashNode* hash = names; hash; hash = hash->nextInMft) {
        if (!*lowest || hash->fileId < *lowest)
            *lowest = hash->fileId;
        if (hash->fileId > *highest)
            *highest = hash->fileId;
    }
}

}  // namespace

// Header record ------------------------------------------------------------

void ArchiveHeaderEncode(const ArchiveHeader& header, uint8_t* bytes) {
    ArchiveStoreU32(bytes, header.magic);
    ArchiveStoreU32(bytes + 4, header.headerSize);
    ArchiveStoreU32(bytes + 8, header.version);
    ArchiveStoreU32(bytes + 12, header.blockSize);
    ArchiveStoreU32(bytes + 16, header.crc);
    ArchiveStoreU32(bytes + 20, header.reserved);
    // The tail has its own encoder so that WriteTail can rewrite just these fields during a
    // commit.
    ArchiveTailEncode(header, bytes + ARCHIVE_TAIL_OFFSET);
}

// Reads the tail fields at 24, 32 and 36, so ARCHIVE_TAIL_OFFSET must stay 24 for a header to
// survive encode and decode.
void ArchiveHeaderDecode(const uint8_t* bytes, ArchiveHeader* header) {
    header->magic = ArchiveLoadU32(bytes);
    header->headerSize = ArchiveLoadU32(bytes + 4);
    header->version = ArchiveLoadU32(bytes + 8);
    header->blockSize = ArchiveLoadU32(bytes + 12);
    header->crc = ArchiveLoadU32(bytes + 16);
    header->reserved = ArchiveLoadU32(bytes + 20);
    header->mftOffset = ArchiveLoadU64(bytes + 24);
    header->mftSize = ArchiveLoadU32(bytes + 32);
    header->flags = ArchiveLoadU32(bytes + 36);
}

void ArchiveTailEncode(const ArchiveHeader& header, uint8_t* bytes) {
    ArchiveStoreU64(bytes, header.mftOffset);
    ArchiveStoreU32(bytes + 8, header.mftSize);
    ArchiveStoreU32(bytes + 12, header.flags);
}

// Works on the encoded bytes, not on the struct, so padding and field layout in memory have no
// effect. WriteTail changes the tail without computing this again, so the covered prefix must end
// before the tail.
uint32_t ArchiveHeaderCrc(const ArchiveHeader& header) {
    uint8_t bytes[ARCHIVE_HEADER_BYTES];
    ArchiveHeaderEncode(header, bytes);
    return CrcCompute32C(0, bytes, ARCHIVE_HEADER_CRC_BYTES);
}

// Container ----------------------------------------------------------------

CArchiveContainer::CArchiveContainer(const ArchiveCallbacks& callbacks, void* context,
                                     bool writable)
    : m_mft(*this), m_callbacks(callbacks), m_callbackContext(context), m_writable(writable) {
    m_header.blockSize = ARCHIVE_BLOCK_SIZE;
}

bool CArchiveContainer::ReadSync(void* buffer, uint64_t offset, uint32_t bytes) {
    return m_callbacks.readSync(m_callbackContext, buffer, offset, bytes);
}

void CArchiveContainer::Progress(unsigned numerator, unsigned denominator) {
    if (m_callbacks.progress)
        m_callbacks.progress(m_callbackContext, numerator, denominator);
}

void CArchiveContainer::Write(const void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERT(bytes);
    if (bytes)
        m_callbacks.write(m_callbackContext, buffer, offset, bytes);
}

// Asking on a read-only archive counts as a caller's mistake, hence the assertion; the mutating
// calls still get false and change nothing.
bool CArchiveContainer::CanWrite() const {
    ASSERT(m_writable);
    return m_writable;
}

// Derives the used ranges from the MFT, starting at the header's own entry. Entries of size 0
// occupy no space and are skipped. m_header.blockSize must be set before the call.
bool CArchiveContainer::RebuildSpace(uint64_t fileSize) {
    TFArray<ArchiveSpaceRange> ranges;
    for (unsigned i = CArchiveMft::INDEX_HEADER; i < m_mft.Count(); ++i) {
        const MftEntry& entry = m_mft.Entry(i);
        if (entry.alloc.size)
            ranges.Add({entry.alloc.offset, entry.alloc.size, 0});
    }
    return m_space.Rebuild(m_header.blockSize, ranges.Ptr(), ranges.Count(), fileSize);
}

// Decides whether an unusable file may be overwritten by CreateNew. A read error never allows it,
// since the bytes on disk may be good although they could not be read now.
bool CArchiveContainer::MayReplace(ArchiveRepairResult result, uint64_t fileSize) {
    if (result == ARCHIVE_REPAIR_READ_ERROR) {
        LogMsg(LOG_SEVERITY_ERROR, "Archive read failed; the file is left as it is");
        return false;
    }
    if (!m_writable)
        return false;
    // Nothing to keep: an empty file, or an archive whose first commit
    // never completed.
    if (!fileSize || (result == ARCHIVE_REPAIR_NO_TABLES && !m_header.mftSize))
        return true;
    if (m_callbacks.setAside && m_callbacks.setAside(m_callbackContext))
        return true;
    LogMsg(LOG_SEVERITY_ERROR,
           "Archive is not usable and could not be set aside; it is left as it is");
    return false;
}

// Starts over after a failed open, so it resets state that the open may have left behind. It
// returns with the first commit still running: the archive becomes idle only after the flush and
// sync completions.
void CArchiveContainer::CreateNew(uint32_t programId) {
    m_deleteQueue.Trim(0);
    m_writeState = STATE_READY;
    m_dirty = false;
    m_counterStep = 1;
    m_header = {};
    m_header.magic = ARCHIVE_MAGIC_BASE + programId;
    m_header.headerSize = ARCHIVE_HEADER_BYTES;
    m_header.version = ARCHIVE_VERSION_1;
    m_header.blockSize = ARCHIVE_BLOCK_SIZE;
    m_header.crc = ArchiveHeaderCrc(m_header);
    // Set after the checksum is taken. The header goes to disk marked as being modified and with
    // an MFT size of 0, which MayReplace later recognises as a first commit that never finished.
    m_header.flags = ARCHIVE_FLAG_MODIFYING;

    m_mft.InitNew();
    RebuildSpace(0);
    // Has to be the first range taken from the empty space, so that it lands at offset 0, where
    // the header is written.
    m_mft.SetRange(CArchiveMft::INDEX_HEADER, ARCHIVE_HEADER_BYTES, 0, 0);
    const uint64_t offset = m_mft.Entry(CArchiveMft::INDEX_HEADER).alloc.offset;
    ASSERT(!offset);

    uint8_t bytes[ARCHIVE_HEADER_BYTES];
    ArchiveHeaderEncode(m_header, bytes);
    m_callbacks.writeSync(m_callbackContext, bytes, 0, ARCHIVE_HEADER_BYTES);

    m_directory.Clear();
    m_directory.Size(0);
    // Commit refuses to run without changes; the empty tables count as one.
    m_dirty = true;
    Commit();
}

uint32_t CArchiveContainer::FindStream(uint32_t fileId, uint8_t stream) const {
    const uint32_t first = m_directory.FindMftIndex(fileId);
    return first ? m_mft.FindStream(first, stream) : 0;
}

bool CArchiveContainer::ReadStream(uint32_t mftIndex, uint32_t offset, uint32_t bytes,
                                   void* buffer, uint32_t* bytesRead, bool async) {
    *bytesRead = 0;
    const MftEntry* entry = m_mft.GetUsedEntry(mftIndex);
    if (!entry)
        return false;
    // The offset is checked first because size - offset would wrap around otherwise. With size
    // 100, offset 90 and 50 bytes asked, the asynchronous path reads 10 and the synchronous one
    // fails. An offset equal to size is accepted and leaves 0 bytes to read.
    const uint32_t size = entry->alloc.size;
    ASSERT(offset <= size);
    if (offset > size)
        return false;
    if (async) {
        bytes = bytes < size - offset ? bytes : size - offset;
        *bytesRead = bytes;
        return m_callbacks.readAsync(m_callbackContext, buffer, entry->alloc.offset + offset,
                                     bytes);
    }
    ASSERT(bytes <= size - offset);
    if (bytes > size - offset)
        return false;
    *bytesRead = bytes;
    return ReadSync(buffer, entry->alloc.offset + offset, bytes);
}

uint32_t CArchiveContainer::WriteStream(uint32_t fileId, uint8_t stream, const void* data,
                                        uint32_t bytes, uint16_t extraBytes) {
    ASSERT(fileId != FILE_ID_UNUSED);
    if (!CanWrite() || fileId == FILE_ID_UNUSED)
        return 0;
    // Comes before the data write, so that in the READY state the modification mark is issued
    // first.
    if (!m_dirty)
        BeginModification();
    // The stream is replaced in the content the id names, so ids linked to it see the new bytes
    // too. If 4 is a link to 1, writing stream 0 of 1 also changes what 4 reads.
    uint32_t first = m_directory.FindMftIndex(fileId);
    if (!first) {
        first = m_mft.NewEntry(0, stream);
        if (!first || !m_directory.Add(fileId, first))
            return 0;
    }
    uint32_t mftIndex = m_mft.FindStream(first, stream);
    if (!mftIndex)
        mftIndex = m_mft.NewEntry(first, stream);
    if (!mftIndex)
        return 0;
    // SetRange picks the new location, so the offset can be read from the entry only afterwards.
    // An empty stream keeps its entry but writes nothing.
    m_mft.SetRange(mftIndex, bytes, extraBytes, CrcCompute32C(0, data, bytes));
    if (bytes)
        Write(data, m_mft.Entry(mftIndex).alloc.offset, bytes);
    CommitIfReady();
    return mftIndex;
}

// Changes only the tables in memory and does not set m_dirty: callers follow up with ChangedNames,
// or are already inside Commit. When the directory hands back index 0, the streams stay.
bool CArchiveContainer::RemoveName(uint32_t fileId) {
    uint32_t deleteMftIndex;
    if (!m_directory.Remove(fileId, &deleteMftIndex))
        return false;
    // A loaded name may point at what is not a content; repair drops it.
    if (deleteMftIndex && m_mft.IsContent(deleteMftIndex))
        m_mft.FreeStreams(deleteMftIndex);
    return true;
}

// Fetches the name list anew on each pass because RemoveName alters it. The check after the loop
// frees a content that had no names or was not freed with its last one.
void CArchiveContainer::DropContent(uint32_t firstMftIndex) {
    while (const ArchiveHashNode* hash = m_directory.Names(firstMftIndex))
        RemoveName(hash->fileId);
    if (m_mft.IsContent(firstMftIndex))
        m_mft.FreeStreams(firstMftIndex);
}

void CArchiveContainer::ChangedNames() {
    if (!m_dirty)
        BeginModification();
    CommitIfReady();
}

// While a commit is running the change just waits with m_dirty set; OnIoComplete starts the next
// commit after the sync.
void CArchiveContainer::CommitIfReady() {
    if (m_writeState == STATE_READY && m_autoFlush)
        Commit();
}

bool CArchiveContainer::DeleteFile(uint32_t fileId) {
    if (!CanWrite() || !RemoveName(fileId))
        return false;
    ChangedNames();
    return true;
}

// Neither sets m_dirty nor starts a commit, so the id waits until some other change causes one.
void CArchiveContainer::QueueDelete(uint32_t fileId) {
    if (CanWrite())
        m_deleteQueue.Push(fileId);
}

bool CArchiveContainer::CreateHardLink(uint32_t fileId, uint32_t targetId) {
    if (!CanWrite())
        return false;
    const uint32_t mftIndex = m_directory.FindMftIndex(targetId);
    if (!mftIndex)
        return false;
    // Linking an id to itself must stop here: RemoveName below could otherwise free the very
    // content being linked.
    if (fileId == targetId)
        return true;
    // The target still names its content, so mftIndex stays valid even if both ids already shared
    // it. An absent fileId is no error.
    RemoveName(fileId);
    if (!m_directory.Add(fileId, mftIndex))
        return false;
    ChangedNames();
    return true;
}

// Turning the flag off, making several changes and turning it on again stores them in one commit.
// Pending changes are committed on either value of the flag.
void CArchiveContainer::SetAutoFlush(bool autoFlush) {
    m_autoFlush = autoFlush;
    if (m_dirty && m_writeState == STATE_READY)
        Commit();
}

void CArchiveContainer::BeginModification() {
    ASSERT(!m_dirty);
    m_dirty = true;
    // During a commit the modification flag is already set. Writing the tail now could also point
    // the header at tables that have not been flushed yet.
    if (m_writeState != STATE_READY)
        return;
    ArchiveHeader& header = m_header;
    ASSERT(!header.IsModificationInProgress());
    header.flags |= ARCHIVE_FLAG_MODIFYING;
    WriteTail();
}

void CArchiveContainer::WriteTail() {
    uint8_t bytes[ARCHIVE_TAIL_BYTES];
    ArchiveTailEncode(m_header, bytes);
    Write(bytes, m_header.TailOffset(), ARCHIVE_TAIL_BYTES);
}

// The directory is stored as a stream of its own, so its SetRange changes an MFT entry. It must
// therefore run before the MFT is written.
void CArchiveContainer::WriteDirectory() {
    m_directory.Encode(&m_buffer);
    const uint32_t bytes = m_buffer.Count();
    m_mft.SetRange(CArchiveMft::INDEX_DIRECTORY, bytes, 0, CrcCompute32C(0, m_buffer.Ptr(), bytes));
    if (bytes)
        Write(m_buffer.Ptr(), m_mft.Entry(CArchiveMft::INDEX_DIRECTORY).alloc.offset, bytes);
}

void CArchiveContainer::Commit() {
    ASSERT(m_dirty);
    ASSERT(m_writeState == STATE_READY);
    if (!m_dirty || m_writeState != STATE_READY || !CanWrite())
        return;
    // Queued deletes go first so that the tables written below no longer contain them.
    for (uint32_t fileId : m_deleteQueue)
        RemoveName(fileId);
    m_deleteQueue.Trim(0);
    // Cleared before the tables are written: from here on, a set flag means a change that this
    // commit does not hold.
    m_dirty = false;
    m_space.StartCommit();
    WriteDirectory();
    // Reuses m_buffer right after the directory write, which works because the write callback has
    // to copy its bytes.
    m_mft.Commit(&m_buffer, m_counterStep);
    m_counterStep = 1;
    // The state changes before the request, as the completion may arrive from inside the flush
    // call and would be ignored in the READY state.
    m_writeState = STATE_FLUSHING;
    m_callbacks.flush(m_callbackContext);
}

void CArchiveContainer::OnIoComplete(unsigned phase) {
    if (phase == 0 && m_writeState == STATE_FLUSHING) {
        // Everything the new tables name is on disk: point the header at them.
        WriteTail();
        // Also set before the requests. The completion of this second flush is phase 0 and finds
        // SYNCING, so it is ignored; only the sync's phase 1 moves on.
        m_writeState = STATE_SYNCING;
        m_callbacks.flush(m_callbackContext);
        m_callbacks.sync(m_callbackContext);
    } else if (phase == 1 && m_writeState == STATE_SYNCING) {
        // Waits for the sync, when the header naming the new tables is on disk; until then a crash
        // may bring back the previous tables.
        m_space.CommitDone();
        m_writeState = STATE_READY;
        // The modification flag is cleared only if nothing changed during the commit. Otherwise it
        // stays set, and with auto-flush off the changes wait for a later commit.
        if (!m_dirty) {
            m_header.flags &= ~uint32_t(ARCHIVE_FLAG_MODIFYING);
            WriteTail();
        } else if (m_autoFlush) {
            Commit();
        }
    }
}

void CArchiveContainer::GetFileTable(TFArray<ArchiveStreamRecord>* records) const {
    records->SetAlloc(records->Count() + ARCHIVE_FILE_TABLE_RESERVE, records->Count());
    for (const ArchiveDirPair& pair : m_directory.Pairs()) {
        if (pair.fileId == FILE_ID_UNUSED)
            continue;
        // Skips pairs whose id is gone from the lookup or now names another content.
        const ArchiveHashNode* hash = m_directory.Find(pair.fileId);
        if (!hash || hash->mftIndex != pair.mftIndex)
            continue;
        uint32_t lowest;
        uint32_t highest;
        ArchiveNameRange(m_directory.Names(pair.mftIndex), &lowest, &highest);
        // Lists each content once, through its highest id. With names 3, 7 and 9 only the pair of
        // 9 passes, and its records carry baseId 3 and fileId 9.
        if (pair.fileId != highest)
            continue;
        for (uint32_t mftIndex = pair.mftIndex; mftIndex;) {
            const MftEntry& entry = m_mft.Entry(mftIndex);
            ArchiveStreamRecord record = {};
            record.offset = entry.alloc.offset;
            record.size = entry.alloc.size + entry.alloc.extraBytes;
            record.stream = entry.alloc.stream;
            record.baseId = lowest;
            record.fileId = highest;
            records->Add(record);
            mftIndex = entry.alloc.nextStream;
        }
    }
}

// Entry points ---------------------------------------------------------------

CArchiveContainer* ArchiveContainerOpen(uint32_t programId, bool writable, uint64_t fileSize,
                                        const ArchiveCallbacks& callbacks, void* context,
                                        uint32_t* corrupt, uint32_t byteOrder) {
    // Built by placement new in this memory, so ArchiveContainerClose calls the destructor itself
    // and then MemFree.
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CArchiveContainer), MEM_CATEGORY_ARCHIVE);
    auto* archive = new (memory) CArchiveContainer(callbacks, context, writable);
    uint32_t corruptFlag = 0;
    const ArchiveRepairResult result = archive->OpenAndRepair(programId, fileSize, &corruptFlag);
    if (corrupt)
        *corrupt = corruptFlag;
    if (result == ARCHIVE_REPAIR_OK)
        return archive;
    if (archive->MayReplace(result, fileSize)) {
        archive->CreateNew(programId);
        return archive;
    }
    ArchiveContainerClose(archive, nullptr);
    return nullptr;
}

void ArchiveContainerClose(CArchiveContainer* archive, uint64_t* endOfData) {
    ASSERT(archive);
    if (!archive)
        return;
    // Must be read before the destructor runs.
    if (endOfData)
        *endOfData = archive->GetSpace().GetEndOfData();
    archive->~CArchiveContainer();
    MemFree(archive);
}

bool ArchiveIsIdle(const CArchiveContainer* archive) {
    ASSERT(archive);
    return archive && archive->IsIdle();
}

uint32_t ArchiveFindStream(const CArchiveContainer* archive, uint32_t fileId, uint8_t stream) {
    ASSERT(archive);
    return archive ? archive->FindStream(fileId, stream) : 0;
}

bool ArchiveGetStreamInfo(const CArchiveContainer* archive, uint32_t fileId, uint8_t stream,
                          uint32_t* mftIndex, uint32_t* size, uint32_t* extraBytes,
                          uint64_t* offset) {
    ASSERT(archive);
    const uint32_t index = archive ? archive->FindStream(fileId, stream) : 0;
    *mftIndex = index;
    *size = 0;
    *extraBytes = 0;
    *offset = 0;
    // An absent stream answers false with offset 0; a present but empty one answers true with size
    // 0 and offset UINT64_MAX.
    if (!index)
        return false;
    const MftEntry& entry = archive->GetMft().Entry(index);
    *size = entry.alloc.size;
    *extraBytes = entry.alloc.size ? entry.alloc.extraBytes : 0;
    *offset = entry.alloc.size ? entry.alloc.offset : UINT64_MAX;
    return true;
}

void ArchiveFindHardLinks(const CArchiveContainer* archive, uint32_t fileId, uint32_t* lowest,
                          uint32_t* highest) {
    ASSERT(archive);
    *lowest = 0;
    *highest = 0;
    const uint32_t mftIndex = archive ? archive->GetDirectory().FindMftIndex(fileId) : 0;
    if (mftIndex)
        ArchiveNameRange(archive->GetDirectory().Names(mftIndex), lowest, highest);
}

bool ArchiveReadSync(CArchiveContainer* archive, uint32_t mftIndex, uint32_t offset,
                     uint32_t bytes, void* buffer) {
    ASSERT(archive);
    uint32_t bytesRead;
    // The count is dropped because a synchronous read delivers the whole range or fails.
    return archive && archive->ReadStream(mftIndex, offset, bytes, buffer, &bytesRead, false);
}

bool ArchiveReadStream(CArchiveContainer* archive, uint32_t mftIndex, uint32_t offset,
                       uint32_t bytes, void* buffer, uint32_t* bytesRead) {
    ASSERT(archive);
    *bytesRead = 0;
    return archive && archive->ReadStream(mftIndex, offset, bytes, buffer, bytesRead, true);
}

void ArchiveWriteStream(CArchiveContainer* archive, uint32_t fileId, uint8_t stream,
                        uint32_t* mftIndex, const void* data, uint32_t bytes,
                        uint16_t extraBytes) {
    ASSERT(archive);
    // Index 0 tells the caller that the write was refused or no entry could be made.
    const uint32_t index =
        archive ? archive->WriteStream(fileId, stream, data, bytes, extraBytes) : 0;
    if (mftIndex)
        *mftIndex = index;
}

bool ArchiveDeleteFile(CArchiveContainer* archive, uint32_t fileId) {
    ASSERT(archive);
    return archive && archive->DeleteFile(fileId);
}

void ArchiveQueueDelete(CArchiveContainer* archive, uint32_t fileId) {
    ASSERT(archive);
    if (archive)
        archive->QueueDelete(fileId);
}

bool ArchiveCreateHardLink(CArchiveContainer* archive, uint32_t fileId, uint32_t targetId) {
    ASSERT(archive);
    return archive && archive->CreateHardLink(fileId, targetId);
}

void ArchiveSetAutoFlush(CArchiveContainer* archive, bool autoFlush) {
    ASSERT(archive);
    if (archive)
        archive->SetAutoFlush(autoFlush);
}

void ArchiveOnIoComplete(CArchiveContainer* archive, unsigned phase) {
    ASSERT(archive);
    if (archive)
        archive->OnIoComplete(phase);
}

void ArchiveGetFileTable(const CArchiveContainer* archive, TFArray<ArchiveStreamRecord>* records) {
    ASSERT(archive);
    if (archive)
        archive->GetFileTable(records);
}
