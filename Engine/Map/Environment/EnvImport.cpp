// The "env" import: the global record, then the local records in order,
// then the script order and the lights; the chunk leaves the pack file.

#include "Engine/Map/Environment/EnvImport.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Environment/EnvImportInt.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace NMap::IEnv {

namespace {

// Kinds the context does not create.
constexpr uint32_t kEnvKindUnused = 2;
constexpr uint32_t kEnvKindUnknown = 3;

// The four shape types collapse into one kind. A type outside the switch is logged here, but
// neither it nor the unused type fails at this point: EnvImportLocal turns both into a failed
// import.
uint32_t EnvLocalKind(uint8_t type) {
    switch (type) {
    case ENV_LOCAL_TYPE_SHAPE0:
    case ENV_LOCAL_TYPE_SHAPE1:
    case ENV_LOCAL_TYPE_SHAPE2:
    case ENV_LOCAL_TYPE_SHAPE5:
        return ENV_ZONE_SHAPE;
    case ENV_LOCAL_TYPE_SCRIPT:
        return ENV_ZONE_SCRIPT;
    case ENV_LOCAL_TYPE_UNUSED:
        return kEnvKindUnused;
    default:
        LogMsg(LOG_SEVERITY_ERROR, "Environment: false (local record type %u)", unsigned(type));
        return kEnvKindUnknown;
    }
}

// The sky box's textures: the modes the record holds, the others null.
void EnvImportSkyModes(IEnvImportContext* context, const PackMapEnvDataGlobal& record) {
    const PackMapEnvDataSkyModeTex* modes = record.skyModeTex.Data();
    // An array without data counts as empty, so the context still gets a full table of null names.
    const uint32_t count = modes ? record.skyModeTex.Count() : 0;
    if (count != MAP_ENV_SKYBOX_MODES)
        LogMsg(LOG_SEVERITY_ERROR, "Environment: src.skyModeTexCount == MAP_ENV_SKYBOX_MODES (%u)", count);
    // Zeroed so that modes the record lacks stay null: a count of 2 fills modes 0 and 1 and leaves
    // 2 and 3 null, while a count of 6 is logged and read only up to mode 3.
    const char16_t* textures[MAP_ENV_SKYBOX_MODES][MAP_ENV_SKYBOX_TEXTURES] = {};
    for (uint32_t m = 0; m < std::min(count, MAP_ENV_SKYBOX_MODES); ++m) {
        textures[m][0] = EnvImportFileName(context, modes[m].texPathNE);
        textures[m][1] = EnvImportFileName(context, modes[m].texPathSW);
        textures[m][2] = EnvImportFileName(context, modes[m].texPathT);
    }
    context->SetSkyModeTextures(textures, EnvImportFileName(context, record.starFile));
}

// A chunk without its global record leaves the global at its defaults.
bool EnvImportGlobal(IEnvImportContext* context, const PackMapEnvironment& chunk, CIEnvironment* global) {
    const PackMapEnvDataGlobal* record = chunk.dataGlobal.Get();
    // Not a failure: the local records are still imported, against the global as it stands.
    if (!record) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: the chunk has no global record; the defaults stand");
        return true;
    }
    if (!EnvImportCommon(context, record->common, global))
        return false;
    // Replaces the bits EnvImportCommon gathered. Groups the record left out count as present too,
    // with the values the global already had.
    global->m_present = ENV_PRESENT_ALL;
    EnvImportSkyModes(context, *record);
    return true;
}

// A script environment takes no shape: one built for it is reported and
// dropped.
void EnvGiveShape(CIEnvironment* environment, IMapShape* shape) {
    // Takes ownership of the shape, so the caller must not delete it after this call.
    if (!shape)
        return;
    if (environment->QueryType() != ENV_ZONE_SHAPE) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: shape == NULL (environment %llx is not a shape environment)",
               static_cast<unsigned long long>(environment->GetId()));
        delete shape;
        return;
    }
    environment->SetShape(shape, true);
}

