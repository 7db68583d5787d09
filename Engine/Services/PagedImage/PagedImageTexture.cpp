// Pages as device textures.

#include "Engine/Services/PagedImage/PagedImageTexture.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTexture.h"

#include <new>

namespace {

enum : unsigned {
    PAGED_IMAGE_OBJECT_MEM_CATEGORY = 20,
    PAGED_IMAGE_ASSERT_CHARS        = 320,
};

// The texture of a page's file; null (with an error line and the
// assertion) for a name that may not be opened or a file that cannot.
CIGrTexture* PagedImageOpenPage(const CPagedImagePage* page, uint32_t flags, unsigned category, unsigned pool) {
    CIGrTexture* texture = nullptr;
    // The name is checked before GrTextureCreateFromFile sees it. A refused name leaves the
    // texture null and so ends in the same assertion as a file that does not open.
    if (PagedImageNameAllowed(page->filename))
        texture = GrTextureCreateFromFile(page->filename, flags, category, pool);
    else
        LogMsg(LOG_SEVERITY_ERROR, u"Paged image page '%s' is not a file of the game's data.",
               PagedImageName(page->filename).text);
    if (!texture) {
        char text[PAGED_IMAGE_ASSERT_CHARS];
        StrPrintf(text, PAGED_IMAGE_ASSERT_CHARS, "Unable to open file %S", PagedImageName(page->filename).text);
        ErrorAssert(text, __FILE__, __LINE__);
    }
    return texture;
}

}  // namespace

// The pool is passed as a placement argument. The memory comes from MemAlloc, so operator delete
// has to give it back with MemFree.
void* CPagedImageTexture::operator new(size_t bytes, unsigned pool) {
    return MemAlloc(pool, unsigned(bytes), 0, false, __FILE__, __LINE__, PAGED_IMAGE_OBJECT_MEM_CATEGORY, 0);
}

void CPagedImageTexture::operator delete(void* object) {
    MemFree(object);
}

void* CPagedImageTexture::LockPageBits(unsigned, ImgDims, uint32_t*, uint32_t) {
    ASSERT_ALWAYS("Paged Textures do not expose image bits");
    return nullptr;
}

bool CPagedImageTexture::ReadPageBits(unsigned, ImgDims, const ImgRect&, void*, uint32_t) {
    ASSERT_ALWAYS("Paged Textures do not expose image bits");
    return false;
}

void CPagedImageTexture::UnlockPageBits(unsigned, ImgDims, bool) {
    ASSERT_ALWAYS("Paged Textures do not expose image bits");
}

uint8_t** CPagedImageTexture::GetPageBits(unsigned, ImgDims) {
    ASSERT_ALWAYS("Paged Textures do not expose image bits");
    return nullptr;
}

bool CPagedImageTexture::IsTexture() const {
    return true;
}

// Touching the page starts its load on the first call, so the texture returned may not be ready
// yet. The caller must release what it gets; null means a missing page or a file that did not
// open.
CIGrTexture* CPagedImageTexture::GetPageTexture(unsigned layer, ImgDims coord) {
    CPagedImagePage* page = FindPage(layer, coord);
    if (!page)
        return nullptr;
    TouchPage(page);
    if (page->solid)
        return GetSolidTexture(page->color, GetLayerFormat(layer));
    // This reference is the caller's; the page keeps its own, so the caller's release does not
    // unload it.
    if (page->texture)
        GrTextureAddRef(page->texture);
    return page->texture;
}

CIGrTexture* CPagedImageTexture::AcquirePageTexture(unsigned layer, ImgDims coord) {
    return GetPageTexture(layer, coord);
}

bool CPagedImageTexture::IsPageLoaded(unsigned layer, ImgDims coord, bool request) {
    CPagedImagePage* page = FindPage(layer, coord);
    ASSERTMSG(page, "page");
    if (!page)
        return false;
    // This only starts the load, so a first request can still answer false and the caller asks
    // again later. LoadPage skips solid pages, whose texture comes from TouchPage.
    if (request)
        LoadPage(page);
    return page->texture && GrTextureIsReady(page->texture);
}

// A ready page just becomes the newest in the eviction order, if it is in that list at all. A page
// whose texture is open but not ready is left as it is.
void CPagedImageTexture::TouchPage(CPagedImagePage* page) {
    if (page->texture && GrTextureIsReady(page->texture)) {
        if (page->lruLink.IsLinked())
            MoveToNewest(page);
        return;
    }
    if (page->solid) {
        if (!page->texture)
            page->texture = GetSolidTexture(page->color, GetLayerFormat(page->GetKey().layer));
    } else if (!page->texture) {
        LoadPage(page);
    }
}

void CPagedImageTexture::LoadPage(CPagedImagePage* page) {
    if (page->solid || (page->texture && GrTextureIsReady(page->texture)))
        return;
    if (!page->texture) {
        const uint32_t flags = PAGED_IMAGE_TEXTURE_FLAGS | (m_singleLevel ? GR_TEXTURE_DISABLE_MIP_MAPPING : 0);
        page->texture = PagedImageOpenPage(page, flags, m_textureCategory, m_pool);
    }
    // Joined even when the texture is not ready or did not open, so the page counts from the
    // request on. After a failed open the texture stays null, and the next touch tries the file
    // again.
    JoinLoaded(page);
}
