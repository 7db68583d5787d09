// Creation of paged images and the reads of their table files: a read is
// queued at creation and finished by the poll once the asset service has
// delivered the whole file.

#include "Engine/Services/PagedImage/PagedImage.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Engine/Services/PagedImage/PagedImageModule.h"
#include "Engine/Services/PagedImage/PagedImageTexture.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Services/TempHeap/RollingTempHeap.h"

namespace {

// Creates paged images and carries their table files from request to parsed table. Creation checks
// the path, allocates a buffer and queues a read; a later PagedImagePoll finds the file delivered,
// filters it to the current version and hands it to the image. Until then the queued entry keeps
// the image, the buffer and the load handle alive. The queue, the name heap and the counters live
// in one shared module state, and nothing here locks it.
enum : unsigned {
    PAGED_IMAGE_MEM_CATEGORY = 20,
};

struct PagedImagePending {
    char16_t path[PAGED_IMAGE_PATH_CHARS + 1];
    // Holds a counted reference, so the image outlives the read even if its creator releases it
    // first.
    CPagedImageBase* image;
    // Belongs to the read until a pack file takes it over.
    uint8_t* buffer;
    uint32_t bytes;
    ILoadHandle* asset;
};

struct PagedImageModule {
    PagedImageModule() : names(MEM_ARENA_DEFAULT, PAGED_IMAGE_MEM_CATEGORY) {}

    TFArray<PagedImagePending> pending;
    CRollingTempHeap names;
    unsigned created = 0;
    unsigned ready = 0;
};

PagedImageModule& PagedImageState() {
    // Built on the first call, so the name heap and the counters are there for whichever caller
    // comes first.
    static TImmortal<PagedImageModule> s_module;
    return s_module.Get();
}

// Starts reading the table; an image whose table is missing, refused or
// empty is ready at once.
void PagedImageLoadTable(CPagedImageBase* image, const char16_t* path, unsigned pool) {
    ASSERTMSG(!image->IsReady(), "!m_ready");
    if (!path || StrLen(path) > PAGED_IMAGE_PATH_CHARS) {
        LogMsg(LOG_SEVERITY_ERROR, u"Paged image table path is longer than %u characters; the image stays empty.",
               unsigned(PAGED_IMAGE_PATH_CHARS));
        image->SetReadyEmpty();
        return;
    }
    if (!PagedImageNameAllowed(path)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s' is not a file of the game's data; the image stays empty.",
               PagedImageName(path).text);
        image->SetReadyEmpty();
        return;
    }
    uint32_t bytes = 0;
    // A missing file is not logged, unlike the refused paths above.
    if (!AssetGetInfo(path, &bytes)) {
        image->SetReadyEmpty();
        return;
    }
    PagedImagePending read = {};
    StrCopy(read.path, path, PAGED_IMAGE_PATH_CHARS + 1);
    read.bytes = bytes;
    read.buffer = bytes ? static_cast<uint8_t*>(
                              MemAlloc(pool, bytes, 0, false, __FILE__, __LINE__, PAGED_IMAGE_MEM_CATEGORY, 0))
                        : nullptr;
    if (read.buffer)
        AssetLoad(path, bytes, read.buffer, nullptr, &read.asset);
    // One test covers an empty file, a failed allocation and a load that did not start, since the
    // handle stays null in all three. ReadTable with no pack file then reports the error and makes
    // the image ready.
    if (!read.asset) {
        MemFree(read.buffer);
        image->ReadTable(nullptr, path);
        return;
    }
    image->AddRef();
    read.image = image;
    PagedImageState().pending.Add(read);
}

// Reads the table out of the delivered file and drops the read.
void PagedImageFinishRead(const PagedImagePending& read) {
    IPackFile* packFile = PackFileCreate(PACKFILE_CREATE_TRANSFER_OWNERSHIP, read.bytes, read.buffer,
                                         MEM_ARENA_DEFAULT, PAGED_IMAGE_MEM_CATEGORY);
    // The pack file owns the buffer once it exists, so the buffer is freed here only when creation
    // failed.
    if (packFile)
        packFile->Filter(PAGED_IMAGE_FILTERS, PagedImageFilters, nullptr);
    else
        MemFree(read.buffer);
    read.image->ReadTable(packFile, read.path);
    // The table lies in the pack file's memory, so this must follow ReadTable.
    if (packFile)
        packFile->Release();
    read.asset->Release();
    // This may be the last reference, so the image must not be touched afterwards.
    read.image->Release();
}

}  // namespace

CRollingTempHeap& PagedImageNameHeap() {
    return PagedImageState().names;
}

void PagedImageCountCreated(int change) {
    // A negative change works through unsigned wraparound: with 5 created, -1 becomes 4294967295
    // and the sum wraps to 4.
    PagedImageState().created += unsigned(change);
}

void PagedImageCountReady(int change) {
    PagedImageState().ready += unsigned(change);
}

unsigned PagedImageGetCreatedCount() {
    return PagedImageState().created;
}

unsigned PagedImageGetReadyCount() {
    return PagedImageState().ready;
}

IPagedImage* PagedImageTextureCreate(const char16_t* path, unsigned textureCategory, unsigned pool) {
    auto* image = new (pool) CPagedImageTexture(textureCategory, pool);
    // The count starts at 0, and this reference is the caller's. The image may not be ready on
    // return, as its table can still be loading.
    image->AddRef();
    PagedImageLoadTable(image, path, pool);
    return image;
}

IPagedImage* PagedImageTextureCreateFromTable(const PagedImageTableDataV3* table, const char16_t* name,
                                              unsigned textureCategory, unsigned pool) {
    auto* image = new (pool) CPagedImageTexture(textureCategory, pool);
    image->AddRef();
    if (table)
        image->ReadTableData(table, name);
    else
        image->SetReadyEmpty();
    return image;
}

void PagedImagePoll() {
    TFArray<PagedImagePending>& pending = PagedImageState().pending;
    unsigned kept = 0;
    for (unsigned i = 0; i < pending.Count(); ++i) {
        // Copied because the slot may be overwritten while the list is compacted. With three reads
        // of which the second is ready, the third moves to index 1 and the count becomes 2.
        const PagedImagePending read = pending[i];
        if (read.asset->IsReady())
            PagedImageFinishRead(read);
        else
            pending[kept++] = read;
    }
    pending.SetCount(kept);
}

bool PagedImageDrain(uint32_t waitMs) {
    TFArray<PagedImagePending>& pending = PagedImageState().pending;
    for (uint32_t waited = 0;; ++waited) {
        PagedImagePoll();
        if (!pending.Count())
            return true;
        // Tested after the poll, so a wait of 0 still polls once and a wait of 3 polls four times
        // with three sleeps between.
        if (waited >= waitMs)
            break;
        ThreadSleep(1);
    }
    for (const PagedImagePending& read : pending)
        LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s' is still being read at exit.", PagedImageName(read.path).text);
    return false;
}
