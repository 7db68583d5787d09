// Texture files: the records that fill 2D data from image files, their
// cache by name and key flags, the pending list and the load steps.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureFileInt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/File3/File.h"
#include "Services/SpareList/SpareList.h"
#include "Services/TempHeap/RollingTempHeap.h"

#include <algorithm>

namespace {

// The wait limit is the default for blocking reads and for cancelled ones. The name length also
// sizes the 8-bit buffers used for messages.
enum : uint32_t {
    GR_TEX_FILE_SLOTS = 256,
    GR_TEX_FILE_MAX_SLOTS = 16384,
    GR_TEX_FILE_WAIT_MS = 10000,
    GR_TEX_FILE_NAME_CHARS = 260,
    GR_TEX_FILE_RELOAD_RESERVE = 256,
    GR_TEX_FILE_COMPANION_STREAM = 1,
};

using GrTex2dFileTable = THashTable<CIGrTexture2dFile, CIGrTexture2dKeyFile>;

// State shared by all file records: the lookup table, the load queue, the position of the running
// walk and the records whose deletion had to be put off.
struct GrTex2dFileCache {
    GrTex2dFileCache() : table(GR_TEX_FILE_MAX_SLOTS) { table.Init(GR_TEX_FILE_SLOTS); }

    GrTex2dFileTable table;
    // Records waiting to be loaded, and their count.
    TList<CIGrTexture2dFile> pending;
    // Changed with atomic operations together with the list, so GrTextureGetPendingCount can
    // answer without walking it.
    volatile uint32_t pendingCount = 0;
    // The next record of the pending walk of GrTextureCheckPending.
    CIGrTexture2dFile* walkNext = nullptr;
    // Deleted records whose read had not ended; freed once it has.
    TList<CIGrTexture2dFile> orphans;
    // Also limits how long closing a file waits for a cancelled read, and so how long a delete can
    // block.
    uint32_t waitLimitMs = GR_TEX_FILE_WAIT_MS;
};

// Never destroyed: data objects may outlive the module's statics.
GrTex2dFileCache& GrTex2dFiles() {
    static TImmortal<GrTex2dFileCache> s_cache;
    return s_cache.Get();
}

CSpareList& GrTex2dFileSpares() {
    static TImmortal<CSpareList> s_spares(MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY);
    return s_spares.Get();
}

CRollingTempHeap& GrTex2dFileNameHeap() {
    static TImmortal<CRollingTempHeap> s_heap(MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY);
    return s_heap.Get();
}

// Both lists link records through m_pendingLink.
void GrTex2dFileSetLinkOffset(TList<CIGrTexture2dFile>& list, const CIGrTexture2dFile* file) {
    // As the link is shared, a record can be in one of the lists at a time: GrTex2dFileDelete
    // takes it off the pending list before adding it to the orphans.
    list.UseLinkOf(file, file->m_pendingLink);
}

// A record already linked keeps its place, even when the front is asked for, so the count goes up
// once per record.
void GrTex2dFileJoinPending(CIGrTexture2dFile* file, bool front) {
    if (file->m_pendingLink.IsLinked())
        return;
    GrTex2dFileCache& cache = GrTex2dFiles();
    if (front)
        cache.pending.InsertHead(file);
    else
        cache.pending.InsertTail(file);
    AtomicIncrement(&cache.pendingCount);
}

void GrTex2dFileLeavePending(CIGrTexture2dFile* file) {
    if (!file->m_pendingLink.IsLinked())
        return;
    GrTex2dFileCache& cache = GrTex2dFiles();
    // The walk in GrTex2dAdvanceTextureLoads may be about to visit this record. Moving on while
    // the link is still intact keeps the walk from following an unlinked or freed record.
    if (cache.walkNext == file)
        cache.walkNext = cache.pending.Next(file);
    file->m_pendingLink.Unlink();
    AtomicDecrement(&cache.pendingCount);
}

// The completion callback of a read.
void GrTex2dFileReadDone(void* user) {
    auto* file = static_cast<CIGrTexture2dFile*>(user);
    // The flag goes up before the signal, because a woken waiter decides by the flag. The release
    // store pairs with the acquire loads, so whoever sees the flag also sees what was decoded
    // before it.
    file->m_readComplete.store(true, std::memory_order_release);
    file->m_readDone.Signal();
}

// Marks a read as out. Until GrTex2dFileReadDone or GrTex2dFileEndRead runs, the pending walk
// passes over the record.
void GrTex2dFileStartRead(CIGrTexture2dFile* file) {
    file->m_readDone.Reset();
    file->m_readComplete.store(false, std::memory_order_release);
}

// For reads that end without a completion callback, such as a failed open; it leaves the record as
// a finished read would.
void GrTex2dFileEndRead(CIGrTexture2dFile* file) {
    GrTex2dFileReadDone(file);
}

// Waits until the record's read has ended; false after limitMs.
bool GrTex2dFileWaitRead(CIGrTexture2dFile* file, uint32_t limitMs) {
    if (file->m_readComplete.load(std::memory_order_acquire))
        return true;
    file->m_readDone.Wait(limitMs);
    // The flag decides, not the outcome of the wait, so a read that ends just at the limit still
    // counts as ended.
    return file->m_readComplete.load(std::memory_order_acquire);
}

// Ends the record's read and releases its file: a read still out is
// cancelled and waited for. False when it did not end within the limit (the
// file stays open).
bool GrTex2dFileCloseFile(CIGrTexture2dFile* file) {
    if (!file->m_file)
        return true;
    if (!file->m_readComplete.load(std::memory_order_acquire)) {
        // Raised before the wait so that the read can stop early; GrTex2dFileOpenFile lowers it
        // again for the next read.
        file->m_cancelled.store(true, std::memory_order_release);
        if (!GrTex2dFileWaitRead(file, GrTex2dFiles().waitLimitMs))
            return false;
    }
    // Reached only with the read complete: until then the callbacks still use the record and its
    // file.
    HandleRelease(file->m_file);
    file->m_file = nullptr;
    return true;
}

// Frees the decoded bits (a fixed-size texture's bits stay with the record).
void GrTex2dFileFreeDecoded(CIGrTexture2dFile* file) {
    // For a fixed-size texture both pointers may name the same memory. That memory belongs to
    // m_fixedBits and is freed in GrTex2dFileFree or passed on to the data.
    if (file->m_bits != file->m_fixedBits)
        ImgMemFree(file->m_bits);
    file->m_bits = nullptr;
}

// Frees what the record holds once its file is closed.
void GrTex2dFileFree(CIGrTexture2dFile* file) {
    // The decode is given up first, as it works on the bits that are freed next.
    GrTex2dFileAbandonDecode(file);
    GrTex2dFileFreeDecoded(file);
    // Still set only if the bits were not passed on: a successful fill of a fixed-size texture
    // clears this pointer.
    ImgMemFree(file->m_fixedBits);
    file->m_fixedBits = nullptr;
    delete file;
}

void GrTex2dFileFreeOrphans() {
    TList<CIGrTexture2dFile>& orphans = GrTex2dFiles().orphans;
    for (CIGrTexture2dFile* file = orphans.Head(); file;) {
        // Taken before the record is unlinked and freed.
        CIGrTexture2dFile* next = orphans.Next(file);
        // With the read already complete, closing the file does not wait, so this can run on each
        // check without stalling.
        if (file->m_readComplete.load(std::memory_order_acquire) && GrTex2dFileCloseFile(file)) {
            file->m_pendingLink.Unlink();
            GrTex2dFileFree(file);
        }
        file = next;
    }
}

// How messages name the record, in 8-bit text.
void GrTex2dFileNarrowName(const CIGrTexture2dFile* file, char* buffer, unsigned bytes) {
    char16_t name[GR_TEX_FILE_NAME_CHARS];
    GrTextureFileDisplayName(file->Name(), name, GR_TEX_FILE_NAME_CHARS);
    StrUnicodeToAscii(buffer, name, bytes);
}

// Full size shifted down by steps (at most to an eighth).
uint32_t GrTex2dFileScale(unsigned steps) {
    // Step 0 is full size, 1 a half and 2 a quarter; a step of 5 is cut to 3 and gives an eighth.
    return uint32_t(TEXTURE_LOAD_SCALE_FULL) >> std::min(steps, 3u);
}

// Number of halvings asked for by the quality setting; full-resolution textures ignore the
// setting.
unsigned GrTex2dFileQuality(uint32_t flags) {
    return flags & GR_TEXTURE_FULL_RES ? 0 : GrTextureGetQuality();
}

bool GrTex2dFileHasCompanion(const char16_t* name) {
    // An id of 0 means that the name is an ordinary path, which has no companion.
    const uint32_t fileId = ExtractArchiveFileId(name, nullptr);
    return fileId && GrTex2dFileCompanionId(fileId);
}

// The data's flags for creation flags: those of the data object, with
// GR_TEXTURE_NO_LOD for CPU data, full-resolution data and names that are
// not archive file ids.
uint32_t GrTex2dFileDataFlags(const char16_t* filename, uint32_t flags) {
    // Added before the flags are converted and tested below, so that blit sources are treated as
    // CPU data and get GR_TEXTURE_NO_LOD.
    if (flags & GR_TEXTURE_BLIT_SOURCE)
        flags |= GR_TEXTURE_CPU_ONLY;
    flags = CIGrTexture2dData::ConvertTo2dDataFlags(flags);
    if ((flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FULL_RES)) || !ExtractArchiveFileId(filename, nullptr))
        flags |= GR_TEXTURE_NO_LOD;
    return flags;
}

