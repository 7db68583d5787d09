#pragma once
// The pack file object: the file buffer that holds the parsed image, and one
// record per chunk, keyed by fourcc and listed in insertion order.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include "Core/Collections/Hash.h"

#include <cstdint>

namespace NPackFile {

enum : uint32_t {
    PACKFILE_HEADER_FLAG_STRIPPED     = 1u << 0,
    PACKFILE_HEADER_FLAG_WIDE_POINTER = 1u << 2,  // pointer fields are 8 bytes wide

    PACKFILE_PLATFORM_DEFAULT = 1,

    // The chunk was locked: its records may be in use, so its data stays
    // where it lies until the chunk itself changes.
    CHUNK_FLAG_LOCKED = 1u << 0,
    // The pointer table failed its check; the records must not be used.
    CHUNK_FLAG_CORRUPT = 1u << 1,
    // The pointer table was checked on lock; the records may have been
    // changed in place since.
    CHUNK_FLAG_RAW_POINTERS = 1u << 31,

    CHUNK_BUFFER_GROW_SIZE = 256,
};

#pragma pack(push, 1)
struct PackFileHdr {
    uint16_t signature;
    uint16_t flags;
    uint16_t reserved;
    uint16_t headerSize;
    uint32_t fileType;
};
struct ChunkHdr {
    uint32_t fourcc;
    uint32_t size;  // bytes after this field: header size - 8 + data bytes
    uint16_t version;
    uint16_t headerSize;
};
struct ChunkHdrExt {
    ChunkHdr hdr;
    uint32_t pointerTableOffset;  // from the data start; 0: no pointers
};
#pragma pack(pop)
static_assert(sizeof(PackFileHdr) == 12);
static_assert(sizeof(ChunkHdr) == 12);
static_assert(sizeof(ChunkHdrExt) == 16);

// A byte array that also answers its size in bytes and its end.
class CPackByteArray : public TFArray<uint8_t> {
public:
    explicit CPackByteArray(unsigned arena) : TFArray<uint8_t>(arena) {
        SetGrowSize(CHUNK_BUFFER_GROW_SIZE);
    }
    unsigned Bytes() const { return Count(); }
    uint8_t* Term() { return Ptr() + Count(); }
};

// A block of chunk data owned by the pack file.
struct CPackBlock {
    uint8_t* data = nullptr;
    unsigned bytes = 0;

    uint8_t* Term() const { return data + bytes; }
    bool Holds(const uint8_t* address) const {
        const uintptr_t at = uintptr_t(address);
        return data && at >= uintptr_t(data) && at < uintptr_t(data) + bytes;
    }
};

struct CChunk : THashKeyVal<uint32_t> {
    explicit CChunk(unsigned arena) : buffer(arena) {}

    uint32_t Fourcc() const { return GetKey(); }

    CPackByteArray buffer;  // the data once narrowed, converted or written
    uint32_t bytes = 0;     // data bytes
    uint32_t flags = 0;
    uint32_t pointerTableOffset = 0;
    uint8_t* ptr = nullptr;  // the data, in the file buffer or in buffer
    uint32_t readLock = 0;
    uint32_t version = 0;
};

// The four characters of a fourcc as a terminated string, for log lines.
struct PackFourccText {
    char text[5];
};
PackFourccText PackFileFourccText(uint32_t fourcc);

class CPackFile final : public IPackFile {
public:
    static CPackFile* New(unsigned arena, unsigned category, uint32_t platform);

    // Takes the image apart into chunks; callers test the header first
    // (PackFileGetType). The pack file is then ready.
    void Parse(uint32_t flags, uint32_t bytes, const void* data);
    // Ready with no chunks.
    void InitEmpty(uint32_t fileType);
    void SetFileType(uint32_t fileType) { m_fileType = fileType; }

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // IPackFile
    uint32_t Filter(unsigned count, const PackFilter* filters, void* context) override;
    void GetChunkList(TFArray<uint32_t>* fourccs) override;
    const PackTypeDef* GetTypeInfo(uint32_t fourcc, CTempHeap* heap) override;
    uint32_t GetChunkVersion(uint32_t fourcc) override;
    uint32_t GetFileType() override;
    void* LockChunk(uint32_t fourcc, uint32_t version, uint32_t* bytes) override;
    const void* LockChunkChecked(uint32_t fourcc, uint32_t version,
                                 const PackTypeDef* def) override;
    void UnlockChunk(uint32_t fourcc) override;
    void RemoveChunk(uint32_t fourcc) override;
    uint32_t Rewrite(FPackNameCallback nameCallback, unsigned count,
                     const PackFilter* filters) override;
    void SaveResolved(TFArray<uint8_t>* buffer, unsigned count, const PackSaveRoot* roots) override;
    void Save(TFArray<uint8_t>* buffer) override;
    uint32_t Strip(FPackResolveCallback resolveCallback, const char16_t* basePath, unsigned count,
                   const PackFilter* filters) override;
    uint32_t IsCompatible(unsigned count, const PackFilter* filters) override;
    uint32_t Validate(unsigned count, const PackFilter* filters) override;
    uint32_t WriteChunk(uint32_t fourcc, uint32_t version, const PackTypeDef* rootType,
                        const void* data) override;
    uint32_t IsReady() override;

