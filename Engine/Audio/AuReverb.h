#pragma once
// The reverb zones: the kit's one system reverb, driven by the reverb
// records of the audio settings. Playing cue scripts push override records
// (a record's name and a weight); each update pass blends the records of
// the first four usable overrides by their weights, clamps the result
// between the floor and the ceiling record and sends it to the device when
// it changed. Behind the kit's reverb sits an environment echo whose levels,
// delay and feedback come from the same record. The module also sweeps the
// space round the listener with rays that the interface thread tests.
//
// "nodsp" means no effects: started with it, the module keeps its override
// list but sends nothing to the device, makes no echo and queues no rays.
//
// Everything but ReverbPopQuery and ReverbPushResult runs on the update
// thread; those two run on the interface thread, each queue lock-free
// between its one writer and its one reader.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptFormat.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

enum : uint32_t {
    NUM_HORIZONTAL_SLICES = 16,
    NUM_VERTICAL_SLICES = 7,
    REVERB_SWEEP_STEPS = NUM_HORIZONTAL_SLICES * NUM_VERTICAL_SLICES,
    REVERB_SWEEP_STRIDE = 3,  // no common factor with the steps: every direction once per round
    REVERB_QUERY_SLOTS = 8,   // at most 7 wait
    REVERB_RESULT_SLOTS = 16, // at most 15 wait
    REVERB_MAX_ZONES = 4,
    REVERB_VALUE_COUNT = 17,  // the floats of a reverb record
};

// Device units per world unit of the rays' length.
inline constexpr float REVERB_RAY_DEVICE_LENGTH = 200.0f;

// A script's request for one reverb record of the settings, owned by the
// script; the module only links it.
struct SReverbOverride {
    Token64 name = 0;
    float weight = 0.0f;
    TLink<SReverbOverride> m_link;
};

// One tested ray, as the interface thread fills it.
struct SReverbResult {
    int32_t blocked = 0;  // the hit position differs from the end
    uint32_t materialFlags = 0;
    float obstruction = 0.0f;
    Vec3 start;
    Vec3 end;
    Vec3 hit;
    Token64 regionId = 0;
};

// What the module reads of the running engine: its option flags, the
// listener's reference point (world units) and the distance factor
// (device units per world unit).
class IReverbHost {
public:
    virtual uint32_t GetOptions() = 0;
    virtual Vec3 GetReferencePoint() = 0;
    virtual float GetDistanceFactor() = 0;

protected:
    ~IReverbHost() = default;
};
// Null restores the engine's own host.
void ReverbSetHost(IReverbHost* host);

// The settings load, after the busses are set up.
void ReverbInit(const AudioSettingsData* settings);
// Once per update pass, after the mixer and before the sound pools.
void ReverbUpdate();
// The settings unload.
void ReverbRelease();

// Appends the record to the override list; Remove unlinks it (null is
// ignored).
void ReverbPushOverride(SReverbOverride* override);
void ReverbRemoveOverride(SReverbOverride* override);
// How many override records the list holds.
uint32_t ReverbGetOverrideCount();

// Interface thread: the oldest waiting ray query, its start replaced by the
// reference point now; false when none waits.
bool ReverbPopQuery(Vec3* start, Vec3* end);
// Interface thread: queues a tested ray; dropped (false) when 15 already
// wait.
bool ReverbPushResult(const SReverbResult& result);

// Interface thread: the oldest ray query tested through the host, its
// result queued; false when no query waits or the host gave no result.
class IContextNotify;
bool ReverbTestQuery(IContextNotify* notify);

// The sweep's unit vector of the slices (asserts and answers the x axis
// outside 0..15 or 0..6).
Vec3 ReverbSweepDirection(uint32_t horizontalIndex, uint32_t verticalIndex);
// The direction of a sweep step (0..111).
Vec3 ReverbStepDirection(uint32_t step);

// The bounds of every record sent; the floor is also the record of no
// override. And the record last sent (all zero at program start).
const ReverbData& ReverbGetFloor();
const ReverbData& ReverbGetCeiling();
const ReverbData& ReverbGetLastSent();

// The kit's reverb properties are the first 13 floats of a record.
ReverbProperties ReverbPropertiesOf(const ReverbData& record);

}  // namespace Audio
