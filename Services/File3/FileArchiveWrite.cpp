// Writing files: framing, compression, and the platform writes of the
// stored bytes and of the container's tables.

#include "Services/File3/FileArchive.h"

#include "Services/Compress/CmpApi.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstddef>
#include <new>

namespace File {

// A reference-counted block of bytes that a platform write is issued from;
// it frees itself once the writer and every write have let it go. The
// bytes of a file's write carry the file whose write count they hold.
class CArchiveTempBuffer final : public IFileNotify {
public:
    // One allocation holds the object and its bytes, so a single MemFree in Release returns both.
    // The new buffer carries one reference, which belongs to the caller.
    static CArchiveTempBuffer* New(uint32_t size) {
        void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, uint32_t(sizeof(CArchiveTempBuffer)) + size,
                                 MEM_CATEGORY_FILE_SERVICE);
        return new (memory) CArchiveTempBuffer(size);
    }

    // The bytes follow the object.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
    uint32_t Size() const { return m_size; }
    // A source larger than the buffer asserts, and where assertions do nothing it is cut to
    // m_size, so the copy cannot run past the allocation.
    void Copy(const void* source, uint32_t sourceSize) {
        ASSERT(sourceSize <= m_size);
        MemCopy(Data(), source, sourceSize <= m_size ? sourceSize : m_size);
    }

    // Tells whether a write was issued, not whether one is still pending: m_writes goes up in
    // Write and never comes down. TrackWrite_CS relies on this right after the container call,
    // while the archive lock still holds completions back.
    bool IsWriting() const { return m_writes != 0; }
    void SetFile(CStreamedFile* file) { m_file = file; }

    void AddRef() { AtomicIncrement(&m_refCount); }
    void Release() {
        if (AtomicDecrement(&m_refCount))
            return;
        // The object was built with placement new inside a MEM_ALLOC block, so it is destroyed by
        // hand and its memory goes back through MemFree.
        this->~CArchiveTempBuffer();
        MemFree(this);
    }

    // Issues a write of `bytes` bytes from data (inside this buffer) at
    // offset; the write holds a reference to the buffer and to the archive.
    void Write(CArchive* archive, const void* data, uint64_t offset, uint32_t bytes) {
        // Both references are taken before WriteAsync, so that a completion on another thread
        // finds them however early it comes. OnFileWrite gives them back.
        AddRef();
        archive->AddRef();
        m_archive = archive;
        ++m_writes;
        archive->m_file->WriteAsync(offset, bytes, data, this, nullptr);
    }

    // Completion of one write. The archive learns the end offset of the written range, and the
    // file, if there is one, has its pending write taken off, both under the archive lock. The
    // references are dropped after the lock is left, and this buffer's own comes last because it
    // may free the object.
    void OnFileWrite(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                     const void* buffer) override {
        CArchive* archive = m_archive;
        {
            CCritSectScope lock(FileArchiveLock());
            archive->WriteCompleted_CS(offset + bytes);
            if (m_file)
                archive->FileWriteDone_CS(m_file);
        }
        archive->Release();
        Release();
    }
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override {
        ASSERT_ALWAYS("Unexpected read completion on an archive write.");
    }
    void OnFileFlush(IFileAsync* file, uint32_t ioId, uint64_t newSize) override {
        ASSERT_ALWAYS("Unexpected flush completion on an archive write.");
    }
    void OnFileSync(IFileAsync* file, uint32_t ioId) override {
        ASSERT_ALWAYS("Unexpected sync completion on an archive write.");
    }

private:
    explicit CArchiveTempBuffer(uint32_t size) : m_size(size) {}

    // Starts at 1 for the creator, and Write adds one for each platform write.
    volatile uint32_t m_refCount = 1;
    uint32_t m_size;
    uint32_t m_writes = 0;  // platform writes issued (under the archive lock)
    CArchive* m_archive = nullptr;
    // Set under the archive lock by TrackWrite_CS. It stays null for copies of the container's
    // tables, and OnFileWrite then skips the file's write count.
    CStreamedFile* m_file = nullptr;
};

}  // namespace File

// Fills eight bytes: size and tag as 16-bit fields, then the 32-bit decompressed size. Plain order
// is low byte first, so 0x00012345 is stored as 45 23 01 00, and with swapped set as 00 01 23 45.
void ArchiveWriteFileHeader(uint8_t* header, uint32_t decompressedBytes, bool swapped) {
    const uint16_t size = ARCHIVE_FILE_HEADER_BYTES;
    const uint16_t tag = ARCHIVE_TAG_DECOMPRESSED_SIZE;
    const uint16_t fields16[2] = {swapped ? __builtin_bswap16(size) : size,
                                  swapped ? __builtin_bswap16(tag) : tag};
    const uint32_t value = swapped ? __builtin_bswap32(decompressedBytes) : decompressedBytes;
    // Shifting the bytes out one by one gives the same layout on any host and needs no alignment
    // of header.
    for (unsigned i = 0; i < 2; ++i) {
        header[2 * i] = uint8_t(fields16[i]);
        header[2 * i + 1] = uint8_t(fields16[i] >> 8);
    }
    for (unsigned i = 0; i < 4; ++i)
        header[4 + i] = uint8_t(value >> (8 * i));
}

