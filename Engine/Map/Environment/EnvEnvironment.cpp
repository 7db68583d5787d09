/*
 * Holds the settings of map zones and works out which of them apply for a time of day. A resolve
 * writes the zone's own records, or the global environment's where a group is not set, then mixes
 * in the environment named by m_bindTarget; Advance moves the shared m_bindBlend that controls the
 * mix. System weights take the same route, with PassSystemWeight giving the target its share and
 * keeping the rest. Script environments only collect such shares, so their frame runs
 * ClearRequests, the weight calls, PushRequestsToTarget and then ApplyRequests.
 */
#include "Engine/Map/Environment/EnvEnvironment.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Environment/EnvBlend.h"
#include "Engine/Map/Environment/EnvClouds.h"
#include "Engine/Map/Environment/EnvSkyCard.h"

#include <algorithm>
#include <type_traits>

namespace NMap::IEnv {

namespace {

// The lower bound keeps the division in Advance finite. A time of 0 becomes 0.0001, so a dt of
// 0.016 gives a step of 160 and the blend reaches its goal in one call.
constexpr float ENV_ENV_BIND_TIME_MIN = 0.0001f;
constexpr float ENV_ENV_BIND_TIME_MAX = 100.0f;

// Clamps to low..high; NaN becomes low.
float EnvEnvClamp(float value, float low, float high) {
    // The order of the tests matters: NaN fails value > low and so gives low. Testing value < low
    // first would turn NaN into high.
    return value > low ? (value < high ? value : high) : low;
}

// A group index, reported and replaced by the day group when out of range.
unsigned EnvEnvGroupIndex(unsigned group) {
    ASSERT(group < MAP_ENV_GROUP_TYPES);
    return group < MAP_ENV_GROUP_TYPES ? group : MAP_ENV_GROUP_DAY;
}

// For records that have no under-water variant: any index past night is reported and reads the day
// record.
unsigned EnvEnvDayNightIndex(unsigned group) {
    ASSERTMSG(group < MAP_ENV_DAY_NIGHT, "group < arrsize(m_lightingChar)");
    return group < MAP_ENV_DAY_NIGHT ? group : MAP_ENV_GROUP_DAY;
}

// One variant of a group; a bad group is reported and ignored.
template <class R>
void EnvEnvSetVariant(R (&variants)[MAP_ENV_GROUP_TYPES], unsigned group, const R& record) {
    // The parameter is a reference to an array of exactly MAP_ENV_GROUP_TYPES elements, so the
    // shorter day and night arrays do not fit here and have setters with their own bound.
    ASSERT(group < MAP_ENV_GROUP_TYPES);
    if (group < MAP_ENV_GROUP_TYPES)
        variants[group] = record;
}

// Element by element, keeping at least the old capacity.
template <class T>
void EnvEnvCopyArray(TFArray<T>* target, const T* source, unsigned count) {
    // When the source is the target's own buffer, emptying the target first would destroy the
    // elements about to be read, so the array is only shortened. With 4 elements, a count of 2
    // leaves 2 and a count of 6 leaves 4.
    if (source == target->Ptr()) {
        target->Trim(count < target->Count() ? count : target->Count());
        return;
    }
    target->Trim(0);
    target->Add(source, count);
}

// (1 - t) x a + t x b through the record kind's accumulator.
template <class Accum, class R>
void EnvEnvMixWith(const R& a, const R& b, float t, R* out) {
    // Both records enter with presence 1, so only the last argument sets their shares: t = 0.25
    // gives a 0.75 and b 0.25. No presence is asked back, hence the null.
    Accum accum;
    accum.Add(a, 1.0f, 1.0f - t);
    accum.Add(b, 1.0f, t);
    accum.ResolveFill(a, out, nullptr);
}

// How each grouped record kind is found and blended.
template <class R>
struct TEnvEnvGroup;

// Each specialisation ties a record type to its present bit, its accumulator and its member array,
// which lets ResolveGrouped be written once. The primary template has no body, so a record type
// without a specialisation fails to compile.
template <>
struct TEnvEnvGroup<MapEnvEffect> {
    static constexpr uint32_t BIT = ENV_PRESENT_EFFECT;
    using Accum = CEnvEffectAccum;
    static const MapEnvEffect* Variants(const CIEnvironment& e) { return e.m_effect; }
};

template <>
struct TEnvEnvGroup<MapEnvLighting> {
    static constexpr uint32_t BIT = ENV_PRESENT_LIGHTING;
    using Accum = CEnvLightingAccum;
    static const MapEnvLighting* Variants(const CIEnvironment& e) { return e.m_lighting; }
};

template <>
struct TEnvEnvGroup<MapEnvWater> {
    static constexpr uint32_t BIT = ENV_PRESENT_WATER;
    using Accum = CEnvWaterAccum;
    static const MapEnvWater* Variants(const CIEnvironment& e) { return e.m_water; }
};

template <>
struct TEnvEnvGroup<MapEnvWind> {
    static constexpr uint32_t BIT = ENV_PRESENT_WIND;
    using Accum = CEnvWindAccum;
    static const MapEnvWind* Variants(const CIEnvironment& e) { return e.m_wind; }
};

template <>
struct TEnvEnvGroup<MapEnvColoredLightRings> {
    static constexpr uint32_t BIT = ENV_PRESENT_RINGS;
    using Accum = CEnvRingsAccum;
    static const MapEnvColoredLightRings* Variants(const CIEnvironment& e) { return e.m_coloredLightRings; }
};

// Haze blends with zero extra terms.
template <>
struct TEnvEnvGroup<MapEnvHaze> {
    // There is no Accum here because EnvEnvMix names CEnvHazeAccum itself: that accumulator works
    // on MapEnvHazeTerms, not on the bare record.
    static constexpr uint32_t BIT = ENV_PRESENT_HAZE;
    static const MapEnvHaze* Variants(const CIEnvironment& e) { return e.m_haze; }
};

template <class R>
void EnvEnvMix(const R& a, const R& b, float t, R* out) {
    // This has to be if constexpr: the haze specialisation has no Accum, so the other branch would
    // not compile for it.
    if constexpr (std::is_same_v<R, MapEnvHaze>) {
        MapEnvHazeTerms result = {*out, {0, 0, 0, 0}};
        EnvEnvMixWith<CEnvHazeAccum>(MapEnvHazeTerms{a, {0, 0, 0, 0}}, MapEnvHazeTerms{b, {0, 0, 0, 0}}, t, &result);
        *out = result.haze;
    } else {
        EnvEnvMixWith<typename TEnvEnvGroup<R>::Accum>(a, b, t, out);
    }
}

// A variant of the own settings: under water, full day, full night or the
// blend of day and night.
template <class R>
void EnvEnvResolveVariants(const R* variants, bool underwater, float time, R* out) {
    // Under water wins over the time of day. The exact comparisons with 1 and 0 rely on the caller
    // having clamped time. In between, time is the share of day: 0.75 mixes 0.25 night with 0.75
    // day.
    if (underwater)
        *out = variants[MAP_ENV_GROUP_UNDERWATER];
    else if (time == 1.0f)
        *out = variants[MAP_ENV_GROUP_DAY];
    else if (time == 0.0f)
        *out = variants[MAP_ENV_GROUP_NIGHT];
    else
        EnvEnvMix(variants[MAP_ENV_GROUP_NIGHT], variants[MAP_ENV_GROUP_DAY], time, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifecycle

CIEnvironment::CIEnvironment()
    : m_present(ENV_PRESENT_ALL),
      m_bindTarget(0),
      m_bindBlend(0.0f),
      m_bindTime(1.0f),
      m_bindGoal(0.0f),
      m_audio(),
      m_clouds(MEM_ARENA_ENVIRONMENT),
      m_cloudWeight(0.0f),
      m_cutouts(MEM_ARENA_DEFAULT),
      m_particleFields(MEM_ARENA_ENVIRONMENT),
      m_particleFieldWeight(0.0f),
      m_sky(EnvDefaultSky()),
      m_skyCards(MEM_ARENA_ENVIRONMENT),
      m_skyCardWeight(0.0f),
      m_spawnWeight(0.0f),
      m_context(nullptr) {
    // m_present starts with every bit set, so a new environment answers from its own records and
    // not from the global's. That is why every variant needs a usable default here; the global's
    // values show through only once a bit is cleared.
    for (unsigned group = 0; group < MAP_ENV_GROUP_TYPES; ++group) {
        m_coloredLightRings[group] = EnvDefaultRings();
        m_effect[group] = EnvDefaultEffect();
        m_haze[group] = EnvDefaultHaze();
        m_lighting[group] = EnvDefaultLighting();
        m_wind[group] = EnvDefaultWind();
        m_water[group] = EnvDefaultWater();
        m_nightMods[group] = 255;
    }
    for (MapEnvLightingChar& record : m_lightingChar)
        record = EnvDefaultLightingChar();
    m_clouds.SetGrowSize(ENV_CLOUDS_GROW);
    m_cutouts.SetGrowSize(ENV_CUTOUTS_GROW);
    m_particleFields.SetGrowSize(ENV_PARTICLE_FIELDS_GROW);
    m_skyCards.SetGrowSize(ENV_SKY_CARDS_GROW);
}

CIEnvironment::~CIEnvironment() {
    // The systems are switched off first, while the records and the context they are handed still
    // exist.
    EnvSkyCardSetLive(&m_skyCardInst, false, this, m_context);
    EnvCloudsSetLive(&m_cloudLayers, false, this, m_context);
    for (CEnvModelList*& list : m_spawnLists) {
        delete list;
        list = nullptr;
    }
    SwitchParticleFieldSystem(false);
    // An environment with id 0 or without a context is not reported to its owner. The derived part
    // is already destroyed here, so RemoveEnvironment must not call functions that only the
    // derived classes implement, such as GetShape or QueryType.
    if (GetKey() && m_context)
        m_context->RemoveEnvironment(this);
}

// The derived environments inherit this pair, so they come from the same arena, and the virtual
// destructor makes a delete through a base pointer end in MemFree as well.
void* CIEnvironment::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, ENV_MEM_CATEGORY, 0);
}

void CIEnvironment::operator delete(void* memory) {
    MemFree(memory);
}

// Call this before SetShape and before binding. Without a context a shape is not filed in the
// partition, a bound target is not found and the destructor tells no owner; setting the context
// later does not file a shape that is already stored.
void CIEnvironment::SetIdAndContext(uint64_t id, IEnvOwner* context) {
    SetKey(id);
    m_context = context;
}

// ---------------------------------------------------------------------------
// Getters and setters

void CIEnvironment::GetAudio(unsigned index, uint64_t* out) const {
    *out = index < MAP_ENV_DAY_NIGHT ? m_audio[index] : 0;
}

void CIEnvironment::GetEffect(unsigned group, MapEnvEffect* out) const {
    *out = m_effect[EnvEnvGroupIndex(group)];
}

void CIEnvironment::GetHaze(unsigned group, MapEnvHaze* out) const {
    *out = m_haze[EnvEnvGroupIndex(group)];
}

void CIEnvironment::GetLighting(unsigned group, MapEnvLighting* out) const {
    *out = m_lighting[EnvEnvGroupIndex(group)];
}

// The flag has no effect here, since only script environments keep a second list. The caller
// receives a pointer to the live array, so a later SetCutouts changes what it sees.
void CIEnvironment::GetCutouts(const TFArray<MapEnvCutout>** out, bool) const {
    *out = &m_cutouts;
}

void CIEnvironment::GetWater(unsigned group, MapEnvWater* out) const {
    *out = m_water[EnvEnvGroupIndex(group)];
}

void CIEnvironment::GetWind(unsigned group, MapEnvWind* out) const {
    *out = m_wind[EnvEnvGroupIndex(group)];
}

void CIEnvironment::GetColoredLightRings(unsigned group, MapEnvColoredLightRings* out) const {
    *out = m_coloredLightRings[EnvEnvGroupIndex(group)];
}

void CIEnvironment::GetInfo(MapEnvInfo* out) const {
    // Index -1 asks for the whole shape. Global and script environments answer null and are
    // reported with ENV_INFO_NO_SHAPE.
    const IMapShape* shape = GetShape(-1);
    *out = {GetId(), QueryType(), shape ? shape->QueryType() : ENV_INFO_NO_SHAPE};
}

void CIEnvironment::SetEffect(unsigned group, const MapEnvEffect& record) {
    EnvEnvSetVariant(m_effect, group, record);
}

void CIEnvironment::SetHaze(unsigned group, const MapEnvHaze& record) {
    EnvEnvSetVariant(m_haze, group, record);
}

void CIEnvironment::SetLighting(unsigned group, const MapEnvLighting& record) {
    EnvEnvSetVariant(m_lighting, group, record);
}

void CIEnvironment::SetWind(unsigned group, const MapEnvWind& record) {
    EnvEnvSetVariant(m_wind, group, record);
}

void CIEnvironment::SetWater(unsigned group, const MapEnvWater& record) {
    EnvEnvSetVariant(m_water, group, record);
}

void CIEnvironment::SetColoredLightRings(unsigned group, const MapEnvColoredLightRings& record) {
    EnvEnvSetVariant(m_coloredLightRings, group, record);
}

void CIEnvironment::SetAudio(unsigned index, uint64_t token) {
    // A bad index leaves the tokens alone. GetAudio answers 0 for such an index, unlike the record
    // getters, which fall back to day.
    ASSERT(index < MAP_ENV_DAY_NIGHT);
    if (index < MAP_ENV_DAY_NIGHT)
        m_audio[index] = token;
}

void CIEnvironment::SetLightingChar(unsigned group, const MapEnvLightingChar& record) {
    ASSERTMSG(group < MAP_ENV_DAY_NIGHT, "group < arrsize(m_lightingChar)");
    if (group < MAP_ENV_DAY_NIGHT)
        m_lightingChar[group] = record;
}

const MapEnvLightingChar& CIEnvironment::GetLightingChar(unsigned group) const {
    return m_lightingChar[EnvEnvDayNightIndex(group)];
}

void CIEnvironment::SetClouds(const MapEnvCloudLayer* layers, unsigned count) {
    EnvEnvCopyArray(&m_clouds, layers, count);
}

void CIEnvironment::SetParticleFields(const MapEnvParticleField* fields, unsigned count) {
    EnvEnvCopyArray(&m_particleFields, fields, count);
}

void CIEnvironment::SetSkyCards(const MapEnvSkyCard* cards, unsigned count) {
    EnvEnvCopyArray(&m_skyCards, cards, count);
}

void CIEnvironment::SetCutouts(const MapEnvCutout* cutouts, unsigned count) {
    EnvEnvCopyArray(&m_cutouts, cutouts, count);
}

// Groups the source does not set keep their values here instead of being reset. The bind state and
// the system weights are not touched.
void CIEnvironment::CopyGroups(const CIEnvironment& source, uint32_t exceptMask) {
    if (&source == this)
        return;
    // If the source sets sky and haze and exceptMask names haze, only sky remains in the mask. The
    // spawn bit is always removed, because spawn lists are owned by one environment and deleted
    // with it.
    const uint32_t groups = source.m_present & ~exceptMask & ~uint32_t(ENV_PRESENT_SPAWNS);
    const auto copies = [groups](uint32_t bit) { return (groups & bit) != 0; };
    for (unsigned group = 0; group < MAP_ENV_GROUP_TYPES; ++group) {
        if (copies(ENV_PRESENT_RINGS))
            m_coloredLightRings[group] = source.m_coloredLightRings[group];
        if (copies(ENV_PRESENT_EFFECT))
            m_effect[group] = source.m_effect[group];
        if (copies(ENV_PRESENT_HAZE))
            m_haze[group] = source.m_haze[group];
        if (copies(ENV_PRESENT_LIGHTING))
            m_lighting[group] = source.m_lighting[group];
        if (copies(ENV_PRESENT_WIND))
            m_wind[group] = source.m_wind[group];
        if (copies(ENV_PRESENT_WATER))
            m_water[group] = source.m_water[group];
    }
    for (unsigned group = 0; group < MAP_ENV_DAY_NIGHT; ++group) {
        if (copies(ENV_PRESENT_AUDIO))
            m_audio[group] = source.m_audio[group];
        if (copies(ENV_PRESENT_LIGHTING_CHAR))
            m_lightingChar[group] = source.m_lightingChar[group];
    }
    if (copies(ENV_PRESENT_CLOUDS))
        SetClouds(source.m_clouds.Ptr(), source.m_clouds.Count());
    if (copies(ENV_PRESENT_PARTICLE_FIELDS))
        SetParticleFields(source.m_particleFields.Ptr(), source.m_particleFields.Count());
    // SetCutouts is virtual, so a script environment also records these as its own. From a script
    // source this takes the merged list, not just the script's own entries.
    if (copies(ENV_PRESENT_CUTOUTS))
        SetCutouts(source.m_cutouts.Ptr(), source.m_cutouts.Count());
    if (copies(ENV_PRESENT_SKY))
        m_sky = source.m_sky;
    if (copies(ENV_PRESENT_SKY_CARDS))
        SetSkyCards(source.m_skyCards.Ptr(), source.m_skyCards.Count());
    // Bits are only added, so groups that were already present here stay present.
    m_present |= groups;
}

// ---------------------------------------------------------------------------
// Binding

void CIEnvironment::SetBindBlend(float time, float goal) {
    // The new goal is compared with the previous one below, so m_bindGoal must be stored last.
    // Going from 0 to 1 passes true, going from 1 to 0 passes false.
    const float clampedGoal = EnvEnvClamp(goal, 0.0f, 1.0f);
    // The cube-map samples inside the shape switch to their script images
    // while the goal rises.
    CubeMapSetScriptInShape(CubeMapFindContext(), GetShape(-1), clampedGoal > m_bindGoal);
    m_bindTime = EnvEnvClamp(time, ENV_ENV_BIND_TIME_MIN, ENV_ENV_BIND_TIME_MAX);
    m_bindGoal = clampedGoal;
}

void CIEnvironment::Advance(float dt) {
    // This runs before the early return so that spawn lists advance in unbound environments too.
    for (CEnvModelList* list : m_spawnLists)
        if (list)
            list->Advance(dt);
    // m_bindTime is the time a full move from 0 to 1 takes: with 2 and a dt of 0.5 the step is
    // 0.25. It starts at 1, and SetBindBlend keeps it above zero.
    const float step = dt / m_bindTime;
    // No target, or no time passing (a negative or NaN step).
    if (!m_bindTarget || !(step > 0.0f))
        return;
    // The blend stops exactly on the goal instead of passing it: 0.9 plus 0.25 toward 1 gives 1.
    // The resolves compare it with 0 and 1 exactly, so a value that landed merely near the end
    // would keep them mixing.
    if (m_bindBlend < m_bindGoal)
        m_bindBlend = m_bindBlend + step < m_bindGoal ? m_bindBlend + step : m_bindGoal;
    else if (m_bindBlend > m_bindGoal)
        m_bindBlend = m_bindBlend - step > m_bindGoal ? m_bindBlend - step : m_bindGoal;
}

// Target 0 means unbound. The target is held as an id and looked up on every call, so once the
// owner has forgotten an environment the answer is null and not a stale pointer.
CIEnvironment* CIEnvironment::FindBindTarget() const {
    if (!m_bindTarget)
        return nullptr;
    ASSERT(m_context != NULL);
    return m_context ? m_context->FindEnvironment(m_bindTarget) : nullptr;
}

const CIEnvironment* CIEnvironment::FindTargetAtDepth(unsigned depth) const {
    if (!m_bindTarget)
        return nullptr;
    // Depths 0 to 15 may follow a target; at 16 the chain is cut and the record resolved so far
    // stands. Two environments bound to each other would otherwise recurse without end.
    if (depth >= ENV_BIND_DEPTH_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment %llu: bound chain deeper than %u cut (a loop?)",
               static_cast<unsigned long long>(GetId()), ENV_BIND_DEPTH_MAX);
        return nullptr;
    }
    return FindBindTarget();
}

// ---------------------------------------------------------------------------
// Resolving

template <class R>
void CIEnvironment::ResolveGrouped(const CIEnvironment& global, bool underwater, float time, R* out,
                                   unsigned depth) const {
    // The result is built in two steps: out first gets the value without binding, then the bound
    // target is blended over it or replaces it. Comparing the address of global with this ends the
    // fallback after one hop.
    const uint32_t bit = TEnvEnvGroup<R>::BIT;
    // The global falls back on its own values: it has no one to ask.
    if (Sets(bit) || &global == this)
        EnvEnvResolveVariants(TEnvEnvGroup<R>::Variants(*this), underwater, time, out);
    else
        global.ResolveGrouped(global, underwater, time, out, depth + 1);

    // A target that does not set the group has no influence, even at full blend; its own fallback
    // to the global is not used.
    const CIEnvironment* target = FindTargetAtDepth(depth);
    if (!target || !target->Sets(bit))
        return;
    // Strictly between the ends both sides are resolved and mixed: a blend of 0.25 keeps 0.75 of
    // the own value. The target resolves its own binding first, so a chain is blended from its far
    // end back to here.
    if (m_bindBlend != 0.0f && m_bindBlend != 1.0f) {
        R toward = *out;
        target->ResolveGrouped(global, underwater, time, &toward, depth + 1);
        // The temporary copy is needed because out is both the first input and the destination;
        // without it the accumulator would write over a record it still reads as its fill.
        EnvEnvMix(R(*out), toward, m_bindBlend, out);
    } else if (m_bindGoal != 0.0f) {
        target->ResolveGrouped(global, underwater, time, out, depth + 1);
    }
}

// The public overloads instantiate the private template, which can therefore stay in this source
// file. Clamping here makes a time of 1.3 take the full-day path and turns NaN into full night;
// depth 0 starts the count along the chain.
void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvEffect* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvHaze* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time,
                            MapEnvLighting* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvWater* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvWind* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, bool underwater, float time,
                            MapEnvColoredLightRings* out) const {
    ResolveGrouped(global, underwater, EnvEnvClamp(time, 0.0f, 1.0f), out, 0);
}

