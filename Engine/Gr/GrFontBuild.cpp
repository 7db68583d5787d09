// Building text: bands into page images, pages into the glyph cache, and
// the quads as a model or as page geometry. Also the cache's sheets and the
// scratch page pool.

#include "Engine/Gr/GrFontInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureSheet.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <algorithm>

namespace {

enum : uint32_t {
    FONT_MATERIAL_FLAGS = 0x25E000,
    FONT_MATERIAL_PACK = 1,
    FONT_GEO_FVF = 0x101,
    FONT_MODEL_GROUP = 9,
    FONT_SHEET_FLAGS = GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING,
};

// Set by the cache's constructor and cleared by its destructor, so it is null while no cache
// exists. It holds no reference.
CIGrFontCache* s_fontCache = nullptr;

// ---- Scratch page pool ----

struct GrFontScratch {
    // An entry is linked in the pool's list while its image is free to hand out, and unlinked
    // while a caller has the image.
    TLink<GrFontScratch> lruLink;
    ImgDims dims;
    uint8_t** image;
};

struct GrFontScratchPool {
    GrFontScratch entries[FONT_SCRATCH_ENTRIES] = {};
    TList<GrFontScratch> lru{0};

    // Every entry starts linked and without an image; FontScratchAcquire fills them one by one
    // from the tail.
    GrFontScratchPool() {
        for (GrFontScratch& entry : entries)
            lru.InsertTail(&entry);
    }
    ~GrFontScratchPool() {
        for (GrFontScratch& entry : entries)
            ImgMemFree(entry.image);
    }
    // Entries without an image hold null, so a null argument would match one of them; callers have
    // to rule it out first.
    GrFontScratch* Owner(uint8_t** image) {
        for (GrFontScratch& entry : entries) {
            if (entry.image == image)
                return &entry;
        }
        return nullptr;
    }
};

GrFontScratchPool s_scratch;

uint8_t** GrFontNewPage(ImgDims dims) {
    return ImgMemAllocDefault(FONT_PAGE_FORMAT, dims, 1, FONT_TEX_MEM_CATEGORY);
}

}  // namespace

// Looks for a free image of exactly these dimensions, most recently released first, and unlinks
// its entry so that it can't be handed out twice. A reused image still has the pixels of its last
// text.
uint8_t** FontScratchAcquire(ImgDims dims) {
    for (GrFontScratch* entry = s_scratch.lru.Head(); entry; entry = s_scratch.lru.Next(entry)) {
        if (entry->image && entry->dims == dims) {
            ASSERTMSG(entry->lruLink.IsLinked(), "entry->lruLink.IsLinked()");
            entry->lruLink.Unlink();
            return entry->image;
        }
    }
    uint8_t** image = GrFontNewPage(dims);
    // On a miss the entry at the tail, free for the longest time, gives up its image for the new
    // one and stays unlinked. When all entries are handed out there is no tail, and the new image
    // belongs to no entry; FontScratchRelease then frees it instead of keeping it.
    if (GrFontScratch* lastUsed = s_scratch.lru.Tail()) {
        lastUsed->lruLink.Unlink();
        ImgMemFree(lastUsed->image);
        lastUsed->image = image;
        lastUsed->dims = dims;
    }
    return image;
}

void FontScratchRelease(uint8_t** image) {
    ASSERTMSG(image, "image");
    if (!image)
        return;
    GrFontScratch* entry = s_scratch.Owner(image);
    if (!entry) {
        ImgMemFree(image);
        return;
    }
    ASSERTMSG(!entry->lruLink.IsLinked(), "!entry->lruLink.IsLinked()");
    // The head is searched first and evicted last, so the sizes in current use stay in the pool.
    s_scratch.lru.InsertHead(entry);
}

void GrFontFreeListRelease() {
    // Only linked entries are visited, so images still handed out survive. The entries stay in the
    // list, and their null image makes FontScratchAcquire pass over them.
    for (GrFontScratch* entry = s_scratch.lru.Head(); entry; entry = s_scratch.lru.Next(entry)) {
        ImgMemFree(entry->image);
        entry->image = nullptr;
        entry->dims = {0, 0};
    }
}

// ---- Glyph cache ----

void* CIGrFontCache::operator new(size_t bytes) {
    return MemAllocDefaultAlign(MEM_ARENA_DEFAULT, unsigned(bytes), false, __FILE__, __LINE__, FONT_MEM_CATEGORY, 0);
}

