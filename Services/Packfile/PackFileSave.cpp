// Writing chunks from records, converting chunk data between definitions,
// and saving the pack file image.

#include "Services/Packfile/PackFileInt.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace NPackFile {

namespace {

// Platforms whose files are written big-endian.
bool PackSaveBigEndian(uint32_t platform) {
    return platform == 4 || platform == 5;
}

// Appends header words in the file's byte order.
class CPackSaveCursor {
public:
    CPackSaveCursor(uint8_t* at, bool bigEndian) : m_at(at), m_bigEndian(bigEndian) {}

    uint8_t* At() const { return m_at; }
    void Put16(uint32_t value) {
        // Bits above the low 16 are dropped. Storing single bytes makes the result independent of
        // the host's byte order and of alignment: 12 becomes 0C 00 little-endian and 00 0C
        // big-endian.
        const uint16_t word = uint16_t(value);
        m_at[m_bigEndian ? 1 : 0] = uint8_t(word);
        m_at[m_bigEndian ? 0 : 1] = uint8_t(word >> 8);
        m_at += 2;
    }
    void Put32(uint32_t value) {
        PackWriteU32(m_at, m_bigEndian ? __builtin_bswap32(value) : value);
        m_at += 4;
    }
    void PutBytes(const void* data, uint32_t bytes) {
        MemCopy(m_at, data, bytes);
        m_at += bytes;
    }

private:
    uint8_t* m_at;
    bool m_bigEndian;
};

}  // namespace

// Returns the refusal as well as asserting, so that callers still back out when execution goes on
// after the assertion.
bool CPackFile::CheckWritable() const {
    ASSERT(!(m_flags & PACKFILE_CREATE_READ_ONLY));
    return !(m_flags & PACKFILE_CREATE_READ_ONLY);
}

PackSerializeArgs CPackFile::SerializeArgs(const PackTypeDef* sourceDef, const void* sourceData,
                                           unsigned sourceBytes, const PackTypeDef* destDef,
                                           bool strip) const {
    PackSerializeArgs args;
    args.sourceDef = sourceDef;
    args.sourceData = sourceData;
    args.sourceBytes = sourceBytes;
    args.destDef = destDef;
    args.platform = m_platform;
    args.strip = strip;
    args.fileType = m_fileType;
    return args;
}

// Replaces the chunk's data with its records in destDef's layout and hands the former data back in
// out. When serializing fails the chunk is left untouched. Neither the chunk's version nor m_bytes
// is changed here, so the caller has to keep both in step.
bool CPackFile::ConvertChunk(TFArray<uint8_t>* out, CChunk* chunk, const PackTypeDef* sourceDef,
                             const void* sourceData, unsigned sourceBytes,
                             const PackTypeDef* destDef, bool strip,
                             FPackResolveCallback resolveCallback, FPackNameCallback nameCallback,
                             const char16_t* basePath) {
    PackSerializeArgs args = SerializeArgs(sourceDef, sourceData, sourceBytes, destDef, strip);
    args.resolve = resolveCallback;
    args.rename = nameCallback;
    args.basePath = basePath;
    uint32_t pointerTableOffset = 0;
    if (!PackSerialize(args, out, &pointerTableOffset))
        return false;
    const bool inOwnBuffer = chunk->bytes && chunk->ptr == chunk->buffer.Ptr();
    const uint8_t* oldData = chunk->ptr;
    const uint32_t oldBytes = chunk->bytes;
    // After the swap out holds the chunk's old buffer. If the old data lay there, out is complete;
    // if it lay elsewhere, such as in the file buffer, it is copied into out from the pointer
    // saved above.
    out->Swap(chunk->buffer);
    if (!inOwnBuffer)
        out->Set(oldData, oldBytes);
    chunk->ptr = chunk->buffer.Ptr();
    chunk->bytes = chunk->buffer.Bytes();
    chunk->pointerTableOffset = pointerTableOffset;
    // The new image has not been locked, so neither the raw pointer flag nor the corrupt flag of
    // the old data may stay.
    chunk->flags = 0;
    return true;
}

uint32_t CPackFile::WriteChunk(uint32_t fourcc, uint32_t version, const PackTypeDef* rootType,
                               const void* data) {
    if (!CheckReady() || !CheckWritable())
        return 0;
    return WriteChunkFrom(fourcc, version, rootType, data, 0);
}

// sourceBytes: as for ConvertChunk. The image is serialized apart first, so
// data may lie in the chunk's own buffer.
uint32_t CPackFile::WriteChunkFrom(uint32_t fourcc, uint32_t version, const PackTypeDef* rootType,
                                   const void* data, unsigned sourceBytes) {
    CChunk* chunk = FindChunk(fourcc);
    if (chunk) {
        ASSERT(!chunk->readLock);
        if (chunk->readLock)
            return 0;
        if (chunk->bytes)
            ASSERT(m_bytes > chunk->bytes + sizeof(ChunkHdrExt));
        // The old size leaves the total here and the new one joins it below; a chunk without data
        // counts for nothing, not even for its 16-byte header.
        CountBytes(chunk->bytes, 0);
    } else {
        chunk = NewChunk(fourcc);
    }
    CPackByteArray image(m_arena);
    uint32_t pointerTableOffset = 0;
    const PackSerializeArgs args = SerializeArgs(rootType, data, sourceBytes, rootType,
                                                 m_flags & PACKFILE_FLAG_STRIPPED);
    // A failure does not end the write: the chunk keeps its place in the list, takes the new
    // version and whatever image holds, and has no pointer table.
    if (!PackSerialize(args, &image, &pointerTableOffset))
        pointerTableOffset = 0;
    // image takes over the old buffer and frees it on return, which is why data could point into
    // that buffer until now.
    chunk->buffer.Swap(image);
    chunk->flags = 0;
    chunk->version = version;
    chunk->bytes = chunk->buffer.Bytes();
    chunk->ptr = chunk->buffer.Ptr();
    chunk->pointerTableOffset = pointerTableOffset;
    CountBytes(0, chunk->bytes);
    return chunk->bytes ? chunk->bytes + sizeof(ChunkHdrExt) : 0;
}

