// The cube-map context: samples by id and grid cell, the choice of the
// sample around the camera, day and night blending, cross-fades and the
// result texture.

#include "Engine/Map/CubeMap/CubeMapManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Services/Polygon/Polygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Shared by all managers and not reset by Clear, so an id handed out earlier does not come back
// after a reload. The first one is 1.
uint32_t s_nextCubeMapId = 0;

// The missing texture's colour: bytes 0xFF, 0x00, 0xFF, 0xFF.
constexpr uint32_t CUBE_MAP_MISSING_COLOR = 0xFFFF00FFu;
constexpr uint32_t CUBE_MAP_MISSING_SIZE = 4;

// Packs x into the high and y into the low 32 bits. The casts through uint32_t stop a negative y
// from sign-extending over x: (1, -1) gives 0x00000001FFFFFFFF. ForCellsIn unpacks the key the
// same way.
uint64_t CubeMgrCellKey(int32_t x, int32_t y) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

CIGrTexture* CubeMgrMakeMissingTexture() {
    const ImgDims dims = {CUBE_MAP_MISSING_SIZE, CUBE_MAP_MISSING_SIZE};
    ImgCube* cube = GrImageAllocCube(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS);
    if (!cube)
        return nullptr;
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            memcpy(cube->faces[face][0] + 4 * i, &CUBE_MAP_MISSING_COLOR, 4);
    // The texture takes over the cube's memory with this flag, so the cube is not freed here.
    return GrTextureCubeCreate(cube, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP,
                               GR_TEXTURE_MEM_CATEGORY_BITS);
}

float CubeMgrClamp01(float value) {
    // The order of the comparisons makes NaN fail the first one and come out as 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

}  // namespace

int32_t CubeMapCellOf(float coordinate) {
    // Truncation makes cell 0 span both sides of the origin: quotients -0.9 and 0.9 both give 0,
    // while -1.5 gives -1.
    const float quotient = std::trunc(coordinate / CUBE_MAP_CELL_SIZE);
    if (!(quotient == quotient))
        return 0;
    // 2147483520 is the largest float below 2^31. The next one would not fit an int32_t, and
    // converting it would be undefined.
    return int32_t(std::clamp(quotient, -2147483520.0f, 2147483520.0f));
}

CCubeMapManager::CCubeMapManager(NMap::IMap* map) : m_map(map) {
    const ImgDims dims = {CUBE_MAP_OUTPUT_SIZE, CUBE_MAP_OUTPUT_SIZE};
    ImgCube* bits = GrImageAllocCube(GR_FORMAT_ARGB_8888, dims, CUBE_MAP_OUTPUT_LEVELS, GR_IMAGE_MEM_CATEGORY);
    if (bits) {
        // Faces not yet blended show black, never stale memory.
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level)
                memset(bits->faces[face][level], 0, size_t(4) * (dims.x >> level) * (dims.y >> level));
    }
    // After a failed allocation the bits stay null, which Blend and Upload check before using
    // them.
    m_output = {bits, GR_FORMAT_ARGB_8888, CUBE_MAP_OUTPUT_SIZE, CUBE_MAP_OUTPUT_LEVELS};
}

CCubeMapManager::~CCubeMapManager() {
    GrTextureRelease(m_outputTexture);
    GrTextureRelease(m_missingTexture);
    // The output texture was created without the ownership flag, so these bits still belong to the
    // manager. They go after the texture made from them.
    GrImageFree(m_output.bits);
    m_output.bits = nullptr;
    Clear();
}

// ---- Samples ----

