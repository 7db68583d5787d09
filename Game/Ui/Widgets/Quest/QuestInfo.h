#pragma once
// A quest page of the story page: a header with the quest's name over its
// picture and a scrolling body under it. For a completed quest the body is
// the completion texts of its goals one after the other with the quest's
// reward items in a column beside them; for the quest in progress it lists
// the goals reached so far, each with its description, its visible steps
// (checked once done) and, once complete, its completion text, growing
// while the page is open. The story entry creates the info frame
// (QuestInfoFrameProc, create parameter the data manager) and tells it its
// page with the page protocol (QuestInt.h). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Ui/Widgets/Quest/QuestDataManager.h"

#include <cstdint>

namespace Content {
class IItemDef;
}  // namespace Content

namespace Ui::Quest {

enum : uint32_t {
    QUEST_INFO_CHILD_BODY = 0,
    QUEST_INFO_CHILD_HEADER = 1,
    QUEST_HEADER_CHILD_TITLE = 0,
    QUEST_HEADER_CHILD_FIRST_TROPHY = 1,
    QUEST_HEADER_TROPHIES = 3,
    QUEST_BODY_CHILD_DIALOG = 0,
    QUEST_COMPLETED_CHILD_TEXT = 0,
    QUEST_GOAL_CHILD_COMPLETION = 0,
    QUEST_GOAL_CHILD_DESCRIPTION = 1,
    QUEST_GOAL_CHILD_FIRST_STEP = 2,
    QUEST_STEP_CHILD_CHECK = 0,
    QUEST_STEP_CHILD_TEXT = 1,
    // Message 72 to a step frame: the step is done.
    QUEST_STEP_MSG_DONE = 72,
};

// Texts: the empty start of the completion text, and what goes between
// two goals' texts.
enum : uint32_t {
    QUEST_INFO_TEXT_EMPTY = 49789,
    QUEST_INFO_TEXT_GOAL_GAP = 49806,
};

// Art (archive file ids) and its sizes.
enum : uint32_t {
    QUEST_INFO_ART_DEFAULT_HEADER = 157221,  // 512 x 256
    QUEST_INFO_ART_HEADER_MASK = 157249,
    QUEST_INFO_ART_TROPHY_SLOT = 157256,  // 64 x 64
    QUEST_INFO_ART_CHECK = 156950,        // shown 32 x 32
    QUEST_INFO_ART_DIVIDER = 157218,      // 256 x 8
};
inline constexpr Vec2 QUEST_INFO_DEFAULT_HEADER_SIZE = {512, 256};
inline constexpr Vec2 QUEST_INFO_HEADER_SIZE = {1024, 512};
inline constexpr Vec2 QUEST_INFO_DIVIDER_SIZE = {256, 8};
inline constexpr float QUEST_INFO_GOAL_GAP = QUEST_INFO_DIVIDER_SIZE.y + 28;
inline constexpr float QUEST_INFO_TROPHY_COLUMN = 64;
inline constexpr float QUEST_INFO_TROPHY_SIZE = 54;
inline constexpr float QUEST_INFO_STEP_INDENT = 22;

// Colours (ARGB).
enum : uint32_t {
    QUEST_INFO_COLOR_TITLE = 0xFFFFFFFF,
    QUEST_INFO_COLOR_DESCRIPTION = 0xFFFFFFFF,
    QUEST_INFO_COLOR_COMPLETION = 0xFF979797,
    QUEST_INFO_COLOR_STEP = 0xFFFFFFFF,
};

class IQuestCompletedFrame {
public:
    // The completed quest the view shows; the same one again changes
    // nothing.
    virtual void SetQuest(const Content::IQuestDef* questDef) = 0;

protected:
    ~IQuestCompletedFrame() = default;
};

class ITrophySlotFrame {
public:
    // Null empties the slot.
    virtual void SetItem(const Content::IItemDef* itemDef) = 0;

protected:
    ~ITrophySlotFrame() = default;
};

// The create record of a goal frame.
struct QuestGoalRecord {
    CharClient::IQuest* quest;
    const Content::IQuestGoal* goal;
};

// The art of a quest's header: the definition's own picture (a file name)
// or null for the default one.
const char16_t* QuestInfoHeaderArt(const Content::IQuestDef* questDef);
// The index of the last goal the active view shows: the definition's last
// when the quest is complete, else the active goal's; -1 when there is
// none to show (no goals, no active goal, or an active goal the definition
// does not list).
int32_t QuestInfoLastShownGoal(CharClient::IQuest* quest);

}  // namespace Ui::Quest

// Ui::Quest::CQuestInfoFrame; the create parameter is the data manager.
void QuestInfoFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestInfoHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestInfoBodyProc(const FrameMsgHdr* hdr, void* param, void* out);
// The completed view; its quest comes by IQuestCompletedFrame.
void QuestCompletedProc(const FrameMsgHdr* hdr, void* param, void* out);
// The active view; the create parameter is the CharClient::IQuest.
void QuestActiveProc(const FrameMsgHdr* hdr, void* param, void* out);
// The goal frame; the create parameter is a QuestGoalRecord.
void QuestGoalProc(const FrameMsgHdr* hdr, void* param, void* out);
// The step frame; the create parameter is the Content::IQuestStep.
void QuestStepProc(const FrameMsgHdr* hdr, void* param, void* out);
// The trophy slot; its item comes by ITrophySlotFrame.
void QuestTrophySlotProc(const FrameMsgHdr* hdr, void* param, void* out);
