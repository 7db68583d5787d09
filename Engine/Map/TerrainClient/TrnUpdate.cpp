/*
 * Keeps a square of terrain chunks built around the viewer and spreads the work over frames.
 * SetView turns the position into half-chunk cells; entering another chunk moves the active rect,
 * which releases the strips left behind and requests the new ones. Requests become tasks at once,
 * or wait in the block queuer's pending list until their map block loads. Run spends the frame's
 * units on the queue and installs finished chunks when the best key changes. Tasks are pushed with
 * the current request sequence, so it is raised before a request is queued.
 */
#include "Engine/Map/TerrainClient/TrnUpdate.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapModuleApi.h"

#include <algorithm>
#include <cmath>

namespace NTerrain {

namespace {

constexpr float TRN_HALF_CHUNK = 1536.0f;
constexpr float TRN_TELEPORT_DIST_SQ = TRN_HALF_CHUNK * TRN_HALF_CHUNK;  // 2,359,296
constexpr uint32_t TRN_NEAR_BUDGET_STEP = 10;
// The most a wait for a near chunk grows the budget to: below the value of
// a one-frame grant, which decays at once.
constexpr uint32_t TRN_NEAR_BUDGET_MAX = TRN_BUDGET_HIGH - 1;
// View cells are held to this range before they become integers.
constexpr float TRN_CELL_LIMIT = float(1 << 30);

// The chunk offsets next to the viewer for each quadrant of its chunk.
constexpr int32_t s_trnNearOffsets[4][4][2] = {
    {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}},
    {{0, -1}, {1, -1}, {1, 0}, {0, 0}},
    {{-1, 0}, {-1, 1}, {0, 1}, {0, 0}},
    {{1, 0}, {0, 1}, {1, 1}, {0, 0}},
};

// Rounds down, where plain division rounds toward zero: -1 gives -(2 / 2) = -1 and -3 gives -2.
// With value / 2, cell -1 would land in chunk 0, and a viewer just west of the map would count as
// standing on it.
int32_t TrnUpdateFloorDiv2(int32_t value) {
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// A rectangle of int64 bounds clipped into the grid; empty as {0, 0, 0, 0}.
MathRectU TrnUpdateClipRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            const TrnCoord& dims) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, dims.x);
    y1 = std::min<int64_t>(y1, dims.y);
    // One form for all empty results lets MoveActiveRect see two off-map rects as equal and return
    // early.
    if (x0 >= x1 || y0 >= y1)
        return {0, 0, 0, 0};
    return {uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1)};
}

bool TrnUpdateOverlap(const MathRectU& a, const MathRectU& b) {
    return !MathRectIsEmpty(a) && !MathRectIsEmpty(b) && !MathRectIsEmpty(MathRectIntersect(a, b));
}

// The parts of a outside b (a and b overlap): the rows above and below b,
// then the columns left and right of b within b's rows.
template <class F>
void TrnUpdateForDifference(const MathRectU& a, const MathRectU& b, F&& visit) {
    // With a = {5, 5, 12, 12} and b = {6, 5, 13, 12}, the pieces above and below have no rows, the
    // right one would run from 13 to 12, and the left column {5, 5, 6, 12} is visited. The side
    // pieces keep to b's rows, so no chunk is visited twice.
    const MathRectU pieces[4] = {
        {a.x0, a.y0, a.x1, std::min(a.y1, b.y0)},
        {a.x0, std::max(a.y0, b.y1), a.x1, a.y1},
        {a.x0, std::max(a.y0, b.y0), std::min(a.x1, b.x0), std::min(a.y1, b.y1)},
        {std::max(a.x0, b.x1), std::max(a.y0, b.y0), a.x1, std::min(a.y1, b.y1)},
    };
    for (const MathRectU& piece : pieces) {
        if (!MathRectIsEmpty(piece))
            visit(piece);
    }
}

}  // namespace

// ---- Block queuer ----

CBuildQueuer::~CBuildQueuer() {
    Shutdown();
}