bool CCubeMapManager::Load(IPackFile* packFile) {
    // A map without this chunk simply has no cube samples, so the load still succeeds.
    const auto* chunk = static_cast<const PackMapCubeMapV3*>(
        PackFileLockChunkChecked(packFile, CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def));
    if (!chunk)
        return true;
    const PackMapCubeMapSampleV3* records = chunk->sampleArray.Data();
    const uint32_t count = records ? chunk->sampleArray.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PackMapCubeMapSampleV3& record = records[i];
        CubeMapSampleDesc desc = {};
        memcpy(&desc.position, record.position, sizeof(desc.position));
        // The names lie unaligned in the chunk: read unit by unit.
        char16_t names[CUBE_MAP_SAMPLE_COUNT][ENV_MAX_PATH + 1];
        // Indexed by sample type, so the loop below does not depend on the order of the fields in
        // the record. A name that cannot be read leaves a null entry for its type.
        const NPackFile::TPackPtr<char16_t>* fields[CUBE_MAP_SAMPLE_COUNT] = {};
        fields[CUBE_MAP_DAY_DEFAULT] = &record.filenameDayDefault;
        fields[CUBE_MAP_DAY_SCRIPT] = &record.filenameDayScript;
        fields[CUBE_MAP_NIGHT_DEFAULT] = &record.filenameNightDefault;
        fields[CUBE_MAP_NIGHT_SCRIPT] = &record.filenameNightScript;
        for (unsigned type = 0; type < CUBE_MAP_SAMPLE_COUNT; ++type)
            desc.filenames[type] = NPackFile::PackReadString(*fields[type], names[type], ENV_MAX_PATH + 1)
                                       ? names[type]
                                       : nullptr;
        memcpy(&desc.envId, &record.envID, sizeof(desc.envId));
        // The name pointers lead into a buffer that lasts for this pass of the loop only. A
        // refused sample does not stop the load.
        AddSample(desc, CUBE_MAP_NEXT_ID);
    }
    packFile->UnlockChunk(CUBE_MAP_FOURCC);
    packFile->RemoveChunk(CUBE_MAP_FOURCC);
    return true;
}

uint32_t CCubeMapManager::AddSample(const CubeMapSampleDesc& sample, uint32_t id) {
    const uint32_t usedId = id == CUBE_MAP_NEXT_ID ? ++s_nextCubeMapId : id;
    // Besides a duplicate, this refuses the reserved value itself, which the counter could reach
    // by wrapping around.
    const bool repeated = usedId == CUBE_MAP_NEXT_ID || m_cubeMapDict.count(usedId);
    ASSERTMSG(!repeated, "!m_cubeMapDict.Contains(usedId)");
    if (repeated) {
        LogMsg(LOG_SEVERITY_ERROR, "CubeMap: sample id %u is taken; the sample is left out", usedId);
        return CUBE_MAP_NEXT_ID;
    }
    auto* instance = new CCubeMapInst(sample);
    m_cubeMapDict[usedId] = instance;
    // The dictionary owns the instance and the grid only borrows the pointer. Height plays no part
    // in the cell.
    m_cells[CubeMgrCellKey(CubeMapCellOf(sample.position.x), CubeMapCellOf(sample.position.y))].push_back(instance);
    // Forgets the gathered candidates, so the next Advance sees the new sample. It also ends
    // running fades and drops the current sample.
    DropState();
    return usedId;
}

void CCubeMapManager::Clear() {
    // Has to come before the deletes, because it calls Release on instances that the dictionary
    // still owns.
    DropState();
    m_cells.clear();
    for (auto& entry : m_cubeMapDict)
        delete entry.second;
    m_cubeMapDict.clear();
}

void CCubeMapManager::DropState() {
    m_candidates.clear();
    // No coordinate maps to this cell, since CubeMapCellOf stops at 2147483520, so the next Gather
    // cannot return early.
    m_lastCellX = m_lastCellY = 0x7FFFFFFF;
    // Each transition holds one reference and the current sample another, even when both name the
    // same instance.
    for (Transition& transition : m_transitions)
        transition.instance->Release();
    m_transitions.clear();
    if (m_current)
        m_current->Release();
    m_current = nullptr;
    m_currentDay = m_currentNight = nullptr;
}

// ---- Script flags ----