void CPackFile::Save(TFArray<uint8_t>* buffer) {
    if (!CheckReady())
        return;
    ASSERT(buffer);
    if (!buffer)
        return;
    const unsigned start = buffer->Count();
    // Grows the array by the counted size and appends, keeping what the caller already had. The
    // pointers are taken afterwards because growing may move the storage.
    buffer->SetCount(start + m_bytes);
    uint8_t* const term = buffer->Ptr() + start + m_bytes;
    CPackSaveCursor ptr(buffer->Ptr() + start, PackSaveBigEndian(m_platform));
    if (m_bytes >= sizeof(PackFileHdr)) {
        ptr.Put16(PACKFILE_SIGNATURE);
        ptr.Put16((m_flags & PACKFILE_FLAG_STRIPPED) ? uint32_t(PACKFILE_HEADER_FLAG_STRIPPED) : 0);
        ptr.Put16(0);
        ptr.Put16(sizeof(PackFileHdr));
        ptr.Put32(m_fileType);
    }
    for (const CChunk* chunk = m_chunks.Head(); chunk; chunk = m_chunks.Next(chunk)) {
        if (!chunk->bytes)
            continue;
        // Locked records are still the stored image, so they are written
        // as they are after the assertion.
        ASSERT(!(chunk->flags & CHUNK_FLAG_RAW_POINTERS));
        // Compared in 64 bits so that a huge chunk size cannot wrap round. A chunk of 4 bytes
        // needs 20 bytes left.
        const bool fits = uint64_t(term - ptr.At()) >= uint64_t(chunk->bytes) + sizeof(ChunkHdrExt);
        ASSERTMSG(fits, "chunkTerm <= term");
        if (!fits)
            break;
        ptr.Put32(chunk->Fourcc());
        // The size field leaves out the fourcc and itself: 24 data bytes give 24 + 16 - 8 = 32.
        ptr.Put32(chunk->bytes + sizeof(ChunkHdrExt) - 8);
        ptr.Put16(chunk->version);
        ptr.Put16(sizeof(ChunkHdrExt));
        ptr.Put32(chunk->pointerTableOffset);
        ptr.PutBytes(chunk->ptr, chunk->bytes);
    }
    ASSERTMSG(ptr.At() == term, "ptr == term");
    buffer->Trim(unsigned(ptr.At() - buffer->Ptr()));
}

// Serializes chunks whose records were locked, and perhaps changed in place, anew before saving. A
// chunk without the raw pointer flag, or one that is refused, goes into the file with its stored
// bytes.
void CPackFile::SaveResolved(TFArray<uint8_t>* buffer, unsigned count, const PackSaveRoot* roots) {
    if (!CheckReady())
        return;
    for (unsigned i = 0; i < count; ++i) {
        const PackSaveRoot& root = roots[i];
        CChunk* chunk = FindChunk(root.fourcc);
        if (!chunk || !(chunk->flags & CHUNK_FLAG_RAW_POINTERS))
            continue;
        ASSERT(chunk->version == root.version);
        ASSERT(!chunk->readLock);
        if (chunk->version != root.version || chunk->readLock || !CheckWritable())
            continue;
        // The old record keeps the records alive while they are written.
        CountBytes(chunk->bytes, 0);
        // Taken off the list first, so that WriteChunkFrom does not refill this record but makes a
        // new one at the end. The size of the old data goes along as the limit for reading it. A
        // root listed twice finds the new chunk without the flag and is skipped.
        m_chunks.Remove(chunk);
        WriteChunkFrom(root.fourcc, chunk->version, root.rootType, chunk->ptr, chunk->bytes);
        FreeChunk(chunk);
    }
    Save(buffer);
}

}  // namespace NPackFile

uint32_t PackFileStrip(const char16_t* name, uint32_t bytes, const void* data,
                       TFArray<uint8_t>* out, uint32_t fileTypeOverride,
                       NPackFile::FPackResolveCallback resolveCallback, unsigned count,
                       const PackFilter* filters, uint32_t platform) {
    if (!data || !bytes) {
        LogMsg(LOG_SEVERITY_ERROR, "No data for %S\n", name);
        return 0;
    }
    if (!PackFileGetType(bytes, data)) {
        LogMsg(LOG_SEVERITY_ERROR, "File '%S' is not a valid PackFile.", name);
        return 0;
    }
    NPackFile::CPackFile* file =
        NPackFile::CPackFile::New(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, platform);
    file->Parse(0, bytes, data);
    if (fileTypeOverride)
        file->SetFileType(fileTypeOverride);
    // out is touched only when Strip gives a non-zero result; its earlier contents stay in front
    // of the image.
    const uint32_t result = file->Strip(resolveCallback, name, count, filters);
    if (result)
        file->Save(out);
    file->Release();
    return result;
}
