// The run-time paged image: its table, its pages and their budget.

#include "Engine/Services/PagedImage/PagedImageBase.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Engine/Services/PagedImage/PagedImageModule.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/RollingTempHeap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

enum : unsigned {
    PAGED_IMAGE_PAGE_SLOTS  = 64,
    // Caps the slots that ReadPages asks for, so beyond 65536 pages there is no longer a slot for
    // each page.
    PAGED_IMAGE_MAX_SLOTS   = 1u << 16,
    PAGED_IMAGE_SOLID_SLOTS = 8,
};

uint32_t PagedImageColorWord(const uint8_t bytes[4]) {
    return NPackFile::PackReadU32(bytes);
}

// An aligned copy in the name heap of a stored name.
const char16_t* PagedImageCopyName(const char16_t* name) {
    // The page needs its own copy because the table's chunk is unlocked once it has been read.
    // DeletePage returns the copy to the same heap. If the allocation fails the answer is null,
    // and the page is left without a filename.
    const unsigned bytes = PagedImageNameBytes(name);
    void* copy = PagedImageNameHeap().AllocAligned(bytes, alignof(char16_t));
    if (copy)
        std::memcpy(copy, name, bytes);
    return static_cast<const char16_t*>(copy);
}

}  // namespace

// The text lives inside the object, so a temporary such as PagedImageName(path).text stays valid
// until the end of the log statement that uses it.
PagedImageName::PagedImageName(const char16_t* name) {
    char16_t* display = FileRefFormatName(name);
    StrCopy(text, display, sizeof(text) / sizeof(text[0]));
    MemFree(display);
}

bool PagedImageNameAllowed(const char16_t* name) {
    return name && (ExtractArchiveFileId(name, nullptr) || PathIsConfined(name));
}

CPagedImageBase::CPagedImageBase(unsigned textureCategory, unsigned pool)
    : m_textureCategory(textureCategory), m_pool(pool), m_pages(PAGED_IMAGE_MAX_SLOTS) {
    m_pages.Init(PAGED_IMAGE_PAGE_SLOTS);
    m_solids.Init(PAGED_IMAGE_SOLID_SLOTS);
    PagedImageCountCreated(1);
}

CPagedImageBase::~CPagedImageBase() {
    // Clear has to run before the two Destroy calls, since it walks both tables to release the
    // textures their entries hold.
    Clear();
    m_pages.Destroy();
    m_solids.Destroy();
    PagedImageCountCreated(-1);
}

void CPagedImageBase::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // The count is tested again after the assert, so a surplus Release does not wrap it below
    // zero. The last Release deletes the object, and nothing may touch it afterwards.
    if (m_refCount && !--m_refCount)
        delete this;
}

void CPagedImageBase::AddRef() {
    ++m_refCount;
}

uint32_t CPagedImageBase::GetRefCount() const {
    return m_refCount;
}

// ---- The table ----

void CPagedImageBase::SetReadyEmpty() {
    // m_tableRead stays false, so the image answers as ready with no layers but is not counted
    // among those whose table was read.
    m_ready = true;
}

void CPagedImageBase::ReadTable(IPackFile* packFile, const char16_t* path) {
    ASSERT(!m_ready);
    const void* table = packFile ? PackFileLockChunkChecked(packFile, PAGED_IMAGE_TABLE_CHUNK, PAGED_IMAGE_VERSION,
                                                            PagedImageTableDefs[PAGED_IMAGE_VERSION])
                                 : nullptr;
    if (!table) {
        LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s' holds no page table; the image stays empty.",
               PagedImageName(path).text);
        m_ready = true;
        return;
    }
    ReadTableData(static_cast<const PagedImageTableDataV3*>(table), path);
    // From here on nothing in the image may point into the chunk. ReadLayers and ReadPages keep
    // values, and copy the names.
    packFile->UnlockChunk(PAGED_IMAGE_TABLE_CHUNK);
}

void CPagedImageBase::ReadTableData(const PagedImageTableDataV3* table, const char16_t* path) {
    ASSERT(!m_ready);
    m_singleLevel = table->flags & PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    // Layers come first because ReadPages checks each page's layer index against m_layers. If
    // either step fails, Clear removes what was already added, so no half-read table remains, and
    // the image still becomes ready.
    if (ReadLayers(table, path) && ReadPages(table, path)) {
        m_tableRead = true;
        // This goes together with m_tableRead, by which Clear knows whether there is a count to
        // take back.
        PagedImageCountReady(1);
    } else {
        Clear();
    }
    m_ready = true;
}