void CIEnvironment::Resolve(const CIEnvironment& global, float time, MapEnvSky* out, float* presence) const {
    ResolveSky(global, EnvEnvClamp(time, 0.0f, 1.0f), out, presence, 0);
}

void CIEnvironment::ResolveSky(const CIEnvironment& global, float time, MapEnvSky* out, float* presence,
                               unsigned depth) const {
    // The sky has a single record, so time does not choose a variant and is merely handed along
    // the chain. Presence is kept beside it because a sky whose flags are 0 is still a set group.
    if (Sets(ENV_PRESENT_SKY) || &global == this) {
        *out = m_sky;
        *presence = m_sky.flags ? 1.0f : 0.0f;
    } else {
        global.ResolveSky(global, time, out, presence, depth + 1);
    }

    const CIEnvironment* target = FindTargetAtDepth(depth);
    if (!target || !target->Sets(ENV_PRESENT_SKY))
        return;
    if (m_bindBlend != 0.0f && m_bindBlend != 1.0f) {
        MapEnvSky toward = *out;
        float towardPresence = 0.0f;
        target->ResolveSky(global, time, &toward, &towardPresence, depth + 1);
        CEnvSkyAccum accum;
        // Both own values are copied first, since out and presence are overwritten by the result.
        // Presence and blend weight go in separately: a target with flags 0 at a blend of 0.25
        // enters with presence 0 and weight 0.25.
        const MapEnvSky own = *out;
        const float ownPresence = *presence;
        accum.Add(own, ownPresence, 1.0f - m_bindBlend);
        accum.Add(toward, towardPresence, m_bindBlend);
        accum.ResolveFill(own, out, presence, ownPresence);
    } else if (m_bindGoal != 0.0f) {
        target->ResolveSky(global, time, out, presence, depth + 1);
    }
}