template <class F>
void CCubeMapManager::ForCellsIn(float x0, float y0, float x1, float y1, F visit) {
    // Visits by column, then by row, whichever of the two ways below is taken. Select depends on
    // this order: the first environment match wins, and so does the earlier of two equally distant
    // samples.
    const int32_t cx0 = CubeMapCellOf(x0), cx1 = CubeMapCellOf(x1);
    const int32_t cy0 = CubeMapCellOf(y0), cy1 = CubeMapCellOf(y1);
    if (cx1 < cx0 || cy1 < cy0)
        return;
    const uint64_t width = uint64_t(int64_t(cx1) - cx0 + 1);
    const uint64_t height = uint64_t(int64_t(cy1) - cy0 + 1);
    const uint64_t cells = m_cells.size();
    // Looks up each cell of the rectangle only if that takes no more steps than walking the grid.
    // With 20 occupied cells a 3 by 3 rectangle costs 9 lookups; with 5 occupied cells those 5 are
    // walked instead.
    if (width <= cells && height <= cells && width * height <= cells) {
        for (int64_t x = cx0; x <= cx1; ++x)
            for (int64_t y = cy0; y <= cy1; ++y) {
                const auto found = m_cells.find(CubeMgrCellKey(int32_t(x), int32_t(y)));
                if (found != m_cells.end())
                    visit(found->second);
            }
        return;
    }
    // More cells in the rectangle than exist: walk the existing ones in the
    // same order.
    std::vector<std::pair<Cell, const std::vector<CCubeMapInst*>*>> inside;
    for (const auto& entry : m_cells) {
        const Cell cell = {int32_t(entry.first >> 32), int32_t(uint32_t(entry.first))};
        if (cell.x >= cx0 && cell.x <= cx1 && cell.y >= cy0 && cell.y <= cy1)
            inside.push_back({cell, &entry.second});
    }
    // The hash map has no useful order of its own, so the cells are sorted to match the loops
    // above.
    std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    });
    for (const auto& entry : inside)
        visit(*entry.second);
}

void CCubeMapManager::SetScriptInSphere(const Vec3& center, float radius, bool flag) {
    // The rectangle only narrows the search to whole cells; the exact test follows per sample, and
    // a sample right on the surface counts as inside. A changed flag takes effect in Advance,
    // which fades to the other images.
    ForCellsIn(center.x - radius, center.y - radius, center.x + radius, center.y + radius,
               [&](const std::vector<CCubeMapInst*>& list) {
                   for (CCubeMapInst* instance : list)
                       if (MathLengthSq(instance->GetPosition() - center) <= radius * radius)
                           instance->m_scriptFlag = flag;
               });
}

void CCubeMapManager::SetScriptInCylinder(const Vec3& center, float radius, float height, bool flag) {
    ForCellsIn(center.x - radius, center.y - radius, center.x + radius, center.y + radius,
               [&](const std::vector<CCubeMapInst*>& list) {
                   for (CCubeMapInst* instance : list) {
                       const Vec3& at = instance->GetPosition();
                       const Vec2 offset = {at.x - center.x, at.y - center.y};
                       // The centre lies at half height: height 10 around z 100 covers 95 to 105,
                       // both ends included.
                       if (MathLengthSq(offset) <= radius * radius && at.z >= center.z - height / 2 &&
                           at.z <= center.z + height / 2)
                           instance->m_scriptFlag = flag;
                   }
               });
}