// Answers a block that the caller must free with MemFree, or null when the data should be stored
// plain: it is empty, or packing does not pay for the header. With an 8-byte header, 1000 bytes
// packed to 992 are kept, while 993 is turned down.
void* ArchiveCompressForStore(const void* data, uint32_t bytes, unsigned category,
                              uint32_t* packedBytes) {
    *packedBytes = 0;
    if (!bytes)
        return nullptr;
    void* packed = MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, category);
    unsigned packedLength = bytes;
    CmpCompress(packed, &packedLength, data, bytes, nullptr, 0, 0);
    if (packedLength + ARCHIVE_FILE_HEADER_BYTES > bytes) {
        MemFree(packed);
        return nullptr;
    }
    *packedBytes = packedLength;
    return packed;
}

namespace {

using File::CArchiveTempBuffer;

// The stored form of payload, with the size header when decompressedBytes
// is non-zero.
CArchiveTempBuffer* ArchiveWriteFrame(const void* payload, uint32_t payloadBytes,
                                      uint32_t decompressedBytes, unsigned writeFlags,
                                      uint32_t* headerBytes) {
    // Stays unset when decompressedBytes is 0; the header length of 0 passed along with it keeps
    // it out of the stored form.
    uint8_t header[ARCHIVE_FILE_HEADER_BYTES];
    const bool swapped = writeFlags & ARCHIVE_WRITE_SWAPPED;
    *headerBytes = decompressedBytes ? uint32_t(ARCHIVE_FILE_HEADER_BYTES) : 0;
    if (decompressedBytes)
        ArchiveWriteFileHeader(header, decompressedBytes, swapped);
    CArchiveTempBuffer* stored =
        CArchiveTempBuffer::New(ArchiveFramedSize(*headerBytes + payloadBytes));
    ArchiveFrameStored(stored->Data(), header, *headerBytes, payload, payloadBytes, swapped);
    return stored;
}

// The limit itself is allowed. The test is repeated after the assertion so that callers also turn
// back where assertions do nothing.
bool ArchiveWriteCheckBytes(uint32_t bytes) {
    ASSERT(bytes <= ARCHIVE_FILE_MAX_BYTES);
    return bytes <= ARCHIVE_FILE_MAX_BYTES;
}

}  // namespace

