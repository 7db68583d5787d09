// The steps of the build tasks: each works on the front entry of the active
// type's list, charges its cost before working and leaves its entry in place
// when the frame's units do not cover it.

#include "Core/Common/Assert.h"
#include "Engine/Map/TerrainClient/TrnUpdate.h"

namespace NTerrain {

namespace {

// Charges cost when the units cover it.
bool TrnStepCharge(uint64_t* units, uint32_t cost) {
    // All or nothing: with 10 units a cost of 10 passes and leaves 0, while a cost of 11 fails and
    // leaves the 10 untouched.
    if (*units < cost)
        return false;
    *units -= cost;
    return true;
}

// The flags must be those read before the error field is computed, because that step clears the
// flag that selects the higher pair of costs.
uint32_t TrnStepLoadEndCost(uint32_t flags) {
    const bool full = flags & CHUNK_FLAG_FULL_DETAIL;
    if (flags & CHUNK_FLAG_ERROR_FIELD_DUE)
        return full ? TRN_COST_LOAD_END_FULL_ERROR : TRN_COST_LOAD_END_ERROR;
    return full ? TRN_COST_LOAD_END_FULL : TRN_COST_LOAD_END;
}

// Any direction other than the three named ones yields y + 1, so IsNeighbourBuilt checks the range
// before calling this.
TrnCoord TrnStepNeighbour(const TrnStitchEntry& entry) {
    switch (entry.direction) {
    case TRN_DIR_WEST:
        return {entry.x - 1, entry.y};
    case TRN_DIR_EAST:
        return {entry.x + 1, entry.y};
    case TRN_DIR_NORTH:
        return {entry.x, entry.y - 1};
    default:
        return {entry.x, entry.y + 1};
    }
}

}  // namespace

bool CTrnUpdate::IsNeighbourBuilt(const TrnStitchEntry& entry) {
    return entry.direction < TRN_DIRS && IsBuilt(TrnStepNeighbour(entry));
}

// True means that a step did some work or moved its entry on; false means that the units ran out
// before anything was done, or that there is nothing to run. The active task must have been chosen
// through GetBestKey beforehand.
bool CTrnUpdate::RunStep(uint64_t* units) {
    switch (m_tasks.GetActiveTask()) {
    case TASK_LOAD:
        return StepLoad(units);
    case TASK_SPLIT:
        return StepSplit(units);
    case TASK_TRIANGULATION:
        return StepTriangulation(units);
    case TASK_MATERIAL_ACTIVATION:
        return StepMaterialActivation(units);
    case TASK_MATERIAL_BUILD:
        return StepMaterialBuild(units);
    default:
        return false;
    }
}

bool CTrnUpdate::StepLoad(uint64_t* units) {
    TrnTaskEntry* task = m_tasks.Front(TASK_LOAD);
    ASSERT(task);
    if (!task)
        return false;
    // Copied because the entry goes back to the pool's free list on Pop.
    const TrnCoord chunk = task->coord;
    uint32_t flags = 0;
    const bool exists = m_site->GetChunkFlags(chunk, &flags);
    ASSERT(exists);
    // Phase 1 finishes a chunk that phase 0 left built. If it is no longer built, the entry is
    // dropped without a charge, and clearing the queued flag lets the load be queued again.
    if (!exists || (task->phase == 1 && !(flags & CHUNK_FLAG_BUILT))) {
        ASSERT(flags & CHUNK_FLAG_BUILT);
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_LOAD_QUEUED | CHUNK_FLAG_LOADING);
        m_tasks.Pop(TASK_LOAD);
        return true;
    }
    if (task->phase == 0) {
        if (!TrnStepCharge(units, TRN_COST_LOAD_BEGIN))
            return false;
        // A chunk that is already built pays the same begin cost but is not loaded again; it still
        // goes through phase 1.
        if (!(flags & CHUNK_FLAG_BUILT)) {
            m_site->LoadChunk(chunk, m_viewPos);
            m_site->SetChunkFlags(chunk, CHUNK_FLAG_BUILT);
        }
        m_site->SetChunkFlags(chunk, CHUNK_FLAG_LOADING);
        // The entry stays at the front. The next call reads the chunk's flags afresh, so phase 1
        // is priced on its state after the load.
        task->phase = 1;
        return true;
    }
    if (!TrnStepCharge(units, TrnStepLoadEndCost(flags)))
        return false;
    if (flags & CHUNK_FLAG_ERROR_FIELD_DUE) {
        m_site->ComputeErrorField(chunk);
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_ERROR_FIELD_DUE);
    }
    // The queued flag stays set through both phases, so Push refuses a second load of this chunk
    // until here.
    m_site->ClearChunkFlags(chunk, CHUNK_FLAG_LOADING | CHUNK_FLAG_LOAD_QUEUED);
    m_site->SetChunkFlags(chunk, CHUNK_FLAG_LOADED);
    m_site->MarkAwaitingInstall(chunk);
    m_tasks.Pop(TASK_LOAD);
    return true;
}