bool CCubeMapManager::SetScriptInPolygon(const Vec2* points, unsigned count, const NMap::MapShapeExtent& zRange,
                                         bool flag) {
    // Only an empty polygon answers false. A valid one that contains no sample still answers true.
    if (!points || !count)
        return false;
    Vec2 low = points[0], high = points[0];
    for (unsigned i = 1; i < count; ++i) {
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    ForCellsIn(low.x, low.y, high.x, high.y, [&](const std::vector<CCubeMapInst*>& list) {
        for (CCubeMapInst* instance : list) {
            const Vec3& at = instance->GetPosition();
            if (at.z >= zRange.zMin && at.z <= zRange.zMax && PolygonPointInside2D({at.x, at.y}, points, count))
                instance->m_scriptFlag = flag;
        }
    });
    return true;
}

// ---- The frame ----

void CCubeMapManager::Gather(const Vec3& eye, float range) {
    // The candidates are renewed only when the eye enters another cell or DropState ran; a new
    // range alone does not do it. Whole cells are taken, so a candidate can lie farther away than
    // the range.
    const int32_t cellX = CubeMapCellOf(eye.x), cellY = CubeMapCellOf(eye.y);
    if (cellX == m_lastCellX && cellY == m_lastCellY)
        return;
    m_lastCellX = cellX;
    m_lastCellY = cellY;
    m_candidates.clear();
    ForCellsIn(eye.x - range, eye.y - range, eye.x + range, eye.y + range,
               [&](const std::vector<CCubeMapInst*>& list) {
                   m_candidates.insert(m_candidates.end(), list.begin(), list.end());
               });
    // With nothing in reach, every sample of the map becomes a candidate, so a distant one can
    // still be chosen.
    if (m_candidates.empty())
        for (const auto& entry : m_cubeMapDict)
            m_candidates.push_back(entry.second);
}

// A sample of the dominant environment beats any distance: with id 7 dominant, a far sample of id
// 7 wins over a near one of id 0. Without a match the nearest sample of id 0 is taken, and samples
// of other environments are passed over. The result carries a reference that the caller must
// release.
CCubeMapInst* CCubeMapManager::Select(const Vec3& eye) {
    const uint64_t envId = GetDominantEnvironmentId();
    CCubeMapInst* best = nullptr;
    float bestDistance = FLT_MAX;
    bool matched = false;
    for (CCubeMapInst* candidate : m_candidates) {
        if (!candidate->IsUsable() || !candidate->HasSample(CUBE_MAP_DAY_DEFAULT) ||
            !candidate->HasSample(CUBE_MAP_NIGHT_DEFAULT))
            continue;
        const uint64_t id = candidate->GetEnvId();
        if (envId && id == envId) {
            if (!matched) {
                matched = true;
                best = candidate;
            }
            continue;
        }
        if (id || matched)
            continue;
        const float distance = MathLengthSq(candidate->GetPosition() - eye);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    if (best)
        best->AddRef();
    return best;
}

// Takes over the caller's reference instead of adding one. The new instance may be the current
// one, when only its script flag changed; the reference passed in then keeps its images alive
// through the release.
void CCubeMapManager::SetCurrent(CCubeMapInst* instance, const CubeMapImage* day, const CubeMapImage* night) {
    if (m_current)
        m_current->Release();
    m_current = instance;
    m_currentDay = day;
    m_currentNight = night;
    m_currentScriptFlag = instance->m_scriptFlag;
}

void CCubeMapManager::Advance(const Vec3& eye, float range, float dt, float dayWeight) {
    // A map without a device (a tool's, a test's) has no cube to show.
    if (!GrDeviceIsAvailable())
        return;
    // Gather must run before Select, which looks at the candidates only.
    Gather(eye, range);
    CCubeMapInst* selected = Select(eye);
    if (!selected) {
        if (!m_missingTexture)
            m_missingTexture = CubeMgrMakeMissingTexture();
        Bind(m_missingTexture);
        return;
    }
    const CubeMapImage* day = nullptr;
    const CubeMapImage* night = nullptr;
    // Asking for the images also drives their loading. Until both are ready the last result stays
    // bound and a running fade stands still.
    if (!selected->GetSamples(&day, &night)) {
        BindOutput();
        selected->Release();
        return;
    }
    bool madeCurrent = false;
    if (!m_current) {
        // The first sample appears at once, without a fade. Its reference is separate from the one
        // Select gave, which is released at the end.
        selected->AddRef();
        SetCurrent(selected, day, night);
        madeCurrent = true;
    } else if (!(selected == m_current && selected->m_scriptFlag == m_currentScriptFlag) &&
               !(!m_transitions.empty() && m_transitions.back().instance == selected)) {
        // Reached when the selection is neither shown with the same flag nor the target of the
        // last transition. The running fade is kept and anything queued behind it is replaced:
        // with B running and C queued, choosing D leaves B and D.
        while (m_transitions.size() > 1) {
            m_transitions.back().instance->Release();
            m_transitions.pop_back();
        }
        selected->AddRef();
        m_transitions.push_back({selected, day, night, CUBE_MAP_TRANSITION_SECONDS});
    }
    if (m_transitions.empty()) {
        // At day weight 0 or 1 one blend clears the whole mask. At 0.5 each call clears one bit,
        // so the refresh spreads over six calls.
        if (madeCurrent || std::fabs(m_lastBlend - dayWeight) > 0.0001f)
            m_staleFaces = CUBE_MAP_ALL_FACES;
        // A partial blend renews one face a call: go on until all six are.
        if (m_staleFaces)
            Blend(*m_currentDay, *m_currentNight, 0.0f, dayWeight);
    } else {
        Transition& first = m_transitions.front();
        // The timer runs from the full time down, so w goes from 1 (current sample alone) to 0
        // (target alone). The clamp turns an overrun into exactly 0, which the test below needs.
        const float w = CubeMgrClamp01(first.timer / CUBE_MAP_TRANSITION_SECONDS);
        const uint32_t blended = Blend(*first.day, *first.night, w, dayWeight);
        if (w == 0.0f) {
            // The faces not blended at the end still hold earlier mixes.
            const Transition done = first;
            // The erase invalidates the reference "first", hence the copy. The transition's
            // reference moves on to SetCurrent, so nothing is released here. If only face 2 was
            // blended, the stale mask becomes 0x3F & ~0x04 = 0x3B.
            m_transitions.erase(m_transitions.begin());
            SetCurrent(done.instance, done.day, done.night);
            m_staleFaces = CUBE_MAP_ALL_FACES & ~blended;
        } else {
            first.timer -= dt;
        }
    }
    BindOutput();
    m_lastBlend = dayWeight;
    selected->Release();
}

uint32_t CCubeMapManager::Blend(const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w,
                                float dayWeight) {
    if (!m_output.bits || !m_currentDay || !m_currentNight)
        return 0;
    const uint32_t mask =
        CubeMapLerp(&m_output, *m_currentDay, *m_currentNight, targetDay, targetNight, w, dayWeight);
    // Only faces really rewritten stop being stale; a blend that answers 0 leaves them for a later
    // call.
    m_staleFaces &= ~mask;
    Upload(mask);
    return mask;
}

void CCubeMapManager::Upload(uint32_t faceMask) {
    if (!m_output.bits) {
        GrTextureRelease(m_outputTexture);
        m_outputTexture = nullptr;
        return;
    }
    const ImgDims dims = {m_output.size, m_output.size};
    // The first upload sends the whole image, including faces that are still black. Later ones
    // send just the faces in the mask.
    if (!m_outputTexture)
        m_outputTexture = GrTextureCubeCreate(m_output.bits, m_output.format, dims, m_output.levels, 0,
                                              GR_TEXTURE_MEM_CATEGORY_BITS);
    else if (faceMask)
        GrTextureCubeUpdateFaces(m_outputTexture, m_output.bits, m_output.format, dims, m_output.levels, faceMask);
}

void CCubeMapManager::BindOutput() {
    // Before the first upload there is no texture, and the stage keeps what it had.
    if (m_outputTexture)
        Bind(m_outputTexture);
}

CIGrTexture* CCubeMapManager::GetCubeTexture() {
    // The caller gets a reference of its own and has to release it. Before the first upload the
    // answer is null.
    if (m_outputTexture)
        GrTextureAddRef(m_outputTexture);
    return m_outputTexture;
}

uint64_t CCubeMapManager::GetDominantEnvironmentId() {
    auto* environment =
        m_map ? dynamic_cast<NMap::IEnv::IEnvContext*>(m_map->GetModule(MAP_MODULE_ENVIRONMENT)) : nullptr;
    // With 0, Select matches no environment and considers only samples whose own id is 0.
    return environment ? environment->GetDominantEnvironmentId() : 0;
}

void CCubeMapManager::Bind(const CIGrTexture* texture) {
    GrDevSetTexture(texture, CUBE_MAP_TEXTURE_STAGE);
}
