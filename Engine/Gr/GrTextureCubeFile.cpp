// Cube and volume files: the records that load them, the cube cache keyed
// by name and mip flag, the pending lists and the per-frame steps that read
// at most 64 KiB of each kind a frame.

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureFileInt.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

enum : uint32_t {
    GR_TEX_CUBE_FRAME_BYTES = 0x10000,  // file bytes read per kind and frame
    GR_TEX_CUBE_NAME_CHARS = 260,
    // Frames an archive file that is not there yet (or is in use) is tried
    // again before it is reported missing.
    GR_TEX_CUBE_OPEN_FRAMES = 600,
};

enum EGrTexCubeFailure : unsigned {
    GR_TEX_CUBE_NOT_FOUND,
    GR_TEX_CUBE_UNRECOGNIZED,
    GR_TEX_CUBE_TOO_SMALL,
    GR_TEX_CUBE_NOT_POW2,
    GR_TEX_CUBE_UNOPENED,
    GR_TEX_CUBE_FAILURES,
    GR_TEX_CUBE_FILLED = GR_TEX_CUBE_FAILURES,
};

// What differs between cube and volume files.
struct GrTexCubeKind {
    const char16_t* messages[GR_TEX_CUBE_FAILURES];
    // Decodes a whole file into the data; GR_TEX_CUBE_FILLED or the failure.
    EGrTexCubeFailure (*fill)(CIGrTextureCubeKindData& data, const void* bytes, uint32_t count);
    void (*placeholder)(CIGrTextureCubeKindData& data);
};

// The records of one kind by name and mip key, those that still have a
// file to read, and the kind's frame counter.
struct GrTexCubeQueue {
    explicit GrTexCubeQueue(const GrTexCubeKind& fileKind) : kind(fileKind) { table.Init(); }

    THashTable<CIGrTextureCubeFile, CIGrTexture2dKeyFile> table;
    TList<CIGrTextureCubeFile> pending;
    uint32_t frame = 0;
    const GrTexCubeKind& kind;
};

// One file that fills one cube or volume data object, keyed like the 2D
// file records by its name and, in place of their key flags, its mip key.
class CIGrTextureCubeFile final : public CIGrTexture2dKeyFile {
public:
    CIGrTextureCubeFile(const char16_t* name, uint32_t mipsKey, CIGrTextureCubeKindData* data, GrTexCubeQueue& queue,
                        unsigned category);
    ~CIGrTextureCubeFile() override;
    CIGrTextureCubeFile(const CIGrTextureCubeFile&) = delete;
    CIGrTextureCubeFile& operator=(const CIGrTextureCubeFile&) = delete;

    uint32_t m_frame;
    uint32_t m_openTries = 0;
    CIGrTextureCubeKindData* m_data;
    File::CFileHandle* m_handle = nullptr;
    TLink<CIGrTextureCubeFile> m_pendingLink;
    GrTexCubeQueue& m_queue;
};