void CBuildQueuer::Init(IBlockContext* blocks, const TrnCoord& chunkDims) {
    m_blocks = blocks;
    m_chunkDims = chunkDims;
    m_streaming = blocks && blocks->IsStreaming();
    if (!m_streaming)
        return;
    blocks->AddListener(this);
    m_blockDims = *blocks->GetBlockDims();
    const uint64_t bits = uint64_t(m_blockDims.x) * m_blockDims.y;
    m_loaded.SetCount(unsigned((bits + 7) / 8));
    std::fill(m_loaded.begin(), m_loaded.end(), uint8_t(0));
}

// A second call returns at once because m_streaming is off by then, so the destructor may follow
// an explicit Shutdown. The block context must still exist at the first one, which returns a pin
// for each set bit.
void CBuildQueuer::Shutdown() {
    if (!m_streaming)
        return;
    for (uint32_t y = 0; y < m_blockDims.y; ++y) {
        for (uint32_t x = 0; x < m_blockDims.x; ++x) {
            if (IsBlockSet({x, y}))
                m_blocks->UnpinBlock({x, y});
        }
    }
    m_blocks->RemoveListener(this);
    m_streaming = false;
    m_loaded.Free();
}

bool CBuildQueuer::IndexOf(const BlockCoord& block, uint32_t* index) const {
    if (!(block.x < m_blockDims.x && block.y < m_blockDims.y))
        return false;
    *index = block.y * m_blockDims.x + block.x;
    return true;
}

bool CBuildQueuer::IsBlockSet(const BlockCoord& block) const {
    uint32_t index = 0;
    return IndexOf(block, &index) && (m_loaded[index / 8] & (1u << (index % 8)));
}

// The pin taken here lasts just long enough to ask the block for its state. It is separate from
// the one OnBlockLoaded holds while the bit is set.
bool CBuildQueuer::IsBlockLoaded(const BlockCoord& block) {
    if (!IsBlockSet(block))
        return false;
    IBlock* pinned = m_blocks->PinBlock(block);
    const bool loaded = pinned && pinned->IsLoaded();
    if (pinned)
        m_blocks->UnpinBlock(block);
    return loaded;
}

MathRectU CBuildQueuer::BlockChunkRect(const BlockCoord& block) const {
    // Chunk rows count southwards and block rows northwards. With 8 chunk rows, block row 0 gives
    // top = 8 and rows 4 to 7. With 6 rows, block row 1 gives top = 2 and a start of -2, which the
    // signed type keeps and the clip turns into 0.
    const int64_t top = int64_t(m_chunkDims.y) - 4 * int64_t(block.y);
    return TrnUpdateClipRect(4 * int64_t(block.x), top - 4, 4 * int64_t(block.x) + 4, top,
                             m_chunkDims);
}

MathRectU CBuildQueuer::ChunkRectBlocks(const MathRectU& rect) const {
    if (MathRectIsEmpty(rect) || rect.y1 > m_chunkDims.y)
        return {0, 0, 0, 0};
    // Block rows count northwards: the rect's last row lies in its lowest block.
    const uint32_t y0 = (m_chunkDims.y - rect.y1) / 4;
    // For 8 chunk rows and a rect of rows 3 to 7, y0 = (8 - 8) / 4 = 0 and y1 = (7 - 3) / 4 + 1 =
    // 2, so both block rows are covered. The check on rect.y1 above keeps the unsigned subtraction
    // from wrapping.
    const uint32_t y1 = (m_chunkDims.y - 1 - rect.y0) / 4 + 1;
    return {std::min(rect.x0 / 4, m_blockDims.x), std::min(y0, m_blockDims.y),
            std::min((rect.x1 - 1) / 4 + 1, m_blockDims.x), std::min(y1, m_blockDims.y)};
}

void CBuildQueuer::OnBlockLoaded(const BlockCoord* coord) {
    uint32_t index = 0;
    // A repeated notice must not pin again: the bit records a single pin, and OnBlockUnloaded or
    // Shutdown returns a single one.
    if (!coord || !IndexOf(*coord, &index) || IsBlockSet(*coord))
        return;
    m_loaded[index / 8] |= uint8_t(1u << (index % 8));
    m_blocks->PinBlock(*coord);
}