bool CPagedImageBase::ReadLayers(const void* data, const char16_t* path) {
    const auto* table = static_cast<const PagedImageTableDataV3*>(data);
    for (uint32_t i = 0; i < table->layers.Count(); ++i) {
        const PagedImageLayerDataV3& stored = table->layers.Data()[i];
        PagedImageLayer layer = {{stored.strippedDims.x, stored.strippedDims.y}, 0, 0};
        if (!PagedImageFormatFromFourcc(stored.strippedFormat, &layer.format)) {
            ASSERT_SWITCH_DEFAULT(format);
            LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s': layer %u has the unknown format %#x; the image stays empty.",
                   PagedImageName(path).text, i, stored.strippedFormat);
            return false;
        }
        // WalkArea divides by both dimensions, so a zero must not get into m_layers.
        if (!layer.pageDims.x || !layer.pageDims.y) {
            LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s': layer %u has pages of %u x %u; the image stays empty.",
                   PagedImageName(path).text, i, layer.pageDims.x, layer.pageDims.y);
            return false;
        }
        const uint64_t bytes = GrImageGetBytes(layer.format, layer.pageDims, m_singleLevel ? 1 : 0);
        // Whole kilobytes, rounded down: 1536 bytes count as 1, and less than 1024 as 0. The clamp
        // keeps a huge size from wrapping to a small charge.
        layer.pageKb = uint32_t(std::min<uint64_t>(bytes / 1024, UINT32_MAX));
        m_layers.Add(layer);
    }
    return true;
}

bool CPagedImageBase::ReadPages(const void* data, const char16_t* path) {
    const auto* table = static_cast<const PagedImageTableDataV3*>(data);
    // A slot a page from the start.
    const uint32_t count = table->strippedPages.Count();
    // The slot count is rounded up to a power of two: 100 pages ask for 128 slots, and 70000 are
    // capped at 65536. Up to 64 pages give 0, which leaves the initial table as it is. Capping
    // before bit_ceil also keeps its result within range.
    const unsigned slots = count > PAGED_IMAGE_PAGE_SLOTS ? std::bit_ceil(std::min<uint32_t>(count, PAGED_IMAGE_MAX_SLOTS))
                                                         : 0;
    if (slots > m_pages.SlotCount())
        m_pages.SetSlotCount(slots);
    for (uint32_t i = 0; i < count; ++i) {
        const PagedImagePageDataV3& stored = table->strippedPages.Data()[i];
        // Later code such as JoinLoaded indexes m_layers by the page's layer without checking it
        // again, so a bad index has to be stopped here.
        if (stored.layer >= m_layers.Count()) {
            LogMsg(LOG_SEVERITY_ERROR, u"Paged image '%s': page %u is of layer %u, which the table lacks; the image stays empty.",
                   PagedImageName(path).text, i, stored.layer);
            return false;
        }
        auto* page = new CPagedImagePage({stored.layer, stored.coord.x, stored.coord.y});
        if (const char16_t* name = stored.filename.Get())
            page->filename = PagedImageCopyName(name);
        page->solid = stored.flags & PAGED_IMAGE_PAGE_FLAG_SOLID;
        page->color = PagedImageColorWord(stored.solidColor);
        m_pages.Add(page);
    }
    return true;
}

// Leaves m_allocatedKb and m_residentPages alone; Clear sets both to zero after deleting the
// pages.
void CPagedImageBase::DeletePage(CPagedImagePage* page) {
    if (!page->solid)
        GrImageFree(page->bits);
    GrTextureRelease(page->texture);
    if (page->filename)
        PagedImageNameHeap().Free(const_cast<char16_t*>(page->filename));
    m_pages.Remove(page);
    delete page;
}

// Back to no layers and no pages.
void CPagedImageBase::Clear() {
    // DeletePage takes the head out of the table, so asking for the head again each time ends once
    // no page is left. Stepping on from a deleted page would read freed memory.
    while (CPagedImagePage* page = m_pages.Head())
        DeletePage(page);
    // The entries stay in the table without a texture, and GetSolidTexture builds a new one when
    // the colour is next asked for.
    for (CPagedImageSolid* solid = m_solids.Head(); solid; solid = m_solids.Next(solid)) {
        GrTextureRelease(solid->texture);
        solid->texture = nullptr;
    }
    m_layers.Free();
    m_allocatedKb = 0;
    m_residentPages = 0;
    if (m_tableRead)
        PagedImageCountReady(-1);
    m_tableRead = false;
}

