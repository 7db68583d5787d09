#pragma once
// The story quest entry of the objective tracker: the quest's name (or,
// collapsed, its current step's) with its level, the active goal's
// description and one bullet row per step of the goal, the last two
// completed ones dimmed. It fades completed steps, announces new ones on
// screen, collapses after two minutes without change on public maps and,
// for the player's own quest, opens the hero window's story page on a
// click. The tracker creates it with OblQuestFrameProc and an
// OblQuestFrameParams record (child 0x20005 for the player's own quest,
// 0x20006 for another player's). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class IQuest;
}
namespace Content {
class IQuestStep;
}

namespace Ui::ObjectiveList {

struct OblQuestFrameParams {
    uint32_t announce;  // 1: new steps are announced on screen
    CharClient::IQuest* quest;
};

enum : uint32_t {
    QUEST_FRAME_CHILD_LEVEL = 0,
    QUEST_FRAME_CHILD_OWNER = 1,
    QUEST_FRAME_CHILD_TITLE = 2,
    QUEST_FRAME_CHILD_GOAL = 3,
    QUEST_FRAME_CHILD_TOOL_TIP = 4,
    // The step rows take the codes from here on.
    QUEST_FRAME_CHILD_FIRST_STEP = 5,
    // A step row's successor in the fade-over is this many rows later.
    QUEST_FRAME_MAX_VISIBLE_STEPS = 100,
    // The timer that collapses the frame on a public map.
    QUEST_FRAME_TIMER_COLLAPSE = 10000,
    QUEST_FRAME_COLLAPSE_SECONDS = 120,
    QUEST_FRAME_ANCHOR = 9,
};

enum : uint32_t {
    QUEST_FRAME_FLAG_COLLAPSED = 1u << 0,
    QUEST_FRAME_FLAG_EVENT_REGD = 1u << 1,
    QUEST_FRAME_FLAG_MOUSE_OVER = 1u << 2,
    QUEST_FRAME_FLAG_QUEST_REGD = 1u << 3,
    QUEST_FRAME_FLAG_OTHER_PLAYER = 1u << 4,
};

// The state of a quest frame, for its owner and tests.
class IQuestFrameState {
public:
    virtual uint32_t GetFlags() const = 0;
    virtual unsigned GetStepCount() const = 0;
    // The child code of the step row at the display index; 0 past the end.
    virtual uint32_t GetStepRow(unsigned index) const = 0;
    // The step definition of the row at the display index; null past the
    // end.
    virtual const Content::IQuestStep* GetStepDef(unsigned index) const = 0;
    // The row is shown as completed.
    virtual bool IsStepShownCompleted(unsigned index) const = 0;

protected:
    ~IQuestFrameState() = default;
};

}  // namespace Ui::ObjectiveList

void OblQuestFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