void CIEnvironment::GetHazeRanges(Vec2* day, Vec2* night) const {
    *day = m_haze[MAP_ENV_GROUP_DAY].distRange;
    *night = m_haze[MAP_ENV_GROUP_NIGHT].distRange;
    // This reads stored records directly: there is no fallback to the global, and only the first
    // target is looked at, so no depth limit is needed. Own 100 and target 300 at a blend of 0.25
    // give 150.
    const CIEnvironment* target = FindBindTarget();
    if (!target || !target->Sets(ENV_PRESENT_HAZE))
        return;
    const float b = m_bindBlend;
    const Vec2& targetDay = target->m_haze[MAP_ENV_GROUP_DAY].distRange;
    const Vec2& targetNight = target->m_haze[MAP_ENV_GROUP_NIGHT].distRange;
    *day = {MathLerp(day->x, targetDay.x, b), MathLerp(day->y, targetDay.y, b)};
    *night = {MathLerp(night->x, targetNight.x, b), MathLerp(night->y, targetNight.y, b)};
}

// ---------------------------------------------------------------------------
// System weights

bool CIEnvironment::SetCloudWeight(float weight) {
    // Without any layer record the weight is forced to 0, so the live test below fails and no
    // system is kept for nothing. The answer tells whether the group is set, not whether the
    // layers are live.
    m_cloudWeight = m_clouds.Count() ? weight : 0.0f;
    const bool shown = Sets(ENV_PRESENT_CLOUDS);
    EnvCloudsSetLive(&m_cloudLayers, shown && m_cloudWeight > 0.0f, this, m_context);
    return shown;
}