// ---- Pages ----

CPagedImagePage* CPagedImageBase::FindPage(unsigned layer, ImgDims coord) const {
    return m_pages.Find(PagedImagePageKey{layer, coord.x, coord.y});
}

void CPagedImageBase::MoveToNewest(CPagedImagePage* page) {
    // The head of m_lru is the page used last, and the tail is the next one to be unloaded.
    m_lru.UseLinkOf(page, page->lruLink);
    m_lru.InsertHead(page);
}

void CPagedImageBase::JoinLoaded(CPagedImagePage* page) {
    // Being linked into m_lru marks a page as counted, so a page that is already resident is not
    // charged a second time.
    if (!page->lruLink.IsLinked()) {
        m_allocatedKb += m_layers[page->GetKey().layer].pageKb;
        ++m_residentPages;
        MoveToNewest(page);
    }
    // The page just loaded stays even when it alone is over the budget.
    CPagedImagePage* tail = m_lru.Tail();
    // With a budget of 2048 and 2000 KB allocated, a new page of 100 KB makes 2100 and the tail is
    // unloaded; exactly 2048 would still fit. No more than one page leaves per call, even if the
    // total remains over the limit.
    if ((m_budgetKb < m_allocatedKb || m_pageLimit < m_residentPages) && tail != page)
        UnloadPage(tail);
}

// The page stays in m_pages with its filename and colour, so FindPage still finds it; what goes is
// its pixels, its texture and its place among the resident pages.
void CPagedImageBase::UnloadPage(CPagedImagePage* page) {
    // This must be read before Unlink, after which the link no longer tells whether the page was
    // counted.
    const bool counted = page->lruLink.IsLinked();
    ASSERTMSG(counted, "node");
    page->lruLink.Unlink();
    if (counted)
        --m_residentPages;
    if (!page->solid) {
        // The subtraction is clamped, so the unsigned total cannot wrap below zero.
        if (counted)
            m_allocatedKb -= std::min(m_allocatedKb, m_layers[page->GetKey().layer].pageKb);
        GrImageFree(page->bits);
        page->bits = nullptr;
    }
    GrTextureRelease(page->texture);
    page->texture = nullptr;
    ASSERTMSG(int(m_allocatedKb) >= 0, "(int)(m_allocated) >= 0");
}

void CPagedImageBase::UnloadPageAt(unsigned layer, ImgDims coord) {
    CPagedImagePage* page = FindPage(layer, coord);
    ASSERTMSG(page, "page");
    if (page)
        UnloadPage(page);
}

bool CPagedImageBase::HasPage(unsigned layer, ImgDims coord) const {
    return FindPage(layer, coord) != nullptr;
}

CIGrTexture* CPagedImageBase::GetSolidTexture(uint32_t color, unsigned format) {
    const PagedImageSolidKey key = {color, format};
    CPagedImageSolid* solid = m_solids.Find(key);
    if (!solid) {
        solid = new CPagedImageSolid(key);
        m_solids.Add(solid);
    }
    // An entry can exist without a texture, after Clear or after a build that failed, so the
    // texture is tested separately and the build is tried again.
    if (!solid->texture)
        solid->texture = GrBuildColorTexture(color, 0, m_textureCategory, m_pool);
    // The table keeps its own reference and the caller gets another, so the caller's release does
    // not take the shared texture away. After a failed build the caller gets null.
    if (solid->texture)
        GrTextureAddRef(solid->texture);
    return solid->texture;
}

bool CPagedImageBase::GetPageSolidColor(unsigned layer, ImgDims coord, uint32_t* color) const {
    const CPagedImagePage* page = FindPage(layer, coord);
    ASSERTMSG(page, "page != NULL");
    if (!page)
        return false;
    // The colour is written for a page that is not solid too, so the caller must go by the return
    // value. For a missing page it is left untouched.
    if (color)
        *color = page->color;
    return page->solid;
}

// ---- Areas ----