void CIGrFontCache::operator delete(void* object) {
    MemFree(object);
}

CIGrFontCache::CIGrFontCache() {
    m_sheets.SetGrowSize(64);
    s_fontCache = this;
}

CIGrFontCache::~CIGrFontCache() {
    // Drops the reference the cache has held on each sheet since AllocGlyphArea created it.
    for (CIGrTextureSheet* sheet : m_sheets)
        sheet->DecRef();
    s_fontCache = nullptr;
}

CIGrFontCache* GrFontCacheGet() {
    return s_fontCache;
}

// Takes the first sheet with room, in order of creation, and adds a sheet when none has any.
// areaDims is the part of the page to keep, pageDims the full size of the image it is read from.
// The result is null when even the new sheet can't take the area, and callers have to expect that.
CIGrTexture* CIGrFontCache::AllocGlyphArea(ImgDims areaDims, const uint8_t* const* image, ImgDims pageDims,
                                           ImgDims* position) {
    for (CIGrTextureSheet* sheet : m_sheets) {
        if (CIGrTexture* texture = GrTextureSheetAdd(sheet, areaDims, image, FONT_PAGE_FORMAT, pageDims, position,
                                                     FONT_TEX_MEM_CATEGORY))
            return texture;
    }
    CIGrTextureSheet* sheet =
        GrTextureSheetCreate({FONT_SHEET_SIDE, FONT_SHEET_SIDE}, FONT_PAGE_FORMAT, FONT_SHEET_FLAGS);
    m_sheets.Add(sheet);
    return GrTextureSheetAdd(sheet, areaDims, image, FONT_PAGE_FORMAT, pageDims, position, FONT_TEX_MEM_CATEGORY);
}

// ---- Building ----

GrFontPageGeometry::~GrFontPageGeometry() {
    // Moving a record swaps the textures, so the moved-from record releases what it got in
    // exchange and no reference is released twice.
    GrTextureRelease(texture);
}

// The pages of one text: their glyph-cache areas and the quads over them.
struct CIGrFont::Built {
    TFArray<FntVertex> vertices;
    TFArray<uint16_t> indices;
    // Running totals, one more than there are pages: page p has the vertices from pageVertices[p]
    // up to pageVertices[p + 1]. Quads have 4 vertices and 6 indices, so its indices start at 3/2
    // of its first vertex: vertex 8 goes with index 12.
    TFArray<uint32_t> pageVertices;
    // One reference per page, null where the cache had no room. Built doesn't release them;
    // BuildModel does so itself, and BuildGeometry hands them to the page records.
    TFArray<CIGrTexture*> textures;
};

namespace {

// Page coordinates of the page's quads to sheet coordinates of its area,
// half a texel inside the band's edges.
void GrFontToSheet(FntVertex* quads, uint32_t vertexCount, ImgDims page, ImgDims area) {
    const float side = float(FONT_SHEET_SIDE);
    const float half = 1.0f / (2.0f * side);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        FntVertex& vertex = quads[i];
        // Even vertices are the left edge and odd ones the right, hence the opposite half texels.
        // On a page 256 wide whose area starts at 64, u = 0.5 becomes texel 192, then 192.5 for an
        // even vertex and 191.5 for an odd one. v moves by +half at every vertex.
        vertex.u = (vertex.u * float(page.x) + float(area.x)) / side + ((i & 1) ? -half : half);
        vertex.v = (vertex.v * float(page.y) + float(area.y)) / side + half;
    }
}

// The rows a page's area keeps: one band's drawn rows in steps of 4, or
// the whole page.
uint32_t GrFontAreaHeight(uint32_t bandCount, const GrFontBandState& state, uint32_t pageHeight) {
    if (bandCount >= 2)
        return pageHeight;
    // Without a drawn row topRow is above rows, and the unsigned difference would wrap.
    const uint32_t rows = state.rows > state.topRow ? state.rows - state.topRow : 0;
    // Adding 4 before rounding down leaves 1 to 4 spare rows: 12 and 13 rows both give 16, and 0
    // gives 4. The page height is the limit, so a full page gets no spare rows.
    return std::min((rows + 4) & ~3u, pageHeight);
}

}  // namespace

