#pragma once
// The guest completion prompt: a player visiting another player's story
// is asked whether that story step counts as completed for the player's
// own quest. Yes and no answer the quest and close the prompt; a quest
// that no longer offers it, or goes, closes it without an answer. The
// dialog manager opens it (dialog 46); the quest it asks about comes from
// the quest source, by default the controlled player's active quest while
// it offers guest completion. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class IQuest;
class IQuestNotify;
}  // namespace CharClient

namespace Ui::QuestGuestCompletion {

enum : uint32_t {
    GUEST_COMPLETION_CHILD_YES = 0,
    GUEST_COMPLETION_CHILD_NO = 1,
    GUEST_COMPLETION_CHILD_TEXT = 2,
    // A step that completes the story: 13 second title, 14 quest name; or
    // 13 story name, 14 quest name; the buttons: 13 quest name, 13 story.
    GUEST_COMPLETION_TEXT_STORY_TITLED = 49634,
    GUEST_COMPLETION_TEXT_STORY = 49038,
    GUEST_COMPLETION_TEXT_STORY_YES = 47885,
    GUEST_COMPLETION_TEXT_STORY_NO = 48529,
    // Any other step.
    GUEST_COMPLETION_TEXT_STEP = 49631,
    GUEST_COMPLETION_TEXT_STEP_YES = 48707,
    GUEST_COMPLETION_TEXT_STEP_NO = 47251,
};

inline constexpr float GUEST_COMPLETION_GAP = 5;
inline constexpr float GUEST_COMPLETION_MIN_WIDTH = 500;

// The quest offering guest completion, as the prompt asks it.
class IGuestCompletionQuest {
public:
    // The quest whose notifications (CharClient::IQuestNotify) name it.
    virtual CharClient::IQuest* GetQuest() = 0;
    virtual bool IsGuestCompletionAvailable() = 0;
    // Coded texts: the quest's name, its definition's second title (null
    // for none) and its story's name.
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetSecondTitle() = 0;
    virtual const char16_t* GetStoryName() = 0;
    // The quest has a story and this step is the story's last.
    virtual bool CompletesStory() = 0;
    // Only while guest completion is available.
    virtual void AnswerGuestCompletion(bool yes) = 0;
    virtual void AddNotify(CharClient::IQuestNotify* notify) = 0;
    virtual void RemoveNotify(CharClient::IQuestNotify* notify) = 0;

protected:
    ~IGuestCompletionQuest() = default;
};

// The controlled player's quest that offers guest completion, or null.
using FGuestCompletionQuestSource = IGuestCompletionQuest* (*)();
// A test names the source; null restores the default, the controlled
// player's active quest. Quest definitions carry no story and no second
// title, so the default source's quest asks about the step.
void DlgQuestGuestCompletionSetSource(FGuestCompletionQuestSource source);
IGuestCompletionQuest* DlgQuestGuestCompletionFindQuest();

}  // namespace Ui::QuestGuestCompletion

void QuestGuestCompletionDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
