/*
 * Turns shore chains into drawable cells around the viewer and animates them. Chains arrive
 * through Load or AddChain and are kept in one list; BuildCell cuts them to a cell's square and
 * makes two models from the same strips. Update moves the active rectangle with the viewer,
 * dropping and building cells at its edges, then advances a shared clock and animates the cells in
 * the table. A change to the chains rebuilds all active cells. Within a cell, strip, submodel and
 * animation record share one index, and this order has to hold throughout.
 */
#include "Engine/Map/Shore2/Shore.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Shore2/ShoreFormat.h"
#include "Engine/Map/Shore2/ShoreGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The active rectangle spans 20 x 20 cells, so the table holds at most 400 of them.
constexpr unsigned kShoreCellSlots = 512;
// The plain material of a chain without one: white at alpha 48 (ARGB).
constexpr uint32_t kShorePlainColour = 0x30FFFFFFu;
// Past this, whole coordinates no longer fit the cell arithmetic.
constexpr float kShoreCoordinateLimit = 1073741824.0f;

// A chain drawn in a cell: the chain and its strip's geoset.
struct ShoreCellStrip {
    const CShoreChain* chain;
    CIGrGeoset* geoset;
};

// Returns a reference that the caller must release. The plain colour serves both a chain with an
// empty material name and one whose material file cannot be created.
CIGrMaterial* ShoreChainMaterial(const IShore& chain) {
    const char16_t* material = nullptr;
    const char16_t* const* names = nullptr;
    uint32_t count = 0;
    chain.GetMaterial(&material, &names, &count);
    if (*material) {
        std::vector<CIGrTexture*> textures;
        for (uint32_t t = 0; t < count; ++t)
            textures.push_back(GrTextureCreateFromFile(names[t], 0, GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        CIGrMaterial* created = GrMaterialCreateFromFile(material, count, textures.data(), 0, 0);
        // The texture references taken above are dropped whether or not the material was created.
        for (CIGrTexture* texture : textures)
            GrTextureRelease(texture);
        if (created)
            return created;
    }
    return GrBuildColorMaterial(kShorePlainColour, 0, 0, GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// One wave layer's model: a submodel per strip told the layer, in the
// map's scene; null when a material or the model cannot be had.
CIGrModel* ShoreLayerModel(const std::vector<ShoreCellStrip>& strips, uint32_t layer, CIGrScene* scene) {
    // Submodel k is strip k, since both arrays are filled in strip order. The geosets are only
    // lent: BuildCell uses them for both layers and releases them itself.
    std::vector<CIGrGeometry*> geometries;
    std::vector<CIGrMaterial*> materials;
    for (const ShoreCellStrip& strip : strips) {
        geometries.push_back(strip.geoset);
        materials.push_back(ShoreChainMaterial(*strip.chain));
    }
    CIGrModel* model = nullptr;
    // A single missing material leaves the whole layer without a model, but the materials that
    // were made still have to be released below.
    if (std::find(materials.begin(), materials.end(), nullptr) == materials.end())
        model = GrModelCreate(uint32_t(strips.size()), geometries.data(), materials.data(), 0, nullptr, nullptr);
    for (CIGrMaterial* material : materials)
        GrMaterialRelease(material);
    if (!model)
        return nullptr;
    for (uint32_t k = 0; k < strips.size(); ++k)
        GrModelSetSubmodelValue(model, k, layer);
    Transform identity;
    MathTransformIdentity(&identity);
    GrModelSetTransforms(model, 1, &identity);
    GrModelSetScene(model, scene);
    return model;
}

void ShoreReleaseModel(CIGrModel* model) {
    if (!model)
        return;
    // The model leaves the scene before its reference is given up, undoing the steps of
    // ShoreLayerModel in reverse.
    GrModelSetScene(model, nullptr);
    GrModelRelease(model);
}

// Whether two rectangles share a point: a straight chain along x or y has
// bounds without area and still crosses cells.
bool ShoreBoundsTouch(const MathRect& bounds, const MathRect& cell) {
    const MathRect common = MathRectIntersect(bounds, cell);
    // Equal ends count as touching. A chain lying along y = 100 meets cell (0, 0) in a rectangle
    // with y0 = y1 = 100, which a strict comparison would reject.
    return common.x0 <= common.x1 && common.y0 <= common.y1;
}

// A stored name, cut to the length a chain keeps.
void ShoreReadName(const NPackFile::TPackPtr<char16_t>& field, std::u16string* name) {
    char16_t buffer[SHORE_FILENAME_CHARS];
    NPackFile::PackReadString(field, buffer, SHORE_FILENAME_CHARS);
    *name = buffer;
}

}  // namespace

int32_t ShoreCellOf(float coordinate) {
    // Flooring comes before the integer division, so -1023.5 becomes -1024 and gives cell -1,
    // while -1023 gives cell 0.
    const float whole = std::floor(coordinate);
    // The negated comparison also catches NaN, which then fails whole < 0 and gives 0. Large
    // negative values and minus infinity give -1073741824 / 1024 = -1048576.
    if (!(whole > -kShoreCoordinateLimit))
        return whole < 0.0f ? int32_t(-kShoreCoordinateLimit / SHORE_CELL_SIZE) : 0;
    if (whole > kShoreCoordinateLimit)
        return int32_t(kShoreCoordinateLimit / SHORE_CELL_SIZE);
    return int32_t(whole) / int32_t(SHORE_CELL_SIZE);
}

ShoreCellRect ShoreActiveRect(const Vec3& viewer) {
    const int32_t i = ShoreCellOf(viewer.x);
    const int32_t j = ShoreCellOf(viewer.y);
    // The upper ends are excluded, so a viewer in cell 0 gets cells -10 to 9. The limits in
    // ShoreCellOf keep these sums far from overflow.
    return {i - SHORE_VIEW_CELLS, j - SHORE_VIEW_CELLS, i + SHORE_VIEW_CELLS, j + SHORE_VIEW_CELLS};
}

CShoreChunk::CShoreChunk(int32_t i, int32_t j)
    : THashKeyVal<uint64_t>(KeyOf(i, j)), m_records(MEM_ARENA_ENVIRONMENT), m_i(i), m_j(j) {}

CShoreChunk::~CShoreChunk() {
    for (CIGrModel*& model : m_models) {
        ShoreReleaseModel(model);
        model = nullptr;
    }
}

uint64_t CShoreChunk::KeyOf(int32_t i, int32_t j) {
    // The cast to uint32_t keeps a negative j out of the upper half. Cell (0, -1) gets
    // 0x00000000FFFFFFFF; sign-extended, it would collide with (-1, -1).
    return uint64_t(uint32_t(i)) << 32 | uint32_t(j);
}

void CShoreChunk::Animate(float time) const {
    // Record k drives submodel k in both layers, which relies on BuildCell adding the records in
    // strip order.
    for (uint32_t k = 0; k < m_records.Count(); ++k)
        ShoreAnimate(m_models, k, m_records[k], time);
}

CShoreChunkManager::CShoreChunkManager(NMap::IMap* map)
    : m_map(map), m_cells(THashTable<CShoreChunk, CellKey>::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_ENVIRONMENT) {
    m_cells.Init(kShoreCellSlots);
}

CShoreChunkManager::~CShoreChunkManager() {
    // Deleting a cell unlinks it from the table, so the cells have to go while the table still
    // exists.
    DropCells();
    m_cells.Destroy();
}

uint32_t CShoreChunkManager::Load(IPackFile* packFile) {
    const auto* chunk = static_cast<const MapShore*>(
        PackFileLockChunkChecked(packFile, MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef));
    // Having no chunk to read is not a failure: the call reports 1 and leaves the present chains
    // and cells as they are.
    if (!chunk)
        return 1;
    DropCells();
    m_chains.Clear();
    const unsigned count = chunk->chains.Count();
    const MapShoreChain* records = chunk->chains.Data();
    for (unsigned c = 0; c < count; ++c) {
        const MapShoreChain& record = records[c];
        std::vector<Vec2> points(record.points.Count());
        if (!points.empty())
            std::memcpy(points.data(), record.points.Data(), points.size() * sizeof(Vec2));
        std::u16string material;
        ShoreReadName(record.materialFilename, &material);
        std::vector<std::u16string> textures(record.textureFilenames.Count());
        for (unsigned t = 0; t < textures.size(); ++t)
            ShoreReadName(record.textureFilenames.Data()[t], &textures[t]);
        // The pointers are collected only after every name has been read, because assigning to a
        // string can move its characters.
        std::vector<const char16_t*> textureNames;
        for (const std::u16string& name : textures)
            textureNames.push_back(name.c_str());
        ShoreChainDesc desc;
        desc.edgeSize = {record.edgeSize[0], record.edgeSize[1]};
        desc.opacity = record.opacity;
        desc.offset = record.offset;
        desc.animationSpeed = record.animationSpeed;
        desc.restTime = record.restTime;
        std::memcpy(desc.fadeRanges, record.fadeRanges, sizeof(desc.fadeRanges));
        // The description merely borrows these strings and arrays, which live until the end of
        // this pass of the loop.
        desc.materialFilename = material.c_str();
        desc.textureFilenames = textureNames.data();
        desc.textureCount = uint32_t(textureNames.size());
        desc.simplify[0] = record.simplifyDistMin;
        desc.simplify[1] = record.simplifyDistMax;
        desc.simplify[2] = record.simplifyDot;
        const bool looped = (record.flags & MAP_SHORE_CHAIN_LOOPED) != 0;
        // Chains go directly into the list, so the cells are rebuilt once after the loop rather
        // than once for each chain.
        m_chains.AddChain(points.data(), uint32_t(points.size()), looped, desc, SHORE_CHAIN_ID_AUTO);
    }
    // The records point into the locked chunk, so it is unlocked only when the last one has been
    // read.
    packFile->UnlockChunk(MAP_SHORE_FOURCC);
    RebuildCells();
    return 1;
}

void CShoreChunkManager::Update(const Vec3& viewer, float dt) {
    const ShoreCellRect rect = ShoreActiveRect(viewer);
    // The active rectangle starts out empty, so the first call always differs and builds the whole
    // surroundings.
    if (!(rect == m_active))
        MoveActiveRect(rect);
    // A NaN or infinite step would stay in the sum for good and spoil every later frame, so the
    // clock skips it.
    if (std::isfinite(dt))
        m_time += dt;
    for (const CShoreChunk* cell = m_cells.Head(); cell; cell = m_cells.Next(cell))
        cell->Animate(m_time);
}

uint32_t CShoreChunkManager::AddChain(const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc,
                                      uint32_t id) {
    ShoreChainDesc checked = desc;
    bool allowed = MapFileNameAllowed(desc.materialFilename);
    // The search stops at the first refused name. One refusal drops the material and all textures
    // together, while the points and the other settings are kept.
    for (uint32_t t = 0; allowed && desc.textureFilenames && t < desc.textureCount; ++t)
        allowed = MapFileNameAllowed(desc.textureFilenames[t]);
    if (!allowed) {
        LogMsg(LOG_SEVERITY_ERROR, "Shore: a chain names a material or texture outside the art tree; it is drawn plain");
        checked.materialFilename = nullptr;
        checked.textureFilenames = nullptr;
        checked.textureCount = 0;
    }
    const uint32_t added = m_chains.AddChain(points, count, looped, checked, id);
    RebuildCells();
    return added;
}

const CShoreChunk* CShoreChunkManager::FindCell(int32_t i, int32_t j) const {
    return m_cells.Find(CShoreChunk::KeyOf(i, j));
}

unsigned CShoreChunkManager::CellCount() const {
    unsigned count = 0;
    for (const CShoreChunk* cell = m_cells.Head(); cell; cell = m_cells.Next(cell))
        ++count;
    return count;
}

// The cells that left the rectangle go, those that entered it are built.
void CShoreChunkManager::MoveActiveRect(const ShoreCellRect& rect) {
    for (CShoreChunk* cell = m_cells.Head(); cell;) {
        // The successor is fetched first, because deleting the cell takes its links with it.
        CShoreChunk* next = m_cells.Next(cell);
        if (!rect.Contains(cell->I(), cell->J()))
            delete cell;
        cell = next;
    }
    for (int32_t j = rect.j0; j < rect.j1; ++j) {
        for (int32_t i = rect.i0; i < rect.i1; ++i) {
            // Membership is tested against the old rectangle, not the table, since cells without
            // strips are never stored. If the viewer goes from cell 0 to 1 in x, column -10 is
            // dropped, column 10 is built and 380 positions stay untouched.
            if (!m_active.Contains(i, j))
                BuildCell(i, j);
        }
    }
    // Set last, as the loop above still needs the old rectangle.
    m_active = rect;
}

// Before the first Update the rectangle is empty, so this builds nothing and the chains wait in
// the list.
void CShoreChunkManager::RebuildCells() {
    DropCells();
    for (int32_t j = m_active.j0; j < m_active.j1; ++j) {
        for (int32_t i = m_active.i0; i < m_active.i1; ++i)
            BuildCell(i, j);
    }
}

void CShoreChunkManager::DropCells() {
    // A cell's links leave the table as it goes.
    while (CShoreChunk* cell = m_cells.Head())
        delete cell;
}

// The position must not be in the table yet: MoveActiveRect calls this only for newly entered
// positions, RebuildCells only after dropping everything.
void CShoreChunkManager::BuildCell(int32_t i, int32_t j) {
    const MathRect rect = {SHORE_CELL_SIZE * float(i), SHORE_CELL_SIZE * float(j), SHORE_CELL_SIZE * float(i + 1),
                           SHORE_CELL_SIZE * float(j + 1)};
    // A map that draws nothing (no scene) builds no strips.
    CIGrScene* scene = m_map ? m_map->GetScene() : nullptr;
    if (!scene)
        return;
    std::vector<ShoreCellStrip> strips;
    ShoreStrip strip;
    for (const CShoreChain* chain = m_chains.Head(); chain; chain = m_chains.Next(chain)) {
        // The bounds test comes first and spares distant chains the strip building.
        if (!ShoreBoundsTouch(chain->GetBounds(), rect) || !ShoreBuildStrip(*chain, rect, &strip))
            continue;
        CIGrGeoset* geoset = GrGeoCreate(uint32_t(strip.vertices.size()), SHORE_VERTEX_FVF, strip.vertices.data(),
                                         uint32_t(strip.indices.size()), strip.indices.data(),
                                         GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // A chain whose geoset cannot be made is left out of both the models and the records, so
        // their indices still agree.
        if (geoset)
            strips.push_back({chain, geoset});
    }
    // A position without strips gets no cell, which is why FindCell can return null inside the
    // active rectangle.
    if (strips.empty())
        return;
    auto* cell = new CShoreChunk(i, j);
    for (uint32_t layer = 0; layer < 2; ++layer)
        cell->m_models[layer] = ShoreLayerModel(strips, layer, scene);
    // Both layers have been built by now, so the geoset references can go.
    for (const ShoreCellStrip& drawn : strips) {
        cell->m_records.Add(ShoreAnimRecordOf(*drawn.chain));
        GrGeoRelease(drawn.geoset);
    }
    m_cells.Add(cell);
}

IMapModule* ShoreCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* shores = new CShoreChunkManager(map);
    // Without a pack file the module starts with no chains and can still receive them through
    // AddChain.
    if (packFile && !shores->Load(packFile)) {
        delete shores;
        return nullptr;
    }
    return shores;
}

void ShoreDestroy(IMapModule* module, uint32_t) {
    delete module;
}

uint32_t ShoreCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType) {
    return MapModuleCopyClientChunk(source, target, mapType, MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef);
}