// Measures the text, plans the pages, draws each band and converts it into its page image, then
// moves the images into the glyph cache and builds the quads. All page images of a text are held
// at once; pooled decides whether they come from the scratch pool or are allocated and freed here.
void CIGrFont::BuildPages(const char16_t* text, const char16_t* end, const GrFontPlacement& placement,
                          uint32_t colour, uint32_t flags, bool pooled, Built* built) {
    const FntGlyphDims size = MeasurePixels(text, end, UINT64_MAX, flags, nullptr);
    FntBand band;
    band.Setup(placement.height, {placement.position.x, placement.position.y}, placement.clip, size);
    const FntPagePlan plan = band.PlanPages();
    TFArray<uint8_t**> images;
    images.SetCount(plan.pageCount);
    for (uint32_t p = 0; p < plan.pageCount; ++p) {
        const FntGlyphDims dims = p + 1 == plan.pageCount ? plan.lastDims : plan.fullDims;
        images[p] = pooled ? FontScratchAcquire({dims.width, dims.height}) : GrFontNewPage({dims.width, dims.height});
    }
    FntColorSetPacker(GrDevConvertColor);
    const uint32_t* ramp = FntColorGetRamp(FONT_PAGE_FORMAT, colour, AlphaLevels(), ColorLevels());
    GrFontBandState state = {text, 0, FONT_MAX_CY, 0};
    uint32_t bandCount = 0;
    // The page test comes first, so no band is drawn that has no image to go to. Afterwards
    // bandCount is the number of bands drawn, which the area height and the quads depend on.
    for (; band.GetPlace(bandCount).page < plan.pageCount && RenderBand(&band, bandCount, end, flags, &state);
         ++bandCount) {
        const FntPlace place = band.GetPlace(bandCount);
        const FntGlyphDims page = place.page + 1 == plan.pageCount ? plan.lastDims : plan.fullDims;
        FntGlyphDims dims;
        FntRect rect;
        int32_t nextLeft;
        band.GetBand(bandCount, &dims, &rect, &nextLeft);
        const uint8_t* level = band.Level(0);
        // The band is converted at once because the next RenderBand draws into the same FntBand.
        FontConvert(images[place.page], place, page.width, &level, dims, 1, flags, ramp, 2);
    }
    built->textures.SetCount(plan.pageCount);
    TFArray<ImgDims> areas;
    areas.SetCount(plan.pageCount);
    // Starts only after the last band, since a page can hold several bands and the kept height
    // needs the final row span.
    for (uint32_t p = 0; p < plan.pageCount; ++p) {
        const FntGlyphDims page = p + 1 == plan.pageCount ? plan.lastDims : plan.fullDims;
        const ImgDims area = {page.width, GrFontAreaHeight(bandCount, state, page.height)};
        built->textures[p] = m_cache->AllocGlyphArea(area, images[p], {page.width, page.height}, &areas[p]);
        if (pooled)
            FontScratchRelease(images[p]);
        else
            ImgMemFree(images[p]);
    }
    FntGeoBuild(placement.position, placement.clip, placement.height, size, band, bandCount, &built->vertices,
                &built->indices, &built->pageVertices);
    // FntGeoBuild leaves texture coordinates relative to the page; they can become sheet
    // coordinates only now that the areas have positions. Writing p + 1 < Count also copes with an
    // empty array, where Count - 1 would wrap.
    for (uint32_t p = 0; p + 1 < built->pageVertices.Count(); ++p) {
        const FntGlyphDims page = p + 1 == plan.pageCount ? plan.lastDims : plan.fullDims;
        const uint32_t first = built->pageVertices[p];
        GrFontToSheet(built->vertices.Ptr() + first, built->pageVertices[p + 1] - first, {page.width, page.height},
                      areas[p]);
    }
}

