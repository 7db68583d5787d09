/*
 * Keeps an archive's file table as an array of equal-sized entries and converts it to and from its
 * stored bytes. Index 0 holds a descriptor, further indices below INDEX_FIRST_FILE are reserved,
 * and contents live from there on. A content is a first entry plus a chain of further streams
 * linked by nextStream, where 0 ends the chain. NewEntry takes freed indices before it grows the
 * array. File ranges are obtained and returned through the context's space object, and Commit,
 * which needs a modification in progress, writes the table and points the header at it.
 */
#include "Services/Archive3/ArchiveInt.h"

#include "Services/Crc/Crc.h"

#include "Core/Common/Assert.h"

// The field positions are fixed and mirrored by DecodeEntry, so a change to one needs the same
// change in the other, and in the places that patch or check stored entries directly.
void CArchiveMft::EncodeEntry(const MftEntry& entry, uint8_t* bytes) {
    ArchiveStoreU64(bytes, entry.alloc.offset);
    ArchiveStoreU32(bytes + 8, entry.alloc.size);
    ArchiveStoreU16(bytes + 12, entry.alloc.extraBytes);
    bytes[14] = entry.alloc.flags;
    bytes[15] = entry.alloc.stream;
    ArchiveStoreU32(bytes + 16, entry.alloc.nextStream);
    ArchiveStoreU32(bytes + 20, entry.crc);
}

void CArchiveMft::DecodeEntry(const uint8_t* bytes, MftEntry* entry) {
    *entry = {};
    entry->alloc.offset = ArchiveLoadU64(bytes);
    entry->alloc.size = ArchiveLoadU32(bytes + 8);
    entry->alloc.extraBytes = ArchiveLoadU16(bytes + 12);
    entry->alloc.flags = bytes[14];
    entry->alloc.stream = bytes[15];
    entry->alloc.nextStream = ArchiveLoadU32(bytes + 16);
    entry->crc = ArchiveLoadU32(bytes + 20);
}

void CArchiveMft::Encode(TFArray<uint8_t>* buffer) const {
    const unsigned count = m_entryArray.Count();
    buffer->SetCount(count * ARCHIVE_MFT_ENTRY_BYTES);
    uint8_t* bytes = buffer->Ptr();
    const MftDescriptor& descriptor = Descriptor();
    ArchiveStoreU32(bytes, descriptor.signature);
    ArchiveStoreU32(bytes + 4, descriptor.writeCounter);
    ArchiveStoreU32(bytes + 8, descriptor.reserved);
    ArchiveStoreU32(bytes + 12, descriptor.entryCount);
    ArchiveStoreU32(bytes + 16, descriptor.reserved2);
    ArchiveStoreU32(bytes + 20, m_entryArray[INDEX_DESCRIPTOR].crc);
    for (unsigned i = 1; i < count; ++i)
        EncodeEntry(m_entryArray[i], bytes + i * ARCHIVE_MFT_ENTRY_BYTES);
}

void CArchiveMft::Decode(const uint8_t* bytes, unsigned count) {
    // Free indices of the previous table would point at the wrong entries. They are not rebuilt
    // here; the loader adds them while it checks the chains.
    m_freeIndices.Trim(0);
    m_entryArray.SetCount(count);
    if (!count)
        return;
    MftEntry& first = m_entryArray[INDEX_DESCRIPTOR];
    first = {};
    first.descriptor.signature = ArchiveLoadU32(bytes);
    first.descriptor.writeCounter = ArchiveLoadU32(bytes + 4);
    first.descriptor.reserved = ArchiveLoadU32(bytes + 8);
    first.descriptor.entryCount = ArchiveLoadU32(bytes + 12);
    first.descriptor.reserved2 = ArchiveLoadU32(bytes + 16);
    first.crc = ArchiveLoadU32(bytes + 20);
    for (unsigned i = 1; i < count; ++i)
        DecodeEntry(bytes + i * ARCHIVE_MFT_ENTRY_BYTES, &m_entryArray[i]);
}

void CArchiveMft::InitNew() {
    m_freeIndices.Trim(0);
    m_entryArray.SetCount(INDEX_FIRST_FILE);
    MemZero(m_entryArray.Ptr(), INDEX_FIRST_FILE * sizeof(MftEntry));
    MftDescriptor& descriptor = m_entryArray[INDEX_DESCRIPTOR].descriptor;
    descriptor.signature = SIGNATURE;
    descriptor.entryCount = INDEX_FIRST_FILE;
    MakeFixed(INDEX_HEADER);
    MakeFixed(INDEX_MFT);
    MakeFixed(INDEX_DIRECTORY);
}

