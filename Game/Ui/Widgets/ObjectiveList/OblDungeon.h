#pragma once
// The dungeon section of the objective tracker, on maps whose definition
// carries the dungeon flag: a red title with the dungeon's current text,
// an icon, and one block per active dungeon event with the event's name
// and its objective rows. It puts newly active dungeon events on screen,
// plays an attention animation when the dungeon text changes and publishes
// the hints' anchor points 5 and 6. Both classes follow the event context.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace EventClient {
class IEvent;
}

namespace Ui::ObjectiveList {

// The section's children: the title, the attention animation and the
// event blocks from 0x1000000 on, in the event context's order.
enum : uint32_t {
    DUNGEON_CHILD_TITLE = 0,
    DUNGEON_CHILD_ATTENTION = 2,
    DUNGEON_CHILD_FIRST_EVENT = 0x1000000,
    DUNGEON_CHILD_LAST_EVENT = 0x1FFFFFF,
    DUNGEON_TITLE_STYLE = 0x930,
    DUNGEON_EVENT_STYLE = 0xB0,
    DUNGEON_ATTENTION_STYLE = 0x200,
    DUNGEON_TITLE_COLOR = 0xFFC30000,
    // The hint anchor points: the section's centre and its first block.
    DUNGEON_ANCHOR_SECTION = 5,
    DUNGEON_ANCHOR_FIRST_EVENT = 6,
    DUNGEON_FLAG_REGISTERED_EVENT = 1u << 0,
    // The art: the icon, 64 x 64, and the background, 256 x 128.
    DUNGEON_ART_ICON = 156936,
    DUNGEON_ART_BACKGROUND = 156935,
};

// A block's children: the event's name, then its rows from 0x10000 on.
enum : uint32_t {
    DUNGEON_EVENT_CHILD_ATTENTION = 0,
    DUNGEON_EVENT_CHILD_NAME = 1,
    DUNGEON_EVENT_CHILD_FIRST_ROW = 0x10000,
    DUNGEON_EVENT_NAME_STYLE = 0x30,
    DUNGEON_EVENT_NAME_COLOR_ACTIVE = 0xFFFFFFFF,
    DUNGEON_EVENT_NAME_COLOR_INACTIVE = 0xFF606060,
};

// The section's interface; it declares nothing.
class IOblDungeon {
protected:
    ~IOblDungeon() = default;
};

// One dungeon event's block.
class IDungeonEvent {
public:
    virtual EventClient::IEvent* GetEvent() const = 0;
    // Puts the block's attention animation, if it has one, at its corner.
    virtual void PlaceAttentionAnimation() = 0;
    // Shows the block while the player takes part in the event (or the
    // event asks to be shown), names it and builds its rows while the
    // event is active and open to the player.
    virtual void SetEvent(EventClient::IEvent* event) = 0;

protected:
    ~IDungeonEvent() = default;
};

}  // namespace Ui::ObjectiveList

void OblDungeonProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblDungeonEventProc(const FrameMsgHdr* hdr, void* param, void* out);