template <class TVisit>
void CPagedImageBase::WalkArea(unsigned layer, const ImgRect& rect, TVisit&& visit) const {
    // An image without layers is a normal state after a missing or rejected table, so no assert
    // fires for it and no page is visited.
    ASSERTMSG(layer < m_layers.Count() || !m_layers.Count(), "index < m_count");
    if (layer >= m_layers.Count() || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return;
    const ImgDims dims = m_layers[layer].pageDims;
    // The ends are exclusive, hence the minus one: with pages 256 wide, x from 200 to 512 covers
    // columns 0 and 1, and an end of 513 adds column 2. A 64-bit counter can step past the largest
    // 32-bit index, where a 32-bit one would wrap and the loop would not end.
    for (uint64_t y = rect.y0 / dims.y; y <= (rect.y1 - 1) / dims.y; ++y) {
        for (uint64_t x = rect.x0 / dims.x; x <= (rect.x1 - 1) / dims.x; ++x) {
            if (!visit(ImgDims{uint32_t(x), uint32_t(y)}))
                return;
        }
    }
}

bool CPagedImageBase::IsAreaLoaded(unsigned layer, const ImgRect& rect, bool request) {
    bool loaded = true;
    WalkArea(layer, rect, [&](ImgDims coord) {
        // Coordinates without a page are skipped, so an area that has no pages at all counts as
        // loaded.
        if (CPagedImagePage* page = FindPage(layer, coord)) {
            if (request)
                LoadPage(page);
            loaded = loaded && (page->bits || page->solid);
        }
        // The walk goes on even after a page turns out not to be loaded, so that a request reaches
        // every page of the area.
        return true;
    });
    return loaded;
}

bool CPagedImageBase::IsAreaSolid(unsigned layer, const ImgRect& rect, uint32_t* color) const {
    *color = 0;
    // Starting from false means that an empty area is not solid, although IsAreaLoaded answers
    // true for it.
    bool solid = false;
    bool first = true;
    WalkArea(layer, rect, [&](ImgDims coord) {
        const CPagedImagePage* page = FindPage(layer, coord);
        // The first page sets the colour that the others must match. A missing page, one that is
        // not solid or one of another colour ends the walk with false.
        solid = page && page->solid && (first || page->color == *color);
        if (solid && first)
            *color = page->color;
        first = false;
        return solid;
    });
    return solid;
}

// ---- Layers ----

void CPagedImageBase::SetBudget(uint32_t kilobytes) {
    // Nothing is unloaded here. Pages beyond a lowered budget leave later, one for each call of
    // JoinLoaded, and the same goes for the page limit.
    m_budgetKb = kilobytes;
}

void CPagedImageBase::SetPageLimit(uint32_t pages) {
    m_pageLimit = pages;
}

bool CPagedImageBase::IsReady() const {
    return m_ready;
}

bool CPagedImageBase::IsWriteable() const {
    return false;
}

unsigned CPagedImageBase::GetLayerCount() const {
    return m_layers.Count();
}

ImgDims CPagedImageBase::GetLayerPageDims(unsigned layer) const {
    ASSERTMSG(layer < m_layers.Count(), "index < m_count");
    return layer < m_layers.Count() ? m_layers[layer].pageDims : ImgDims{0, 0};
}

unsigned CPagedImageBase::GetLayerFormat(unsigned layer) const {
    ASSERTMSG(layer < m_layers.Count(), "index < m_count");
    return layer < m_layers.Count() ? m_layers[layer].format : unsigned(GR_FORMATS);
}

void CPagedImageBase::GetLayerPages(unsigned layer, TFArray<ImgDims>* coords) const {
    // This goes through the pages of all layers, so its cost grows with the whole image and not
    // with the layer asked for.
    for (const CPagedImagePage* page = m_pages.Head(); page; page = m_pages.Next(page)) {
        if (page->GetKey().layer == layer)
            coords->Add(ImgDims{page->GetKey().x, page->GetKey().y});
    }
}

// ---- The tools' operations ----

bool CPagedImageBase::SaveStripped(const char16_t*) {
    LogMsg(LOG_SEVERITY_DEBUG, u"SaveStripped function not defined for non-tool interface");
    return false;
}

void CPagedImageBase::Flush() {}

void CPagedImageBase::Advance(int32_t next[2]) {
    LogMsg(LOG_SEVERITY_DEBUG, u"Advance function not defined for non-tool interface");
    // Both elements are written although nothing advances, so the caller does not read them unset.
    next[0] = -1;
    next[1] = -1;
}

void CPagedImageBase::Rename(const char16_t*, const char16_t*) {
    LogMsg(LOG_SEVERITY_DEBUG, u"Rename function not defined for non-tool interface");
}

// The parameters are unnamed because none of them is read; the pages stay as they were.
void CPagedImageBase::SetBits(unsigned, ImgDims, const uint8_t* const*, unsigned, ImgDims, uint32_t) {
    LogMsg(LOG_SEVERITY_DEBUG, u"SetBits function not defined for non-tool interface");
}