namespace File {

// Receives the container's writes, with the archive as context. The stored bytes of the current
// file are recognised by their address and written from their own buffer without another copy,
// while anything else is copied first.
void CArchive::ContainerWrite(void* context, const void* buffer, uint64_t offset, uint32_t bytes) {
    auto* archive = static_cast<CArchive*>(context);
    CArchiveTempBuffer* active = archive->m_activeWrite;
    if (active && buffer == active->Data()) {
        active->Write(archive, buffer, offset, bytes);
        return;
    }
    // The container's tables: it may change them once this returns.
    CArchiveTempBuffer* copy = CArchiveTempBuffer::New(bytes);
    copy->Copy(buffer, bytes);
    copy->Write(archive, copy->Data(), offset, bytes);
    // Drops the creator's reference; the one taken by Write keeps the copy alive until
    // OnFileWrite.
    copy->Release();
}

// Answers the open file once it has no write pending, or null if the stream is not open. The
// lookup is repeated after every wait because the entry may have changed or gone by then.
CStreamedFile* CArchive::WaitForWrites_CS(uint32_t fileId, uint8_t stream) {
    CStreamedFile** found = FindOpenFile_CS(fileId, stream);
    while (found && IsFileWriting_CS(*found)) {
        WaitFile_CS(*found);
        found = FindOpenFile_CS(fileId, stream);
    }
    return found ? *found : nullptr;
}

// Hands finished stored bytes to the container under the archive lock, after earlier writes of the
// same stream are done. A raw write to a stream that is open is dropped before anything changes.
// The caller keeps its own reference to stored.
void CArchive::WriteStored(uint32_t fileId, uint8_t stream, CArchiveTempBuffer* stored,
                           uint32_t extraBytes, bool* started, bool raw) {
    CCritSectScope lock(FileArchiveLock());
    CStreamedFile* file = WaitForWrites_CS(fileId, stream);
    if (raw) {
        ASSERT(!file);
        if (file)
            return;
    }
    m_dirty = true;
    uint32_t mftIndex = 0;
    // Set only while the container call runs, so that ContainerWrite can tell the file's bytes
    // from table writes. The caller may free the buffer soon afterwards, so the pointer must not
    // outlive the call.
    m_activeWrite = stored;
    ArchiveWriteStream(m_container, fileId, stream, &mftIndex, stored->Data(), stored->Size(),
                       uint16_t(extraBytes));
    m_activeWrite = nullptr;
    // An index of 0 means there is no entry to track, and *started is then left as it was.
    if (mftIndex)
        TrackWrite_CS(fileId, stream, mftIndex, file, stored, started);
}

void CArchive::TrackWrite_CS(uint32_t fileId, uint8_t stream, uint32_t mftIndex,
                             CStreamedFile* file, CArchiveTempBuffer* stored, bool* started) {
    // A caller that passes started wants the stream opened by its first write. With a null
    // pointer, or once *started is true, no open is added. A write in flight still needs a file to
    // carry its count, which is why NewWriteFile_CS may be called with open false.
    const bool open = started && !*started;
    if (!file && (open || stored->IsWriting())) {
        file = NewWriteFile_CS(fileId, stream, mftIndex, open);
    } else if (file && open) {
        AddFileOpen_CS(file);
    }
    if (open) {
        AddOpen();
        *started = true;
    }
    if (!file)
        return;
    CStreamedFile** existingFile = m_openFiles.Find(mftIndex);
    ASSERTMSG(existingFile && *existingFile == file, "existingFile == file");
    // The count goes up before the buffer learns its file, and OnFileWrite takes it down again.
    // The lock held by WriteStored keeps the completion from running between the two steps.
    if (stored->IsWriting()) {
        FileWriteStarted_CS(file);
        stored->SetFile(file);
    }
}

// Compression and framing are done before WriteStored takes the archive lock. A packed payload
// gets a header with the original size; a plain one passes 0 and gets none.
void CArchive::WriteFileCompressed(uint32_t fileId, uint8_t stream, uint32_t bytes,
                                   const void* data, unsigned writeFlags, bool* started) {
    ASSERT(fileId);
    if (!fileId || !CheckWritable() || !ArchiveWriteCheckBytes(bytes))
        return;
    uint32_t packedBytes = 0;
    void* packed = (writeFlags & ARCHIVE_WRITE_STORE)
                       ? nullptr
                       : ArchiveCompressForStore(data, bytes, MEM_CATEGORY_FILE_SERVICE, &packedBytes);
    uint32_t headerBytes;
    CArchiveTempBuffer* stored =
        packed ? ArchiveWriteFrame(packed, packedBytes, bytes, writeFlags, &headerBytes)
               : ArchiveWriteFrame(data, bytes, 0, writeFlags, &headerBytes);
    // The frame has its own copy of the payload by now. On the plain path packed is null.
    MemFree(packed);
    WriteStored(fileId, stream, stored, headerBytes, started, false);
    stored->Release();
}

// The data arrives already packed, and its size decides the form: 500 bytes for 2000 decompressed
// get a header, while 2000 for 2000 are framed as plain data.
void CArchive::WriteFilePacked(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                               uint32_t decompressedBytes, unsigned writeFlags, bool* started) {
    ASSERT(fileId);
    if (!fileId || !CheckWritable() || !ArchiveWriteCheckBytes(bytes))
        return;
    uint32_t headerBytes;
    CArchiveTempBuffer* stored =
        ArchiveWriteFrame(data, bytes, bytes < decompressedBytes ? decompressedBytes : 0,
                          writeFlags, &headerBytes);
    WriteStored(fileId, stream, stored, headerBytes, started, false);
    stored->Release();
}

// Takes bytes that are already in stored form, so no header or framing is added, and the stream
// must not be open.
void CArchive::WriteFileRaw(uint32_t fileId, uint8_t stream, const void* storedData,
                            uint32_t storedBytes, uint32_t extraBytes) {
    ASSERT(fileId);
    ASSERT(extraBytes <= storedBytes && extraBytes <= UINT16_MAX);
    // WriteStored narrows extraBytes to 16 bits, so a value above 65,535 has to be refused here or
    // it would be cut silently.
    if (!fileId || !CheckWritable() || extraBytes > storedBytes || extraBytes > UINT16_MAX ||
        !ArchiveWriteCheckBytes(storedBytes))
        return;
    CArchiveTempBuffer* stored = CArchiveTempBuffer::New(storedBytes);
    stored->Copy(storedData, storedBytes);
    WriteStored(fileId, stream, stored, extraBytes, nullptr, true);
    stored->Release();
}

}  // namespace File