// Returns false for a null name or for GR_TEXTURE_FIXED_DIMS with a zero side. The remaining
// conditions are asserted but do not change the result.
bool GrTex2dFileCheckCreate(const char16_t* filename, uint32_t flags, ImgDims dims, unsigned levels) {
    ASSERTMSG(filename, "filename");
    ASSERTMSG(!(flags & (GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY)),
              "!(flags & (GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY))");
    const bool fixed = flags & GR_TEXTURE_FIXED_DIMS;
    if (fixed)
        ASSERTMSG((dims.x != 0) && (dims.y != 0), "(textureDims.x != 0) && (textureDims.y != 0)");
    else
        ASSERTMSG((dims.x == 0) && (dims.y == 0), "(textureDims.x == 0) && (textureDims.y == 0)");
    // A level count of 0 fits any flags. A count of 1 goes with GR_TEXTURE_DISABLE_MIP_MAPPING,
    // and a count such as 3 needs GR_TEXTURE_FORCE_MIP_LEVELS.
    ASSERTMSG(((flags & GR_TEXTURE_FORCE_MIP_LEVELS) && levels) ||
                  ((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && (!levels || levels == 1)) || !levels,
              "((flags & GR_TEXTURE_FORCE_MIP_LEVELS) && levels) || ((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && "
              "(!levels || levels == 1)) || !levels");
    return filename && (!fixed || (dims.x && dims.y));
}

// The fixed-size texture's CPU bits, which the file is decoded into.
bool GrTex2dFileTakeFixedBits(CIGrTexture2dFile* file, unsigned format, ImgDims dims, unsigned levels) {
    CIGrTexture2dData* data = file->m_data;
    levels = CIGrTexture2dData::CreationLevels(data->m_flags, format, dims, levels);
    // The data allocates the bits by its own rules for format and levels; the record then takes
    // them over.
    if (!data->AllocCpuBits(format, dims, levels, file->m_category, file->m_arena, true))
        return false;
    file->m_fixedBits = data->m_bits;
    file->m_fixedFormat = data->m_format;
    file->m_fixedDims = data->m_dims;
    file->m_fixedLevels = data->m_levels;
    // Leaves the record as sole owner until the load succeeds, when GrTex2dFileFillSuccess gives
    // the bits back.
    data->m_bits = nullptr;
    return true;
}

// The caller's handle: a new one over CPU-only data, else the data's shared
// one.
CIGrTexture* GrTex2dFileHandle(CIGrTexture2dData* data) {
    CIGrTexture* texture = data->ReadOnlyTexture();
    if (!texture || (data->m_flags & GR_TEXTURE_CPU_ONLY))
        texture = GrTextureHandleCreate(data, !(data->m_flags & GR_TEXTURE_CPU_ONLY));
    // This reference is the caller's, also when the shared handle already existed.
    GrTextureAddRef(texture);
    return texture;
}

// ---- Failures ----

void GrTex2dFileShowPlaceholder(CIGrTexture2dData* data) {
    // With a device, the data adopts the driver layer's placeholder texture in place of its own.
    if (GrDdiTexture* placeholder = DdiTextureGetPlaceholder()) {
        data->AdoptDeviceTexture(placeholder);
        return;
    }
    // No device: the texture is ready with nothing to show.
    data->m_format = GR_FORMATS;
    data->m_dims = {0, 0};
    data->m_levels = 0;
    data->m_ready = true;
}

// Logs message (its "%s" is the record's name) and shows the placeholder.
void GrTex2dFileReportFailure(const char* message, const CIGrTexture2dFile* file) {
    char name[GR_TEX_FILE_NAME_CHARS];
    GrTex2dFileNarrowName(file, name, GR_TEX_FILE_NAME_CHARS);
    LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, message, name);
    CIGrTexture2dData* data = file->m_data;
    // After a failed reload the data may still hold its former device texture; it is dropped so
    // that the placeholder can take its place.
    data->ReleaseDeviceTexture();
    data->m_ready = false;
    GrTex2dFileShowPlaceholder(data);
    // Stays set until a later load fills the data, which clears it in GrTex2dFileFillSuccess.
    data->m_loadFailed = true;
    // Blits from it end without effect.
    if (data->m_flags & GR_TEXTURE_BLIT_SOURCE)
        GrTextureOpDataFilled(data);
}

