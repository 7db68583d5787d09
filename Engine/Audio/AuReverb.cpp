#include "Engine/Audio/AuReverb.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuRing.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/Dsp/AuDsp.h"
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace Audio {

// The record's floats lie in one run, the kit's 13 properties first.
static_assert(sizeof(ReverbProperties) == 13 * sizeof(float));
static_assert(offsetof(ReverbData, density) - offsetof(ReverbData, room) == 12 * sizeof(float));
static_assert(sizeof(ReverbData) - offsetof(ReverbData, room) == REVERB_VALUE_COUNT * sizeof(float));

namespace {

// A record's 17 values, copied out of the packed record.
struct SReverbValues {
    float v[REVERB_VALUE_COUNT];
};

SReverbValues ReverbValuesOf(const ReverbData& record) {
    SReverbValues values;
    std::memcpy(values.v, reinterpret_cast<const char*>(&record) + offsetof(ReverbData, room), sizeof(values.v));
    return values;
}

ReverbData ReverbRecordOf(const SReverbValues& values) {
    ReverbData record = {};
    std::memcpy(reinterpret_cast<char*>(&record) + offsetof(ReverbData, room), values.v, sizeof(values.v));
    return record;
}

constexpr ReverbData s_floor = {0,      0,     -10000.0f, -10000.0f, -10000.0f, 0.1f, 0.1f, -10000.0f, 0.0f, -10000.0f,
                                0.0f,   1000.0f, 20.0f,   0.0f,      0.0f,      0.0f, 0.0f, 0.0f,      0.0f};
constexpr ReverbData s_ceiling = {0,    0,      0.0f,  0.0f,   0.0f, 20.1f, 2.0f, 1000.0f, 0.3f, 2000.0f,
                                  0.1f, 20000.0f, 1000.0f, 100.0f, 100.0f, 1.0f, 0.9f, 1.0f, 1.0f};

struct SReverbQuery {
    Vec3 start;
    Vec3 end;
};

class CEngineReverbHost final : public IReverbHost {
public:
    uint32_t GetOptions() override { return AudioGetOptions(); }
    Vec3 GetReferencePoint() override { return AudioGetListenerReference(); }
    float GetDistanceFactor() override { return SettingsGetDistanceFactor(); }
};

struct SReverbState {
    CEngineReverbHost engineHost;
    IReverbHost* host = &engineHost;
    const AudioSettingsData* settings = nullptr;
    bool active = false;  // set-up ran: the options had no "nodsp"
    TList<SReverbOverride> overrides{int(offsetof(SReverbOverride, m_link))};
    ReverbData lastSent = {};
    CDsp* echo = nullptr;  // the environment echo behind the kit's reverb
    bool chained = false;  // the kit's reverb feeds the echo
    uint32_t step = 0;
    TAudioRing<SReverbQuery, REVERB_QUERY_SLOTS> queries;
    TAudioRing<SReverbResult, REVERB_RESULT_SLOTS> results;
};

SReverbState& ReverbState() {
    static SReverbState s_state;
    return s_state;
}

void ReverbSend(const ReverbData& record) {
    AudioDevice()->SetReverbProperties(ReverbPropertiesOf(record));
}

// The echo, its four parameters 0 at once: nothing passes it yet.
CDsp* ReverbCreateEcho() {
    CDsp* echo = DspCreate(DSP_TYPE_ENV_ECHO);
    if (!echo)
        return nullptr;
    for (int32_t param : {DSP_ENV_ECHO_DELAY, DSP_ENV_ECHO_DRY, DSP_ENV_ECHO_WET, DSP_ENV_ECHO_FEEDBACK})
        echo->SetParameter(param, 0.0f, 0.0f);
    return echo;
}

// The kit's reverb feeds the echo instead of the mix target; the echo feeds
// the master buss's head unit, or the mix target without one. The kit makes
// its reverb unit at the first record above the floor's room level, so
// until it has one the chain waits (and is tried again after each send).
void ReverbConnectChain(SReverbState& state) {
    if (state.chained || !state.echo)
        return;
    IDevice* device = AudioDevice();
    DspHandle reverb = 0;
    device->GetSystemReverb(&reverb);
    if (!reverb)
        return;
    state.chained = true;
    DspHandle target = 0;
    device->GetMixTarget(&target);
    device->DisconnectDsp(target, reverb);
    const DspHandle echoUnit = state.echo->GetDeviceDsp();
    device->ConnectDsp(echoUnit, reverb);
    const ChannelGroupHandle master = MixerGetMasterGroup();
    DspHandle head = 0;
    if (master && device->GetChannelGroupDsp(master, &head) && head)
        device->ConnectDsp(head, echoUnit);
    else
        device->ConnectDsp(target, echoUnit);
}

// Up to 7 rays wait: each free place takes the sweep's next step.
void ReverbQueueRays(SReverbState& state) {
    if (state.queries.IsFull())
        return;
    const float factor = state.host->GetDistanceFactor();
    if (!(std::isfinite(factor) && factor > 0.0f))
        return;
    const Vec3 start = state.host->GetReferencePoint();
    const float length = REVERB_RAY_DEVICE_LENGTH / factor;
    for (uint32_t i = 0; i < REVERB_SWEEP_STEPS && !state.queries.IsFull(); ++i) {
        state.step = (state.step + REVERB_SWEEP_STRIDE) % REVERB_SWEEP_STEPS;
        state.queries.Push({start, start + ReverbStepDirection(state.step) * length});
    }
}

struct SReverbZone {
    const ReverbData* record;
    float weight;
};

// The first four overrides whose record exists and whose weight is a
// positive number (so the weights' sum is never 0 nor a non-number).
uint32_t ReverbChooseZones(const SReverbState& state, SReverbZone (&zones)[REVERB_MAX_ZONES]) {
    uint32_t count = 0;
    if (!state.settings)
        return 0;
    for (const SReverbOverride* o = state.overrides.Head(); o && count < REVERB_MAX_ZONES;
         o = state.overrides.Next(o)) {
        if (!(std::isfinite(o->weight) && o->weight > 0.0f))
            continue;
        if (const ReverbData* record = ScriptFindRecord(state.settings->reverb, o->name))
            zones[count++] = {record, o->weight};
    }
    return count;
}

// The zones' weighted mean, clamped into the bounds (a value that is not a
// number becomes the floor's).
ReverbData ReverbBlend(const SReverbZone* zones, uint32_t count) {
    const SReverbValues floor = ReverbValuesOf(s_floor);
    const SReverbValues ceiling = ReverbValuesOf(s_ceiling);
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        total += zones[i].weight;
    SReverbValues blend = floor;
    for (uint32_t i = 0; i < count && std::isfinite(total); ++i) {
        const float share = zones[i].weight / total;
        const SReverbValues values = ReverbValuesOf(*zones[i].record);
        for (uint32_t k = 0; k < REVERB_VALUE_COUNT; ++k)
            blend.v[k] += share * (values.v[k] - floor.v[k]);
    }
    for (uint32_t k = 0; k < REVERB_VALUE_COUNT; ++k)
        blend.v[k] = std::fmin(std::fmax(blend.v[k], floor.v[k]), ceiling.v[k]);
    return ReverbRecordOf(blend);
}

// The echo follows the record in force before this pass.
void ReverbAdvanceEcho(CDsp* echo, const ReverbData& sent) {
    if (!echo)
        return;
    echo->SetParameter(DSP_ENV_ECHO_DELAY, sent.echoDelay, 0.0f);
    echo->SetParameter(DSP_ENV_ECHO_FEEDBACK, sent.echoDecayRatio, 0.0f);
    echo->SetParameter(DSP_ENV_ECHO_WET, sent.echoWetMix, 0.0f);
    echo->SetParameter(DSP_ENV_ECHO_DRY, sent.echoDryMix, 0.0f);
    echo->Advance();
}

// Both rings empty at set-up and release, while the interface frame (the
// queries' reader and the results' writer) stays out: set-up runs before
// the engine counts as started, release under the engine lock.
void ReverbEmptyQueues(SReverbState& state) {
    state.queries.Drain();
    state.results.Drain();
}

}  // namespace

void ReverbSetHost(IReverbHost* host) {
    SReverbState& state = ReverbState();
    state.host = host ? host : &state.engineHost;
}

void ReverbInit(const AudioSettingsData* settings) {
    SReverbState& state = ReverbState();
    state.settings = settings;
    ReverbEmptyQueues(state);
    state.step = 0;
    state.active = (state.host->GetOptions() & AUDIO_OPTION_NO_DSP) == 0;
    if (!state.active)
        return;
    ReverbSend(s_floor);
    DspDestroy(state.echo);
    state.echo = ReverbCreateEcho();
    state.chained = false;
    ReverbConnectChain(state);
}

void ReverbUpdate() {
    SReverbState& state = ReverbState();
    if (!state.active)
        return;
    ReverbQueueRays(state);
    state.results.Drain();
    SReverbZone zones[REVERB_MAX_ZONES];
    const ReverbData blend = ReverbBlend(zones, ReverbChooseZones(state, zones));
    ReverbAdvanceEcho(state.echo, state.lastSent);
    if (std::memcmp(&blend, &state.lastSent, sizeof(blend)) == 0)
        return;
    state.lastSent = blend;
    ReverbSend(blend);
    ReverbConnectChain(state);
}

void ReverbRelease() {
    SReverbState& state = ReverbState();
    state.overrides.UnlinkAll();
    DspDestroy(state.echo);
    state.echo = nullptr;
    state.settings = nullptr;
    // No query outlives the settings its sweep ran under.
    ReverbEmptyQueues(state);
}

void ReverbPushOverride(SReverbOverride* override) {
    ASSERT(override);
    if (override)
        ReverbState().overrides.InsertTail(override);
}

void ReverbRemoveOverride(SReverbOverride* override) {
    if (override)
        override->m_link.Unlink();
}

uint32_t ReverbGetOverrideCount() {
    const TList<SReverbOverride>& overrides = ReverbState().overrides;
    uint32_t count = 0;
    for (const SReverbOverride* o = overrides.Head(); o; o = overrides.Next(o))
        ++count;
    return count;
}

bool ReverbPopQuery(Vec3* start, Vec3* end) {
    SReverbState& state = ReverbState();
    SReverbQuery query;
    if (!state.queries.Pop(&query))
        return false;
    *start = state.host->GetReferencePoint();
    *end = query.end;
    return true;
}

bool ReverbPushResult(const SReverbResult& result) {
    return ReverbState().results.Push(result);
}

bool ReverbTestQuery(IContextNotify* notify) {
    SReverbResult result;
    if (!notify || !ReverbPopQuery(&result.start, &result.end))
        return false;
    result.hit = result.end;
    if (!notify->TestOcclusion(result.start, result.end, &result.obstruction, &result.materialFlags, &result.hit,
                               &result.regionId))
        return false;
    result.blocked = result.hit != result.end;
    return ReverbPushResult(result);
}

Vec3 ReverbSweepDirection(uint32_t horizontalIndex, uint32_t verticalIndex) {
    ASSERTMSG(horizontalIndex < NUM_HORIZONTAL_SLICES, "horizontalIndex < NUM_HORIZONTAL_SLICES");
    ASSERTMSG(verticalIndex < NUM_VERTICAL_SLICES, "verticalIndex < NUM_VERTICAL_SLICES");
    if (horizontalIndex >= NUM_HORIZONTAL_SLICES || verticalIndex >= NUM_VERTICAL_SLICES)
        return {1.0f, 0.0f, 0.0f};
    const float azimuth = float(horizontalIndex) * 6.2831855f / float(NUM_HORIZONTAL_SLICES);
    const float elevation = float(verticalIndex) / 6.0f * 1.7453293f - 0.87266463f;
    const float flat = std::cos(elevation);
    return {flat * std::cos(azimuth), flat * std::sin(azimuth), -std::sin(elevation)};
}

Vec3 ReverbStepDirection(uint32_t step) {
    return ReverbSweepDirection(step % NUM_HORIZONTAL_SLICES, step / NUM_HORIZONTAL_SLICES);
}

const ReverbData& ReverbGetFloor() {
    return s_floor;
}

const ReverbData& ReverbGetCeiling() {
    return s_ceiling;
}

const ReverbData& ReverbGetLastSent() {
    return ReverbState().lastSent;
}

ReverbProperties ReverbPropertiesOf(const ReverbData& record) {
    const SReverbValues values = ReverbValuesOf(record);
    ReverbProperties properties;
    std::memcpy(&properties, values.v, sizeof(properties));
    return properties;
}

}  // namespace Audio