void CBuildQueuer::OnBlockUnloaded(const BlockCoord* coord) {
    uint32_t index = 0;
    if (!coord || !IndexOf(*coord, &index) || !IsBlockSet(*coord))
        return;
    m_loaded[index / 8] &= uint8_t(~(1u << (index % 8)));
    m_blocks->UnpinBlock(*coord);
}

// ---- Update state ----

CTrnUpdate::CTrnUpdate(ITrnBuildSite* site, const MapRect& mapRect, const TrnCoord& chunkDims)
    : m_site(site), m_mapRect(mapRect), m_chunkDims(chunkDims) {}

CTrnUpdate::~CTrnUpdate() {
    m_tasks.Clear();
}

void CTrnUpdate::SetSwapDistance(float swapDistance) {
    if (!std::isfinite(swapDistance)) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain client: swap distance %f refused", double(swapDistance));
        return;
    }
    // Halves go to the even neighbour in the default rounding mode, so 4.5 chunks become 4. The
    // new radius shows in the active rect at the next MoveActiveRect, not here.
    const float chunks = std::nearbyint(std::min(swapDistance / TRN_CHUNK_DIMS, 1.0e6f));
    m_radius = uint32_t(std::clamp(chunks, float(TRN_RADIUS_MIN), float(TRN_RADIUS_MAX)));
    if (chunks > float(TRN_RADIUS_MAX))
        LogMsg(LOG_SEVERITY_ERROR, "Terrain client: swap distance %.0f held to %u chunks",
               double(swapDistance), TRN_RADIUS_MAX);
}

bool CTrnUpdate::ViewCell(const Vec3& position, int32_t* cellX, int32_t* cellY) const {
    // Cells are half a chunk wide and count from the map's north-west corner, east and south. They
    // are clamped before the cast because converting a float beyond the int32_t range is
    // undefined.
    const float x = std::floor((position.x - m_mapRect.x0) / TRN_HALF_CHUNK);
    const float y = std::floor((m_mapRect.y1 - position.y) / TRN_HALF_CHUNK);
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *cellX = int32_t(std::clamp(x, -TRN_CELL_LIMIT, TRN_CELL_LIMIT));
    *cellY = int32_t(std::clamp(y, -TRN_CELL_LIMIT, TRN_CELL_LIMIT));
    return true;
}

void CTrnUpdate::UpdateNearFlag(int32_t cellX, int32_t cellY) {
    const int32_t chunkX = TrnUpdateFloorDiv2(cellX);
    const int32_t chunkY = TrnUpdateFloorDiv2(cellY);
    // Bit 0 is set in the chunk's eastern half and bit 1 in its southern half. Cell (17, 16) is
    // chunk (8, 8), quadrant 1, so the chunks to the north, north-east and east are checked along
    // with the chunk itself.
    const uint32_t quadrant = uint32_t(cellX & 1) + 2 * uint32_t(cellY & 1);
    m_flags &= ~TRN_UPDATE_NEAR_WAITING;
    for (const auto& offset : s_trnNearOffsets[quadrant]) {
        const int64_t x = int64_t(chunkX) + offset[0];
        const int64_t y = int64_t(chunkY) + offset[1];
        if (x < 0 || y < 0 || x >= m_chunkDims.x || y >= m_chunkDims.y)
            continue;
        uint32_t flags = 0;
        if (m_site->GetChunkFlags({uint32_t(x), uint32_t(y)}, &flags) &&
            (flags & CHUNK_FLAG_FULL_DETAIL_PENDING))
            m_flags |= TRN_UPDATE_NEAR_WAITING;
    }
}