// ---- Filling ----

// SetData with the record's bits; false when a high-resolution record
// keeps them for the low-resolution fill.
bool GrTex2dFileSetData(CIGrTexture2dFile* file) {
    CIGrTexture2dData* data = file->m_data;
    // True for high-resolution records and for single-source ones, which carry the same key flag;
    // no better pixels follow either of them.
    const bool final = file->KeyFlags() & TEXTURE_KEY_HIGH_RES;
    bool rejected = false;
    const bool ready = data->SetData(file->m_bits, file->m_format, file->m_dims, file->m_levels, file->m_levels,
                                     true, final, &rejected, file->m_category, file->m_arena);
    ASSERTMSG(!rejected, "!transferRejected");
    if (ready)
        return true;
    // A low-resolution fill must make the data ready at once; a high-resolution one may have to
    // wait.
    ASSERTMSG(file->KeyFlags() & TEXTURE_KEY_HIGH_RES, "m_keyFlags & TEXTURE_KEY_HIGH_RES");
    // Only a top level that came before the low-resolution device texture
    // is handed back; every other fill has taken the bits.
    return !(final && data->m_fileLowRes && !data->m_deviceTexture);
}

void GrTex2dFileFillSuccess(CIGrTexture2dFile* file) {
    GrPerfBegin("GrTex2dFillSuccess");
    CIGrTexture2dData* data = file->m_data;
    bool filled = true;
    // Fixed-size data takes the decoded bits as they are, without SetData. The record gives up
    // m_fixedBits too, or GrTex2dFileFree would free memory that the data now owns.
    if (data->m_flags & GR_TEXTURE_FIXED_DIMS) {
        data->m_bits = file->m_bits;
        data->m_format = file->m_format;
        data->m_dims = file->m_dims;
        data->m_levels = file->m_levels;
        data->m_ready = true;
        if (file->m_fixedBits == file->m_bits)
            file->m_fixedBits = nullptr;
    } else {
        filled = GrTex2dFileSetData(file);
    }
    GrPerfEnd();
    // The record keeps its bits and stays in GR_TEX_LOAD_DONE, where GrTexture2dFileDecodedBits
    // can hand them out; waiting operations go on waiting.
    if (!filled)
        return;
    // The data has the bits now. A pointer left here would be freed by the record's next
    // GrTex2dFileFreeDecoded.
    file->m_bits = nullptr;
    data->m_loadFailed = false;
    // The operations that waited for the pixels.
    GrTextureOpDataFilled(data);
}

