#include "Engine/Map/MapPrefs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"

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

// What the performance tool's override keeps.
struct MapPrefOverride {
    uint32_t pref;
    uint32_t value;
};
constexpr MapPrefOverride s_overrides[] = {
    {MAP_PREF_REFLECTIONS, 2}, {MAP_PREF_SHADOWS, 3}, {MAP_PREF_SHADOW_DETAIL, 1},
    {MAP_PREF_TERRAIN, 1},     {MAP_PREF_DECALS, 1},  {MAP_PREF_PROPS, 1},
};
uint32_t s_overrideSaved[std::size(s_overrides)];
bool s_overrideOn = false;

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
