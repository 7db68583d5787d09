/*
 * Draws one paged map image as a grid of chunk models that load, fade in, stay and fade out as the
 * view moves. Configure opens the layers and fixes the grid; after that Update does the work each
 * frame: it builds chunks for a changed range, then runs each chunk through its states. Changes to
 * overlays only mark chunks dirty, and the next walk of the range builds replacement models that
 * fade in over the old ones. Levels from 0 up share a coverage grid, through which a chunk learns
 * whether another level already fills its place.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItemImagePaged.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace WorldMap {

namespace {

// Shared by all items, so ids do not repeat from one image to the next. It is raised before use:
// the first id is 1, and 0 remains the answer for a refused image.
uint32_t s_overlayCounter = 0;

// A chunk coordinate of a continent value, kept within [-2, count + 1] so
// that no float reaches the integer conversion out of range.
int32_t ChunkCoordOf(float value, float chunkSize, uint32_t count) {
    const float q = chunkSize > 0.0f ? value / chunkSize : 0.0f;
    if (!(q == q)) {
        return 0;  // NaN
    }
    // The conversion cuts toward zero, so -0.5 gives 0 and not -1; the extra chunk that
    // ChunkRangeOf adds on either side makes up for it.
    return static_cast<int32_t>(std::clamp(q, -2.0f, static_cast<float>(count) + 1.0f));
}

uint8_t AlphaOf(float fade) {
    return static_cast<uint8_t>(std::clamp(fade, 0.0f, 1.0f) * 255.0f);
}

// A damped value nears its target without having to meet it exactly, so a fade counts as finished
// within 0.001.
bool Settled(const MathSmoothDampState& state) {
    return std::fabs(state.target - state.value) <= 0.001f;
}

MathRect Truncated(const MathRect& rect) {
    return {std::trunc(rect.x0), std::trunc(rect.y0), std::trunc(rect.x1), std::trunc(rect.y1)};
}

}  // namespace

CWorldMapItemImagePaged::CWorldMapItemImagePaged(CIGrScene* scene, int32_t level, IWorldMapMaskProvider* mask,
                                                 CWorldMapCoverage* coverage)
    : CWorldMapItem(scene, level), m_maskProvider(mask), m_coverage(coverage) {}

CWorldMapItemImagePaged::~CWorldMapItemImagePaged() {
    FreeAll();
    RemoveAllOverlays();
}

// The row sits in the high 32 bits and the column in the low 32. Going through uint32_t first
// keeps a negative column from spreading its sign bits over the row. Invalidate and Update take
// the key apart the same way.
uint64_t CWorldMapItemImagePaged::KeyOf(int32_t x, int32_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
}

// Frees the waiting transition models along with each chunk's own, as they belong to the chunk
// until they replace its model. Zeroing the chunk count makes Update return early and ChunkRangeOf
// answer an empty range until Configure sets up a new image.
void CWorldMapItemImagePaged::FreeAll() {
    for (auto& [key, chunk] : m_chunks) {
        WorldMapModelFree(chunk->model);
        for (const Transition& transition : chunk->transitions) {
            WorldMapModelFree(transition.model);
        }
    }
    m_chunks.clear();
    for (const Layer& layer : m_layers) {
        if (layer.image) {
            layer.image->Release();
        }
        GrTextureRelease(layer.texture);
    }
    m_layers.SetCount(0);
    GrTextureRelease(m_defaultTexture);
    m_defaultTexture = nullptr;
    m_hasRange = false;
    m_chunkCount = {0, 0};
    m_chunkSize = {0.0f, 0.0f};
}

bool CWorldMapItemImagePaged::Configure(const WorldMapLayerDesc layers[WORLD_MAP_IMAGE_LAYERS],
                                        ImgDims referenceSize, ImgDims floorSize) {
    FreeAll();
    // Comes after FreeAll, so the invalidation that each removal triggers finds no chunks to mark.
    RemoveAllOverlays();
    if (referenceSize.x % CHUNK_TEXTURE_RESOLUTION || referenceSize.y % CHUNK_TEXTURE_RESOLUTION) {
        char16_t* name = FileRefFormatName(layers ? layers[0].file : nullptr);
        LogMsg(LOG_SEVERITY_ERROR, u"World map: image '%s' is %u x %u, not a multiple of 512; not drawn", name,
               referenceSize.x, referenceSize.y);
        MemFree(name);
        return false;
    }
    const ImgDims count{referenceSize.x / CHUNK_TEXTURE_RESOLUTION, referenceSize.y / CHUNK_TEXTURE_RESOLUTION};
    if (count.x > WORLD_MAP_CHUNKS_PER_AXIS_MAX || count.y > WORLD_MAP_CHUNKS_PER_AXIS_MAX) {
        char16_t* name = FileRefFormatName(layers ? layers[0].file : nullptr);
        LogMsg(LOG_SEVERITY_ERROR, u"World map: image '%s' is %u x %u, larger than the map draws; not drawn", name,
               referenceSize.x, referenceSize.y);
        MemFree(name);
        return false;
    }
    m_floorSize = floorSize;
    m_chunkCount = count;
    // A chunk's size in floor units, which differs from its 512 texels when the image is coarser
    // than the floor: a 2048 wide image on an 8192 wide floor has 4 chunks, each 2048 units wide.
    m_chunkSize = {count.x ? static_cast<float>(floorSize.x) / static_cast<float>(count.x) : 0.0f,
                   count.y ? static_cast<float>(floorSize.y) / static_cast<float>(count.y) : 0.0f};
    m_defaultTexture = GrBuildColorTextureDefault(0);
    for (uint32_t i = 0; layers && i < WORLD_MAP_IMAGE_LAYERS; ++i) {
        const WorldMapLayerDesc& desc = layers[i];
        // The scales relate a layer to the reference size. A layer 1024 wide beside a reference of
        // 2048 gets 0.5, so one of its pages serves two chunks side by side; ChunkTextures relies
        // on this.
        Layer layer{desc.kind, nullptr, nullptr, desc.width, desc.height, desc.pageSet,
                    referenceSize.x ? static_cast<float>(desc.width) / static_cast<float>(referenceSize.x) : 0.0f,
                    referenceSize.y ? static_cast<float>(desc.height) / static_cast<float>(referenceSize.y) : 0.0f};
        bool opened = false;
        if (desc.file) {
            if (desc.kind == WORLD_MAP_LAYER_KIND_PAGED) {
                layer.image = PagedImageTextureCreate(desc.file, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
                if (layer.image) {
                    layer.image->SetBudget(WORLD_MAP_PAGE_BUDGET_KB);
                    opened = true;
                }
            } else if (desc.kind == WORLD_MAP_LAYER_KIND_TEXTURE) {
                layer.texture = GrTextureCreateFromFile(desc.file, 0, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
                opened = layer.texture != nullptr;
            } else {
                ASSERT_ALWAYS("layer != NULL");
            }
        }
        if (opened) {
            m_layers.Add(layer);
            continue;
        }
        // A missing layer leaves the image without any.
        for (const Layer& held : m_layers) {
            if (held.image) {
                held.image->Release();
            }
            GrTextureRelease(held.texture);
        }
        m_layers.SetCount(0);
        return false;
    }
    return m_layers.Count() != 0;
}

// Answers true for an empty list as well, which is why Update checks the layer count separately.
bool CWorldMapItemImagePaged::LayersReady() const {
    for (const Layer& layer : m_layers) {
        if (layer.kind == WORLD_MAP_LAYER_KIND_PAGED && !layer.image->IsReady()) {
            return false;
        }
    }
    return true;
}

// Half-open range of the chunks under a rectangle, widened by one chunk on each side so that
// neighbours load before they scroll into view. With 8 columns of 512 and no offset, x from 600 to
// 1500 touches chunks 1 and 2 and gives 0 to 4. Clamping leaves at least one chunk in the range
// even when the rectangle lies off the image.
WorldMapChunkRange CWorldMapItemImagePaged::ChunkRangeOf(const MathRect& rect) const {
    if (!m_chunkCount.x || !m_chunkCount.y) {
        return {0, 0, 0, 0};
    }
    const int32_t cx = static_cast<int32_t>(m_chunkCount.x);
    const int32_t cy = static_cast<int32_t>(m_chunkCount.y);
    const int32_t x0 = ChunkCoordOf(rect.x0 - m_angles.x, m_chunkSize.x, m_chunkCount.x);
    const int32_t y0 = ChunkCoordOf(rect.y0 - m_angles.y, m_chunkSize.y, m_chunkCount.y);
    const int32_t x1 = ChunkCoordOf(rect.x1 - m_angles.x, m_chunkSize.x, m_chunkCount.x);
    const int32_t y1 = ChunkCoordOf(rect.y1 - m_angles.y, m_chunkSize.y, m_chunkCount.y);
    return {std::min(std::max(x0 - 1, 0), cx - 1), std::min(std::max(y0 - 1, 0), cy - 1),
            std::max(std::min(x1 + 1, cx - 1), 0) + 1, std::max(std::min(y1 + 1, cy - 1), 0) + 1};
}

const CWorldMapItemImagePaged::Chunk* CWorldMapItemImagePaged::FindChunk(int32_t x, int32_t y) const {
    const auto found = m_chunks.find(KeyOf(x, y));
    return found == m_chunks.end() ? nullptr : found->second.get();
}

// With the dim value at 1, the factor is 0.5 up to zoom 1, 0.75 at zoom 2 and 1 at zoom 3, so
// dimming wears off as the view zooms out.
float CWorldMapItemImagePaged::GetDimFactor() const {
    const float k = m_zoom <= 1.0f ? 1.0f : 1.0f - (m_zoom - 1.0f) * 0.5f;
    return (1.0f - m_dim.value * k) * 0.5f + 0.5f;
}

void CWorldMapItemImagePaged::SetInteriorFlags(uint32_t flags) {
    // Only the target changes here; Update moves the value toward it, so the dimming comes on
    // gradually.
    m_dim.target = (flags & WORLD_MAP_INTERIOR_FLAG_DIM) ? 1.0f : 0.0f;
    m_interiorConstantOff = (flags & WORLD_MAP_INTERIOR_FLAG_CLEAR_CONSTANT) != 0;
}

void CWorldMapItemImagePaged::Invalidate(const MathRect& continentRect) {
    const WorldMapChunkRange range = ChunkRangeOf(continentRect);
    for (auto& [key, chunk] : m_chunks) {
        const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(key));
        const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
        if (x >= range.x0 && x < range.x1 && y >= range.y0 && y < range.y1) {
            chunk->dirty = true;
        }
    }
    // Forces the next Update to walk the range even if the view stands still; otherwise the dirty
    // chunks would wait for the view to move.
    m_hasRange = false;
}

// Takes its own reference to the image, given back by RemoveOverlay. No chunk is touched yet:
// PollOverlays marks the area once the image is ready. A scale that is zero, negative or not
// finite becomes 1.
uint32_t CWorldMapItemImagePaged::AddOverlay(IPagedImage* pagedImage, uint32_t handle, float scale) {
    ASSERTMSG(pagedImage, "pagedImage != NULL");
    if (!pagedImage) {
        return 0;
    }
    const float s = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
    pagedImage->AddRef();
    const uint32_t id = ++s_overlayCounter;
    m_overlays[id] = {pagedImage, handle, s, s, false};
    return id;
}

// Marks the chunks under the box around all pages of the overlay's layer. Page rows count down
// from the top while floor y counts up, so the rows are flipped: with a floor 4096 high, pages of
// 512 and scale 2, a row is 256 units, and rows 2 to 3 cover y 3072 to 3584.
void CWorldMapItemImagePaged::InvalidateOverlayArea(const Overlay& overlay) {
    TFArray<ImgDims> pages;
    overlay.image->GetLayerPages(overlay.handle, &pages);
    if (!pages.Count()) {
        return;
    }
    ImgDims low = pages[0];
    ImgDims high = pages[0];
    for (const ImgDims& page : pages) {
        low = {std::min(low.x, page.x), std::min(low.y, page.y)};
        high = {std::max(high.x, page.x), std::max(high.y, page.y)};
    }
    const ImgDims size = overlay.image->GetLayerPageDims(overlay.handle);
    const float floorHeight = static_cast<float>(m_floorSize.y);
    const float px = static_cast<float>(size.x) / overlay.scaleX;
    const float py = static_cast<float>(size.y) / overlay.scaleY;
    Invalidate({static_cast<float>(low.x) * px, floorHeight - static_cast<float>(high.y + 1) * py,
                static_cast<float>(high.x + 1) * px, floorHeight - static_cast<float>(low.y) * py});
}

void CWorldMapItemImagePaged::RemoveOverlay(uint32_t id) {
    const auto found = m_overlays.find(id);
    if (found == m_overlays.end()) {
        return;
    }
    // Must come before the release, as the area is read from the image. The chunks are rebuilt in
    // a later Update, when the overlay is already out of the map.
    InvalidateOverlayArea(found->second);
    found->second.image->Release();
    m_overlays.erase(found);
}

void CWorldMapItemImagePaged::RemoveAllOverlays() {
    // Starts from the beginning each time because RemoveOverlay erases the entry, which would
    // break a running iterator.
    while (!m_overlays.empty()) {
        RemoveOverlay(m_overlays.begin()->first);
    }
}

void CWorldMapItemImagePaged::PollOverlays() {
    for (auto& [id, overlay] : m_overlays) {
        // The ready flag makes this happen once per overlay, so chunks built before its pages were
        // known are rebuilt a single time.
        if (!overlay.ready && overlay.image->IsReady()) {
            overlay.ready = true;
            InvalidateOverlayArea(overlay);
        }
    }
}

// Fills the list in a fixed order: one texture per layer, then the overlay, then the mask. Gaps
// take the default texture so that later entries keep their places. Each entry carries a reference
// that MakeChunkModel releases, hence the extra AddRef on the shared default, layer and mask
// textures.
void CWorldMapItemImagePaged::ChunkTextures(int32_t x, int32_t y, TFArray<CIGrTexture*>* out,
                                            WorldMapUvRect* pageUv) {
    const auto takeDefault = [&] {
        GrTextureAddRef(m_defaultTexture);
        return m_defaultTexture;
    };
    const uint32_t row = m_chunkCount.y - static_cast<uint32_t>(y) - 1;  // pages count rows from the top
    *pageUv = WORLD_MAP_UV_WHOLE;
    for (const Layer& layer : m_layers) {
        CIGrTexture* texture = nullptr;
        if (layer.kind == WORLD_MAP_LAYER_KIND_PAGED) {
            const ImgDims page{static_cast<uint32_t>(static_cast<float>(x) * layer.scaleX),
                               static_cast<uint32_t>(static_cast<float>(row) * layer.scaleY)};
            texture = layer.image->HasPage(layer.pageSet, page) ? layer.image->GetPageTexture(layer.pageSet, page)
                                                                : nullptr;
        } else if (layer.kind == WORLD_MAP_LAYER_KIND_TEXTURE) {
            texture = layer.texture;
            GrTextureAddRef(texture);
        } else {
            ASSERT_ALWAYS("Unknown layer image type");
        }
        out->Add(texture ? texture : takeDefault());
        // A half-size layer shows a quarter of its page on each chunk. With 8 rows, chunk (5, 0)
        // is row 7: it uses page (2, 3), and both numbers are odd, so it takes u and v from 0.5 to
        // 1.
        if (layer.scaleX == 0.5f) {
            pageUv->u0 = (x & 1) ? 0.5f : 0.0f;
            pageUv->u1 = pageUv->u0 + 0.5f;
        }
        if (layer.scaleY == 0.5f) {
            pageUv->v0 = (row & 1) ? 0.5f : 0.0f;
            pageUv->v1 = pageUv->v0 + 0.5f;
        }
    }
    CIGrTexture* overlayTexture = nullptr;
    for (auto& [id, overlay] : m_overlays) {
        const ImgDims page{static_cast<uint32_t>(x), row};
        if (!m_overlaysEnabled || !overlay.image->HasPage(overlay.handle, page)) {
            continue;
        }
        // The first overlay that yields a texture wins, as the material has a single overlay
        // place.
        if ((overlayTexture = overlay.image->GetPageTexture(overlay.handle, page))) {
            break;
        }
    }
    out->Add(overlayTexture ? overlayTexture : takeDefault());
    CIGrTexture* mask = m_maskProvider ? m_maskProvider->GetMaskTexture() : nullptr;
    if (mask) {
        GrTextureAddRef(mask);
    }
    out->Add(mask ? mask : takeDefault());
}

CIGrModel* CWorldMapItemImagePaged::MakeChunkModel(int32_t x, int32_t y) {
    TFArray<CIGrTexture*> textures;
    WorldMapUvRect uvs[3];
    uvs[0] = WORLD_MAP_UV_WHOLE;
    ChunkTextures(x, y, &textures, &uvs[1]);
    const float cx = static_cast<float>(m_chunkCount.x);
    const float cy = static_cast<float>(m_chunkCount.y);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The chunk's place within the whole image, with v counted from the top: in a 4 x 4 grid,
    // chunk (1, 0) gets u 0.25 to 0.5 and v 0.75 to 1.
    uvs[2] = {fx / cx, (cy - fy - 1.0f) / cy, (fx + 1.0f) / cx, (cy - fy) / cy};
    CIGrMaterial* material = WorldMapMaterialCreate(WORLD_MAP_ASSET_CHUNK_MATERIAL, textures.Count(), textures.Ptr());
    // Released whether or not the material was made, since the list owns these references.
    for (CIGrTexture* texture : textures) {
        GrTextureRelease(texture);
    }
    CIGrModel* model = material ? WorldMapQuadModelCreate(m_chunkSize, uvs, 3, material) : nullptr;
    GrMaterialRelease(material);
    return model;
}

// The item's sort doubles as its level in the coverage grid. A negative sort has no grid of its
// own, so it is turned away before the cast to unsigned.
uint32_t CWorldMapItemImagePaged::CoveringLevel(int32_t x, int32_t y, const MathRect& visibleRect) const {
    if (!m_coverage || m_sort < 0) {
        return WORLD_MAP_NO_COVERING_LEVEL;
    }
    return m_coverage->FindCoveringLevel(static_cast<uint32_t>(m_sort), x, y, visibleRect);
}

void CWorldMapItemImagePaged::MarkCoverage(int32_t x, int32_t y, bool on) {
    if (m_coverage && m_sort >= 0) {
        m_coverage->Mark(static_cast<uint32_t>(m_sort), x, y, on);
    }
}

// Does nothing for a chunk that exists and is not dirty, so Update can call it for the whole
// range. If no model can be made, a dirty chunk keeps its flag and its old model, and a later walk
// tries again.
void CWorldMapItemImagePaged::BuildChunk(int32_t x, int32_t y, const MathRect& visibleRect) {
    const auto found = m_chunks.find(KeyOf(x, y));
    if (found != m_chunks.end() && !found->second->dirty) {
        return;
    }
    CIGrModel* model = MakeChunkModel(x, y);
    if (!model) {
        return;
    }
    if (found == m_chunks.end()) {
        auto chunk = std::make_unique<Chunk>();
        const uint32_t covering = CoveringLevel(x, y, visibleRect);
        // A covering level with a higher number draws after this one, so the new chunk can start
        // opaque beneath it. Without such cover it starts at 0 and fades in over what lies below.
        chunk->fade.value = m_sort >= 0 && static_cast<uint32_t>(m_sort) < covering &&
                                    covering < WORLD_MAP_NO_COVERING_LEVEL
                                ? 1.0f
                                : 0.0f;
        chunk->model = model;
        WorldMapModelSetSort(model, m_sort, 1);
        m_chunks.emplace(KeyOf(x, y), std::move(chunk));
        return;
    }
    Chunk* chunk = found->second.get();
    chunk->dirty = false;
    // The old model stays until the new one has faded in, so the map shows no hole. Subsort 2 puts
    // the new model above the old one at 1. Several rebuilds in a row queue up here.
    chunk->transitions.Add({model, {0.3f, 0.0f, 1.0f, 0.0f}, 0});
    WorldMapModelSetSort(model, m_sort, 2);
}

// A model's first call sends everything; floor and interior are sent only then. Later calls send
// player and extent each time, but tint and dim only when they have moved by more than 0.001 since
// the chunk last sent them.
void CWorldMapItemImagePaged::SendConstants(Chunk* chunk, CIGrModel* model, bool first) {
    if (first) {
        const float floor = static_cast<float>(m_floorId);
        WorldMapModelSetConstant(model, WORLD_MAP_CONST_FLOOR, floor, floor, floor, floor);
        const float interior = m_interiorConstantOff ? 0.0f : 1.0f;
        WorldMapModelSetConstant(model, WORLD_MAP_CONST_INTERIOR, interior, interior, interior, interior);
    }
    WorldMapModelSetConstant(model, WORLD_MAP_CONST_PLAYER, m_playerViewPoint.x, m_playerViewPoint.y, 0.0f, 0.0f);
    WorldMapModelSetConstant(model, WORLD_MAP_CONST_EXTENT, m_viewExtent.x, m_viewExtent.y, 0.0f, 0.0f);
    const float tint = m_tint.value;
    if (first || std::fabs(tint - chunk->lastTint) > 0.001f) {
        WorldMapModelSetConstant(model, WORLD_MAP_CONST_TINT, tint, tint, tint, tint);
        chunk->lastTint = tint;
    }
    const float dim = GetDimFactor();
    if (first || std::fabs(dim - chunk->lastDim) > 0.001f) {
        WorldMapModelSetConstant(model, WORLD_MAP_CONST_DIM, dim, dim, dim, dim);
        chunk->lastDim = dim;
    }
}

// Runs one queued replacement at a time, starting with the entry that chunk->transition names. The
// model waits until it is ready, gets its constants, enters the scene and fades in; then it takes
// the place of the chunk's model, which is freed.
void CWorldMapItemImagePaged::RunTransitions(Chunk* chunk, const Vec2& position, float dt) {
    if (chunk->transition >= chunk->transitions.Count()) {
        return;
    }
    Transition& transition = chunk->transitions[chunk->transition];
    ASSERTMSG(transition.model, "transition.model != NULL");
    if (!transition.model) {
        return;
    }
    if (transition.state == 0) {
        if (!WorldMapModelIsReady(transition.model)) {
            return;
        }
        SendConstants(chunk, transition.model, true);
        GrModelSetScene(transition.model, m_scene);
        transition.state = 1;
    } else {
        MathSmoothDamp(&transition.fade, dt);
        if (Settled(transition.fade)) {
            WorldMapModelFree(chunk->model);
            chunk->model = transition.model;
            WorldMapModelSetSort(chunk->model, m_sort, 1);
            if (++chunk->transition >= chunk->transitions.Count()) {
                // Clearing the list ends the entry that the reference above names, so the function
                // returns without touching it again.
                chunk->transitions.SetCount(0);
                chunk->transition = 0;
            }
            return;
        }
    }
    WorldMapModelPlace(transition.model, position, 0.0f, 1.0f);
    // The product keeps a replacement from outshining a chunk that is itself fading: 0.5 x 0.5
    // gives 0.25, an alpha of 63.
    GrModelSetAlpha(transition.model, AlphaOf(transition.fade.value * chunk->fade.value));
}

void CWorldMapItemImagePaged::DrawChunk(Chunk* chunk, const Vec2& position) {
    WorldMapModelPlace(chunk->model, position, 0.0f, 1.0f);
    // A shown chunk got alpha 255 when its fade settled, so it needs no further update.
    if (chunk->state != WORLD_MAP_CHUNK_SHOWN) {
        GrModelSetAlpha(chunk->model, AlphaOf(chunk->fade.value));
    }
    SendConstants(chunk, chunk->model, false);
}

// One step of a chunk's life: loading, fading in, shown, fading out. Coverage is marked only when
// the fade-in has settled and cleared as the fade-out starts, so a half-transparent chunk does not
// count as cover for another level. Removal is only reported through remove, because the caller is
// still iterating over the chunks.
void CWorldMapItemImagePaged::RunChunk(int32_t x, int32_t y, Chunk* chunk, float dt, const MathRect& visibleRect,
                                       bool active, bool* remove) {
    const bool inRange = x >= m_range.x0 && x < m_range.x1 && y >= m_range.y0 && y < m_range.y1;
    const Vec2 position{m_chunkSize.x * static_cast<float>(x) + m_angles.x,
                        m_chunkSize.y * static_cast<float>(y) + m_angles.y};
    const auto fadeOut = [&] {
        MarkCoverage(x, y, false);
        chunk->state = WORLD_MAP_CHUNK_FADING_OUT;
        chunk->fade.target = 0.0f;
    };
    switch (chunk->state) {
    case WORLD_MAP_CHUNK_LOADING:
        if (!WorldMapModelIsReady(chunk->model)) {
            return;
        }
        // Constants go out before the model enters the scene, so it is not drawn without them.
        SendConstants(chunk, chunk->model, true);
        GrModelSetScene(chunk->model, m_scene);
        DrawChunk(chunk, position);
        chunk->state = WORLD_MAP_CHUNK_FADING_IN;
        break;
    case WORLD_MAP_CHUNK_FADING_IN:
        MathSmoothDamp(&chunk->fade, dt);
        DrawChunk(chunk, position);
        if (Settled(chunk->fade)) {
            MarkCoverage(x, y, true);
            chunk->fade.value = 1.0f;
            chunk->state = WORLD_MAP_CHUNK_SHOWN;
            GrModelSetAlpha(chunk->model, 255);
        }
        break;
    case WORLD_MAP_CHUNK_SHOWN:
        DrawChunk(chunk, position);
        if (active && inRange) {
            chunk->linger = WORLD_MAP_CHUNK_LINGER;
        } else {
            chunk->linger -= dt;
            // Out of range, a chunk stays until its linger time runs out, so a short pan back
            // finds it still loaded. In range on an inactive level, it stays until another level
            // covers it, which avoids a gap during a zoom change. A margin chunk wholly outside
            // the view counts as covered.
            if (!inRange) {
                if (chunk->linger <= 0.0f) {
                    fadeOut();
                }
            } else if (CoveringLevel(x, y, Truncated(visibleRect)) != WORLD_MAP_NO_COVERING_LEVEL) {
                fadeOut();
            }
        }
        break;
    case WORLD_MAP_CHUNK_FADING_OUT:
        MathSmoothDamp(&chunk->fade, dt);
        DrawChunk(chunk, position);
        // A chunk wanted again turns round from its present alpha instead of loading anew; it is
        // marked as cover again only once the fade has settled.
        if (active && inRange) {
            chunk->state = WORLD_MAP_CHUNK_FADING_IN;
            chunk->fade.target = 1.0f;
        } else if (Settled(chunk->fade)) {
            *remove = true;
        }
        break;
    default:
        ASSERT_SWITCH_DEFAULT(chunkPtr->state);
        *remove = true;
        return;
    }
    RunTransitions(chunk, position, dt);
}

void CWorldMapItemImagePaged::Update(float dt, const MathRect& visibleRect, const MathRect&,
                                     const Vec2& playerViewPoint, float zoom, bool active) {
    const float ratio = m_pixelRatio > 0.0f ? m_pixelRatio : 1.0f;
    const float height = visibleRect.y1 - visibleRect.y0;
    m_viewExtent = height == 0.0f ? Vec2{1.0f, 1.0f}
                                  : Vec2{(visibleRect.x1 - visibleRect.x0) / ratio, height / ratio};
    m_playerViewPoint = playerViewPoint;
    m_zoom = zoom;
    if (!m_chunkCount.x || !m_chunkCount.y || !m_layers.Count() || !LayersReady()) {
        return;
    }
    // Before the range test, because an overlay that has just become ready clears m_hasRange and
    // so gets its chunks rebuilt in this same call.
    PollOverlays();
    const WorldMapChunkRange range = ChunkRangeOf(visibleRect);
    // An active level with no chunks builds them even in an unchanged range, as its chunks may all
    // have faded out while it was inactive. An inactive level only records the range, which
    // RunChunk needs to judge what lies outside.
    if (!m_hasRange || range != m_range || (active && m_chunks.empty())) {
        for (int32_t y = range.y0; active && y < range.y1; ++y) {
            for (int32_t x = range.x0; x < range.x1; ++x) {
                BuildChunk(x, y, visibleRect);
            }
        }
        m_range = range;
        m_hasRange = true;
    }
    // Tint and dim move before the chunks run, so all chunks send the same values this frame.
    MathSmoothDamp(&m_tint, dt);
    MathSmoothDamp(&m_dim, dt);
    // Keys are gathered first and erased after the loop, since erasing inside it would invalidate
    // the iterator.
    std::vector<uint64_t> removed;
    for (auto& [key, chunk] : m_chunks) {
        bool remove = false;
        RunChunk(static_cast<int32_t>(static_cast<uint32_t>(key)), static_cast<int32_t>(key >> 32), chunk.get(), dt,
                 visibleRect, active, &remove);
        if (remove) {
            removed.push_back(key);
        }
    }
    for (uint64_t key : removed) {
        Chunk* chunk = m_chunks[key].get();
        WorldMapModelFree(chunk->model);
        for (const Transition& transition : chunk->transitions) {
            WorldMapModelFree(transition.model);
        }
        m_chunks.erase(key);
    }
}

}  // namespace WorldMap