CIGrModel* CIGrFont::BuildModel(const char16_t* text, const char16_t* end, const GrFontPlacement& placement,
                                uint32_t colour, uint32_t flags, uint32_t materialBytes, const void* materialData) {
    Built built;
    BuildPages(text, end, placement, colour, flags, true, &built);
    TFArray<CIGrGeometry*> geosets;
    TFArray<CIGrMaterial*> materials;
    for (uint32_t p = 0; p < built.textures.Count(); ++p) {
        CIGrTexture* texture = built.textures[p];
        const uint32_t first = built.pageVertices[p];
        const uint32_t count = built.pageVertices[p + 1] - first;
        // A page without an area or without quads gets neither material nor geoset, so the two
        // arrays stay matched by position.
        if (!texture || !count)
            continue;
        materials.Add(materialData ? GrMaterialGetFromData(materialBytes, materialData, 1, &texture,
                                                           FONT_MATERIAL_FLAGS, GR_SORT_DEFAULT)
                                   : GrMaterialCreateBuiltIn(texture, FONT_MATERIAL_PACK, FONT_MATERIAL_FLAGS,
                                                             GR_SORT_DEFAULT));
        // Each geoset gets its own slice of the vertices, so the 16-bit indices have to count from
        // the page's first vertex, not from the start of the text.
        geosets.Add(GrGeoCreate(count, FONT_GEO_FVF, built.vertices.Ptr() + first, count * 3 / 2,
                                built.indices.Ptr() + first * 3 / 2, FONT_GEO_MEM_CATEGORY, MEM_ARENA_DEFAULT));
    }
    // With no page to show, the model is still created with zero geosets, and these give it valid
    // array addresses instead of those of empty arrays.
    CIGrGeometry* noGeoset = nullptr;
    CIGrMaterial* noMaterial = nullptr;
    CIGrModel* model = GrModelCreate(geosets.Count(), geosets.Count() ? geosets.Ptr() : &noGeoset,
                                     materials.Count() ? materials.Ptr() : &noMaterial, 0, nullptr, nullptr);
    if (model) {
        GrModelSetGroup(model, FONT_MODEL_GROUP);
        if (geosets.Count())
            IGrModelResetTransform(model, 0);
    }
    for (CIGrTexture* texture : built.textures)
        GrTextureRelease(texture);
    for (CIGrGeometry* geoset : geosets)
        GrGeoRelease(static_cast<CIGrGeoset*>(geoset));
    // Only the materials from GrMaterialCreateBuiltIn are released here; those from
    // GrMaterialGetFromData are left alone.
    if (!materialData) {
        for (CIGrMaterial* material : materials)
            GrMaterialRelease(material);
    }
    return model;
}

void CIGrFont::BuildGeometry(const char16_t* text, const char16_t* end, const GrFontPlacement& placement,
                             uint32_t colour, uint32_t flags, GrFontPages* pages) {
    Built built;
    BuildPages(text, end, placement, colour, flags, false, &built);
    // Clearing first destroys the old records and so releases their textures. A resize alone would
    // keep records whose texture pointer is then overwritten.
    pages->clear();
    pages->resize(built.textures.Count());
    for (uint32_t p = 0; p < built.textures.Count(); ++p) {
        GrFontPageGeometry& record = (*pages)[p];
        const uint32_t first = built.pageVertices[p];
        const uint32_t count = built.pageVertices[p + 1] - first;
        record.vertices.Set(built.vertices.Ptr() + first, count);
        record.indices.Set(built.indices.Ptr() + first * 3 / 2, count * 3 / 2);
        // The reference passes to the record, so nothing is released here. Unlike BuildModel, this
        // keeps a record for every page, even with a null texture or no quads, so record p is page
        // p.
        record.texture = built.textures[p];
    }
}

namespace {

bool GrFontBuildArgs(const CIGrFont* font, const char16_t* text, const GrFontPlacement& placement) {
    ASSERTMSG(font, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(placement.height > 0, "height > 0");
    // The test is repeated after the asserts so that bad arguments are refused even where asserts
    // don't stop. A NaN height fails it too.
    return font && text && placement.height > 0;
}

}  // namespace

CIGrModel* GrFontBuildModel(CIGrFont* font, const char16_t* text, uint32_t charCount, const GrFontPlacement& placement,
                            uint32_t colour, uint32_t flags) {
    return GrFontBuildModel(font, text, charCount, placement, colour, flags, 0, nullptr);
}

CIGrModel* GrFontBuildModel(CIGrFont* font, const char16_t* text, uint32_t charCount, const GrFontPlacement& placement,
                            uint32_t colour, uint32_t flags, uint32_t materialBytes, const void* materialData) {
    if (!GrFontBuildArgs(font, text, placement))
        return nullptr;
    // materialData alone selects the material: with null, materialBytes is ignored and the default
    // text material is used.
    return font->BuildModel(text, text + charCount, placement, colour, flags, materialBytes, materialData);
}

void GrFontBuildGeometry(CIGrFont* font, const char16_t* text, uint32_t charCount, const GrFontPlacement& placement,
                         uint32_t colour, uint32_t flags, GrFontPages* pages) {
    if (!GrFontBuildArgs(font, text, placement)) {
        // Refused arguments leave no pages from an earlier text behind; pages itself must not be
        // null.
        pages->clear();
        return;
    }
    font->BuildGeometry(text, text + charCount, placement, colour, flags, pages);
}