    // Serializes sourceData (described by sourceDef; sourceBytes when it is
    // a chunk image to be checked, 0 for the program's records) by destDef
    // into the chunk. The chunk's previous data ends up in *out. False (the
    // chunk unchanged, *out empty) when the source is malformed.
    bool ConvertChunk(TFArray<uint8_t>* out, CChunk* chunk, const PackTypeDef* sourceDef,
                      const void* sourceData, unsigned sourceBytes, const PackTypeDef* destDef,
                      bool strip, FPackResolveCallback resolveCallback,
                      FPackNameCallback nameCallback, const char16_t* basePath);

    // For tests and the modules of this folder.
    CChunk* FindChunk(uint32_t fourcc) const;
    uint32_t Bytes() const { return m_bytes; }
    uint32_t Flags() const { return m_flags; }
    const CPackBlock& FileBuffer() const { return m_fileBuffer; }

private:
    using ChunkTable = THashTable<CChunk, THashKeyVal<uint32_t>>;

    CPackFile(unsigned arena, unsigned category, uint32_t platform);
    ~CPackFile() override;

    bool CheckReady() const;
    bool CheckWritable() const;

    // Chunk records.
    CChunk* NewChunk(uint32_t fourcc);
    void FreeChunk(CChunk* chunk);
    void DeleteChunk(CChunk* chunk);  // takes its bytes out of m_bytes too
    void CountBytes(uint32_t oldBytes, uint32_t newBytes);
    void DropChunkData(CChunk* chunk);
    bool CheckPointers(CChunk* chunk);

    // Parse.
    bool ParseChunk(bool widePointers, uint32_t* position);
    void AddParsedChunk(uint32_t fourcc, uint32_t version, uint8_t* data, uint32_t bytes,
                        uint32_t pointerTableOffset, const TFArray<uint32_t>* wideFields);
    void NarrowChunk(CChunk* chunk, const uint8_t* chunkData, uint32_t chunkBytes,
                     const TFArray<uint32_t>& fields);

    // File buffer.
    void FreeFileBuffer();
    void ReleaseFileBuffer();
    void MoveToOwnBuffer(CChunk* chunk);
    bool AnyChunkLocked() const;
    void GatherChunks(unsigned count, const PackFilter* filters);

    // Writing.
    uint32_t WriteChunkFrom(uint32_t fourcc, uint32_t version, const PackTypeDef* rootType,
                            const void* data, unsigned sourceBytes);
    PackSerializeArgs SerializeArgs(const PackTypeDef* sourceDef, const void* sourceData,
                                    unsigned sourceBytes, const PackTypeDef* destDef,
                                    bool strip) const;

    // Version filters.
    bool CheckFilterTable(unsigned count, const PackFilter* filters);
    bool FilterChunk(const PackFilter& entry, void* context);
    bool ConvertToLatest(CChunk* chunk, const PackFilter& entry, void* context);
    bool RunFilterFunc(CChunk* chunk, const PackFilterVersion& filter,
                       const TFArray<uint8_t>& oldImage, uint32_t oldVersion, void* context);
    void RemoveUnreadableChunk(CChunk* chunk);
    bool CheckLatestChunk(CChunk* chunk, const PackTypeDef* type);
    bool RelayChunk(CChunk* chunk, const PackTypeDef* type);
    uint32_t Reserialize(FPackResolveCallback resolveCallback, FPackNameCallback nameCallback,
                         const char16_t* basePath, bool strip, unsigned count,
                         const PackFilter* filters);

    struct {
        uint32_t count;
    } m_refCount = {1};
    unsigned m_arena;
    unsigned m_category;
    uint32_t m_bytes = 0;  // the size of the saved image
    uint32_t m_flags = 0;
    uint32_t m_fileType = 0;
    uint32_t m_ready = 0;
    CPackBlock m_fileBuffer;
    ChunkTable m_chunks;
    uint32_t m_platform;
};

}  // namespace NPackFile