void CTrnUpdate::SetView(const Vec3& position, const Vec3& lookPoint, uint32_t flag) {
    int32_t cellX = 0;
    int32_t cellY = 0;
    if (!std::isfinite(position.z) || !ViewCell(position, &cellX, &cellY))
        return;
    UpdateNearFlag(cellX, cellY);
    const float dx = position.x - m_viewPos.x;
    const float dy = position.y - m_viewPos.y;
    // A jump of more than half a chunk since the last view wins over a waiting near chunk. While
    // one waits, each call adds a step: 3, 13, 23 and so on.
    uint32_t budget = TRN_BUDGET_LOW;
    if (dx * dx + dy * dy > TRN_TELEPORT_DIST_SQ)
        budget = TRN_BUDGET_HIGH;
    else if (m_flags & TRN_UPDATE_NEAR_WAITING)
        budget = std::min(m_budget + TRN_NEAR_BUDGET_STEP, TRN_NEAR_BUDGET_MAX);
    // Set by an earlier call with flag 0 and used up here, so a high budget survives one further
    // view change that would have dropped it.
    if (m_flags & TRN_UPDATE_KEEP_BUDGET) {
        budget = std::max(budget, m_budget);
        m_flags &= ~TRN_UPDATE_KEEP_BUDGET;
    }
    m_budget = budget;
    if (!flag)
        m_flags |= TRN_UPDATE_KEEP_BUDGET;
    // The start values lie outside the clamped cell range, so the first accepted view counts as a
    // move.
    if (cellX != m_lastCell[0] || cellY != m_lastCell[1]) {
        m_lastCell[0] = cellX;
        m_lastCell[1] = cellY;
        ++m_requestSeq;
        const int32_t chunkX = TrnUpdateFloorDiv2(cellX);
        const int32_t chunkY = TrnUpdateFloorDiv2(cellY);
        if (chunkX != m_lastChunk[0] || chunkY != m_lastChunk[1]) {
            m_lastChunk[0] = chunkX;
            m_lastChunk[1] = chunkY;
            MoveActiveRect(chunkX, chunkY);
        }
        m_flags |= TRN_UPDATE_LOD_DIRTY;
    }
    // Stored last, since the jump test above measures from the previous position.
    m_viewPos = position;
    m_lookPoint = lookPoint;
}

void CTrnUpdate::MoveActiveRect(int32_t chunkX, int32_t chunkY) {
    const int64_t r = m_radius;
    const MathRectU next =
        TrnUpdateClipRect(chunkX - r, chunkY - r, chunkX + r + 1, chunkY + r + 1, m_chunkDims);
    const MathRectU old = m_activeRect;
    if (next == old)
        return;
    if (TrnUpdateOverlap(old, next)) {
        TrnUpdateForDifference(old, next, [this](const MathRectU& piece) { ReleaseRect(piece); });
        TrnUpdateForDifference(next, old,
                               [this](const MathRectU& piece) { RequestRect(piece, 0); });
    } else {
        if (!MathRectIsEmpty(old))
            ReleaseRect(old);
        if (!MathRectIsEmpty(next))
            RequestRect(next, 0);
    }
    m_activeRect = next;
}

// With streaming, the rect is split by block. A block whose bit is set has all its chunks queued,
// even those outside rect; for other blocks just the part inside rect is kept as pending.
void CTrnUpdate::RequestRect(const MathRectU& rect, uint32_t flags) {
    if (MathRectIsEmpty(rect))
        return;
    if (!m_queuer.IsStreaming()) {
        ++m_requestSeq;
        QueueRect(rect, flags);
        return;
    }
    const MathRectU blocks = m_queuer.ChunkRectBlocks(rect);
    for (uint32_t by = blocks.y0; by < blocks.y1; ++by) {
        for (uint32_t bx = blocks.x0; bx < blocks.x1; ++bx) {
            const MathRectU blockRect = m_queuer.BlockChunkRect({bx, by});
            if (m_queuer.IsBlockSet({bx, by})) {
                ++m_requestSeq;
                QueueRect(blockRect, flags);
                continue;
            }
            const MathRectU part = MathRectIntersect(rect, blockRect);
            if (!MathRectIsEmpty(part))
                m_queuer.m_pending.Add({part, {bx, by}, flags});
        }
    }
}

void CTrnUpdate::RequestAll(uint32_t flags) {
    ++m_requestSeq;
    RequestRect(m_activeRect, flags);
}

