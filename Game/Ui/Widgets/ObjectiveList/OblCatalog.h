#pragma once
// The objective tracker: the column beside the play area that lists the
// player's story quest (and another player's that the character context
// reports), the dungeon section of dungeon maps, the task regions the
// player stands in, the dynamic events around the player and the
// announcement of a finished event. It owns no data: it follows the
// character, event, task and competitive-play contexts and keeps one child
// per section, stacked top down over a background that grows with the
// content. The gameplay scene creates it (ObjectiveListCatalogCreate).
// docs/objective-tracker.md. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// The catalog's children. Each family of dynamic children cycles through
// its block of codes [first, term).
enum : uint32_t {
    CATALOG_CHILD_ATTENTION = 0,
    CATALOG_CHILD_DUNGEON = 1,
    CATALOG_CHILD_ANNOUNCEMENT = 2,
    CATALOG_CHILD_GROUP_EVENT_FIRST = 3,
    CATALOG_CHILD_GROUP_EVENT_TERM = 0x10003,
    CATALOG_CHILD_EVENT_FIRST = 0x10004,
    CATALOG_CHILD_EVENT_TERM = 0x20004,
    CATALOG_CHILD_OWN_QUEST = 0x20005,
    CATALOG_CHILD_OTHER_QUEST = 0x20006,
    CATALOG_CHILD_TASK_REGION_FIRST = 0x20007,
    CATALOG_CHILD_TASK_REGION_TERM = 0x30007,
};

// The children's layers and styles.
enum : int32_t {
    CATALOG_LAYER_OWN_QUEST = 0,
    CATALOG_LAYER_OTHER_QUEST = 1,
    CATALOG_LAYER_DUNGEON = 2,
    CATALOG_LAYER_EVENT = 3,
    CATALOG_LAYER_TASK_REGION = 4,
    CATALOG_LAYER_ANNOUNCEMENT = 5,
    CATALOG_LAYER_ATTENTION = 0x7FFFFFFF,
};
enum : uint32_t {
    CATALOG_SECTION_STYLE = 0x30,
    // Event frames take the catalog as their notify target.
    CATALOG_EVENT_STYLE = 0xB0,
    CATALOG_ATTENTION_STYLE = 0x204,
};

// The subscription flags.
enum : uint32_t {
    CATALOG_FLAG_TASK_MGR = 1u << 0,
    CATALOG_FLAG_EVENT_CONTEXT = 1u << 1,
    CATALOG_FLAG_PVP_CONTEXT = 1u << 2,
};

// Where the gameplay scene keeps the catalog: its child 18, style 0x10, on
// layer 300004, in the scene's top right corner.
enum : uint32_t {
    CATALOG_SCENE_STYLE = 0x10,
};
inline constexpr int32_t CATALOG_SCENE_LAYER = 300004;

// Sizes: the catalog is 300 wide; its sections measure at 280 (group
// events at 290) and lie 10 in from its edges.
inline constexpr float CATALOG_WIDTH = 300;
inline constexpr float CATALOG_SECTION_WIDTH = 280;
inline constexpr float CATALOG_GROUP_EVENT_WIDTH = 290;
inline constexpr float CATALOG_INSET = 10;

// The background: a two-texture wipe (the art and its ramp, shader 9) of
// 512 x 215 art turned by three quarter turns into a 450 x 512 quad at the
// catalog's top right corner, revealed from the top as far as the content
// reaches (fraction (height + 20) / 512, smoothed).
enum : uint32_t {
    CATALOG_ART_BACKGROUND = 156931,
    CATALOG_ART_BACKGROUND_RAMP = 156932,
    CATALOG_BACKGROUND_SHADER = 9,
    CATALOG_BACKGROUND_QUARTER_TURNS = 3,
};
inline constexpr Vec2 CATALOG_BACKGROUND_ART = {512, 215};
inline constexpr Vec2 CATALOG_BACKGROUND_QUAD = {450, 512};
inline constexpr float CATALOG_BACKGROUND_SMOOTH_SCALE = 0.3f;
inline constexpr float CATALOG_BACKGROUND_SETTLED = 0.001f;
// The attention animation's point, catalog coordinates.
inline constexpr Vec2 CATALOG_ATTENTION_POINT = {-6.05f, 38.0f};

// A family of child codes [first, term) handed out in turn. Take answers
// the next code from the counter on that is not in use and moves the
// counter past it; after the last code it starts again at the first. A
// long-lived tracker wraps, and the codes then still held by old frames
// are skipped rather than handed out twice. 0 when every code is in use.
class COblChildCodes {
public:
    constexpr COblChildCodes(uint32_t first, uint32_t term) : m_first(first), m_term(term), m_next(first) {}

    template <class InUse>
    uint32_t Take(InUse&& inUse) {
        for (uint32_t tries = m_term - m_first; tries; --tries) {
            const uint32_t code = m_next;
            m_next = code + 1 == m_term ? m_first : code + 1;
            if (!inUse(code))
                return code;
        }
        return 0;
    }
    // The codes of the parent's children that are in use.
    uint32_t TakeFree(uint32_t parentFrameId) {
        return Take([parentFrameId](uint32_t code) { return FrameGetChild(parentFrameId, code) != 0; });
    }
    uint32_t PeekNext() const { return m_next; }
    // Tests start the counter near its end.
    void SetNext(uint32_t code) { m_next = code >= m_first && code < m_term ? code : m_first; }

private:
    uint32_t m_first;
    uint32_t m_term;
    uint32_t m_next;
};

// What the catalog keeps, for its owner and tests.
class IObjectiveListCatalogFrame {
public:
    virtual uint32_t GetSubscriptionFlags() const = 0;
    // The child codes of an event's, a group event's and a task region's
    // frames; 0 when the catalog keeps none.
    virtual uint32_t FindEventCode(uint32_t eventKey) const = 0;
    virtual uint32_t FindGroupEventCode(uint32_t eventKey) const = 0;
    virtual uint32_t FindTaskRegionCode(uint32_t regionId) const = 0;
    // The background fraction: its value and target.
    virtual Vec2 GetBackground() const = 0;
    // The counters of the three families (tests start them near their
    // ends).
    virtual COblChildCodes* GetGroupEventCodes() = 0;
    virtual COblChildCodes* GetEventCodes() = 0;
    virtual COblChildCodes* GetTaskRegionCodes() = 0;

protected:
    ~IObjectiveListCatalogFrame() = default;
};

// Whether a story quest gets a frame on the current map, and whether it
// starts hidden: none on world-versus-world maps; the own quest on an
// instance map without the dungeon flag only while the mission player
// flag 0x10 is set; hidden on dungeon maps and in competitive play.
enum : uint32_t {
    CATALOG_QUEST_NONE = 0,
    CATALOG_QUEST_SHOWN = 1,
    CATALOG_QUEST_HIDDEN = 2,
};
uint32_t ObjectiveListQuestPlacement(bool ownQuest);

// The background target of a content height: (height + 20) / 512 while
// there is content, else 0.
float ObjectiveListBackgroundTarget(float contentHeight);

}  // namespace Ui::ObjectiveList

// Creates the catalog as the scene's child of the code; its frame id (0
// when it could not be made).
uint32_t ObjectiveListCatalogCreate(uint32_t sceneFrameId, uint32_t childCode);
// Puts the catalog at its natural size into the scene rectangle's top
// right corner.
void ObjectiveListCatalogPlace(uint32_t catalogFrameId, const FrameRect& sceneRect);

void ObjectiveListCatalogProc(const FrameMsgHdr* hdr, void* param, void* out);