void CArchiveMft::MakeFixed(uint32_t index) {
    ASSERT(index != INDEX_DESCRIPTOR);
    ASSERT(index < INDEX_FIRST_FILE);
    ASSERT(index < m_entryArray.Count());
    if (index == INDEX_DESCRIPTOR || index >= INDEX_FIRST_FILE || index >= m_entryArray.Count())
        return;
    MftEntry& entry = m_entryArray[index];
    entry = {};
    entry.alloc.flags = FLAGS_FIXED;
}

// Reserved entries and the further streams of a chain are not contents. An index past the end
// gives false, so one left over after the table shrank may be passed.
bool CArchiveMft::IsContent(uint32_t mftIndex) const {
    return mftIndex >= INDEX_FIRST_FILE && mftIndex < m_entryArray.Count() &&
           IsFirst(m_entryArray[mftIndex]);
}

// With firstMftIndex 0 this starts a new content, otherwise it adds a stream to that content. The
// result 0 means failure, which is unambiguous because index 0 is the descriptor.
uint32_t CArchiveMft::NewEntry(uint32_t firstMftIndex, uint8_t stream) {
    if (firstMftIndex) {
        ASSERT(firstMftIndex >= INDEX_FIRST_FILE);
        ASSERT(firstMftIndex < m_entryArray.Count());
        if (firstMftIndex < INDEX_FIRST_FILE || firstMftIndex >= m_entryArray.Count())
            return 0;
        const MftEntry& firstEntry = m_entryArray[firstMftIndex];
        ASSERT(firstEntry.alloc.flags & static_cast<byte>(FLAG_ENTRY_USED));
        ASSERT(firstEntry.alloc.flags & static_cast<byte>(FLAG_FIRST_STREAM));
        if (!IsFirst(firstEntry))
            return 0;
        const unsigned count = m_entryArray.Count();
        // Walks the chain to its end before anything is changed, so a stream number already
        // present or a link outside the table leaves the table untouched.
        for (const MftEntry* curr = &firstEntry;; curr = &m_entryArray[curr->alloc.nextStream]) {
            ASSERT(curr->alloc.stream != stream);
            ASSERT(curr->alloc.nextStream < count);
            if (curr->alloc.stream == stream || curr->alloc.nextStream >= count)
                return 0;
            if (!curr->alloc.nextStream)
                break;
        }
    }
    const uint32_t mftIndex =
        m_freeIndices.Count() ? m_freeIndices.Pop() : m_entryArray.Add(MftEntry{});
    MftEntry& entry = m_entryArray[mftIndex];
    entry = {};
    entry.alloc.flags = firstMftIndex ? FLAG_ENTRY_USED : FLAGS_FIXED;
    entry.alloc.stream = stream;
    if (firstMftIndex) {
        // Looked up again by index, since Add above may have moved the array. The new entry goes
        // in directly after the first one: with 20 linked to 25, adding 31 gives 20, 31, 25.
        MftEntry& firstEntry = m_entryArray[firstMftIndex];
        entry.alloc.nextStream = firstEntry.alloc.nextStream;
        firstEntry.alloc.nextStream = mftIndex;
    }
    return mftIndex;
}

// Returns 0 when the stream is absent, when a link leaves the table, or when the walk starts at 0.
uint32_t CArchiveMft::FindStream(uint32_t firstMftIndex, uint8_t stream) const {
    const unsigned count = m_entryArray.Count();
    for (uint32_t mftIndex = firstMftIndex; mftIndex;) {
        ASSERT(mftIndex < count);
        if (mftIndex >= count)
            return 0;
        const MftEntry& curr = m_entryArray[mftIndex];
        if (curr.alloc.stream == stream)
            return mftIndex;
        mftIndex = curr.alloc.nextStream;
    }
    return 0;
}

const MftEntry* CArchiveMft::GetUsedEntry(uint32_t mftIndex) const {
    ASSERT(mftIndex);
    const uint32_t index = mftIndex;
    ASSERT(index < m_entryArray.Count());
    if (!mftIndex || index >= m_entryArray.Count())
        return nullptr;
    const MftEntry& entry = m_entryArray[index];
    ASSERT(entry.alloc.flags & static_cast<byte>(FLAG_ENTRY_USED));
    return IsUsed(entry) ? &entry : nullptr;
}