void CIEnvironment::UpdateClouds(float dt, const MapEnvSky& sky, bool shown, const Vec3& lightDirection,
                                 const Vec3& lightColour, const Vec3& target) {
    // The share is passed on before the check for live layers, so the target hears its weight even
    // when this environment draws no clouds. When not shown, the target is sent 0. SetCloudWeight
    // has to run first, as it stores the weight used here.
    const float weight = PassSystemWeight(ENV_SYSTEM_CLOUDS, shown ? m_cloudWeight : 0.0f);
    if (m_cloudLayers)
        m_cloudLayers->Update(dt, sky, weight, lightDirection, lightColour, target);
}

bool CIEnvironment::SetParticleFieldWeight(float weight) {
    // Unlike the cloud and sky-card weights, this one is clamped to 0..1, and NaN becomes 0. It
    // must be stored before the switch, which decides by it whether the system exists.
    m_particleFieldWeight = m_particleFields.Count() ? EnvEnvClamp(weight, 0.0f, 1.0f) : 0.0f;
    SwitchParticleFieldSystem(Sets(ENV_PRESENT_PARTICLE_FIELDS));
    return Sets(ENV_PRESENT_PARTICLE_FIELDS);
}

bool CIEnvironment::SetSkyCardWeight(float weight) {
    m_skyCardWeight = m_skyCards.Count() ? weight : 0.0f;
    const bool shown = Sets(ENV_PRESENT_SKY_CARDS);
    EnvSkyCardSetLive(&m_skyCardInst, shown && m_skyCardWeight > 0.0f, this, m_context);
    return shown;
}