void CTrnUpdate::RetryPending() {
    TFArray<CTrnPendingRect>& pending = m_queuer.m_pending;
    unsigned i = 0;
    while (i < pending.Count()) {
        // The entry is copied because its slot is given up below. After a delete i stays, as
        // another entry may now sit there. Entries that no longer touch the active rect are
        // dropped without being queued.
        const CTrnPendingRect entry = pending[i];
        if (!TrnUpdateOverlap(entry.rect, m_activeRect)) {
            pending.DeleteUnordered(i);
        } else if (m_queuer.IsBlockLoaded(entry.block)) {
            ++m_requestSeq;
            QueueRect(entry.rect, entry.flags);
            pending.DeleteUnordered(i);
        } else {
            ++i;
        }
    }
}

bool CTrnUpdate::IsBuilt(const TrnCoord& chunk) {
    uint32_t flags = 0;
    return m_site->GetChunkFlags(chunk, &flags) && (flags & CHUNK_FLAG_BUILT);
}

bool CTrnUpdate::PushChunkTask(uint32_t type, const TrnCoord& chunk) {
    uint32_t flags = 0;
    if (!m_site->GetChunkFlags(chunk, &flags))
        return false;
    const uint32_t before = flags;
    const bool queued = m_tasks.Push(type, m_requestSeq, chunk, &flags);
    // Push works on a local copy of the flags, and just the bits it added are written back: 0x1
    // turned into 0x5 sets 0x4.
    if (flags != before)
        m_site->SetChunkFlags(chunk, flags & ~before);
    return queued;
}

void CTrnUpdate::QueueRect(const MathRectU& rect, uint32_t flags) {
    const MathRectU r = TrnUpdateClipRect(rect.x0, rect.y0, rect.x1, rect.y1, m_chunkDims);
    bool queued = false;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            const TrnCoord chunk = {x, y};
            if (!m_site->CreateChunk(chunk) ||
                m_site->TestTerrainFlags(chunk, TRN_TERRAIN_FLAG_NO_BUILD))
                continue;
            if (flags & 1)
                m_site->SetChunkFlags(chunk, CHUNK_FLAG_ERROR_FIELD_DUE);
            queued |= PushChunkTask(TASK_LOAD, chunk);
            queued |= PushChunkTask(TASK_SPLIT, chunk);
            queued |= PushChunkTask(TASK_MATERIAL_ACTIVATION, chunk);
        }
    }
    // One triangulation task serves the whole request, however many chunks it queued.
    if (queued)
        m_tasks.PushTriangulation(m_requestSeq);
}

// Takes the chunk out of the task queue and the install list before the site recycles it; a
// leftover install entry would trip the assert in InstallPending. The install list is walked
// backwards so that a delete does not skip an entry.
void CTrnUpdate::ReleaseChunk(const TrnCoord& chunk) {
    for (uint32_t type : {TASK_LOAD, TASK_SPLIT, TASK_MATERIAL_ACTIVATION, TASK_MATERIAL_BUILD})
        m_tasks.RemoveChunk(type, chunk);
    m_site->ClearChunkFlags(chunk, CHUNK_FLAG_LOAD_QUEUED | CHUNK_FLAG_SPLIT_QUEUED |
                                       CHUNK_FLAG_MATERIAL_QUEUED);
    for (unsigned i = m_installList.Count(); i-- > 0;) {
        if (m_installList[i] == chunk)
            m_installList.Delete(i);
    }
    m_site->ReleaseChunk(chunk);
}

void CTrnUpdate::ReleaseRect(const MathRectU& rect) {
    // The triangulation work lists may name chunks of this rect, and ReleaseChunk does not remove
    // them from there, so the running task is finished while its chunks still exist.
    if (m_tasks.GetActiveTask() == TASK_TRIANGULATION)
        FinishTriangulation();
    const MathRectU r = TrnUpdateClipRect(rect.x0, rect.y0, rect.x1, rect.y1, m_chunkDims);
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            uint32_t flags = 0;
            if (m_site->GetChunkFlags({x, y}, &flags))
                ReleaseChunk({x, y});
        }
    }
}

