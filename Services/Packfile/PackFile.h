#pragma once
// Pack files: a 12-byte file header and a sequence of chunks, each named by
// a fourcc with a version, whose data is a byte image of records (see
// PackPtr.h for the in-memory form of their pointers).

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackWriter.h"

#include <cstdint>

class CTempHeap;

namespace NPackFile {
class CRecordHeap;
}

enum : uint32_t {
    PACKFILE_SIGNATURE = 0x4650,  // "PF"

    PACKFILE_CREATE_READ_ONLY          = 1u << 0,
    // The image (a block of MemAlloc) becomes the pack file's; it is freed
    // with the pack file.
    PACKFILE_CREATE_TRANSFER_OWNERSHIP = 1u << 1,
    PACKFILE_FLAG_STRIPPED             = 1u << 31,
};

// The u32 of a fourcc given as its four characters in file order.
constexpr uint32_t PackFourcc(char c0, char c1, char c2, char c3) {
    return uint32_t(uint8_t(c0)) | uint32_t(uint8_t(c1)) << 8 | uint32_t(uint8_t(c2)) << 16 |
           uint32_t(uint8_t(c3)) << 24;
}

// Filter tables (program data).
// A filter function edits the records just converted into its version
// (newData) from the previous version's (oldData); memory for records it
// adds comes from heap, which also holds newData, so that pointer fields
// reach it.
typedef void (*FPackFilterFunc)(void* context, const void* oldData, void* newData,
                                NPackFile::CRecordHeap* heap);

// While a filter function runs on this thread: the version its old data is
// at. That is the version before the function's own, or an older one when
// the step crossed skipped versions (the chunk converts from its version
// straight to the next version not skipped). PACK_FILTER_NO_OLD_VERSION
// when no filter function runs.
inline constexpr uint32_t PACK_FILTER_NO_OLD_VERSION = 0xFFFFFFFFu;
uint32_t PackFilterOldVersion();

// Called by a filter function whose old data cannot be converted (a count,
// index or type that the stored records contradict): the chunk is removed
// with an Error line naming the reason, as an unreadable chunk is, and its
// owner runs as without it. Outside a filter function it does nothing.
void PackFilterRefuse(const char* reason);

struct PackFilterVersion {
    const NPackFile::PackTypeDef* rootType;  // null: this version cannot be read
    FPackFilterFunc filterFunc;              // null for version 0
    uint32_t skip;                           // 1: convert across it
};

struct PackFilter {
    uint32_t fourcc;
    uint32_t versionCount;  // 0: the chunk is removed
    const PackFilterVersion* versions;
};

// A chunk to re-serialize from its live records when saving.
struct PackSaveRoot {
    uint32_t fourcc;
    uint32_t version;
    const NPackFile::PackTypeDef* rootType;
};

class IPackFile : public IRefCount {
public:
    virtual uint32_t Filter(unsigned count, const PackFilter* filters, void* context) = 0;
    virtual void GetChunkList(TFArray<uint32_t>* fourccs) = 0;
    virtual const NPackFile::PackTypeDef* GetTypeInfo(uint32_t fourcc, CTempHeap* heap) = 0;
    virtual uint32_t GetChunkVersion(uint32_t fourcc) = 0;
    virtual uint32_t GetFileType() = 0;
    virtual void* LockChunk(uint32_t fourcc, uint32_t version, uint32_t* bytes) = 0;
    // Locks the chunk when it is at version and its records lie wholly
    // inside it (checked against def); null otherwise. A chunk whose image
    // places a record at an unaligned address is first laid out again in
    // the chunk's own buffer (null when it is locked). Unlock with
    // UnlockChunk.
    virtual const void* LockChunkChecked(uint32_t fourcc, uint32_t version,
                                         const NPackFile::PackTypeDef* def) = 0;
    virtual void UnlockChunk(uint32_t fourcc) = 0;
    virtual void RemoveChunk(uint32_t fourcc) = 0;
    virtual uint32_t Rewrite(NPackFile::FPackNameCallback nameCallback, unsigned count,
                             const PackFilter* filters) = 0;
    virtual void SaveResolved(TFArray<uint8_t>* buffer, unsigned count,
                              const PackSaveRoot* roots) = 0;
    virtual void Save(TFArray<uint8_t>* buffer) = 0;
    virtual uint32_t Strip(NPackFile::FPackResolveCallback resolveCallback,
                           const char16_t* basePath, unsigned count,
                           const PackFilter* filters) = 0;
    virtual uint32_t IsCompatible(unsigned count, const PackFilter* filters) = 0;
    virtual uint32_t Validate(unsigned count, const PackFilter* filters) = 0;
    virtual uint32_t WriteChunk(uint32_t fourcc, uint32_t version,
                                const NPackFile::PackTypeDef* rootType, const void* data) = 0;
    virtual uint32_t IsReady() = 0;
};

// The file type of an image whose header passes the test, else 0.
uint32_t PackFileGetType(uint32_t bytes, const void* data);

// IPackFile::LockChunkChecked of a pack file that may be null.
const void* PackFileLockChunkChecked(IPackFile* packFile, uint32_t fourcc, uint32_t version,
                                     const NPackFile::PackTypeDef* def);

IPackFile* PackFileLoad(const char16_t* path, uint32_t flags, unsigned arena, unsigned category,
                        uint32_t* fileType);
IPackFile* PackFileLoadDefault(const char16_t* path, uint32_t flags, uint32_t* fileType);
IPackFile* PackFileCreate(uint32_t flags, uint32_t bytes, const void* data, unsigned arena,
                          unsigned category);
IPackFile* PackFileCreateDefault(uint32_t flags, uint32_t bytes, const void* data);
IPackFile* PackFileCreateEmpty(uint32_t fileType, unsigned arena, unsigned category,
                               uint32_t platform);
IPackFile* PackFileCreateEmpty(uint32_t fileType);
IPackFile* PackFileCreateEmpty(uint32_t fileType, uint32_t platform);
IPackFile* PackFileCreateEmpty(uint32_t fileType, unsigned arena, unsigned category);

// Hears that a pack file of PackFileLoadAsync is ready, on the thread that
// delivers the load's completion; only while the caller still holds it.
class IPackFileLoadListener {
public:
    virtual void OnPackFileLoaded(IPackFile* file) = 0;

protected:
    virtual ~IPackFileLoadListener() = default;
};

// Loads a file of the asset service in the background: the pack file (one
// reference for the caller) becomes ready once the load has completed and
// been parsed. Null when the asset service does not know the path. An
// image that fails the header test gives a ready pack file without chunks.
IPackFile* PackFileLoadAsync(const char16_t* path, uint32_t flags, unsigned arena,
                             unsigned category, IPackFileLoadListener* listener);

uint32_t PackFileStrip(const char16_t* name, uint32_t bytes, const void* data,
                       TFArray<uint8_t>* out, uint32_t fileTypeOverride,
                       NPackFile::FPackResolveCallback resolveCallback, unsigned count,
                       const PackFilter* filters, uint32_t platform);