void CIEnvironment::UpdateSkyCards(float dt, const MapEnvSky& sky, const Vec3& sunDirection, const Vec3& sunColour,
                                   const Vec3& focusPos) {
    const float weight = PassSystemWeight(ENV_SYSTEM_SKY_CARDS, m_skyCardWeight);
    if (m_skyCardInst)
        m_skyCardInst->Update(dt, sky, weight, sunDirection, sunColour, focusPos);
}

void CIEnvironment::SetSpawnWeight(float weight) {
    // The weight is kept as given, but the lists only learn on or off: 0.6 activates them and 0.4
    // does not. Modes without a list are null and skipped.
    m_spawnWeight = weight;
    for (CEnvModelList* list : m_spawnLists)
        if (list)
            list->SetActive(weight > 0.5f);
}

// The calls are virtual on purpose: a global or shape environment stores the weight at once and
// switches its systems, while a script environment only records a request.
void CIEnvironment::SetSystemWeight(unsigned system, float weight) {
    switch (system) {
    case ENV_SYSTEM_CLOUDS:
        SetCloudWeight(weight);
        break;
    case ENV_SYSTEM_PARTICLE_FIELDS:
        SetParticleFieldWeight(weight);
        break;
    case ENV_SYSTEM_SKY_CARDS:
        SetSkyCardWeight(weight);
        break;
    case ENV_SYSTEM_SPAWNS:
        SetSpawnWeight(weight);
        break;
    default:
        ASSERT_SWITCH_DEFAULT(system);
        break;
    }
}

