#pragma once
// Paged images: a very large image cut into a grid of equally sized pages
// per layer. A small table file (a pack file, PagedImageData.h) lists the
// layers and the pages; each page is a texture file of the game's data or,
// when it is one colour, that colour alone. Pages load on demand and leave
// in least-recently-used order once the image's budget is exceeded.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

class CIGrTexture;
struct PagedImageTableDataV3;

enum : uint32_t {
    PAGED_IMAGE_DEFAULT_BUDGET_KB = 2048,
    PAGED_IMAGE_DEFAULT_PAGE_LIMIT = 2048,  // resident pages
    PAGED_IMAGE_PATH_CHARS        = 260,  // the longest table path
};

// The read side. Areas are pixel rectangles with exclusive ends; a page is
// named by its layer and its (column, row).
class IPagedImage : public IRefCount {
public:
    // Whether every existing page of the area holds its pixels or is solid;
    // with request set, each of them is loaded first.
    virtual bool IsAreaLoaded(unsigned layer, const ImgRect& rect, bool request) = 0;
    virtual void* LockPageBits(unsigned layer, ImgDims coord, uint32_t* pitch, uint32_t flags) = 0;
    virtual bool ReadPageBits(unsigned layer, ImgDims coord, const ImgRect& rect, void* dest, uint32_t pitch) = 0;
    virtual void UnlockPageBits(unsigned layer, ImgDims coord, bool changed) = 0;
    // The page's texture with a reference for the caller; null for a page
    // the table does not have or whose file could not be opened.
    virtual CIGrTexture* GetPageTexture(unsigned layer, ImgDims coord) = 0;
    // The shared texture of a colour (ARGB) and format, with a reference.
    virtual CIGrTexture* GetSolidTexture(uint32_t color, unsigned format) = 0;
    virtual void SetBudget(uint32_t kilobytes) = 0;
    // The most pages whose texture stays loaded; beyond it the least
    // recently used one is unloaded, one a load (the page just loaded stays).
    virtual void SetPageLimit(uint32_t pages) = 0;
    // Whether the table has been read (or found missing).
    virtual bool IsReady() const = 0;
    virtual bool IsPageLoaded(unsigned layer, ImgDims coord, bool request) = 0;
    virtual void UnloadPageAt(unsigned layer, ImgDims coord) = 0;
    virtual bool HasPage(unsigned layer, ImgDims coord) const = 0;
    virtual bool IsWriteable() const = 0;
    virtual uint8_t** GetPageBits(unsigned layer, ImgDims coord) = 0;
    virtual unsigned GetLayerCount() const = 0;
    virtual ImgDims GetLayerPageDims(unsigned layer) const = 0;
    virtual unsigned GetLayerFormat(unsigned layer) const = 0;
    virtual bool IsTexture() const = 0;
    // Appends the (column, row) of every page of the layer, in table order.
    virtual void GetLayerPages(unsigned layer, TFArray<ImgDims>* coords) const = 0;
    // Whether the page is solid; its colour (ARGB) into *color when given.
    virtual bool GetPageSolidColor(unsigned layer, ImgDims coord, uint32_t* color) const = 0;
    // Whether every page of the area exists and is solid of one colour,
    // which goes to *color (0 otherwise).
    virtual bool IsAreaSolid(unsigned layer, const ImgRect& rect, uint32_t* color) const = 0;
};

// The writer side: only the tools' form defines it; here each operation
// logs that it is not defined.
class IPagedImageWriteable : public IPagedImage {
public:
    virtual bool SaveStripped(const char16_t* path) = 0;
    virtual void Flush() = 0;
};

// A paged image whose pages are device textures, with one reference: its
// table file starts reading at once (PagedImagePoll finishes it). A missing
// table gives a ready image without layers.
IPagedImage* PagedImageTextureCreate(const char16_t* path, unsigned textureCategory, unsigned pool);

// The same from a table already in memory (a map's "trni" chunk, checked
// by the chunk lock): ready at once; name is for messages.
IPagedImage* PagedImageTextureCreateFromTable(const PagedImageTableDataV3* table, const char16_t* name,
                                              unsigned textureCategory, unsigned pool);

// Once a frame: reads the tables whose files have arrived, in order.
void PagedImagePoll();
// At exit: polls until no table read is pending (a read that does not end
// within waitMs is logged and left); whether none is left.
bool PagedImageDrain(uint32_t waitMs);

// Statistics: paged images alive, and those whose table has been read.
unsigned PagedImageGetCreatedCount();
unsigned PagedImageGetReadyCount();
