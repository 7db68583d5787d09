// The world map's progress panel and its category rows.

#include "Game/Ui/Widgets/WorldMap/WorldMapProgress.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

// Builds a panel out of child frames: setting a map destroys the old children, queries the
// completion counts, makes a row for each category that has a total, and makes the bar last.
// Nothing keeps the children's ids; they are looked up by child code whenever they are needed.
// Placing and measuring walk the same top-down list, so both skip the same absent children. A row
// measures its icon and count itself, and the panel adds the rows up. Mouse changes only move an
// opacity target, which the advance message then follows step by step.
constexpr uint32_t WORLD_MAP_PROGRESS_TEXT_STYLE = 0x30;
constexpr Vec2 WORLD_MAP_PROGRESS_ICON_SIZE = {WORLD_MAP_PROGRESS_ROW_ICON, WORLD_MAP_PROGRESS_ROW_ICON};
constexpr FrameRect WORLD_MAP_PROGRESS_ICON_WHOLE = {0, 0, WORLD_MAP_PROGRESS_ROW_ICON, WORLD_MAP_PROGRESS_ROW_ICON};

// The panel's flag word.
constexpr uint32_t WORLD_MAP_PROGRESS_FLAG_MAP_SET = 0x1;
// Never cleared once set, so setting further maps without a player writes no second line.
constexpr uint32_t WORLD_MAP_PROGRESS_FLAG_NO_PLAYER_LOGGED = 0x2;

// A category: its row's child code, counter and look.
struct WorldMapProgressCategory {
    uint32_t childCode;
    // Index into MapCompletionCounts::pairs, not a count.
    uint32_t pair;
    uint32_t icon;
    uint32_t toolTipText;
};

// In the order the rows are made.
constexpr WorldMapProgressCategory WORLD_MAP_PROGRESS_CATEGORIES[] = {
    {WORLD_MAP_PROGRESS_CHILD_TASKS, MAP_COMPLETION_TASKS, MAP_COMPLETION_ART_TASKS, WORLD_MAP_PROGRESS_TEXT_TASKS},
    {WORLD_MAP_PROGRESS_CHILD_LANDMARKS, MAP_COMPLETION_POI_LANDMARKS, MAP_COMPLETION_ART_LANDMARKS,
     WORLD_MAP_PROGRESS_TEXT_LANDMARKS},
    {WORLD_MAP_PROGRESS_CHILD_SHRINES, MAP_COMPLETION_POI_SHRINES, MAP_COMPLETION_ART_SHRINES,
     WORLD_MAP_PROGRESS_TEXT_SHRINES},
    {WORLD_MAP_PROGRESS_CHILD_SKILL_CHALLENGES, MAP_COMPLETION_SKILL_CHALLENGES,
     MAP_COMPLETION_ART_SKILL_CHALLENGES, WORLD_MAP_PROGRESS_TEXT_SKILL_CHALLENGES},
};

// Top down: the bar, then the rows in this order.
constexpr uint32_t WORLD_MAP_PROGRESS_STACK[] = {
    WORLD_MAP_PROGRESS_CHILD_BAR,       WORLD_MAP_PROGRESS_CHILD_TASKS,           WORLD_MAP_PROGRESS_CHILD_SHRINES,
    WORLD_MAP_PROGRESS_CHILD_LANDMARKS, WORLD_MAP_PROGRESS_CHILD_SKILL_CHALLENGES,
};

// A null context counts as no player, so the context is tested before it is asked for one.
bool WorldMapProgressHasPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters && characters->GetControlledPlayer();
}

}  // namespace