bool CTrnUpdate::StepSplit(uint64_t* units) {
    const TrnTaskEntry* task = m_tasks.Front(TASK_SPLIT);
    ASSERT(task);
    // Charged before the chunk is looked up, so an entry whose chunk is gone or unbuilt costs the
    // same.
    if (!task || !TrnStepCharge(units, TRN_COST_SPLIT))
        return false;
    const TrnCoord chunk = task->coord;
    uint32_t flags = 0;
    if (m_site->GetChunkFlags(chunk, &flags)) {
        // Cleared for an unbuilt chunk too, so that it can be queued again.
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_SPLIT_QUEUED);
        if (flags & CHUNK_FLAG_BUILT)
            m_site->SplitChunk(chunk, m_viewPos);
    }
    m_tasks.Pop(TASK_SPLIT);
    return true;
}

// One entry carries a whole batch through phases 0 to 2. The chunks themselves are in the member
// lists, whose cursors keep the position between calls.
bool CTrnUpdate::StepTriangulation(uint64_t* units) {
    TrnTaskEntry* task = m_tasks.Front(TASK_TRIANGULATION);
    ASSERT(task);
    if (!task)
        return false;
    switch (task->phase) {
    case 0:
        return StepTriangulate(units, task);
    case 1:
        return StepStitch(units, task);
    case 2:
        return StepModel(units);
    default:
        ASSERT_SWITCH_DEFAULT(task->phase);
        ClearTriangulationLists();
        m_tasks.Pop(TASK_TRIANGULATION);
        return true;
    }
}

bool CTrnUpdate::StepTriangulate(uint64_t* units, TrnTaskEntry* task) {
    bool progress = false;
    // The cursor is a member so that work resumes where the units ran out: with five chunks and
    // units for two, it stops at 2 and the next call begins with the third chunk.
    for (; m_triangulationCursor < m_triangulationList.Count(); ++m_triangulationCursor) {
        const TrnCoord chunk = m_triangulationList[m_triangulationCursor];
        // Chunks no longer built are passed over without a charge.
        if (!IsBuilt(chunk))
            continue;
        if (!TrnStepCharge(units, TrnTriangulationCost(m_site->GetLeafCount(chunk))))
            return progress;
        m_site->TriangulateChunk(chunk);
        progress = true;
    }
    // Without stitch entries the batch goes straight to modelling. Changing the phase counts as
    // progress even if no chunk was triangulated.
    task->phase = m_stitchCursor < m_stitchList.Count() ? 1 : 2;
    return true;
}

bool CTrnUpdate::StepStitch(uint64_t* units, TrnTaskEntry* task) {
    bool progress = false;
    for (; m_stitchCursor < m_stitchList.Count(); ++m_stitchCursor) {
        const TrnStitchEntry entry = m_stitchList[m_stitchCursor];
        // A stitch needs both sides, so it is skipped for free if either chunk is no longer built.
        if (!IsBuilt({entry.x, entry.y}) || !IsNeighbourBuilt(entry))
            continue;
        if (!TrnStepCharge(units, TRN_COST_STITCH))
            return progress;
        m_site->StitchChunk(entry);
        progress = true;
    }
    // Modelling starts only after the whole stitch list has been passed.
    task->phase = 2;
    return true;
}

