#pragma once
// The world map's progress panel: for the map being viewed (or none) the
// map completion progress bar on top, then one row per completion category
// whose total is not 0, each with its icon, done of total and a tool tip
// naming the category. The panel fades to 30 % opacity while the cursor is
// elsewhere and back under it. The world map frame creates it (as a plain
// child or as the page of a dialog frame) and gives it the map it shows;
// the same map again keeps the rows. docs/world-map.md. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// The panel's children: the progress bar and the rows by category.
enum : uint32_t {
    WORLD_MAP_PROGRESS_CHILD_BAR = 0,
    WORLD_MAP_PROGRESS_CHILD_LANDMARKS = 1,
    WORLD_MAP_PROGRESS_CHILD_SKILL_CHALLENGES = 2,
    WORLD_MAP_PROGRESS_CHILD_TASKS = 3,
    WORLD_MAP_PROGRESS_CHILD_SHRINES = 4,
    WORLD_MAP_PROGRESS_CHILDREN = 5,
};

// The panel's messages, for owners that hold only its frame (a dialog
// frame's page).
enum : uint32_t {
    WORLD_MAP_PROGRESS_MSG_SET_MAP = 72,           // param const Content::IMapDef* or null
    WORLD_MAP_PROGRESS_MSG_HAS_CATEGORY_ROW = 73,  // out uint32_t: 1 when a row exists
};

// A row's children.
enum : uint32_t {
    WORLD_MAP_PROGRESS_ROW_CHILD_ICON = 0,
    WORLD_MAP_PROGRESS_ROW_CHILD_TEXT = 1,
    WORLD_MAP_PROGRESS_ROW_CHILD_TOOLTIP = 2,
};

// The rows' tool-tip texts by category.
enum : uint32_t {
    WORLD_MAP_PROGRESS_TEXT_LANDMARKS = 72779,
    WORLD_MAP_PROGRESS_TEXT_SKILL_CHALLENGES = 72780,
    WORLD_MAP_PROGRESS_TEXT_TASKS = 72781,
    WORLD_MAP_PROGRESS_TEXT_SHRINES = 72782,
};

inline constexpr float WORLD_MAP_PROGRESS_OPACITY_AWAY = 0.3f;
inline constexpr float WORLD_MAP_PROGRESS_SMOOTH_SECONDS = 0.3f;
// The widest the panel measures itself, margins included, and its margin
// on every side.
inline constexpr float WORLD_MAP_PROGRESS_MAX_WIDTH = 200;
inline constexpr float WORLD_MAP_PROGRESS_MARGIN = 8;
// A row: the icon's side and the room between icon and count.
inline constexpr float WORLD_MAP_PROGRESS_ROW_ICON = 32;
inline constexpr float WORLD_MAP_PROGRESS_ROW_GAP = 15;

namespace Ui {

class IWorldMapProgressFrame {
public:
    // Whether any category row (children 1 to 4) exists; the world map
    // frame shows the panel only then.
    virtual bool HasCategoryRow() const = 0;
    // Rebuilds the panel for the map (null: none) unless this map is shown
    // already. Without a controlled player only the bar is made, and that
    // is logged once per panel.
    virtual void SetMap(const Content::IMapDef* mapDef) = 0;

protected:
    ~IWorldMapProgressFrame() = default;
};

class IMapProgressCategoryFrame {
public:
    // icon: an art file id; the count shows text 46678 (done, total); the
    // tool tip the text id.
    virtual void SetCategory(uint32_t icon, uint32_t toolTipTextId, uint32_t done, uint32_t total) = 0;

protected:
    ~IMapProgressCategoryFrame() = default;
};

}  // namespace Ui

void WorldMapProgressFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void WorldMapProgressCategoryFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// Creates the panel as the parent's child; its frame, or 0.
uint32_t WorldMapProgressCreate(uint32_t parentId, uint32_t style, uint32_t childCode);

inline void WorldMapProgressSetMap(uint32_t frameId, const Content::IMapDef* mapDef) {
    FrameSendMsg(frameId, WORLD_MAP_PROGRESS_MSG_SET_MAP, const_cast<Content::IMapDef*>(mapDef), nullptr);
}
inline bool WorldMapProgressHasCategoryRow(uint32_t frameId) {
    uint32_t has = 0;
    FrameSendMsg(frameId, WORLD_MAP_PROGRESS_MSG_HAS_CATEGORY_ROW, nullptr, &has);
    return has != 0;
}