namespace Ui {
namespace {

// A row is created with empty children and shows nothing of its category until SetCategory is
// called. It keeps only the tool tip's text id; the icon and the count live in the child frames.
class CMapProgressCategoryFrame final : public TFrame<CMapProgressCategoryFrame, IMapProgressCategoryFrame> {
public:
    void SetCategory(uint32_t icon, uint32_t toolTipTextId, uint32_t done, uint32_t total) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    // Holds a valid text id from the start, so hovering before SetCategory still has a text to
    // show.
    uint32_t m_toolTipText = MAP_COMPLETION_TEXT_UNNAMED_MAP;
};

// Makes both children up front, because SetCategory, placing and measuring look them up by code.
// Hover is enabled on the row itself, the frame whose mouse-over message raises the tool tip.
void CMapProgressCategoryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_HOVER);
    FrameCreate(self, WORLD_MAP_PROGRESS_TEXT_STYLE, WORLD_MAP_PROGRESS_ROW_CHILD_TEXT, CtlTextFrameProc, nullptr);
    FrameCreate(self, MAP_COMPLETION_CHILD_STYLE, WORLD_MAP_PROGRESS_ROW_CHILD_ICON, SimpleImageFrameProc, nullptr);
}

void CMapProgressCategoryFrame::SetCategory(uint32_t icon, uint32_t toolTipTextId, uint32_t done, uint32_t total) {
    MapCompletionSetIcon(GetChildFrame(WORLD_MAP_PROGRESS_ROW_CHILD_ICON), icon, WORLD_MAP_PROGRESS_ICON_SIZE,
                         WORLD_MAP_PROGRESS_ICON_WHOLE);
    if (const uint32_t text = GetChildFrame(WORLD_MAP_PROGRESS_ROW_CHILD_TEXT)) {
        // The two numeric parameters are consecutive, done first and total second, and
        // TEXT_PARAM_END closes the argument list. A row with 2 of 5 passes 2 and then 5.
        CtlTextSetCodedText(text, TextFormat(MAP_COMPLETION_TEXT_COUNT, TEXT_PARAM_NUMERIC1, done,
                                             TEXT_PARAM_NUMERIC1 + 1, total, TEXT_PARAM_END));
    }
    m_toolTipText = toolTipTextId;
    // A new count can be wider or narrower than the old one, so the size measured earlier no
    // longer holds.
    FrameInvalidateNativeSize(ThisFrame());
}

void CMapProgressCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param makes no tool tip. The text is resolved here from the stored id, so a later
    // SetCategory affects the next tool tip without further work.
    if (param)
        CtlDialogCreateToolTipCoded(ThisFrame(), WORLD_MAP_PROGRESS_ROW_CHILD_TOOLTIP, TextGetCoded(m_toolTipText));
}

void CMapProgressCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The children and the gap must match those given to the native size handler; otherwise the
    // row would ask for a different width than it fills.
    MapCompletionPlaceIconText(ThisFrame(), WORLD_MAP_PROGRESS_ROW_CHILD_ICON, WORLD_MAP_PROGRESS_ROW_CHILD_TEXT,
                               WORLD_MAP_PROGRESS_ROW_GAP, {sized->x0, sized->y0, sized->x1, sized->y1});
}

void CMapProgressCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const Vec2 size = MapCompletionMeasureIconText(ThisFrame(), WORLD_MAP_PROGRESS_ROW_CHILD_ICON,
                                                   WORLD_MAP_PROGRESS_ROW_CHILD_TEXT, WORLD_MAP_PROGRESS_ROW_GAP,
                                                   WORLD_MAP_PROGRESS_ICON_SIZE);
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = size.x;
    answer[1] = size.y;
}

// The panel's children are rebuilt as a whole in SetMap and are not updated one by one. Between
// two maps only the opacity changes, driven by the mouse and advance handlers.
class CWorldMapProgressFrame final : public TFrame<CWorldMapProgressFrame, IWorldMapProgressFrame> {
public:
    bool HasCategoryRow() const override;
    void SetMap(const Content::IMapDef* mapDef) override;

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    void CreateRows(const MapCompletionCounts& counts);
    // Whether the frame is the panel or lies inside it.
    bool IsInside(uint32_t frameId) const;

