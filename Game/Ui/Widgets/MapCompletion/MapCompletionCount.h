#pragma once
// The completion query: how much of a map the controlled player has
// completed, as the map completion widgets and the world map's progress
// panel show it. Four counters of done items out of a total, each from the
// context that keeps them, and their sums. Client context thread only.

#include <cstdint>

namespace Content {
class IMapDef;
}

// The pairs of the record, in its order.
enum : uint32_t {
    MAP_COMPLETION_POI_LANDMARKS = 0,  // points of interest of kind 0 (PoiCliContext)
    MAP_COMPLETION_SKILL_CHALLENGES = 1,  // the player's skill manager
    MAP_COMPLETION_TASKS = 2,          // the player's task manager
    MAP_COMPLETION_POI_SHRINES = 3,    // points of interest of kind 1
    MAP_COMPLETION_COUNTERS = 4,       // the counters above
    MAP_COMPLETION_SUM = 4,            // the sums of the four done and the four totals
    MAP_COMPLETION_PAIRS = 5,
};

struct MapCompletionPair {
    uint32_t done;
    uint32_t total;
};

struct MapCompletionCounts {
    MapCompletionPair pairs[MAP_COMPLETION_PAIRS];
};

// Fills *out for the map (null: each context counts what it counts without
// a map: the skill manager its current continent, the task manager and the
// point-of-interest context theirs). Every pair is 0 without a controlled
// player, and a counter its owner cannot give (no task manager, no skill
// manager) is 0 as well. A null out is reported ("completion") and left.
void UiMapCompletionGet(MapCompletionCounts* out, const Content::IMapDef* mapDef);

// The query the widgets ask (UiMapCompletionGet unless a test set another);
// null restores UiMapCompletionGet.
using FUiMapCompletionGet = void (*)(MapCompletionCounts* out, const Content::IMapDef* mapDef);
void UiMapCompletionQuery(MapCompletionCounts* out, const Content::IMapDef* mapDef);
void UiMapCompletionSetQuery(FUiMapCompletionGet query);
