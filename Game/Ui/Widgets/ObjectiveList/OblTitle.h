#pragma once
// The title row of an objective tracker entry: the name of an event,
// quest, quest step, task or a literal title, and optionally the
// recommended level at the right, red while the controlled character is
// below it. A plain widget (no public interface): its owner creates it with
// OblTitleFrameProc and an OblTitleCreateParams, hears clicks as
// notification OBL_TITLE_NOTIFY_CLICKED and may change the title with
// OBL_TITLE_MSG_SET_TEXT. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// Frame styles read at creation.
enum : uint32_t {
    OBJECTIVE_LIST_TITLE_STYLE_TITLE = 0x100,       // a title text (child 0)
    OBJECTIVE_LIST_TITLE_STYLE_LEVEL = 0x200,       // a level text (child 1)
    OBJECTIVE_LIST_TITLE_STYLE_SMALL = 0x400,       // text style 3 instead of 5
    OBJECTIVE_LIST_TITLE_STYLE_NO_EFFECT = 0x800,   // tested, changes nothing
    OBJECTIVE_LIST_TITLE_STYLE_DECORATED = 0x1000,  // paints the band and backdrop
};

// What the title is about (OblTitleCreateParams::kind).
enum : uint32_t {
    OBL_TITLE_KIND_EVENT = 0,       // object: an EventClient::CEvent
    OBL_TITLE_KIND_QUEST = 1,       // object: a CharClient::IQuest
    OBL_TITLE_KIND_QUEST_STEP = 2,  // object: a Content::IQuestStep
    OBL_TITLE_KIND_TASK = 3,        // object: the task's Content::ITaskDef
    OBL_TITLE_KIND_TITLE = 4,       // object: a coded text (const char16_t*)
};

// Bits of the row's flags.
enum : uint32_t {
    TITLE_BIT_EVENT = 0,
    TITLE_BIT_GROUP_EVENT = 1,
    TITLE_BIT_TASK = 2,
    TITLE_BIT_TITLE = 3,
    TITLE_BIT_QUEST = 4,
    TITLE_BIT_QUEST_STEP = 5,
};

enum : uint32_t {
    OBL_TITLE_CHILD_TITLE = 0,
    OBL_TITLE_CHILD_LEVEL = 1,
    OBL_TITLE_CHILD_TOOL_TIP = 2,
};

// Messages and notifications.
enum : uint32_t {
    OBL_TITLE_MSG_SET_TEXT = 72,    // param const OblTitleTextMsg*
    OBL_TITLE_NOTIFY_CLICKED = 3,   // mouse button 0 went down on the row
};

// The create parameter (required).
struct OblTitleCreateParams {
    uint32_t color;  // ARGB of the title text
    uint32_t kind;   // OBL_TITLE_KIND_*
    const void* object;
};

struct OblTitleTextMsg {
    const char16_t* codedText;
};

// Colours of the level text.
inline constexpr uint32_t OBL_TITLE_LEVEL_COLOR_ABOVE = 0xffe94040;  // content above the character
inline constexpr uint32_t OBL_TITLE_LEVEL_COLOR = 0xffebebeb;

}  // namespace Ui::ObjectiveList

void OblTitleFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