    // Value and target both start at 1, so a new panel is opaque and stays so until the cursor is
    // reported leaving it.
    MathSmoothDampState m_opacity = {WORLD_MAP_PROGRESS_SMOOTH_SECONDS, 1, 1, 0};
    // Compared by address and handed on, never dereferenced here. Null is a real choice, no map,
    // so it cannot also mean that nothing was set yet; the flag word tells that.
    const Content::IMapDef* m_mapDef = nullptr;
    uint32_t m_flags = 0;
};

bool CWorldMapProgressFrame::HasCategoryRow() const {
    // Asks for the frames instead of the counts, so a row that could not be created does not
    // count. The bar is not in the table and never makes this true.
    for (const WorldMapProgressCategory& category : WORLD_MAP_PROGRESS_CATEGORIES) {
        if (GetChildFrame(category.childCode))
            return true;
    }
    return false;
}

// Without a controlled player the counts are nobody's: the bar alone, and
// one Error line for the panel's life.
void CWorldMapProgressFrame::SetMap(const Content::IMapDef* mapDef) {
    // The flag lets the first call through even for null: m_mapDef is null already, and without
    // the flag a new panel given no map would stay empty. A repeated map returns here without a
    // new query.
    if ((m_flags & WORLD_MAP_PROGRESS_FLAG_MAP_SET) && mapDef == m_mapDef)
        return;
    m_flags |= WORLD_MAP_PROGRESS_FLAG_MAP_SET;
    m_mapDef = mapDef;
    const uint32_t self = ThisFrame();
    // The new children reuse the same child codes, so the old ones have to go first.
    FrameDestroyChildren(self);
    if (WorldMapProgressHasPlayer()) {
        MapCompletionCounts counts;
        UiMapCompletionQuery(&counts, mapDef);
        CreateRows(counts);
    } else if (!(m_flags & WORLD_MAP_PROGRESS_FLAG_NO_PLAYER_LOGGED)) {
        m_flags |= WORLD_MAP_PROGRESS_FLAG_NO_PLAYER_LOGGED;
        LogMsg(LOG_SEVERITY_ERROR, "World map progress: no controlled player; the panel shows no categories.");
    }
    // The bar is made with or without a player, and after the rows although it is stacked above
    // them; WORLD_MAP_PROGRESS_STACK decides the place, not the order of creation. The cast
    // settles which base's address is handed over, which can differ from the address of the whole
    // object.
    if (const uint32_t bar = FrameCreate(self, MAP_COMPLETION_CHILD_STYLE, WORLD_MAP_PROGRESS_CHILD_BAR,
                                         MapCompletionProgressBarProc, static_cast<ITFrameNotify*>(this)))
        CtlInstanceFromFrame<MapCompletion::IProgressBar>(bar)->SetMap(mapDef);
    // Both are needed: the set of children may change the panel's size, and even at an equal size
    // the new children have yet to be placed.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CWorldMapProgressFrame::CreateRows(const MapCompletionCounts& counts) {
    for (const WorldMapProgressCategory& category : WORLD_MAP_PROGRESS_CATEGORIES) {
        const MapCompletionPair& pair = counts.pairs[category.pair];
        // The total decides, not what is done: 0 of 1 gets a row, 0 of 0 gets none.
        if (!pair.total)
            continue;
        const uint32_t row = FrameCreate(ThisFrame(), MAP_COMPLETION_CHILD_STYLE, category.childCode,
                                         WorldMapProgressCategoryFrameProc, static_cast<ITFrameNotify*>(this));
        if (row) {
            CtlInstanceFromFrame<IMapProgressCategoryFrame>(row)->SetCategory(category.icon, category.toolTipText,
                                                                               pair.done, pair.total);
        }
    }
}

void CWorldMapProgressFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    // A null param is passed on and means no map.
    case WORLD_MAP_PROGRESS_MSG_SET_MAP: SetMap(static_cast<const Content::IMapDef*>(param)); break;
    case WORLD_MAP_PROGRESS_MSG_HAS_CATEGORY_ROW:
        // Without an out pointer the question is ignored, so askers should start their variable at
        // 0, as WorldMapProgressHasCategoryRow does.
        if (out)
            *static_cast<uint32_t*>(out) = HasCategoryRow() ? 1 : 0;
        break;
    default: break;
    }
}

void CWorldMapProgressFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (!param)
        return;
    // Moves the value toward the target by the elapsed time, so the fade's pace does not hang on
    // the frame rate.
    MathSmoothDamp(&m_opacity, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    FrameSetOpacity(ThisFrame(), m_opacity.value);
}

// The cursor counts as over the panel anywhere inside it, its rows and
// their children included.
void CWorldMapProgressFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const auto* change = static_cast<const FramePairMsg*>(param);
    if (!change)
        return;
    // The pair's first is the frame now under the cursor, its second the one before.
    const bool now = IsInside(change->first);
    // Only crossing the panel's edge changes the target. From the panel to a row both sides are
    // inside and nothing happens; from a row to the screen the target becomes 0.3.
    if (now != IsInside(change->second))
        m_opacity.target = now ? 1.0f : WORLD_MAP_PROGRESS_OPACITY_AWAY;
}

// Id 0 counts as outside. The panel itself is compared directly, so the result does not depend on
// whether FrameIsAncestor counts a frame as its own ancestor.
bool CWorldMapProgressFrame::IsInside(uint32_t frameId) const {
    return frameId && (frameId == ThisFrame() || FrameIsAncestor(ThisFrame(), frameId));
}

void CWorldMapProgressFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The room left for children, inset on all sides: a panel sized 0, 0, 300, 400 starts with 8,
    // 8, 292, 392.
    FrameRect margins = {sized->x0 + WORLD_MAP_PROGRESS_MARGIN, sized->y0 + WORLD_MAP_PROGRESS_MARGIN,
                         sized->x1 - WORLD_MAP_PROGRESS_MARGIN, sized->y1 - WORLD_MAP_PROGRESS_MARGIN};
    for (const uint32_t childCode : WORLD_MAP_PROGRESS_STACK) {
        if (const uint32_t child = GetChildFrame(childCode)) {
            // Each call takes the child's height off the shared margins, so the next child lands
            // below it. The rectangle must therefore live across the loop, and an absent child
            // leaves no hole.
            FrameSetMargins(child, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y,
                            &margins, nullptr);
        }
    }
}

void CWorldMapProgressFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // 200 less 8 on either side leaves 184 for the children.
    const float inner = WORLD_MAP_PROGRESS_MAX_WIDTH - 2 * WORLD_MAP_PROGRESS_MARGIN;
    Vec2 size = {0, 0};
    for (const uint32_t childCode : WORLD_MAP_PROGRESS_STACK) {
        const uint32_t child = GetChildFrame(childCode);
        if (!child)
            continue;
        const Vec2 childSize = FrameGetNativeSizeFit(child, {std::min(inner, msg->maxWidth), msg->maxHeight});
        // Stacked children need the widest width and the sum of the heights. Children of 150 by 30
        // and 120 by 32 give 150 by 62, and with the margins the answer is 166 by 78.
        size.x = std::max(size.x, childSize.x);
        size.y += childSize.y;
    }
    msg->answer[0] = size.x + 2 * WORLD_MAP_PROGRESS_MARGIN;
    msg->answer[1] = size.y + 2 * WORLD_MAP_PROGRESS_MARGIN;
}

}  // namespace
}  // namespace Ui

void WorldMapProgressFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CWorldMapProgressFrame::FrameProc(hdr, param, out);
}

void WorldMapProgressCategoryFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CMapProgressCategoryFrame::FrameProc(hdr, param, out);
}

// The new panel has no children until a map, or null, is set.
uint32_t WorldMapProgressCreate(uint32_t parentId, uint32_t style, uint32_t childCode) {
    return FrameCreate(parentId, style, childCode, WorldMapProgressFrameProc, nullptr);
}