float CIEnvironment::PassSystemWeight(unsigned system, float weight) {
    CIEnvironment* target = FindBindTarget();
    if (!target)
        return weight;
    target->SetSystemWeight(system, weight * m_bindBlend);
    return weight * (1.0f - m_bindBlend);
}

// ---------------------------------------------------------------------------
// Global environment

bool CEnvGlobal::GetWeight(const Vec3&, float* weight) const {
    *weight = 0.0f;
    return false;
}

void CEnvGlobal::SetShape(IMapShape* shape, bool owned) {
    ASSERT_ALWAYS("false");
    // Passing owned hands the shape over even though it is not kept, so it has to be deleted here.
    // Otherwise it remains the caller's.
    if (owned)
        delete shape;
}

// ---------------------------------------------------------------------------
// Shape environment

CEnvShape::CEnvShape() : m_triangles(MEM_ARENA_DEFAULT) {
    m_triangles.SetGrowSize(ENV_TRIANGLES_GROW);
}

CEnvShape::~CEnvShape() {
    // The stored shape always belongs to this object, because SetShape either takes it over or
    // stores a clone.
    delete m_shape;
}

IMapShape* CEnvShape::GetShape(int index) const {
    if (index == -1)
        return m_shape;
    // Any index other than -1 asks for a compound's child. The negative test comes before the cast
    // to unsigned, which would turn -2 into a huge index.
    const CMapCompound* compound = AsCompound(m_shape);
    ASSERTMSG(compound, "compound");
    if (!compound || index < 0)
        return nullptr;
    // Null past the children.
    ASSERTMSG(unsigned(index) < compound->Count(), "index < m_count");
    return compound->GetChild(unsigned(index));
}