namespace {

EGrTexCubeFailure GrTexCubeFailureOf(bool decoded, bool tooSmall, bool notPow2) {
    if (!decoded)
        return GR_TEX_CUBE_UNRECOGNIZED;
    if (tooSmall)
        return GR_TEX_CUBE_TOO_SMALL;
    return notPow2 ? GR_TEX_CUBE_NOT_POW2 : GR_TEX_CUBE_FILLED;
}

EGrTexCubeFailure GrTexCubeFill(CIGrTextureCubeKindData& data, const void* bytes, uint32_t count) {
    ImgCube* cube = nullptr;
    unsigned format = GR_FORMATS;
    ImgDims dims = {0, 0};
    unsigned levels = 0;
    const bool result = GrImageDecodeCube(count, bytes, &cube, &format, &dims, &levels, GR_TEXTURE_MEM_CATEGORY_BITS);
    ASSERTMSG(result == (cube != nullptr), "result == (bits != NULL)");
    EGrTexCubeFailure failure =
        GrTexCubeFailureOf(cube, dims.x < 4 || dims.y < 4, !MathIsPow2(dims.x) || !MathIsPow2(dims.y));
    // Faces that are not square make no cube.
    if (failure == GR_TEX_CUBE_FILLED && dims.x != dims.y)
        failure = GR_TEX_CUBE_UNRECOGNIZED;
    if (failure == GR_TEX_CUBE_FILLED)
        static_cast<CIGrTextureCubeData&>(data).SetCubeData(cube, format, dims, levels, levels, true,
                                                             GR_TEXTURE_MEM_CATEGORY_BITS);
    else
        ImgMemFree(cube);
    return failure;
}

// Six faces sharing one 4 x 4 "DXT1" block of 0xFF bytes.
void GrTexCubePlaceholder(CIGrTextureCubeKindData& data) {
    static uint8_t s_block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t* level[1] = {s_block};
    ImgCube faces;
    for (uint8_t**& face : faces.faces)
        face = level;
    static_cast<CIGrTextureCubeData&>(data).SetCubeData(&faces, GR_FORMAT_DXT1, {4, 4}, 1, 1, false,
                                                         GR_TEXTURE_MEM_CATEGORY_BITS);
}

EGrTexCubeFailure GrTexVolumeFill(CIGrTextureCubeKindData& data, const void* bytes, uint32_t count) {
    uint8_t*** slices = nullptr;
    unsigned format = GR_FORMATS;
    ImgDims3 dims = {0, 0, 0};
    unsigned levels = 0;
    const bool result =
        GrImageDecodeVolume(count, bytes, &slices, &format, &dims, &levels, GR_TEXTURE_MEM_CATEGORY_BITS);
    ASSERTMSG(result == (slices != nullptr), "result == (bits != NULL)");
    const EGrTexCubeFailure failure =
        GrTexCubeFailureOf(slices, !dims.x || !dims.y || !dims.n, CIGrTextureVolumeData::CheckDimsError(dims));
    if (failure == GR_TEX_CUBE_FILLED)
        static_cast<CIGrTextureVolumeData&>(data).SetVolumeData(slices, format, dims, levels, levels, true,
                                                                 GR_TEXTURE_MEM_CATEGORY_BITS);
    else
        ImgMemFree(slices);
    return failure;
}

// One white "RGB 888" texel.
void GrTexVolumePlaceholder(CIGrTextureCubeKindData& data) {
    static uint8_t s_texel[3] = {0xFF, 0xFF, 0xFF};
    uint8_t* level[1] = {s_texel};
    uint8_t** slices[1] = {level};
    static_cast<CIGrTextureVolumeData&>(data).SetVolumeData(slices, GR_FORMAT_RGB_888, {1, 1, 1}, 1, 1, false,
                                                             GR_TEXTURE_MEM_CATEGORY);
}

const GrTexCubeKind kGrTexCubeKind = {
    {u"Cube texture '%s' file not found", u"Cube texture '%s' format unrecognized",
     u"Cube texture '%s' dimensions too small", u"Cube texture '%s' dimensions not a power of two",
     u"Cube texture '%s' could not be opened"},
    GrTexCubeFill,
    GrTexCubePlaceholder,
};

const GrTexCubeKind kGrTexVolumeKind = {
    {u"3d texture '%s' file not found", u"3d texture '%s' format unrecognized",
     u"3d texture '%s' dimensions too small", u"3d texture '%s' dimensions not a power of two",
     u"3d texture '%s' could not be opened"},
    GrTexVolumeFill,
    GrTexVolumePlaceholder,
};

// The cube cache and its volume twin.
struct GrTexCubeCache {
    GrTexCubeQueue cubes{kGrTexCubeKind};
    GrTexCubeQueue volumes{kGrTexVolumeKind};
};

GrTexCubeCache& GrTexCubeGetCache() {
    static TImmortal<GrTexCubeCache> s_cache;
    return s_cache.Get();
}

// Logs the failure as an error and fills the data with the placeholder; the
// record has nothing left to read.
void GrTexCubeReportFailure(CIGrTextureCubeFile& file, EGrTexCubeFailure failure) {
    char16_t name[GR_TEX_CUBE_NAME_CHARS];
    GrTextureFileDisplayName(file.Name(), name, GR_TEX_CUBE_NAME_CHARS);
    LogMsg(LOG_SEVERITY_ERROR, file.m_queue.kind.messages[failure], name);
    file.m_pendingLink.Unlink();
    file.m_queue.kind.placeholder(*file.m_data);
}

// Opens the record's file; the open's error (FILE_ERROR_NOT_FOUND for a
// name outside the game's folder) when it cannot be opened now.
unsigned GrTexCubeOpen(CIGrTextureCubeFile& file) {
    if (!GrTextureFileNameAllowed(file.Name()))
        return FILE_ERROR_NOT_FOUND;
    unsigned error = FILE_SUCCESS;
    file.m_handle = FileOpen(file.Name(), FILE_OPEN_READ, &error);
    return file.m_handle || error != FILE_SUCCESS ? error : unsigned(FILE_ERROR_NOT_FOUND);
}

// An archive file that is not there yet, or is open in a way that cannot
// be shared, is tried again on later frames, for GR_TEX_CUBE_OPEN_FRAMES.
bool GrTexCubeRetriesOpen(CIGrTextureCubeFile& file, unsigned error) {
    const bool mayCome = error == FILE_ERROR_NOT_FOUND || error == FILE_ERROR_IN_USE;
    return mayCome && ExtractArchiveFileId(file.Name(), nullptr) && ++file.m_openTries < GR_TEX_CUBE_OPEN_FRAMES;
}

// Moves the record's load on without waiting. False only when a plain path
// cannot be opened (reported, placeholder shown). *bytesRead grows by the
// size of a file that was read.
bool GrTexCubeAdvance(CIGrTextureCubeFile& file, uint32_t* bytesRead) {
    if (!file.m_pendingLink.IsLinked())
        return true;
    if (!file.m_handle) {
        const unsigned error = GrTexCubeOpen(file);
        if (!file.m_handle) {
            if (GrTexCubeRetriesOpen(file, error))
                return true;
            GrTexCubeReportFailure(file, error == FILE_ERROR_NOT_FOUND ? GR_TEX_CUBE_NOT_FOUND : GR_TEX_CUBE_UNOPENED);
            // Only a plain path is a failure of the advance; an archive
            // file has had its frames.
            return ExtractArchiveFileId(file.Name(), nullptr) != 0;
        }
        file.m_queue.pending.InsertTail(&file);
    }
    if (!FileIsReady(file.m_handle, false, nullptr))
        return true;
    uint32_t count = 0;
    const void* bytes = FileGetData(file.m_handle, &count);
    *bytesRead += count;
    const EGrTexCubeFailure result =
        bytes ? file.m_queue.kind.fill(*file.m_data, bytes, count) : GR_TEX_CUBE_UNRECOGNIZED;
    FileReleaseData(file.m_handle, bytes);
    HandleRelease(file.m_handle);
    file.m_handle = nullptr;
    file.m_pendingLink.Unlink();
    if (result != GR_TEX_CUBE_FILLED)
        GrTexCubeReportFailure(file, result);
    return true;
}

// Visits the queue's records once each, in turn, until the files read in
// this step reach GR_TEX_CUBE_FRAME_BYTES.
void GrTexCubeStep(GrTexCubeQueue& queue) {
    ++queue.frame;
    uint32_t bytesRead = 0;
    while (CIGrTextureCubeFile* file = queue.pending.Head()) {
        if (file->m_frame == queue.frame)
            break;
        file->m_frame = queue.frame;
        queue.pending.InsertTail(file);
        const bool result = GrTexCubeAdvance(*file, &bytesRead);
        ASSERTMSG(result, "result");
        if (bytesRead >= GR_TEX_CUBE_FRAME_BYTES)
            break;
    }
}

// The data of a record of queue, found in the cache or made with its record,
// which the first advance opens.
template <class TData>
CIGrTexture* GrTexCubeCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category,
                                     GrTexCubeQueue& queue) {
    ASSERTMSG(filename, "filename");
    ASSERTMSG(!(flags & GR_TEXTURE_CURSOR), "!(flags & GR_TEXTURE_CURSOR)");
    ASSERTMSG(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP), "!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP)");
    ASSERTMSG(!(flags & GR_TEXTURE_CPU_ONLY), "!(flags & GR_TEXTURE_CPU_ONLY)");
    if (!filename || (flags & (GR_TEXTURE_CURSOR | GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY)))
        return nullptr;
    const uint32_t dataFlags = CIGrTextureCubeKindData::ConvertToCubeDataFlags(flags);
    const uint32_t mipsKey = (dataFlags & GR_TEXTURE_DISABLE_MIP_MAPPING) ? 0 : 1;
    CIGrTextureCubeFile* file = queue.table.Find(CIGrTexture2dKeyFilePtr(filename, mipsKey));
    CIGrTextureCubeKindData* data = file ? file->m_data : nullptr;
    const bool created = !file;
    if (data) {
        ASSERTMSG(data->GetFlags() == flags, "data->GetFlags() == flags");
    } else {
        data = new (MEM_ARENA_DEFAULT, category) TData(flags);
        file = new CIGrTextureCubeFile(filename, mipsKey, data, queue, category);
    }
    CIGrTexture* texture = data->ReadOnlyTexture() ? data->ReadOnlyTexture() : GrTextureHandleCreate(data, true);
    GrTextureAddRef(texture);
    if (!created)
        return texture;
    uint32_t bytesRead = 0;
    if (GrTexCubeAdvance(*file, &bytesRead))
        data->SetFile(file);
    else
        delete file;
    return texture;
}

}  // namespace