// ---- Load states ----

bool GrTex2dFileStart(CIGrTexture2dFile* file) {
    ASSERTMSG(!file->m_file, "!m_file");
    ASSERTMSG(!file->m_decoder, "!m_decoder");
    // Does nothing for a record that creation or a requeue has already linked, so its place at the
    // front is kept.
    GrTex2dFileJoinPending(file, false);
    // Only archive files are marked as being read here. A file opened by path is decoded later,
    // inside GrTex2dFileRead.
    if (file->m_fileId)
        GrTex2dFileStartRead(file);
    file->m_loadState = GR_TEX_LOAD_OPEN;
    return true;
}

// Both ways of opening pass the record itself to the decode and completion callbacks, so the
// record must live until the read ends. That is why the orphan list exists.
File::CFileHandle* GrTex2dFileOpenFile(CIGrTexture2dFile* file, unsigned* error) {
    file->m_cancelled.store(false, std::memory_order_release);
    if (file->m_loadFlags & TEXTURE_LOAD_BY_NAME)
        return FileOpenEx(file->Name(), FILE_OPEN_READ, GrTex2dFileDecode, GrTex2dFileReadDone, file, error);
    const uint32_t companion = GrTex2dFileCompanionId(file->m_fileId);
    if (!companion) {
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    return FileArchiveOpen(nullptr, companion, 0, FILE_OPEN_READ, GrTex2dFileDecode, GrTex2dFileReadDone, file,
                           error);
}

bool GrTex2dFileOpen(CIGrTexture2dFile* file) {
    if (!GrTextureFileNameAllowed(file->Name())) {
        // No read was started, so no callback will clear the mark set by GrTex2dFileStart.
        GrTex2dFileEndRead(file);
        GrTex2dFileReportFailure("Texture '%s' is not a file of the game's data folder.", file);
        // Returning true after a failure lets the step loop go straight on to GR_TEX_LOAD_FAILED,
        // which takes the record off the list.
        file->m_loadState = GR_TEX_LOAD_FAILED;
        return true;
    }
    unsigned error = FILE_SUCCESS;
    File::CFileHandle* handle = GrTex2dFileOpenFile(file, &error);
    if (!handle) {
        // Needed for the retry as well: the pending walk skips records whose read is marked as
        // out, so the record would not be visited again.
        GrTex2dFileEndRead(file);
        // A file open in a way that cannot be shared is tried again on the
        // next advance.
        if (error == FILE_ERROR_IN_USE)
            return false;
        GrTex2dFileReportFailure("Texture '%s' could not be opened.", file);
        file->m_loadState = GR_TEX_LOAD_FAILED;
        return true;
    }
    file->m_file = handle;
    file->m_loadState = GR_TEX_LOAD_READING;
    return true;
}

bool GrTex2dFileReadFinished(CIGrTexture2dFile* file, bool blocking) {
    // If the limit runs out, the record stays pending in GR_TEX_LOAD_READING and a later advance
    // picks it up.
    if (blocking)
        return GrTex2dFileWaitRead(file, GrTex2dFiles().waitLimitMs);
    return file->m_readComplete.load(std::memory_order_acquire) && FileIsReady(file->m_file, false, nullptr);
}

// Why a finished read gives no texture, or null.
const char* GrTex2dFileCheckDecoded(const CIGrTexture2dFile* file) {
    // Checked from the general to the particular: whether the decode finished, whether it gave
    // bits, and whether the size can be used.
    if (!file->m_decoded)
        return "Texture decode failed.";
    if (!file->m_bits)
        return "Texture '%s' format unrecognized.";
    if (CIGrTexture2dData::CheckDimsError(file->m_dims))
        return "Texture '%s' dimensions too small";
    return nullptr;
}

bool GrTex2dFileRead(CIGrTexture2dFile* file, bool blocking) {
    if (!GrTex2dFileReadFinished(file, blocking))
        return false;
    // A file opened by path passes through the block procedure here.
    uint32_t bytes = 0;
    const void* contents = FileGetData(file->m_file, &bytes);
    FileReleaseData(file->m_file, contents);
    // The file is let go before the result is judged, so that success and failure both leave
    // m_file null, as GrTex2dFileStart asserts.
    HandleRelease(file->m_file);
    file->m_file = nullptr;
    // A read that ended before its last block leaves its decode behind.
    GrTex2dFileAbandonDecode(file);
    if (const char* failure = GrTex2dFileCheckDecoded(file)) {
        GrTex2dFileReportFailure(failure, file);
        file->m_loadState = GR_TEX_LOAD_FAILED;
    } else {
        file->m_loadState = GR_TEX_LOAD_DECODED;
    }
    return true;
}

// The message and the placeholder have been dealt with by now. The record goes back to the start
// but off the list, so it is not tried again until something requeues it.
void GrTex2dFileFail(CIGrTexture2dFile* file) {
    GrTex2dFileFreeDecoded(file);
    ASSERTMSG(file->m_pendingLink.IsLinked(), "m_pendingList.IsLinked(file)");
    GrTex2dFileLeavePending(file);
    file->m_loadState = GR_TEX_LOAD_START;
}

void GrTex2dFileFinish(CIGrTexture2dFile* file) {
    GrTex2dFileLeavePending(file);
    // Set before the fill, because GrTexture2dFileDecodedBits and GrTexture2dFileDims answer only
    // for a record in this state and the fill may run waiting operations.
    file->m_loadState = GR_TEX_LOAD_DONE;
    GrTex2dFileFillSuccess(file);
}

// One state's work; false when the load waits or has stopped.
bool GrTex2dFileStep(CIGrTexture2dFile* file, bool blocking) {
    // A load runs from START through OPEN and READING to DECODED or FAILED. The last two return
    // false to end the loop, while the earlier ones return true once their work is done.
    switch (file->m_loadState) {
        case GR_TEX_LOAD_START:
            return GrTex2dFileStart(file);
        case GR_TEX_LOAD_OPEN:
            return GrTex2dFileOpen(file);
        case GR_TEX_LOAD_READING:
            return GrTex2dFileRead(file, blocking);
        case GR_TEX_LOAD_FAILED:
            GrTex2dFileFail(file);
            return false;
        case GR_TEX_LOAD_DECODED:
            GrTex2dFileFinish(file);
            return false;
        case GR_TEX_LOAD_DONE:
            // Reached when a finished record has been requeued with unchanged load flags: it is
            // read again from the start.
            file->m_loadState = GR_TEX_LOAD_START;
            return true;
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'm_loadState'");
            file->m_loadState = GR_TEX_LOAD_START;
            return false;
    }
}

// Back to Start with nothing read; false when the read out did not end.
bool GrTex2dFileReset(CIGrTexture2dFile* file) {
    // Comes first, so that when the read does not end, the load state, the decoded bits and the
    // place in the list are left alone.
    if (!GrTex2dFileCloseFile(file))
        return false;
    GrTex2dFileLeavePending(file);
    GrTex2dFileAbandonDecode(file);
    GrTex2dFileFreeDecoded(file);
    // Marks the record as having no read out, so that the pending walk visits it once it is queued
    // again.
    GrTex2dFileEndRead(file);
    file->m_loadState = GR_TEX_LOAD_START;
    file->m_decoded = false;
    file->m_dims = {0, 0};
    file->m_levels = 0;
    return true;
}

// The first record of the data that a blocking completion advances.
bool GrTex2dFileCompleteOne(CIGrTexture2dData* data, CIGrTexture2dFile* file, const char* zone, unsigned category) {
    // Data that is ready needs no blocking work. When the low-resolution record has just made it
    // ready, the high-resolution one is therefore left to the normal walk.
    if (!file || data->IsReady() || !GrTex2dFileIsPending(file))
        return false;
    GrPerfBegin(zone);
    GrTex2dFileAdvanceLoad(file, true, category);
    GrPerfEnd();
    return true;
}

// Attached to its data (not a high-resolution record that a reload took
// away).
bool GrTex2dFileIsAttached(const CIGrTexture2dFile* file) {
    // A record taken away by a reload stays in the table until GrTextureReloadAll deletes it, and
    // still points to its data.
    return file->m_data->m_fileLowRes == file || file->m_data->m_fileHighRes == file;
}

}  // namespace

