#pragma once
// The map completion widgets: how much of a map the player has completed,
// from the completion query (MapCompletionCount.h) at the moment a map is
// given; neither listens to later changes.
//  - the meter row (MapCompletionMeterProc): four counters, each done of
//    total with its icon (tasks, shrines, landmarks, skill challenges),
//    centred in one row; the load scene shows it for maps with
//    MAP_COMPLETION_MAP_FLAG_METER;
//  - one counter (MapCompletionIndividualMeterProc);
//  - the progress bar (MapCompletionProgressBarProc): the four summed into
//    one bar under the map's name with the map's icon, or the world's when
//    no map is given.
// Owners create them as children (style FRAME_STYLE_NOTIFY | 0x30 with
// their notify target, or without) and drive them through the interfaces
// (CtlInstanceFromFrame). docs/world-map.md. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionCount.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// The map definition flag for which the load scene shows the meter row.
inline constexpr uint32_t MAP_COMPLETION_MAP_FLAG_METER = 0x100;

// The style the widgets give their own children.
inline constexpr uint32_t MAP_COMPLETION_CHILD_STYLE = 0xB0;

// The counters' icons (32 x 32) by counter, and the progress bar's.
enum : uint32_t {
    MAP_COMPLETION_ART_LANDMARKS = 16934607,
    MAP_COMPLETION_ART_SKILL_CHALLENGES = 16934609,
    MAP_COMPLETION_ART_TASKS = 16934610,
    MAP_COMPLETION_ART_SHRINES = 16934611,
    MAP_COMPLETION_ART_MAP = 16934612,    // 32 x 32
    MAP_COMPLETION_ART_WORLD = 16934613,  // 128 x 128, the globe from (45, 45) to (96, 96)
};

// Texts.
enum : uint32_t {
    MAP_COMPLETION_TEXT_COUNT = 46678,       // %num1% done / %num2% total
    MAP_COMPLETION_TEXT_MAP = 49621,         // %str1%: the map's name
    MAP_COMPLETION_TEXT_WORLD = 49622,       // no map: the world
    MAP_COMPLETION_TEXT_UNNAMED_MAP = 49789, // a map without a name
};

// The meter row's children: counters 0 to 3.
inline constexpr uint32_t MAP_COMPLETION_METER_COUNTERS = 4;
// Room between two shown counters.
inline constexpr float MAP_COMPLETION_METER_SPACING = 16;

// A counter's children.
enum : uint32_t {
    MAP_COMPLETION_COUNTER_CHILD_ICON = 0,
    MAP_COMPLETION_COUNTER_CHILD_TEXT = 1,
};

// The progress bar's children.
enum : uint32_t {
    MAP_COMPLETION_BAR_CHILD_TEXT = 0,
    MAP_COMPLETION_BAR_CHILD_BAR = 1,
    MAP_COMPLETION_BAR_CHILD_ICON = 2,
    // The progress bar's style for the larger name text.
    MAP_COMPLETION_BAR_STYLE_LARGE_TEXT = 0x100,
};
// The flags byte: no map was given.
inline constexpr uint8_t MAP_COMPLETION_BAR_FLAG_NO_MAP = 1;

// Which pair and which icon each counter of the row shows.
struct MapCompletionCounterSpec {
    uint32_t pair;
    uint32_t icon;
};
inline constexpr MapCompletionCounterSpec MAP_COMPLETION_METER_COUNTER_SPECS[MAP_COMPLETION_METER_COUNTERS] = {
    {MAP_COMPLETION_TASKS, MAP_COMPLETION_ART_TASKS},
    {MAP_COMPLETION_POI_SHRINES, MAP_COMPLETION_ART_SHRINES},
    {MAP_COMPLETION_POI_LANDMARKS, MAP_COMPLETION_ART_LANDMARKS},
    {MAP_COMPLETION_SKILL_CHALLENGES, MAP_COMPLETION_ART_SKILL_CHALLENGES},
};

// An icon and a text side by side, as the counters and the world map's
// category rows show them: the icon at the left, the text gap units to its
// right, both centred vertically in rect. Absent children take no room.
void MapCompletionPlaceIconText(uint32_t frameId, uint32_t iconCode, uint32_t textCode, float gap,
                                const FrameRect& rect);
// Their natural size: the icon's width + gap + the text's width, by the
// taller of the two; the icon as iconSize when given (not zero).
Vec2 MapCompletionMeasureIconText(uint32_t frameId, uint32_t iconCode, uint32_t textCode, float gap,
                                  Vec2 iconSize);
// Shows the art file (artSize, the content part of it) on the simple image.
void MapCompletionSetIcon(uint32_t imageId, uint32_t artFileId, Vec2 artSize, const FrameRect& contentRect);

namespace Ui::MapCompletion {

class IMeter {
public:
    // Queries the map's counts and gives every counter its pair.
    virtual void SetMap(const Content::IMapDef* mapDef) = 0;

protected:
    ~IMeter() = default;
};

class IIndividualMeter {
public:
    // icon: an art file id; 0 is reported ("icon") and shows no icon. The
    // counter shows only while the total is not 0; the same numbers again
    // change nothing.
    virtual void SetCount(uint32_t icon, const MapCompletionPair& pair) = 0;
    virtual MapCompletionPair GetCount() const = 0;

protected:
    ~IIndividualMeter() = default;
};

class IProgressBar {
public:
    // Null: the world, counted for the current region.
    virtual void SetMap(const Content::IMapDef* mapDef) = 0;
    virtual bool HasMap() const = 0;

protected:
    ~IProgressBar() = default;
};

}  // namespace Ui::MapCompletion

void MapCompletionMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
void MapCompletionIndividualMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
void MapCompletionProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out);