bool CTrnUpdate::StepModel(uint64_t* units) {
    bool progress = false;
    for (; m_modelingCursor < m_modelingList.Count(); ++m_modelingCursor) {
        const TrnCoord chunk = m_modelingList[m_modelingCursor];
        if (!IsBuilt(chunk))
            continue;
        if (!TrnStepCharge(units, TRN_COST_MODEL))
            return progress;
        m_site->ModelChunk(chunk);
        progress = true;
    }
    // The lists belong to the batch and are emptied together with its entry. A further
    // triangulation entry that finds them still empty passes through its phases at no cost.
    ClearTriangulationLists();
    m_tasks.Pop(TASK_TRIANGULATION);
    return true;
}

// Lists and cursors must be reset together: a cursor left at 5 would skip the first five chunks of
// the next batch.
void CTrnUpdate::ClearTriangulationLists() {
    m_triangulationList.SetCount(0);
    m_stitchList.SetCount(0);
    m_modelingList.SetCount(0);
    m_triangulationCursor = m_stitchCursor = m_modelingCursor = 0;
}

bool CTrnUpdate::StepMaterialActivation(uint64_t* units) {
    const TrnTaskEntry* task = m_tasks.Front(TASK_MATERIAL_ACTIVATION);
    ASSERT(task);
    if (!task)
        return false;
    const TrnCoord chunk = task->coord;
    uint32_t flags = 0;
    const bool exists = m_site->GetChunkFlags(chunk, &flags);
    ASSERT(exists);
    if (exists && (flags & CHUNK_FLAG_BUILT)) {
        if (!TrnStepCharge(units, TRN_COST_MATERIAL_ACTIVATION))
            return false;
        m_site->ActivateMaterials(chunk);
        // The build is queued under the current request's key, which may be newer than this
        // entry's. Pushing before the Pop below matters when the keys are equal: Pop may advance
        // the active type, and only a build already queued is found as the next task of the same
        // key. The local flags are enough because builds are unguarded.
        m_tasks.Push(TASK_MATERIAL_BUILD, m_requestSeq, chunk, &flags);
    } else if (exists) {
        // CHUNK_FLAG_MATERIAL_QUEUED covers activation and build together. On the normal path it
        // stays set until the build step clears it; here no build follows, so it is cleared now.
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_MATERIAL_QUEUED);
    }
    m_tasks.Pop(TASK_MATERIAL_ACTIVATION);
    return true;
}

bool CTrnUpdate::StepMaterialBuild(uint64_t* units) {
    const TrnTaskEntry* task = m_tasks.Front(TASK_MATERIAL_BUILD);
    ASSERT(task);
    if (!task)
        return false;
    const TrnCoord chunk = task->coord;
    uint32_t flags = 0;
    const bool exists = m_site->GetChunkFlags(chunk, &flags);
    ASSERT(exists);
    if (exists && (flags & CHUNK_FLAG_BUILT)) {
        // The entry stays at the front while the paged image is not ready, and each attempt pays
        // the wait cost, so a true answer here does not mean that the build has run.
        if (!m_site->IsPagedImageReady())
            return TrnStepCharge(units, TRN_COST_MATERIAL_WAIT);
        if (!TrnStepCharge(units, TRN_COST_MATERIAL_BUILD))
            return false;
        m_site->BuildMaterials(chunk);
        // Only now can the chunk's materials be queued for activation again.
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_MATERIAL_QUEUED);
        m_site->MarkAwaitingInstall(chunk);
    } else if (exists) {
        m_site->ClearChunkFlags(chunk, CHUNK_FLAG_MATERIAL_QUEUED);
    }
    m_tasks.Pop(TASK_MATERIAL_BUILD);
    return true;
}

}  // namespace NTerrain