// ---- Records ----

CIGrTexture2dFile::CIGrTexture2dFile(const char16_t* name, uint32_t keyFlags, uint32_t loadFlags,
                                     CIGrTexture2dData* data, unsigned category, unsigned arena)
    : m_data(data), m_fileId(ExtractArchiveFileId(name, nullptr)), m_category(category), m_arena(arena),
      m_loadFlags(loadFlags), m_cpuData(data->IsCpuData()) {
    // The record keeps its own copy, so the caller's string may go away after creation.
    m_name = GrTex2dFileNameHeap().StrDup(name);
    ASSERT(m_name);
    if (!m_name)
        m_name = u"";
    m_keyFlags = keyFlags;
}

CIGrTexture2dFile::~CIGrTexture2dFile() {
    if (*m_name)
        GrTex2dFileNameHeap().Free(const_cast<char16_t*>(m_name));
}

void* CIGrTexture2dFile::operator new(size_t bytes) {
    // The spare list hands out blocks of one size, so a derived class of another size must not be
    // allocated through this operator.
    ASSERT(bytes == sizeof(CIGrTexture2dFile));
    return GrTex2dFileSpares().Alloc(sizeof(CIGrTexture2dFile), __FILE__);
}

void CIGrTexture2dFile::operator delete(void* object) {
    GrTex2dFileSpares().Free(object);
}

CIGrTexture2dFile* GrTex2dFileCreate(const char16_t* name, uint32_t keyFlags, uint32_t loadFlags,
                                     CIGrTexture2dData* data, unsigned category, unsigned arena) {
    GrTex2dFileCache& cache = GrTex2dFiles();
    auto* file = new CIGrTexture2dFile(name, keyFlags, loadFlags, data, category, arena);
    // Set before the first insertion, since the lists need to know where in a record its link
    // lies.
    GrTex2dFileSetLinkOffset(cache.pending, file);
    GrTex2dFileSetLinkOffset(cache.orphans, file);
    cache.table.Add(file);
    // Full-resolution textures carry the priority flag and go ahead of the records already
    // waiting.
    GrTex2dFileJoinPending(file, keyFlags & TEXTURE_KEY_PRIORITY);
    return file;
}

void GrTex2dFileDelete(CIGrTexture2dFile* file) {
    if (!file)
        return;
    GrTex2dFileCache& cache = GrTex2dFiles();
    // The record leaves the list and the table first, so that no walk or lookup can find it, and
    // gives up its data, which may be on its way out. Waiting for the read comes after that.
    GrTex2dFileLeavePending(file);
    cache.table.Remove(file);
    file->m_data = nullptr;
    if (!GrTex2dFileCloseFile(file)) {
        char name[GR_TEX_FILE_NAME_CHARS];
        GrTex2dFileNarrowName(file, name, GR_TEX_FILE_NAME_CHARS);
        LogMsg(LOG_SEVERITY_ERROR, "Texture '%s' is still being read; its record is kept until the read ends.",
               name);
        // Uses the link freed by leaving the pending list; GrTex2dFileFreeOrphans finishes the
        // deletion later.
        cache.orphans.InsertTail(file);
        return;
    }
    GrTex2dFileFree(file);
}

