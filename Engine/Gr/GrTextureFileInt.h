#pragma once
// The file records of 2D texture data, their cache and the level-of-detail
// manager, shared by GrTextureFile*.cpp and GrTextureLod*.cpp. Nothing
// outside Engine/Gr includes this.

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgDecode.h"

#include <atomic>
#include <cstdint>

namespace File {
class CFileHandle;
}

// Key flags: part of the cache key.
enum : uint32_t {
    TEXTURE_KEY_HIGH_RES = 0x1,   // a final source: single-source, or a streamed texture's top level
    TEXTURE_KEY_LOW_RES = 0x2,    // the low-resolution source of a streamed texture
    TEXTURE_KEY_MIPS = 0x4,       // a full mip chain is wanted
    TEXTURE_KEY_CURSOR = 0x8,
    TEXTURE_KEY_PRIORITY = 0x10,  // FULL_RES: front of the pending list
    TEXTURE_KEY_TOP_LEVEL = 0x20, // only the top level is decoded
};

// Load flags: not part of the key.
enum : uint32_t {
    TEXTURE_LOAD_BY_NAME = 0x40,    // open the file by its name
    TEXTURE_LOAD_COMPANION = 0x80,  // open the high-resolution companion of its file id
    TEXTURE_LOAD_SCALE_EIGHTH = 0x100,
    TEXTURE_LOAD_SCALE_QUARTER = 0x200,
    TEXTURE_LOAD_SCALE_HALF = 0x400,
    TEXTURE_LOAD_SCALE_FULL = 0x800,
    TEXTURE_LOAD_SCALE = 0xF00,     // the largest level kept
};

// Load states of a record.
enum : uint32_t {
    GR_TEX_LOAD_START = 0,
    GR_TEX_LOAD_OPEN = 1,
    GR_TEX_LOAD_READING = 2,
    GR_TEX_LOAD_FAILED = 3,
    GR_TEX_LOAD_DECODED = 4,
    GR_TEX_LOAD_DONE = 5,
};

// The cache key: a name (not owned here) and the key flags, hashed as the
// case-insensitive hash of the name exclusive-or the flags.
class CIGrTexture2dKeyBase {
protected:
    template <class T, class K>
    friend class THashTable;

    const char16_t* m_name = nullptr;
    uint32_t m_keyFlags = 0;
    CHashLinks m_hashLinks;
};

class CIGrTexture2dKeyFile : public CIGrTexture2dKeyBase {
public:
    using Key = CIGrTexture2dKeyFile;
    using KeyFields = CIGrTexture2dKeyBase;

    virtual ~CIGrTexture2dKeyFile() = default;

    const char16_t* Name() const { return m_name; }
    uint32_t KeyFlags() const { return m_keyFlags; }
    uint32_t GetHash() const { return StrHashI(m_name) ^ m_keyFlags; }
    bool operator==(const CIGrTexture2dKeyFile& other) const {
        return m_keyFlags == other.m_keyFlags && !StrCmpI(m_name, other.m_name);
    }
};

// A lookup key over the caller's name.
class CIGrTexture2dKeyFilePtr final : public CIGrTexture2dKeyFile {
public:
    CIGrTexture2dKeyFilePtr(const char16_t* name, uint32_t keyFlags) {
        m_name = name;
        m_keyFlags = keyFlags;
    }
};

// One source file of one 2D data object. The block procedure writes the
// decode fields on a file thread until the read completes; everything else
// belongs to the client thread.
class CIGrTexture2dFile final : public CIGrTexture2dKeyFile {
public:
    CIGrTexture2dFile(const char16_t* name, uint32_t keyFlags, uint32_t loadFlags, CIGrTexture2dData* data,
                      unsigned category, unsigned arena);
    ~CIGrTexture2dFile() override;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    CIGrTexture2dData* m_data;
    File::CFileHandle* m_file = nullptr;
    uint32_t m_fileId;
    uint32_t m_loadState = GR_TEX_LOAD_START;
    // Set by the read's completion; set while no archive read is out.
    std::atomic<bool> m_readComplete{true};
    CEvent m_readDone{true, false};
    // Set when the record goes while its read is out: the block procedure
    // stops the read.
    std::atomic<bool> m_cancelled{false};
    ImgDecoder* m_decoder = nullptr;
    bool m_decoded = false;
    uint8_t** m_bits = nullptr;
    unsigned m_format = GR_FORMATS;
    unsigned m_levels = 0;
    ImgDims m_dims = {0, 0};
    unsigned m_category;
    unsigned m_arena;
    uint32_t m_loadFlags;
    TLink<CIGrTexture2dFile> m_pendingLink;
    // CPU data (bits from the record's arena), for the file thread, which
    // does not touch the data.
    bool m_cpuData;