void CTrnUpdate::Run(uint32_t units) {
    if (m_flags & TRN_UPDATE_DISABLED)
        return;
    RetryPending();
    if (!m_tasks.Count() && (m_flags & TRN_UPDATE_LOD_DIRTY))
        RefreshLod();
    if (!m_tasks.Count()) {
        // Chunks whose last task ran with the frame's last units.
        InstallPending();
        return;
    }
    uint64_t left = uint64_t(units ? units : std::max(m_budget, m_baseBudget)) * TRN_BUDGET_UNITS;
    // The high value lasts one frame that has work; other values fall by one per frame, 13 to 12,
    // down to the low one. A frame with an empty queue returns earlier and leaves the budget as it
    // was.
    m_budget = m_budget == TRN_BUDGET_HIGH ? TRN_BUDGET_LOW
                                           : std::max<uint32_t>(m_budget - 1, TRN_BUDGET_LOW);
    bool progress = true;
    while (progress && left > 0) {
        const int64_t key = m_tasks.GetBestKey();
        // Another key is now the best, so the chunks finished so far are installed before its work
        // starts. A view change made while tasks were queued gets its LOD pass here too.
        if (key != m_lastKey) {
            InstallPending();
            m_lastKey = key;
            if (m_flags & TRN_UPDATE_LOD_DIRTY)
                RefreshLod();
        }
        if (m_tasks.GetActiveTask() == TASK_NONE)
            break;
        progress = RunStep(&left);
        if (!m_tasks.Count()) {
            m_requestSeq = 0;
            m_lastKey = -1;
        }
    }
    m_unitsLeft = left;
}

float CTrnUpdate::GetLoadProgress() {
    Run(TRN_BUDGET_HIGH);
    const MathRectU& r = m_activeRect;
    // With an empty queue the answer is 1 without a count, so a chunk that is excluded from
    // building cannot hold the progress below it. The call itself has already run a whole
    // high-budget frame.
    if (MathRectIsEmpty(r) || !m_tasks.Count()) {
        m_budget = TRN_BUDGET_HIGH;
        return 1.0f;
    }
    uint32_t ready = 0;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x)
            ready += m_site->IsChunkReady({x, y}) ? 1 : 0;
    }
    const float progress = float(ready) / float((r.x1 - r.x0) * (r.y1 - r.y0));
    if (progress >= 1.0f)
        m_budget = TRN_BUDGET_HIGH;
    return progress;
}

void CTrnUpdate::RefreshLod() {
    m_flags &= ~TRN_UPDATE_LOD_DIRTY;
    bool queued = false;
    const MathRectU& r = m_activeRect;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            const TrnCoord chunk = {x, y};
            if (!IsBuilt(chunk) || m_site->TestTerrainFlags(chunk, TRN_TERRAIN_FLAG_NO_BUILD))
                continue;
            if (m_site->TestLodDistance(chunk, m_viewPos) == TRN_LOD_CHANGED) {
                queued |= PushChunkTask(TASK_LOAD, chunk);
                queued |= PushChunkTask(TASK_SPLIT, chunk);
                queued |= PushChunkTask(TASK_MATERIAL_ACTIVATION, chunk);
            }
            // Built chunks are split again even when their LOD side stayed the same, because the
            // split depends on the view position.
            queued |= PushChunkTask(TASK_SPLIT, chunk);
        }
    }
    if (queued)
        m_tasks.PushTriangulation(m_requestSeq);
}

void CTrnUpdate::InstallPending() {
    for (const TrnCoord& chunk : m_installList) {
        uint32_t flags = 0;
        const bool ready = m_site->GetChunkFlags(chunk, &flags) && (flags & CHUNK_FLAG_BUILT) &&
                           (flags & CHUNK_FLAG_AWAITING_INSTALL);
        ASSERT(ready);
        if (ready)
            m_site->InstallChunk(chunk);
    }
    m_installList.SetCount(0);
}

// The units are refilled after each step, so cost cannot stop the loop. It ends when another task
// becomes active or a step reports no progress, which keeps it from spinning.
void CTrnUpdate::FinishTriangulation() {
    uint64_t unlimited = UINT64_MAX;
    while (m_tasks.GetActiveTask() == TASK_TRIANGULATION && StepTriangulation(&unlimited))
        unlimited = UINT64_MAX;
}

}  // namespace NTerrain