// The key flags are part of the key, so one file can have several records, for example a
// low-resolution and a high-resolution one.
CIGrTexture2dFile* GrTex2dFileFind(const char16_t* name, uint32_t keyFlags) {
    return GrTex2dFiles().table.Find(CIGrTexture2dKeyFilePtr(name, keyFlags));
}

bool GrTex2dFileIsPending(const CIGrTexture2dFile* file) {
    return file->m_pendingLink.IsLinked();
}

unsigned GrTex2dFileOrphanCount() {
    unsigned count = 0;
    const TList<CIGrTexture2dFile>& orphans = GrTex2dFiles().orphans;
    for (CIGrTexture2dFile* file = orphans.Head(); file; file = orphans.Next(file))
        ++count;
    return count;
}

void GrTex2dFileSetWaitLimit(uint32_t milliseconds) {
    GrTex2dFiles().waitLimitMs = milliseconds;
}

uint32_t GrTex2dFileCompanionId(uint32_t fileId) {
    return fileId ? AssetGetStreamBaseId(fileId, GR_TEX_FILE_COMPANION_STREAM) : 0;
}

bool GrTex2dFileIsSingleSource(uint32_t flags) {
    // GR_TEXTURE_FORCE_LOD wins over GR_TEXTURE_NO_LOD. Single-source data has one record, which
    // sits in the high-resolution place.
    return (flags & GR_TEXTURE_NO_LOD) && !(flags & GR_TEXTURE_FORCE_LOD);
}

