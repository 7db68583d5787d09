#pragma once
// The map preferences: process-wide graphics settings that the options code
// sets and the map's modules read.

#include "Engine/Map/Map.h"

#include <cstdint>

namespace NMap {
class IMap;
}

enum : uint32_t {
    MAP_PREF_REFLECTIONS_TERM = 3,
    MAP_PREF_TRN_QUALITY_TERM = 3,
};

// The value of a preference; asserts a known kind (and answers 0 for others).
uint32_t MapPrefGet(uint32_t pref);
// Stores a value; a reflections or terrain value of 3 or more is refused
// with an Error line, an unknown kind is ignored. True when stored.
bool MapPrefSet(uint32_t pref, uint32_t value);
// Asks the map's modules to take up the preferences; nothing for null.
void MapPrefsApply(NMap::IMap* map);
// On: the most expensive settings, the current ones kept; off: those back.
void MapPrefsOverride(bool on);
// Back to the defaults (start-up state).
void MapPrefsReset();
