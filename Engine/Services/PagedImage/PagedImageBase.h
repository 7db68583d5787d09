#pragma once
// The run-time paged image: the layers and the page table read from the
// table file, the least-recently-used list of the pages whose texture is
// loaded, the shared textures of solid pages and the budget. How pages
// become textures is the derived class's (PagedImageTexture.h).

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Engine/Services/PagedImage/PagedImage.h"

#include <cstdint>

class IPackFile;
struct PagedImageTableDataV3;

struct PagedImagePageKey {
    uint32_t layer;
    uint32_t x;
    uint32_t y;
    bool operator==(const PagedImagePageKey&) const = default;
};

// One page of the table; its key hashes its 12 bytes.
struct CPagedImagePage : THashKeyVal<PagedImagePageKey> {
    explicit CPagedImagePage(PagedImagePageKey key) : THashKeyVal<PagedImagePageKey>(key) {}

    const char16_t* filename = nullptr;  // in the module's name heap; null for a solid page
    uint8_t** bits = nullptr;            // pixels of forms that keep them in memory
    bool solid = false;
    uint32_t color = 0;                  // the four colour bytes as one ARGB word
    CIGrTexture* texture = nullptr;
    TLink<CPagedImagePage> lruLink;
};

struct PagedImageLayer {
    ImgDims pageDims;
    unsigned format;
    uint32_t pageKb;  // what a loaded page counts
};

class CPagedImageBase : public IPagedImageWriteable {
public:
    CPagedImageBase(unsigned textureCategory, unsigned pool);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    bool IsAreaLoaded(unsigned layer, const ImgRect& rect, bool request) override;
    CIGrTexture* GetSolidTexture(uint32_t color, unsigned format) override;
    void SetBudget(uint32_t kilobytes) override;
    void SetPageLimit(uint32_t pages) override;
    bool IsReady() const override;
    void UnloadPageAt(unsigned layer, ImgDims coord) override;
    bool HasPage(unsigned layer, ImgDims coord) const override;
    bool IsWriteable() const override;
    unsigned GetLayerCount() const override;
    ImgDims GetLayerPageDims(unsigned layer) const override;
    unsigned GetLayerFormat(unsigned layer) const override;
    void GetLayerPages(unsigned layer, TFArray<ImgDims>* coords) const override;
    bool GetPageSolidColor(unsigned layer, ImgDims coord, uint32_t* color) const override;
    bool IsAreaSolid(unsigned layer, const ImgRect& rect, uint32_t* color) const override;
    bool SaveStripped(const char16_t* path) override;
    void Flush() override;

    virtual CIGrTexture* AcquirePageTexture(unsigned layer, ImgDims coord) = 0;
    virtual void TouchPage(CPagedImagePage* page) = 0;
    virtual void LoadPage(CPagedImagePage* page) = 0;
    virtual void UnloadPage(CPagedImagePage* page);
    // The next page a tool would build; (-1, -1) here.
    virtual void Advance(int32_t next[2]);
    virtual void Rename(const char16_t* from, const char16_t* to);
    virtual void SetBits(unsigned layer, ImgDims coord, const uint8_t* const* bits, unsigned format, ImgDims dims,
                         uint32_t flags);

    // Reads the "PGTB" chunk of a filtered pack file; a table it cannot use
    // leaves the image empty with an error line naming path. Ready after.
    void ReadTable(IPackFile* packFile, const char16_t* path);
    // The same from a table in memory (checked by its owner's chunk lock).
    void ReadTableData(const PagedImageTableDataV3* table, const char16_t* path);
    // Ready without a table (it is missing or was refused).
    void SetReadyEmpty();

    uint32_t GetBudget() const { return m_budgetKb; }
    // Kilobytes of the loaded page textures.
    uint32_t GetAllocated() const { return m_allocatedKb; }
    uint32_t GetPageLimit() const { return m_pageLimit; }
    // The memory category and pool the page textures are made in.
    unsigned GetTextureCategory() const { return m_textureCategory; }
    unsigned GetPool() const { return m_pool; }
    // Pages whose texture is loaded (solid pages count none).
    uint32_t GetResidentPages() const { return m_residentPages; }

protected:
    ~CPagedImageBase() override;

    CPagedImagePage* FindPage(unsigned layer, ImgDims coord) const;
    // Counts a page that has just been given a texture and leaves the
    // budget by unloading the oldest other page.
    void JoinLoaded(CPagedImagePage* page);
    void MoveToNewest(CPagedImagePage* page);

    unsigned m_textureCategory;
    unsigned m_pool;
    bool m_singleLevel = false;

private:
    using PageTable = THashTable<CPagedImagePage, THashKeyVal<PagedImagePageKey>>;
    struct PagedImageSolidKey {
        uint32_t color;
        uint32_t format;
        bool operator==(const PagedImageSolidKey&) const = default;
    };
    struct CPagedImageSolid : THashKeyVal<PagedImageSolidKey> {
        using THashKeyVal<PagedImageSolidKey>::THashKeyVal;
        CIGrTexture* texture = nullptr;
    };
    using SolidTable = THashTable<CPagedImageSolid, THashKeyVal<PagedImageSolidKey>>;

    // Calls visit(coord) for each page position of the area, row by row,
    // until it answers false; nothing for an empty area or a bad layer.
    template <class TVisit>
    void WalkArea(unsigned layer, const ImgRect& rect, TVisit&& visit) const;
    bool ReadLayers(const void* table, const char16_t* path);
    bool ReadPages(const void* table, const char16_t* path);
    void DeletePage(CPagedImagePage* page);
    void Clear();

    uint32_t m_refCount = 0;
    bool m_ready = false;
    bool m_tableRead = false;
    TFArray<PagedImageLayer> m_layers;
    TList<CPagedImagePage> m_lru;  // newest at the head
    PageTable m_pages;
    SolidTable m_solids;
    uint32_t m_budgetKb = PAGED_IMAGE_DEFAULT_BUDGET_KB;
    uint32_t m_allocatedKb = 0;
    uint32_t m_pageLimit = PAGED_IMAGE_DEFAULT_PAGE_LIMIT;
    uint32_t m_residentPages = 0;
};

// How messages name a table or page file.
struct PagedImageName {
    explicit PagedImageName(const char16_t* name);
    char16_t text[PAGED_IMAGE_PATH_CHARS + 1];
};
// Whether a name from data may be opened: an archive file id or a path
// inside the game's data.
bool PagedImageNameAllowed(const char16_t* name);