void GrTex2dComputeFileKey(const char16_t* name, uint32_t flags, uint32_t* keyFlags, uint32_t* loadFlags) {
    const unsigned quality = GrTex2dFileQuality(flags);
    const bool single = GrTex2dFileIsSingleSource(flags);
    const bool companion = GrTex2dFileHasCompanion(name);
    uint32_t key = 0;
    // Forced mip levels set neither the top-level nor the mips flag.
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        key = TEXTURE_KEY_TOP_LEVEL;
    else if (!(flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        key = TEXTURE_KEY_MIPS;
    // SetFile and GrTex2dFileSetData go by this flag, so a single-source record takes the
    // high-resolution place and its fill counts as final.
    key |= single ? TEXTURE_KEY_HIGH_RES : TEXTURE_KEY_LOW_RES;
    if (flags & GR_TEXTURE_CURSOR)
        key |= TEXTURE_KEY_CURSOR;
    if (flags & GR_TEXTURE_FULL_RES)
        key |= TEXTURE_KEY_PRIORITY;
    *keyFlags = key;
    // In the other cases the named file is read, scaled down. At quality 1, a streamed file with a
    // companion loads at a half; without one it takes an extra step and loads at a quarter.
    if (single && !quality && companion) {
        *loadFlags = TEXTURE_LOAD_SCALE_FULL | TEXTURE_LOAD_COMPANION;
        return;
    }
    // A streamed file without a companion starts at half its size.
    *loadFlags = TEXTURE_LOAD_BY_NAME | GrTex2dFileScale(quality + (!single && !companion ? 1 : 0));
}

// Aims one step above the low-resolution record. At quality 1 without a companion, the low record
// loads at a quarter and this one at a half. At quality 3 both steps are cut to an eighth and come
// out equal.
uint32_t GrTex2dHighResLoadFlags(const char16_t* name, uint32_t flags) {
    const unsigned quality = GrTex2dFileQuality(flags);
    const bool companion = GrTex2dFileHasCompanion(name);
    if (!quality)
        return TEXTURE_LOAD_SCALE_FULL | (companion ? TEXTURE_LOAD_COMPANION : TEXTURE_LOAD_BY_NAME);
    return TEXTURE_LOAD_BY_NAME | GrTex2dFileScale(companion ? quality - 1 : quality);
}

bool GrTex2dFileCreateHighRes(CIGrTexture2dData* data) {
    ASSERTMSG(!data->m_fileHighRes, "!m_data->GetFileHighResFile()");
    const CIGrTexture2dFile* low = data->m_fileLowRes;
    // A high-resolution record is built from the low-resolution one, so single-source data, which
    // has none, is refused.
    if (data->m_fileHighRes || !low)
        return false;
    CIGrTexture2dFile* file =
        GrTex2dFileCreate(low->Name(), TEXTURE_KEY_HIGH_RES | TEXTURE_KEY_TOP_LEVEL,
                          GrTex2dHighResLoadFlags(low->Name(), data->m_flags), data, low->m_category, low->m_arena);
    // Also moves the data from GR_TEX_RES_LOW to GR_TEX_RES_HIGH_REQUESTED.
    data->SetFile(file);
    return true;
}

void GrTex2dFileAdvanceLoad(CIGrTexture2dFile* file, bool blocking, unsigned category) {
    // A category of 0, as the pending walk passes, keeps the one the record has.
    if (category)
        file->m_category = category;
    // Finished and failed records are off the list, so advancing them changes nothing until they
    // are requeued.
    if (!GrTex2dFileIsPending(file))
        return;
    CIGrTexture2dData* data = file->m_data;
    // The fill may run operations that release the data.
    data->IncRef();
    GrPerfBegin("GrTex2dAdvanceLoad");
    while (GrTex2dFileStep(file, blocking)) {
    }
    GrPerfEnd();
    data->DecRef();
}

// The quality setting may have changed since the last load, so the load flags are worked out
// again. The key flags are not stored: the record stays in the table under its old key.
void GrTex2dFileRequeue(CIGrTexture2dFile* file, uint32_t flags) {
    uint32_t keyFlags;
    uint32_t loadFlags;
    GrTex2dComputeFileKey(file->Name(), flags, &keyFlags, &loadFlags);
    // If the read out does not end in time, the old flags stay and the load goes on at the old
    // scale. With equal flags a running load simply continues.
    if (loadFlags != file->m_loadFlags && GrTex2dFileReset(file))
        file->m_loadFlags = loadFlags;
    GrTex2dFileJoinPending(file, true);
}

// ---- The data's side ----

void CIGrTexture2dData::SetFile(CIGrTexture2dFile* file) {
    if (file->KeyFlags() & TEXTURE_KEY_HIGH_RES) {
        ASSERTMSG(!m_fileHighRes, "!m_fileHighRes");
        m_fileHighRes = file;
        // Only data that has its low-resolution record counts as waiting for more; for a
        // single-source record the state is left alone.
        if (m_resState == GR_TEX_RES_LOW)
            m_resState = GR_TEX_RES_HIGH_REQUESTED;
        return;
    }
    ASSERTMSG(!m_fileLowRes, "!m_fileLowRes");
    m_fileLowRes = file;
    m_resState = GR_TEX_RES_LOW;
}

bool CIGrTexture2dData::CompleteRead(unsigned category) {
    // The first completion may run operations that drop the last handle, and the members are used
    // again after it.
    IncRef();
    bool advanced = GrTex2dFileCompleteOne(this, m_fileLowRes, "GrTex2dCompleteRead(Blocking - Low Res)", category);
    advanced |= GrTex2dFileCompleteOne(this, m_fileHighRes, "GrTex2dCompleteRead(Blocking - High Res)", category);
    DecRef();
    return advanced;
}

// Streamed data falls back to its low-resolution record and gives up the high-resolution one;
// single-source data reads its one record again. The old CPU bits are freed in either case, as the
// file supplies them anew.
void CIGrTexture2dData::Reload(bool blocking, CIGrTexture2dFile** detachedHighRes) {
    ASSERTMSG(m_fileHighRes || m_fileLowRes, "m_fileHighRes || m_fileLowRes");
    ASSERTMSG(!m_textureOp, "!m_textureOp");
    // Operations' jobs may be writing the bits.
    if ((!m_fileHighRes && !m_fileLowRes) || m_textureOp)
        return;
    m_ready = false;
    if (m_fileLowRes) {
        CIGrTexture2dFile* high = m_fileHighRes;
        m_fileHighRes = nullptr;
        // A caller that is walking the record table takes the record here, because deleting it at
        // once would remove it from the table under the walk.
        if (detachedHighRes)
            *detachedHighRes = high;
        else
            GrTex2dFileDelete(high);
        GrTex2dFileRequeue(m_fileLowRes, m_flags);
        // Data with an entry in the streaming list joins the reload there, so that its high
        // resolution can be asked for again.
        if (m_lodEntry >= 0) {
            m_resState = GR_TEX_RES_RELOAD;
            GrTextureLodJoinReload(this);
        }
    } else {
        GrTex2dFileRequeue(m_fileHighRes, m_flags);
    }
    ImgMemFree(m_bits);
    m_bits = nullptr;
    if (blocking)
        CompleteRead(GR_TEXTURE_MEM_CATEGORY);
}

// ---- Hooks of the 2D data ----

void GrTexture2dFileDataDestroyed(CIGrTexture2dData* data) {
    GrTextureLodFreeEntry(data);
    CIGrTexture2dFile* high = data->m_fileHighRes;
    CIGrTexture2dFile* low = data->m_fileLowRes;
    // Both pointers are cleared before the records are deleted, so nothing reached through the
    // data can meet a record that is going away.
    data->m_fileHighRes = nullptr;
    data->m_fileLowRes = nullptr;
    GrTex2dFileDelete(high);
    GrTex2dFileDelete(low);
}

uint8_t** GrTexture2dFileDecodedBits(const CIGrTexture2dFile* file, unsigned* format, ImgDims* dims,
                                     unsigned* levels) {
    // Gives bits when a high-resolution record finished too early and kept them. Otherwise it
    // returns null and leaves the output values untouched.
    if (!file || file->m_loadState != GR_TEX_LOAD_DONE || !file->m_bits)
        return nullptr;
    *format = file->m_format;
    *dims = file->m_dims;
    *levels = file->m_levels;
    return file->m_bits;
}

void GrTexture2dFileFreeBits(CIGrTexture2dFile* file) {
    if (file)
        GrTex2dFileFreeDecoded(file);
}

ImgDims GrTexture2dFileDims(const CIGrTexture2dFile* file) {
    // The size is unknown until the load is done, which callers see as 0 x 0.
    if (!file || file->m_loadState != GR_TEX_LOAD_DONE)
        return {0, 0};
    return file->m_dims;
}

unsigned GrTexture2dFileName(const CIGrTexture2dFile* file, char16_t* buffer, unsigned chars) {
    return StrCopy(buffer, file->Name(), chars);
}

// ---- The front end ----

CIGrTexture* GrTextureCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category, unsigned arena) {
    // Passes no size, so GR_TEXTURE_FIXED_DIMS fails the check in the extended form and gives
    // null.
    return GrTextureCreateFromFileEx(filename, flags, category, GR_FORMATS, {0, 0}, 0, arena);
}

CIGrTexture* GrTextureCreateFromFileEx(const char16_t* filename, uint32_t flags, unsigned category, unsigned format,
                                       ImgDims dims, unsigned levels, unsigned arena) {
    if (!GrTex2dFileCheckCreate(filename, flags, dims, levels))
        return nullptr;
    const uint32_t dataFlags = GrTex2dFileDataFlags(filename, flags);
    uint32_t keyFlags;
    uint32_t loadFlags;
    GrTex2dComputeFileKey(filename, dataFlags, &keyFlags, &loadFlags);
    // A file already loaded under the same key shares its data, whether or not its load has
    // finished.
    if (CIGrTexture2dFile* found = GrTex2dFileFind(filename, keyFlags)) {
        CIGrTexture2dData* data = found->m_data;
        // The key does not hold every flag: CPU-only and plain GR_TEXTURE_NO_LOD data, for
        // example, both get the single-source key. Requests that share a record must therefore
        // agree on the data flags.
        ASSERTMSG(data->GetFlags() == dataFlags, "data->GetFlags() == ConvertTo2dDataFlags(flags)");
        return GrTex2dFileHandle(data);
    }
    auto* data = new (arena, category) CIGrTexture2dData(dataFlags);
    CIGrTexture2dFile* file = GrTex2dFileCreate(filename, keyFlags, loadFlags, data, category, arena);
    if ((dataFlags & GR_TEXTURE_FIXED_DIMS) && !GrTex2dFileTakeFixedBits(file, format, dims, levels)) {
        // The record has not been attached with SetFile yet, so it is deleted here by hand. No
        // handle refers to the data either, and taking and dropping one reference destroys it.
        GrTex2dFileDelete(file);
        data->IncRef();
        data->DecRef();
        return nullptr;
    }
    // Made before the load is advanced, so that the data is held by the caller's handle when the
    // first steps run.
    CIGrTexture* texture = GrTex2dFileHandle(data);
    data->SetFile(file);
    // Starts the load at once without waiting; the caller gets a texture that may not be ready
    // yet.
    GrTex2dFileAdvanceLoad(file, false, category);
    return texture;
}

void GrTextureCompleteRead(CIGrTexture* texture) {
    if (CIGrTexture2dData* data = GrTexture2dDataOf(texture))
        data->CompleteRead(GR_TEXTURE_MEM_CATEGORY);
}

void GrTextureReload(CIGrTexture* texture, bool blocking) {
    if (CIGrTexture2dData* data = GrTexture2dDataOf(texture))
        data->Reload(blocking, nullptr);
}

// Requeues the attached records so that a new quality setting takes effect, without waiting for
// the reads.
void GrTextureReloadAll() {
    GrTex2dFileCache& cache = GrTex2dFiles();
    TFArray<CIGrTexture2dFile*> detached;
    if (GrTextureIsLodEnabled())
        detached.SetAlloc(GR_TEX_FILE_RELOAD_RESERVE, 0);
    for (CIGrTexture2dFile* file = cache.table.Head(); file; file = cache.table.Next(file)) {
        CIGrTexture2dData* data = file->m_data;
        // Full-resolution data does not depend on the quality setting. Detached high-resolution
        // records are still met in the table but are about to be deleted.
        if ((data->m_flags & GR_TEXTURE_FULL_RES) || !GrTex2dFileIsAttached(file))
            continue;
        CIGrTexture2dFile* high = nullptr;
        data->Reload(false, &high);
        if (high)
            detached.Add(&high, 1);
    }
    // Deleted after the walk, since each delete removes a record from the table that the loop
    // above steps through.
    for (unsigned i = 0; i < detached.Count(); ++i)
        GrTex2dFileDelete(detached[i]);
}

uint32_t GrTextureGetPendingCount() {
    return GrTex2dFiles().pendingCount;
}

void GrTex2dAdvanceTextureLoads() {
    GrTex2dFileCache& cache = GrTex2dFiles();
    // Operations in flight are carried out even when no record is waiting.
    if (cache.pending.IsEmpty() && cache.orphans.IsEmpty()) {
        GrTextureOpExecuteInFlight();
        return;
    }
    GrPerfBegin("GrTex2dCheckPendingReads");
    GrTextureOpExecuteInFlight();
    // Comes before the walk, and frees records whose late reads have ended since the last check.
    GrTex2dFileFreeOrphans();
    GrPerfBegin("GrTex2dAdvanceTextureLoads");
    // Kept in the cache and not in a local variable, so that GrTex2dFileLeavePending can move it
    // on when a step unlinks the record that comes next.
    cache.walkNext = cache.pending.Head();
    while (CIGrTexture2dFile* file = cache.walkNext) {
        cache.walkNext = cache.pending.Next(file);
        // Records whose read is still out are passed over, so the walk does not wait for the disk.
        if (file->m_readComplete.load(std::memory_order_acquire))
            GrTex2dFileAdvanceLoad(file, false, 0);
    }
    GrPerfEnd();
    GrPerfEnd();
}

void GrTextureCheckPending() {
    GrTex2dAdvanceTextureLoads();
    GrTextureCubeCheckPending();
}
