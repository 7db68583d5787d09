#include "Engine/Map/MapPrefs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"

#include <iterator>

namespace {

struct MapPrefValues {
    uint32_t reflections = 1;
    uint32_t shadows = 2;
    uint32_t shadowDetail = 1;
    uint32_t trnQuality = 1;
    uint32_t decals = 0;
    uint32_t props = 0;
};

MapPrefValues s_prefs;

// What the performance tool's override sets and keeps: the post-process
// level, two metrics of the device's current display mode and six
// preferences.
struct MapPrefOverride {
    uint32_t pref;
    uint32_t value;
};
constexpr uint32_t MAP_OVERRIDE_POST_PROCESS_LEVEL = 2;
constexpr MapPrefOverride s_metricOverrides[] = {
    {GR_METRIC_SHADER_QUALITY, 3},
    {GR_METRIC_TEXTURE_QUALITY, 0},
};
constexpr MapPrefOverride s_overrides[] = {
    {MAP_PREF_REFLECTIONS, 2}, {MAP_PREF_SHADOWS, 3}, {MAP_PREF_SHADOW_DETAIL, 1},
    {MAP_PREF_TERRAIN, 1},     {MAP_PREF_DECALS, 1},  {MAP_PREF_PROPS, 1},
};
uint32_t s_postProcessSaved = 0;
uint32_t s_metricSaved[std::size(s_metricOverrides)];
uint32_t s_overrideSaved[std::size(s_overrides)];
// The display mode whose metrics were set; GR_MODES when there was none.
uint32_t s_overrideMode = GR_MODES;
bool s_overrideOn = false;

// The device's current display mode, GR_MODES without a device or mode.
uint32_t MapPrefDisplayMode() {
    return GrDeviceIsAvailable() ? GrDevGetMode() : GR_MODES;
}

void MapPrefsOverrideDevice(bool on) {
    if (on) {
        s_postProcessSaved = PostProcGetLevel();
        PostProcSetLevel(MAP_OVERRIDE_POST_PROCESS_LEVEL);
        s_overrideMode = MapPrefDisplayMode();
    } else {
        PostProcSetLevel(s_postProcessSaved);
    }
    // The metrics go back into the mode they were taken from, while the
    // device lives.
    if (s_overrideMode >= GR_MODES || !GrDeviceIsAvailable())
        return;
    for (size_t i = 0; i < std::size(s_metricOverrides); ++i) {
        const uint32_t metric = s_metricOverrides[i].pref;
        if (on) {
            s_metricSaved[i] = GrDevGetModeMetric(s_overrideMode, metric);
            GrDevSetModeMetric(s_overrideMode, metric, s_metricOverrides[i].value);
        } else {
            GrDevSetModeMetric(s_overrideMode, metric, s_metricSaved[i]);
        }
    }
}

// The value of a kind, null for a kind that does not exist.
uint32_t* MapPrefSlot(uint32_t pref) {
    switch (pref) {
    case MAP_PREF_REFLECTIONS:
        return &s_prefs.reflections;
    case MAP_PREF_SHADOWS:
        return &s_prefs.shadows;
    case MAP_PREF_SHADOW_DETAIL:
        return &s_prefs.shadowDetail;
    case MAP_PREF_TERRAIN:
        return &s_prefs.trnQuality;
    case MAP_PREF_DECALS:
        return &s_prefs.decals;
    case MAP_PREF_PROPS:
        return &s_prefs.props;
    default:
        return nullptr;
    }
}

// The bound of the kinds with a fixed range, 0 for the others.
uint32_t MapPrefTerm(uint32_t pref) {
    if (pref == MAP_PREF_REFLECTIONS)
        return MAP_PREF_REFLECTIONS_TERM;
    if (pref == MAP_PREF_TERRAIN)
        return MAP_PREF_TRN_QUALITY_TERM;
    return 0;
}

}  // namespace

uint32_t MapPrefGet(uint32_t pref) {
    const uint32_t* slot = MapPrefSlot(pref);
    if (!slot) {
        ASSERT_SWITCH_DEFAULT(pref);
        return 0;
    }
    return *slot;
}

bool MapPrefSet(uint32_t pref, uint32_t value) {
    uint32_t* slot = MapPrefSlot(pref);
    if (!slot)
        return false;
    const uint32_t term = MapPrefTerm(pref);
    if (term && value >= term) {
        LogMsg(LOG_SEVERITY_ERROR, "Map preference %u: value %u refused (below %u)", pref, value,
               term);
        return false;
    }
    *slot = value;
    return true;
}

void MapPrefsApply(NMap::IMap* map) {
    if (map)
        map->ApplyPrefs();
}

void MapPrefsOverride(bool on) {
    if (on == s_overrideOn)
        return;
    s_overrideOn = on;
    MapPrefsOverrideDevice(on);
    for (size_t i = 0; i < std::size(s_overrides); ++i) {
        if (on) {
            s_overrideSaved[i] = MapPrefGet(s_overrides[i].pref);
            MapPrefSet(s_overrides[i].pref, s_overrides[i].value);
        } else {
            MapPrefSet(s_overrides[i].pref, s_overrideSaved[i]);
        }
    }
}

void MapPrefsReset() {
    s_prefs = MapPrefValues();
    s_overrideOn = false;
}
