/*
 * Plays a map's sound regions and background ambience around a moving focus point. Regions are
 * owned by an id table, while a tree and the active and lingering lists hold bare pointers to
 * them, so removal must clear those before deleting. Each Update finds the regions near the focus,
 * updates them, shares out volume between them and the surface or underwater ambience, then runs
 * queued cues and the environment's ambience. Adding or removing regions invalidates the cached
 * cell rectangle, which makes the next Update search again. Two free functions create the manager
 * from a map pack and copy the audio chunk between packs.
 */
#include "Engine/Map/Audio/MapAudioManager.h"

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Audio/MapAudioRegionDesc.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <limits>

namespace NMapAudio {

namespace {

// The listener is parked here from construction until the first Update gives it a real position.
constexpr float MAP_AUDIO_HIDDEN_LISTENER = -1e10f;
// FindAreaAt's flags for the inside test: every area but those of bit 1.
constexpr uint32_t MAP_AUDIO_AREA_ALLOWED = ~uint32_t(2);

// One edge of the grid rectangle: value / cell + 0.5, truncated toward zero
// (and kept to the integers, also for a focus that is not a number).
int32_t MapAudioCell(float value) {
    // Truncation makes cell 0 wider than the others: values from -1.5 to 0.5 cell sizes (both ends
    // excluded) all give 0, while 1 cell size gives 1.5 and so 1.
    const float cell = value / MAP_AUDIO_CELL_SIZE + 0.5f;
    // The negated test also catches NaN, which fails every comparison. The limit stays below the
    // int32_t maximum of 2147483647, because converting a float outside the integer's range is
    // undefined.
    if (!(std::abs(cell) < 2.0e9f))
        return std::isnan(cell) ? 0 : (cell < 0 ? -2000000000 : 2000000000);
    return int32_t(cell);
}

// Removes every occurrence. Walking from the end down keeps the indices still to be visited valid
// after a deletion.
void MapAudioRemoveFrom(TFArray<CMapAudioRegion*>* list, CMapAudioRegion* region) {
    for (unsigned i = list->Count(); i-- > 0;)
        if ((*list)[i] == region)
            list->DeleteUnordered(i);
}

bool MapAudioContains(const TFArray<CMapAudioRegion*>& list, const CMapAudioRegion* region) {
    return std::find(list.begin(), list.end(), region) != list.end();
}

void MapAudioPairNames(const CMapAudioPlayerPair& pair, const char16_t** day, const char16_t** night) {
    *day = pair.Day().GetName();
    *night = pair.Night().GetName();
}

}  // namespace

CMapAudioManager::CMapAudioManager(NMap::IMap* map)
    : m_map(map),
      m_envAmbienceNames(8, MEM_ARENA_ENVIRONMENT),
      m_regions(64, MEM_ARENA_ENVIRONMENT),
      m_regionTree({-MAP_AUDIO_WORLD_EXTENT, -MAP_AUDIO_WORLD_EXTENT, -MAP_AUDIO_WORLD_EXTENT},
                   {MAP_AUDIO_WORLD_EXTENT, MAP_AUDIO_WORLD_EXTENT, MAP_AUDIO_WORLD_EXTENT}),
      m_savedEnableStates(8, MEM_ARENA_ENVIRONMENT),
      m_active{TFArray<CMapAudioRegion*>(MEM_ARENA_ENVIRONMENT), TFArray<CMapAudioRegion*>(MEM_ARENA_ENVIRONMENT)},
      m_cueRequests(MEM_ARENA_ENVIRONMENT),
      m_lingering(MEM_ARENA_ENVIRONMENT),
      m_ambientWeights(MEM_ARENA_ENVIRONMENT) {
    if (Audio::IContext* engine = MapAudioEngine())
        engine->SetListener({MAP_AUDIO_HIDDEN_LISTENER, MAP_AUDIO_HIDDEN_LISTENER, MAP_AUDIO_HIDDEN_LISTENER},
                            {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
}

CMapAudioManager::~CMapAudioManager() {
    // Regions are deleted while the lists and the tree are still alive. Reset only turns the three
    // ambience pairs down to 0, so each is stopped afterwards.
    Reset();
    m_envAmbience.Stop();
    m_surfaceAmbience.Stop();
    m_underwaterAmbience.Stop();
}

void CMapAudioManager::Update(float dt, const Vec3& camera, const Vec3& forward, const Vec3& up, float radius,
                              const Vec3& focus) {
    if (Audio::IContext* engine = MapAudioEngine()) {
        engine->SetListener(camera, forward, up);
        engine->SetListenerReference(focus);
    }
    // The active list has to be current before the regions are updated from it.
    RequeryRegions(focus, radius);
    // ApplyWeightRule sums whatever the list holds, so an entry left from an earlier frame would
    // count twice. The Trim empties the list even where the assertion lets execution go on.
    ASSERTMSG(m_ambientWeights.Count() == 0, "m_ambientWeights.Count() == 0");
    m_ambientWeights.Trim(0);
    const float dayWeight = DayWeight();
    // Positive z is below the water surface: a focus at z = 50 is under water, one at exactly 0 is
    // not.
    const bool underwater = focus.z > 0.0f;
    UpdateRegions(underwater, dt, focus, forward, dayWeight);

    CMapAudioPlayerPair* ambience = underwater ? &m_underwaterAmbience : &m_surfaceAmbience;
    (underwater ? m_surfaceAmbience : m_underwaterAmbience).SetVolume(0.0f);
    // Must follow UpdateRegions and come before the pairs advance, so that they advance with this
    // frame's volume.
    ApplyWeightRule(ambience, IsInsideArea(focus));
    // The entries hold region pointers. Dropping them within the same frame keeps them from
    // outliving a region removed between updates.
    m_ambientWeights.Trim(0);
    m_surfaceAmbience.Advance(dt, dayWeight);
    m_underwaterAmbience.Advance(dt, dayWeight);

    // Cues come after the region updates and are looked up by id, so a region removed since the
    // request is simply not found.
    RunCueRequests();
    UpdateEnvironmentAmbience(dt, dayWeight);
}

// Rebuilds the active list when the focus box reaches other grid cells or ResetCellRect was
// called. The height of the focus plays no part: the rectangle holds x and y only, and the tree is
// asked for a fixed height range around 0.
void CMapAudioManager::RequeryRegions(const Vec3& focus, float radius) {
    const int32_t rect[4] = {MapAudioCell(focus.x - radius), MapAudioCell(focus.y - radius),
                             MapAudioCell(focus.x + radius), MapAudioCell(focus.y + radius)};
    if (m_cellRectValid && std::equal(rect, rect + 4, m_cellRect))
        return;
    std::copy(rect, rect + 4, m_cellRect);
    m_cellRectValid = true;

    // The two lists swap roles, so the previous set stays readable while the new one is filled.
    TFArray<CMapAudioRegion*>& old = m_active[m_activeIndex];
    m_activeIndex ^= 1;
    TFArray<CMapAudioRegion*>& current = m_active[m_activeIndex];
    ASSERTMSG(current.Count() == 0, "audioRegionsActive->Count() == 0");
    current.Trim(0);
    m_regionTree.ResetResults();
    m_regionTree.Query(m_regionTree.QuantizeMinMax({focus.x - radius, focus.y - radius, -MAP_AUDIO_QUERY_HALF_HEIGHT},
                                                   {focus.x + radius, focus.y + radius, MAP_AUDIO_QUERY_HALF_HEIGHT}),
                       nullptr, nullptr);
    // The tree's keys are the region pointers that AddRegion stored.
    for (const uintptr_t key : m_regionTree.GetResults())
        current.Add(reinterpret_cast<CMapAudioRegion*>(key));
    m_regionTree.ResetResults();
    // New references are counted before old ones are released. A region in both sets goes 1, 2, 1
    // and never looks as if it had left; one only in the old set goes from 1 to 0. A region coming
    // back also leaves the lingering list, or UpdateRegions would update it twice in a frame.
    for (CMapAudioRegion* region : current)
        if (region->m_activeRefs++ == 0)
            MapAudioRemoveFrom(&m_lingering, region);
    // A region that left the box while still audible keeps being updated from the lingering list,
    // so its sound can end there instead of freezing.
    for (CMapAudioRegion* region : old)
        if (--region->m_activeRefs == 0 && region->IsAudible() && !MapAudioContains(m_lingering, region))
            m_lingering.Add(region);
    // Outside this method the inactive list is empty. Detach relies on that, as it clears a region
    // from the active list alone.
    old.Trim(0);
}

void CMapAudioManager::UpdateRegions(bool underwater, float dt, const Vec3& focus, const Vec3& forward,
                                     float dayWeight) {
    for (CMapAudioRegion* region : m_active[m_activeIndex])
        region->Update(underwater, dt, focus, forward, dayWeight);
    // The index stays put after a deletion, because another entry may have moved into that slot.
    for (unsigned i = 0; i < m_lingering.Count();) {
        CMapAudioRegion* region = m_lingering[i];
        if (region->IsAudible()) {
            region->Update(underwater, dt, focus, forward, dayWeight);
            ++i;
        } else {
            m_lingering.DeleteUnordered(i);
        }
    }
}

// Zero, negative and NaN weights are dropped. An entry of weight 0 would still count in the search
// for the top priority and could silence audible regions of lower priority.
void CMapAudioManager::AddAmbientWeight(const CMapAudioWeight& weight) {
    ASSERTMSG(weight.weight > 0.0f, "weight.weight > 0");
    if (weight.weight > 0.0f)
        m_ambientWeights.Add(weight);
}

// Without a map or an area module the answer is outside, which gives ApplyWeightRule full exterior
// and no interior sound.
bool CMapAudioManager::IsInsideArea(const Vec3& focus) {
    // Asked on every map that has areas: client maps are the ones loaded.
    auto* areas = static_cast<IAreaContext*>(m_map ? m_map->GetModule(MAP_MODULE_AREA) : nullptr);
    return areas && areas->FindAreaAt(focus, MAP_AUDIO_AREA_ALLOWED, 0) != AREA_ID_INVALID;
}

// Only entries of the highest priority present are heard; the rest are set to 0 on both channels,
// however small the leading weights are. The ambience pair receives what the leading ambience
// regions leave over.
void CMapAudioManager::ApplyWeightRule(CMapAudioPlayerPair* ambience, bool inside) {
    uint32_t top = 0;
    for (const CMapAudioWeight& entry : m_ambientWeights)
        top = std::max(top, entry.priority);
    float exteriorSum = 0.0f;
    unsigned exteriorCount = 0;
    for (const CMapAudioWeight& entry : m_ambientWeights)
        if (entry.priority == top && entry.hasInterior) {
            exteriorSum += entry.exteriorVolume;
            ++exteriorCount;
        }
    // Inside an area, outdoor sound is damped by the mean exterior volume of the leading interior
    // entries: 0.2 and 0.4 give 0.3. Outside, or with no such entry, it stays at 1, which also
    // avoids a division by zero.
    const float exterior = inside && exteriorCount ? exteriorSum / float(exteriorCount) : 1.0f;
    float ambienceSum = 0.0f;
    float interiorSum = 0.0f;
    for (const CMapAudioWeight& entry : m_ambientWeights) {
        if (entry.priority != top)
            continue;
        ambienceSum += entry.hasAmbience ? entry.weight : 0.0f;
        interiorSum += entry.hasInterior ? entry.weight : 0.0f;
    }
    const float ambienceTotal = ambienceSum * exterior;
    // A total above 1 is scaled back to 1: two regions of weight 0.8 outside total 1.6, the scale
    // is 0.625 and each plays at 0.5. A total up to 1 is itself the scale, so a lone region of
    // weight 0.5 plays at 0.25. Both branches meet at 1.
    const float ambienceScale = ambienceTotal > 1.0f ? 1.0f / ambienceTotal : ambienceTotal;
    // Interior sound is scaled by the same rule on its own sum, and is 0 while the focus is
    // outside.
    const float interiorTotal = inside ? interiorSum : 0.0f;
    const float interiorScale = interiorTotal > 1.0f ? 1.0f / interiorTotal : interiorTotal;
    for (const CMapAudioWeight& entry : m_ambientWeights) {
        const bool leads = entry.priority == top;
        entry.region->SetVolume(leads && entry.hasAmbience ? entry.weight * ambienceScale : 0.0f,
                                MAP_AUDIO_VOLUME_AMBIENCE);
        entry.region->SetVolume(leads && entry.hasInterior ? entry.weight * interiorScale : 0.0f,
                                MAP_AUDIO_VOLUME_INTERIOR);
    }
    // Interior weights do not reduce this share. With one ambience weight of 0.25 outside, 0.75 is
    // left; with a sum of 1.6 the result is negative and the pair is silenced.
    const float left = exterior * (1.0f - ambienceSum);
    if (left > MAP_AUDIO_SILENT)
        ambience->SetVolume(left);
    else
        ambience->Silence();
}

// A request whose region does not exist at this moment is dropped, not kept for a later frame.
void CMapAudioManager::RunCueRequests() {
    for (const MapAudioCueRequest& request : m_cueRequests) {
        CMapAudioRegion* region = FindRegion(request.regionId);
        if (region)
            region->Cue(request.cue, request.delay);
        if (!m_debugLog)
            continue;
        if (region)
            LogMsg(LOG_SEVERITY_DEBUG, "Cue Audio Region: %s: cueId = %s, delay = %f",
                   region->GetDisplayName().c_str(), Token64ToStr(request.cue), double(request.delay));
        else
            LogMsg(LOG_SEVERITY_DEBUG, "Cue Audio Region: Region %" PRIu64 " not found", request.regionId);
    }
    m_cueRequests.Trim(0);
}

// The result points into the table's own entry, so it must not be kept across changes to the
// table. An unknown token gives null.
const char16_t* CMapAudioManager::EnvironmentName(Token64 token) {
    const MapAudioName* name = m_envAmbienceNames.Find(token);
    return name ? name->text : nullptr;
}

void CMapAudioManager::UpdateEnvironmentAmbience(float dt, float dayWeight) {
    auto* environment = static_cast<NMap::IEnv::IEnvContext*>(m_map ? m_map->GetModule(MAP_MODULE_ENVIRONMENT) : nullptr);
    // Stays at zero tokens and zero weight when there is no environment module, which turns this
    // ambience down.
    EnvTokens strongest = {};
    if (environment) {
        Token64 tokens[2] = {};
        environment->GetStrongestAudio(tokens, &strongest.weight);
        strongest.day = tokens[0];
        strongest.night = tokens[1];
    }
    // Names are looked up only when a token changes, while the weight is followed every frame.
    // Reset zeroes the stored tokens, so names are looked up again for the next nonzero pair.
    if (strongest.day != m_envTokens.day || strongest.night != m_envTokens.night) {
        m_envTokens = strongest;
        m_envAmbience.SetNames(EnvironmentName(strongest.day), EnvironmentName(strongest.night),
                               MAP_AUDIO_EMITTER_NONE);
    }
    m_envTokens.weight = strongest.weight;
    m_envAmbience.SetVolume(strongest.weight);
    m_envAmbience.Advance(dt, dayWeight);
}

float CMapAudioManager::DayWeight() {
    auto* environment = static_cast<NMap::IEnv::IEnvContext*>(m_map ? m_map->GetModule(MAP_MODULE_ENVIRONMENT) : nullptr);
    return environment ? environment->GetTimeOfDay() : NMap::MAP_DEFAULT_TIME_OF_DAY;
}

void CMapAudioManager::SetSurfaceAmbience(const char16_t* day, const char16_t* night) {
    m_surfaceAmbience.SetNames(day, night, MAP_AUDIO_EMITTER_NONE);
}

void CMapAudioManager::SetUnderwaterAmbience(const char16_t* day, const char16_t* night) {
    m_underwaterAmbience.SetNames(day, night, MAP_AUDIO_EMITTER_NONE);
}

void CMapAudioManager::GetSurfaceAmbience(const char16_t** day, const char16_t** night) {
    MapAudioPairNames(m_surfaceAmbience, day, night);
}

void CMapAudioManager::GetUnderwaterAmbience(const char16_t** day, const char16_t** night) {
    MapAudioPairNames(m_underwaterAmbience, day, night);
}

// Returns the id even if no region could be created; in that case a region already stored under
// the id stays in place.
uint64_t CMapAudioManager::AddRegion(const CMapAudioRegionDesc& desc, uint64_t id) {
    ResetCellRect();
    CMapAudioRegion* region = MapAudioCreateRegion(this, desc, id);
    if (!region)
        return id;
    // A second region under one id replaces the first, which would otherwise
    // stay in the tree unowned.
    if (CMapAudioRegion* previous = FindRegion(id))
        DeleteRegion(previous);
    // The starting state comes from the description alone. A state saved by EnableRegion takes
    // effect on a new region through ReapplyEnableStates.
    region->SetEnabled(!(desc.flags & MAP_AUDIO_REGION_DISABLED));
    Vec3 min, max;
    region->GetBounds(&min, &max);
    // The node is kept in the region because Detach needs it to take the region out of the tree.
    region->m_node = m_regionTree.Insert(m_regionTree.QuantizeMinMax(min, max), reinterpret_cast<uintptr_t>(region));
    // Must come after the previous region's deletion, since DeleteRegion removes the table entry
    // by id and would take the new one with it.
    m_regions.Set(id, region);
    return id;
}

// Appends to the caller's list without emptying it first, in the table's slot order.
void CMapAudioManager::GetRegionIds(TFArray<uint64_t>* ids) {
    for (unsigned i = 0; i < m_regions.Capacity(); ++i)
        if (m_regions.IsUsed(i))
            ids->Add(m_regions.KeyAt(i));
}

bool CMapAudioManager::GetRegion(uint64_t id, CMapAudioRegionDesc* desc) {
    const CMapAudioRegion* region = FindRegion(id);
    return region && MapAudioDescribeRegion(*region, desc);
}

CMapAudioRegion* CMapAudioManager::FindRegion(uint64_t id) {
    CMapAudioRegion** region = m_regions.Find(id);
    return region ? *region : nullptr;
}

void CMapAudioManager::Detach(CMapAudioRegion* region) {
    MapAudioRemoveFrom(&m_lingering, region);
    MapAudioRemoveFrom(&m_active[m_activeIndex], region);
    if (region->m_node)
        m_regionTree.Remove(region->m_node);
    region->m_node = nullptr;
}

// The lists and the tree must let go of the pointer first, and the id has to be read before the
// region is deleted.
void CMapAudioManager::DeleteRegion(CMapAudioRegion* region) {
    Detach(region);
    m_regions.Remove(region->GetId());
    delete region;
}

void CMapAudioManager::RemoveRegion(uint64_t id) {
    if (CMapAudioRegion* region = FindRegion(id))
        DeleteRegion(region);
    ResetCellRect();
}

void CMapAudioManager::RemoveRegionsInBox(const MapRect& rect) {
    m_regionTree.ResetResults();
    m_regionTree.Query(m_regionTree.QuantizeMinMax({rect.x0, rect.y0, -MAP_AUDIO_QUERY_HALF_HEIGHT},
                                                   {rect.x1, rect.y1, MAP_AUDIO_QUERY_HALF_HEIGHT}),
                       nullptr, nullptr);
    // The results are copied out because each DeleteRegion changes the tree during the loop.
    TFArray<uintptr_t> found(MEM_ARENA_ENVIRONMENT);
    found.AddArray(m_regionTree.GetResults());
    m_regionTree.ResetResults();
    for (const uintptr_t key : found)
        DeleteRegion(reinterpret_cast<CMapAudioRegion*>(key));
    // Saved states are dropped for all ids, including those of regions outside the box.
    m_savedEnableStates.Clear();
    ResetCellRect();
}

// The pointer holders are emptied first, then the regions are deleted through the owning table.
// Saved enable states survive, so ReapplyEnableStates can put them on regions added later under
// the same ids.
void CMapAudioManager::Clear() {
    m_active[0].Trim(0);
    m_active[1].Trim(0);
    m_lingering.Trim(0);
    m_regionTree.Clear();
    for (unsigned i = 0; i < m_regions.Capacity(); ++i)
        if (m_regions.IsUsed(i))
            delete m_regions.ValueAt(i);
    m_regions.Clear();
    ClearEnvironmentAmbience();
    ResetCellRect();
}

void CMapAudioManager::EnableRegion(uint64_t id, bool enabled) {
    // Saved even when no such region exists yet.
    m_savedEnableStates.Set(id, enabled);
    CMapAudioRegion* region = FindRegion(id);
    if (region)
        region->SetEnabled(enabled);
    if (!m_debugLog)
        return;
    if (region)
        LogMsg(LOG_SEVERITY_DEBUG, "Cue Audio Region: %s: region is %s", region->GetDisplayName().c_str(),
               enabled ? "ENABLED" : "DISABLED");
    else
        LogMsg(LOG_SEVERITY_DEBUG, "Cue Audio Region: Region %" PRIu64 " not found", id);
}

// Only queues the request; the next Update looks up the region and passes on the cue.
void CMapAudioManager::CueRegion(uint64_t id, uint64_t cue, float delay) {
    m_cueRequests.Add({id, cue, delay});
}

void CMapAudioManager::ReapplyEnableStates() {
    for (unsigned i = 0; i < m_savedEnableStates.Capacity(); ++i)
        if (m_savedEnableStates.IsUsed(i))
            if (CMapAudioRegion* region = FindRegion(m_savedEnableStates.KeyAt(i)))
                region->SetEnabled(m_savedEnableStates.ValueAt(i));
}

void CMapAudioManager::SetEnvironmentAmbience(uint64_t token, const char16_t* name) {
    // Zero-filled, so the text is terminated even when a long name is cut to MAP_AUDIO_NAME_CHARS
    // - 1 characters. A null name stores an empty text, which EnvironmentName returns as such and
    // not as null.
    MapAudioName stored = {};
    for (unsigned i = 0; name && name[i] && i + 1 < MAP_AUDIO_NAME_CHARS; ++i)
        stored.text[i] = name[i];
    m_envAmbienceNames.Set(token, stored);
}

void CMapAudioManager::ClearEnvironmentAmbience() {
    m_envAmbienceNames.Clear();
}

void CMapAudioManager::Reset() {
    ClearEnvironmentAmbience();
    Clear();
    m_surfaceAmbience.SetVolume(0.0f);
    m_underwaterAmbience.SetVolume(0.0f);
    m_envAmbience.SetVolume(0.0f);
    m_envTokens = {};
}

void CMapAudioManager::SetDebugName(const char16_t* name) {
    unsigned i = 0;
    for (; name && name[i] && i + 1 < MAP_AUDIO_NAME_CHARS; ++i)
        m_debugName[i] = name[i];
    // Ends the text after the last copied character; a null name leaves it empty.
    m_debugName[i] = 0;
}

}  // namespace NMapAudio

// Takes just the voice bank index from the chunk. The regions are not added here, and the chunk is
// then removed from the pack, so a caller that wants them has to read them elsewhere or
// beforehand. A manager is returned even without a pack or a valid chunk.
IMapModule* MapAudioCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    const auto* chunk = packFile ? static_cast<const PackMapAudio*>(PackFileLockChunkChecked(
                                       packFile, MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef))
                                 : nullptr;
    if (chunk) {
        char16_t name[NMapAudio::MAP_AUDIO_NAME_CHARS];
        Audio::IContext* engine = NMapAudio::MapAudioEngine();
        // Only the first dependency is used, and the name is read while the chunk is still locked.
        if (chunk->audioDepArray.Count() && engine &&
            NPackFile::PackReadString(chunk->audioDepArray.Data()[0].dependency, name, NMapAudio::MAP_AUDIO_NAME_CHARS))
            engine->SetVoiceBankIndex(name);
        packFile->UnlockChunk(MAP_AUDIO_FOURCC);
        packFile->RemoveChunk(MAP_AUDIO_FOURCC);
    }
    return new NMapAudio::CMapAudioManager(map);
}

// Returns 0 for server maps, which are left untouched, and 1 otherwise, even if the source has no
// usable audio chunk.
uint32_t MapAudioCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER)
        return 0;
    const auto* chunk = source ? static_cast<const PackMapAudio*>(PackFileLockChunkChecked(
                                     source, MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef))
                               : nullptr;
    if (!chunk)
        return 1;
    // The tool records stay behind: the source's own top record is emptied,
    // as the chunk is released right after the copy.
    auto* top = const_cast<PackMapAudio*>(chunk);
    top->audioRegionTools.Set(nullptr, 0);
    if (target)
        target->WriteChunk(MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef, top);
    // Runs without a target too, so the source loses its chunk either way. The chunk pointer must
    // not be used after this.
    source->UnlockChunk(MAP_AUDIO_FOURCC);
    source->RemoveChunk(MAP_AUDIO_FOURCC);
    return 1;
}
