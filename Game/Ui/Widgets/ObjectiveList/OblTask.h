#pragma once
// The task regions of the objective tracker. A region frame (one per task
// region of the player's task manager, made by the tracker) holds one
// entry per sub-region the player stands in, stacked top down; it follows
// the region's notifications as the player enters, leaves and completes
// sub-regions. An entry shows the task's title and level, an icon and the
// objective's progress row; it puts the first three progress reports on
// screen, collapses after a minute without progress and expands again on
// progress (on public maps also on a click), and highlights the
// sub-region's markers on the world map while the cursor is over it. Both
// are plain widgets. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class ITaskRegion;
class ITaskSubRegion;
}  // namespace CharClient

namespace Ui::ObjectiveList {

enum : uint32_t {
    // To a region frame: every entry expands and restarts its collapse
    // timer; to an entry: the same for itself. No data.
    TASK_FRAME_MSG_TOUCH = 72,
    // An entry's objective row hears progress (a counter's bar plays its
    // attention animation). No data.
    TASK_FRAME_MSG_ROW_PROGRESS = 74,
    // The region frame passes its entries' title clicks on as its own.
    TASK_FRAME_NOTIFY_TITLE_CLICKED = 3,
};

// The region frame's children: its attention animation, then the entries
// from code 1 on (never reused).
enum : uint32_t {
    TASK_FRAME_CHILD_ATTENTION = 0,
    TASK_FRAME_CHILD_FIRST_ENTRY = 1,
    TASK_FRAME_ENTRY_STYLE = 0x30,
    TASK_FRAME_ATTENTION_STYLE = 0x100,
    TASK_FRAME_ATTENTION_LAYER = 0x7FFFFFFF,
    // The hint anchor point the region frame publishes at its centre.
    TASK_FRAME_ANCHOR = 10,
};

// An entry's children, timer and flags.
enum : uint32_t {
    SUB_TASK_CHILD_ATTENTION = 0,
    SUB_TASK_CHILD_TITLE = 1,
    SUB_TASK_CHILD_LEVEL = 2,
    SUB_TASK_CHILD_ROW = 3,
    SUB_TASK_CHILD_TOOL_TIP = 4,
    SUB_TASK_TITLE_STYLE = 0x130,
    SUB_TASK_LEVEL_STYLE = 0x1630,
    SUB_TASK_TIMER_COLLAPSE = 0,
    SUB_TASK_FLAG_COLLAPSED = 1u << 0,
    SUB_TASK_FLAG_TASK_MGR = 1u << 1,
    // At most this many progress reports of one entry go on screen.
    SUB_TASK_MAX_NOTICES = 3,
    SUB_TASK_TITLE_COLOR = 0xFFFFC957,
    SUB_TASK_SOUND_ENTERED = 153,
    // The tool tip of a collapsed entry.
    SUB_TASK_TEXT_COLLAPSED = 48153,
    // The icon: 64 x 64 art drawn 24 x 24 in the icon column.
    SUB_TASK_ART_ICON = 102440,
};
inline constexpr float SUB_TASK_COLLAPSE_SECONDS = 60;

struct TaskFrameCreateParams {
    CharClient::ITaskRegion* taskRegion;
};

struct SubTaskFrameCreateParams {
    uint32_t taskRegionId;
    CharClient::ITaskSubRegion* subRegion;
};

}  // namespace Ui::ObjectiveList

void OblTaskFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblSubTaskFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