// ---- Records ----

CIGrTextureCubeFile::CIGrTextureCubeFile(const char16_t* name, uint32_t mipsKey, CIGrTextureCubeKindData* data,
                                         GrTexCubeQueue& queue, unsigned category)
    : m_frame(queue.frame), m_data(data), m_queue(queue) {
    const unsigned chars = StrLen(name) + 1;
    auto* copy = static_cast<char16_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, ArrayBytes(chars, sizeof(char16_t)), category));
    StrCopy(copy, name, chars);
    m_name = copy;
    m_keyFlags = mipsKey;
    queue.table.Add(this);
    queue.pending.InsertTail(this, m_pendingLink);
}

CIGrTextureCubeFile::~CIGrTextureCubeFile() {
    // Releasing the handle ends a read in flight before it returns.
    if (m_handle)
        HandleRelease(m_handle);
    m_handle = nullptr;
    m_pendingLink.Unlink();
    m_hashLinks.m_fullLink.Unlink();
    m_hashLinks.m_slotLink.Unlink();
    MemFree(const_cast<char16_t*>(m_name));
}

void GrTextureCubeFileDelete(CIGrTextureCubeFile* file) {
    delete file;
}

unsigned GrTextureCubeFileName(const CIGrTextureCubeFile* file, char16_t* buffer, unsigned chars) {
    return StrCopy(buffer, file->Name(), chars);
}

// ---- Names ----

void GrTextureFileDisplayName(const char16_t* name, char16_t* buffer, unsigned chars) {
    if (const uint32_t fileId = ExtractArchiveFileId(name, nullptr))
        StrPrintf(buffer, chars, u"%#08x", fileId);
    else
        StrCopy(buffer, name, chars);
}

bool GrTextureFileNameAllowed(const char16_t* name) {
    return ExtractArchiveFileId(name, nullptr) || PathIsConfined(name);
}

// ---- Front end ----

CIGrTexture* GrTextureCubeCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category) {
    return GrTexCubeCreateFromFile<CIGrTextureCubeData>(filename, flags, category, GrTexCubeGetCache().cubes);
}

CIGrTexture* GrTextureVolumeCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category) {
    return GrTexCubeCreateFromFile<CIGrTextureVolumeData>(filename, flags, category, GrTexCubeGetCache().volumes);
}

void GrTextureCubeCheckPending() {
    GrTexCubeCache& cache = GrTexCubeGetCache();
    GrTexCubeStep(cache.volumes);
    GrTexCubeStep(cache.cubes);
}