bool EnvImportLocal(IEnvImportContext* context, const PackMapEnvDataLocal& record, const CIEnvironment& global) {
    const uint64_t guid = record.guid;
    // Id 0 belongs to the global environment. A repeated id ends the import at this record, and
    // the environments made before it stay in the context.
    if (!guid || context->FindEnvironment(guid)) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: the local record's id %llx is 0 or already used",
               static_cast<unsigned long long>(guid));
        return false;
    }
    const uint32_t kind = EnvLocalKind(record.type);
    // The shape is built before its environment exists, so the failure path below has to delete
    // it.
    IMapShape* shape = EnvImportShape(record.shapeArray);
    // A shape record that yields no shape is skipped without failing the import. No environment is
    // created, so its id stays free for a later record.
    if (!shape && kind == ENV_ZONE_SHAPE)
        return true;
    CIEnvironment* environment =
        (kind == ENV_ZONE_SHAPE || kind == ENV_ZONE_SCRIPT) ? context->CreateEnvironment(guid, kind) : nullptr;
    if (!environment) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: no environment of kind %u for id %llx", kind,
               static_cast<unsigned long long>(guid));
        delete shape;
        return false;
    }
    EnvGiveShape(environment, shape);
    // Copied before EnvImportCommon runs, so that what the record holds itself overwrites it.
    // EnvImportCommon then rebuilds m_present from the record alone.
    environment->CopyGroups(global, ENV_PRESENT_CUTOUTS);
    return EnvImportCommon(context, record.common, environment);
}

bool EnvImportLocals(IEnvImportContext* context, const PackMapEnvironment& chunk, const CIEnvironment& global) {
    const PackMapEnvDataLocal* locals = chunk.dataLocalArray.Data();
    for (uint32_t i = 0, count = locals ? chunk.dataLocalArray.Count() : 0; i < count; ++i) {
        if (!EnvImportLocal(context, locals[i], global))
            return false;
    }
    // Runs once all local records are in, since a record may be bound to a script that comes later
    // in the array. A failed record returns before this step.
    context->BindToScripts();
    return true;
}

}  // namespace

void EnvOrderScripts(std::span<CEnvScript*> scripts) {
    const size_t count = scripts.size();
    std::unordered_map<uint64_t, size_t> byId;
    // With a duplicate id, emplace keeps the first script as the target.
    for (size_t i = 0; i < count; ++i)
        byId.emplace(scripts[i]->GetId(), i);
    // A script's rank is the length of its bind chain among the scripts, so
    // a target ranks below everything bound to it; each script is walked
    // once, and a loop is cut where it closes.
    enum : uint8_t { UNSEEN, WALKING, DONE };
    std::vector<uint8_t> state(count, UNSEEN);
    std::vector<size_t> rank(count, 0);
    std::vector<size_t> path;
    for (size_t start = 0; start < count; ++start) {
        size_t at = start;
        // Follows the binds until a script has no target here, the target is already on this path
        // (a loop, or a script bound to itself), or the target has its rank from an earlier walk.
        while (state[at] == UNSEEN) {
            state[at] = WALKING;
            path.push_back(at);
            const auto target = byId.find(scripts[at]->m_bindTarget);
            if (target == byId.end() || state[target->second] == WALKING)
                break;
            at = target->second;
        }
        // A walk that ran into a ranked script continues from its rank, any other starts at 0 with
        // the last script on the path. For A bound to B bound to C, unwinding gives C 0, B 1, A 2;
        // a later D bound to B gets 2. The order becomes A, D, B, C. When start itself was already
        // ranked, the path is empty and next goes unused.
        size_t next = state[at] == DONE ? rank[at] + 1 : 0;
        while (!path.empty()) {
            rank[path.back()] = next++;
            state[path.back()] = DONE;
            path.pop_back();
        }
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    // Highest rank first; stability keeps scripts of equal rank in their former order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank[a] > rank[b]; });
    std::vector<CEnvScript*> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = scripts[order[i]];
    std::copy(sorted.begin(), sorted.end(), scripts.begin());
}

bool EnvImport(IEnvImportContext* context, IPackFile* packFile) {
    const auto* chunk = static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(packFile, ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
    if (!chunk)
        return false;
    CIEnvironment* global = context->FindEnvironment(0);
    // The steps stop at the first failure, but the ordering and the lights below still run on
    // whatever was imported.
    const bool imported =
        global && EnvImportGlobal(context, *chunk, global) && EnvImportLocals(context, *chunk, *global);
    EnvOrderScripts(context->GetScripts());
    if (global)
        context->SetupLights(*global);
    // The records are read in place from the locked chunk, so nothing may use chunk after this. A
    // failed import removes the chunk as well.
    packFile->UnlockChunk(ENV_FOURCC);
    packFile->RemoveChunk(ENV_FOURCC);
    return imported;
}

}  // namespace NMap::IEnv