void CArchiveMft::SetRange(uint32_t mftIndex, uint32_t size, uint16_t extraBytes, uint32_t crc) {
    if (!GetUsedEntry(mftIndex))
        return;
    MftEntry& entry = m_entryArray[mftIndex];
    ASSERT(extraBytes <= size);
    ASSERT(!IsFixedLocation(mftIndex) || !crc);
    CArchiveSpace& space = m_context.GetSpace();
    // A new range is requested even when the size is unchanged. Size 0 leaves the entry without a
    // range, at offset 0.
    if (entry.alloc.size)
        space.FreeLater(entry.alloc.offset, entry.alloc.size);
    entry.alloc.offset = size ? space.Allocate(size) : 0;
    entry.alloc.size = size;
    entry.alloc.extraBytes = extraBytes <= size ? extraBytes : uint16_t(size);
    entry.crc = crc;
    ASSERT(!IsFixedLocation(mftIndex) || !entry.alloc.offset);
}

// Only the last entry can be cut off; one in the middle must keep its slot, because entries are
// linked by index. With 20 entries, releasing 19 shrinks the table to 19 entries, while releasing
// 17 puts 17 on the free list.
void CArchiveMft::ReleaseIndex(uint32_t mftIndex) {
    if (mftIndex + 1 == m_entryArray.Count())
        m_entryArray.Trim(mftIndex);
    else
        m_freeIndices.Push(mftIndex);
}

// Frees this entry alone and does not mend a link that leads to it, so the caller must deal with
// the rest of the chain.
void CArchiveMft::FreeEntry(uint32_t mftIndex) {
    ASSERT(mftIndex >= INDEX_FIRST_FILE);
    ASSERT(mftIndex < m_entryArray.Count());
    if (mftIndex < INDEX_FIRST_FILE || mftIndex >= m_entryArray.Count())
        return;
    MftEntry& entry = m_entryArray[mftIndex];
    if (entry.alloc.size)
        m_context.GetSpace().FreeLater(entry.alloc.offset, entry.alloc.size);
    entry = {};
    ReleaseIndex(mftIndex);
}

void CArchiveMft::FreeStreams(uint32_t firstMftIndex) {
    ASSERT(firstMftIndex >= INDEX_FIRST_FILE);
    ASSERT(firstMftIndex < m_entryArray.Count());
    if (firstMftIndex < INDEX_FIRST_FILE || firstMftIndex >= m_entryArray.Count())
        return;
    // Chains only ever link entries above the descriptor area, each once.
    for (uint32_t mftIndex = firstMftIndex; mftIndex >= INDEX_FIRST_FILE;) {
        ASSERT(mftIndex < m_entryArray.Count());
        if (mftIndex >= m_entryArray.Count())
            return;
        // Read first, because FreeEntry clears the entry and may cut it off the array.
        const uint32_t next = m_entryArray[mftIndex].alloc.nextStream;
        FreeEntry(mftIndex);
        mftIndex = next;
    }
}

void CArchiveMft::Commit(TFArray<uint8_t>* buffer, uint32_t counterStep) {
    ArchiveHeader& header = m_context.GetHeader();
    ASSERT(m_context.GetHeader().IsModificationInProgress());
    ASSERT(INDEX_MFT < m_entryArray.Count());
    if (INDEX_MFT >= m_entryArray.Count())
        return;
    MftEntry& descriptor = m_entryArray[INDEX_DESCRIPTOR];
    ASSERT(descriptor.descriptor.signature == SIGNATURE);
    const uint32_t counter = descriptor.descriptor.writeCounter + counterStep;
    // Zero is skipped when the counter wraps: 0xFFFFFFFF plus a step of 1 gives 0, which becomes
    // 1.
    descriptor.descriptor.writeCounter = counter ? counter : 1;
    descriptor.descriptor.entryCount = m_entryArray.Count();

    // The table's own entry is not covered by its crc, so the new range can
    // be set after the crc is known.
    Encode(buffer);
    const uint32_t size = buffer->Count();
    const uint32_t crc =
        CrcCompute32C(0, buffer->Ptr() + ARCHIVE_MFT_CRC_OFFSET, size - ARCHIVE_MFT_CRC_OFFSET);
    SetRange(INDEX_MFT, size, 0, crc);
    const MftEntry& entry = m_entryArray[INDEX_MFT];
    // The buffer still holds the previous range and crc of the table's own entry, so that one
    // entry is encoded again. A load compares it with the place the table was read from.
    EncodeEntry(entry, buffer->Ptr() + uint32_t(INDEX_MFT) * ARCHIVE_MFT_ENTRY_BYTES);
    m_context.Write(buffer->Ptr(), entry.alloc.offset, size);
    header.mftOffset = entry.alloc.offset;
    header.mftSize = size;
}