bool CEnvShape::GetWeight(const Vec3& position, float* weight) const {
    *weight = 0.0f;
    return m_shape && m_shape->GetWeight(position, weight);
}

bool CEnvShape::IsInsideRect(const MathRect& rect) const {
    if (!m_shape)
        return false;
    MathRect bounds;
    m_shape->GetBounds2d(&bounds);
    // Cutting the bounds with the rectangle leaves them unchanged only when they lie fully inside.
    // Along one axis, bounds 2..5 in 0..10 stay 2..5, but in 3..10 they become 3..5 and the answer
    // is false.
    return MathRectIntersect(bounds, rect) == bounds;
}

void CEnvShape::SetShape(IMapShape* shape, bool owned) {
    // The clone is made before the old shape is deleted, so the stored shape itself may be passed
    // in. Handing it back as owned leaves stored equal to m_shape, and the test below keeps it
    // alive.
    IMapShape* stored = owned ? shape : MapShapeClone(shape);
    if (stored != m_shape)
        delete m_shape;
    m_shape = stored;
    // The cached triangles and area describe the old shape and are dropped, so the next
    // GetTriangles cuts anew. Filing comes last because the partition has to see the new shape.
    m_triangles.Trim(0);
    m_totalArea = 0.0f;
    m_triangulated = false;
    OnShapeChanged();
}

void CEnvShape::OnShapeChanged() {
    if (m_context)
        m_context->FileInPartition(this);
}

void CEnvShape::RemoveChild(IMapShape* child) {
    CMapCompound* compound = AsCompound(m_shape);
    ASSERTMSG(compound, "m_shape && m_shape->QueryType() == MAP_SHAPE_COMPOUND");
    if (!compound)
        return;
    // Once detached, the child no longer belongs to the compound. From here on it must either be
    // given to the new environment or be deleted.
    const bool found = compound->Detach(child);
    ASSERT(found);
    if (!found)
        return;
    CEnvShape* split = m_context ? m_context->CreateShapeEnvironment() : nullptr;
    if (split) {
        split->SetShape(child, true);
        // An exception mask of 0 copies every group this environment sets, apart from spawns.
        split->CopyGroups(*this, 0);
    } else {
        delete child;
    }
    // The compound has lost a child, so its bounds may have shrunk and it is filed again.
    OnShapeChanged();
}

void CEnvShape::SplitCompound() {
    // Each pass takes child 0, because removing it moves the next one up; counting an index upward
    // would skip every second child. The environment itself stays, holding an empty compound.
    for (const CMapCompound* compound = AsCompound(m_shape); compound && compound->Count();)
        RemoveChild(compound->GetChild(0));
}

float CEnvShape::GetTriangles(TFArray<MapShapeTriangle>* out) {
    const CMapPoly* polygon = AsPolygon(m_shape);
    ASSERTMSG(polygon, "m_shape && m_shape->QueryType() == MAP_SHAPE_POLYGON");
    if (!polygon)
        return 0.0f;
    // The cut is made once per shape. The flag is set even when the cut fails, so a polygon that
    // cannot be cut is not tried again on every call; SetShape clears it.
    if (!m_triangulated) {
        bool complete = false;
        m_totalArea = polygon->GetTriangles(&m_triangles, &complete);
        // A partial cut is thrown away with its area, so the triangles and the total always match.
        if (!complete) {
            m_triangles.Trim(0);
            m_totalArea = 0.0f;
        }
        m_triangulated = true;
    }
    // The triangles are added behind whatever out already holds; the caller empties it if needed.
    out->AddArray(m_triangles);
    return m_totalArea;
}