    // Bits of a fixed-size texture that the file is decoded into.
    uint8_t** m_fixedBits = nullptr;
    unsigned m_fixedFormat = GR_FORMATS;
    unsigned m_fixedLevels = 0;
    ImgDims m_fixedDims = {0, 0};
    // The decode of the current read: the level limit, the levels decoded
    // and whether the rest of the file is left unread.
    unsigned m_levelLimit = 0;
    unsigned m_levelsDone = 0;
    bool m_decodeStopped = false;
};

// ---- The cache ----

// Loaded from one source, not streamed: GR_TEXTURE_NO_LOD without
// GR_TEXTURE_FORCE_LOD.
bool GrTex2dFileIsSingleSource(uint32_t flags);
// The key and load flags of a file texture (flags as the data stores them).
void GrTex2dComputeFileKey(const char16_t* name, uint32_t flags, uint32_t* keyFlags, uint32_t* loadFlags);
// The load flags of a streamed texture's high-resolution record.
uint32_t GrTex2dHighResLoadFlags(const char16_t* name, uint32_t flags);
// The archive file id of the high-resolution companion of fileId, 0 for none.
uint32_t GrTex2dFileCompanionId(uint32_t fileId);
// A streamed texture's high-resolution record from its low-resolution one,
// attached and queued; false when there is none to make.
bool GrTex2dFileCreateHighRes(CIGrTexture2dData* data);
// The record of (name, key flags), or null.
CIGrTexture2dFile* GrTex2dFileFind(const char16_t* name, uint32_t keyFlags);
// A new record in the cache and the pending list (at the front with
// TEXTURE_KEY_PRIORITY).
CIGrTexture2dFile* GrTex2dFileCreate(const char16_t* name, uint32_t keyFlags, uint32_t loadFlags,
                                     CIGrTexture2dData* data, unsigned category, unsigned arena);
// Deletes a record: ends its read (cancelled, waited for), leaves the pending
// list and the cache, frees its bits. A read that does not end within the
// wait limit keeps the record's memory until it does.
void GrTex2dFileDelete(CIGrTexture2dFile* file);
// Steps the record's load (non-blocking: no waiting for the read). A
// non-zero category replaces the record's.
void GrTex2dFileAdvanceLoad(CIGrTexture2dFile* file, bool blocking, unsigned category);
// Back to the front of the pending list with the load flags of flags.
void GrTex2dFileRequeue(CIGrTexture2dFile* file, uint32_t flags);
bool GrTex2dFileIsPending(const CIGrTexture2dFile* file);
// Records whose read did not end when they were deleted and that wait for it.
unsigned GrTex2dFileOrphanCount();
// How long a deleted record waits for its read (10 s at start).
void GrTex2dFileSetWaitLimit(uint32_t milliseconds);

// The per-frame step of 2D files: frees records whose late read has ended,
// then advances every pending record whose read is complete, in list order.
void GrTex2dAdvanceTextureLoads();

// ---- The block procedure ----

// Called by the file service with the file's data as it arrives; answers 0
// to go on, else ARCHIVE_READ_RESULT_* to stop.
unsigned GrTex2dFileDecode(const void* block, uint32_t bytes, uint32_t offset, uint32_t totalBytes,
                           uint32_t blockFlags, void* file);
// Gives up a decode in progress: its bits are freed (fixed bits are kept)
// and the decoder goes back to the pool.
void GrTex2dFileAbandonDecode(CIGrTexture2dFile* file);

// ---- The level-of-detail manager ----

enum : uint32_t { GR_TEX_LOD_CAPACITY = 2048 };

// The data's entry goes back (the data is destroyed).
void GrTextureLodFreeEntry(CIGrTexture2dData* data);
// The data is reloaded: its entry skips the per-frame pass until the next
// device fill, and its high resolution counts as not loaded.
void GrTextureLodJoinReload(CIGrTexture2dData* data);
uint32_t GrTextureLodGetEntryCount();