// ---------------------------------------------------------------------------
// Script environment

CEnvScript::CEnvScript() : m_bound(MEM_ARENA_DEFAULT), m_ownCutouts(MEM_ARENA_DEFAULT) {
    m_bound.SetGrowSize(ENV_BOUND_GROW);
    m_ownCutouts.SetGrowSize(ENV_CUTOUTS_GROW);
}

// The inherited m_cutouts holds the bound environments' entries followed by the script's own.
// RebuildCutouts asks with merged false, so one script bound to another contributes only its own
// entries.
void CEnvScript::GetCutouts(const TFArray<MapEnvCutout>** out, bool merged) const {
    *out = merged ? &m_cutouts : &m_ownCutouts;
}

bool CEnvScript::GetWeight(const Vec3&, float* weight) const {
    *weight = 0.0f;
    return false;
}

void CEnvScript::SetShape(IMapShape* shape, bool owned) {
    ASSERT(shape == NULL);
    if (owned)
        delete shape;
}

bool CEnvScript::SetCloudWeight(float weight) {
    // The maximum is kept, not the sum: two environments bound to this script that send 0.3 and
    // 0.7 leave 0.7. Nothing is switched until ApplyRequests, hence the answer false.
    m_requests[ENV_SYSTEM_CLOUDS] = std::max(m_requests[ENV_SYSTEM_CLOUDS], weight);
    return false;
}

bool CEnvScript::SetParticleFieldWeight(float weight) {
    m_requests[ENV_SYSTEM_PARTICLE_FIELDS] = std::max(m_requests[ENV_SYSTEM_PARTICLE_FIELDS], weight);
    return false;
}

bool CEnvScript::SetSkyCardWeight(float weight) {
    m_requests[ENV_SYSTEM_SKY_CARDS] = std::max(m_requests[ENV_SYSTEM_SKY_CARDS], weight);
    return false;
}

void CEnvScript::SetSpawnWeight(float weight) {
    m_requests[ENV_SYSTEM_SPAWNS] = std::max(m_requests[ENV_SYSTEM_SPAWNS], weight);
}

void CEnvScript::SetCutouts(const MapEnvCutout* cutouts, unsigned count) {
    CIEnvironment::SetCutouts(cutouts, count);
    // The second copy is needed because each rebuild empties m_cutouts and adds the script's own
    // entries back from here.
    EnvEnvCopyArray(&m_ownCutouts, cutouts, count);
}

void CEnvScript::ClearRequests() {
    for (float& request : m_requests)
        request = 0.0f;
}

// The merged list is rebuilt at once, so the environment should already be known to the context
// and have its cut-outs set. An id that is not found is skipped but stays recorded, and a later
// rebuild looks it up again.
void CEnvScript::AddBound(uint64_t id) {
    m_bound.Push(id);
    RebuildCutouts();
}

void CEnvScript::RebuildCutouts() {
    m_cutouts.Trim(0);
    for (uint64_t id : m_bound) {
        const CIEnvironment* bound = m_context ? m_context->FindEnvironment(id) : nullptr;
        if (!bound)
            continue;
        const TFArray<MapEnvCutout>* cutouts = nullptr;
        bound->GetCutouts(&cutouts, false);
        // A script bound to itself adds its own cut-outs once, below.
        if (cutouts && cutouts != &m_cutouts && cutouts != &m_ownCutouts)
            m_cutouts.AddArray(*cutouts);
    }
    m_cutouts.AddArray(m_ownCutouts);
}

// Each request is replaced by the part kept here, so this may run only once per frame and before
// ApplyRequests. At a blend of 0.5 a request of 1 becomes 0.5; a second run would send another
// share and leave 0.25.
void CEnvScript::PushRequestsToTarget() {
    if (!m_bindTarget)
        return;
    for (unsigned system = 0; system < ENV_SYSTEMS; ++system)
        m_requests[system] = PassSystemWeight(system, m_requests[system]);
}

// The base class is named explicitly to get past the overrides above, which would merely record
// the weights as requests again and switch nothing.
void CEnvScript::ApplyRequests() {
    CIEnvironment::SetCloudWeight(m_requests[ENV_SYSTEM_CLOUDS]);
    CIEnvironment::SetParticleFieldWeight(m_requests[ENV_SYSTEM_PARTICLE_FIELDS]);
    CIEnvironment::SetSkyCardWeight(m_requests[ENV_SYSTEM_SKY_CARDS]);
    CIEnvironment::SetSpawnWeight(m_requests[ENV_SYSTEM_SPAWNS]);
}

}  // namespace NMap::IEnv
