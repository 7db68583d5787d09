#pragma once
// The story page, the hero window's story tab: a scrolling list at the
// left with one button per page of the book (the personal story, each
// completed story quest, the quest in progress), and at the right the
// selected page shown large while its neighbours slide in from the sides:
// a change of page slides the row of pages until the selected one is
// centred, cross-fading their opacity. A page is the personal story (the
// profession's banner, the character's portrait, a title, the biography
// built from the answers given at character creation and one icon per
// answer) or a quest info panel (QuestInfo.h). The hero window creates
// the page frame (QuestPageFrameProc); it makes everything else. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Quest/QuestDataManager.h"

#include <cstdint>

namespace Content {
class IMadLibAnswer;
class IMadLibDef;
class IMadLibQuestion;
}  // namespace Content

namespace Ui::Quest {

enum : uint32_t {
    QUEST_PAGE_CHILD_LIST = 0,
    QUEST_PAGE_CHILD_HOLDER = 1,
    QUEST_HOLDER_CHILD_CONTENT = 0,
    QUEST_BUTTON_CHILD_HIGHLIGHT = 0,
    QUEST_BUTTON_CHILD_TEXT = 1,
    QUEST_ENTRY_CHILD_PAGE = 0,
    QUEST_CAROUSEL_ENTRIES = 3,
    // Child code of a carousel slot that has no entry yet.
    QUEST_CAROUSEL_NO_ENTRY = 4,
    QUEST_STORY_CHILD_PROFESSION = 0,
    QUEST_STORY_CHILD_TITLE = 1,
    QUEST_STORY_CHILD_BIOGRAPHY = 2,
    QUEST_STORY_CHILD_FIRST_ICON = 3,
};

// Texts: the personal story's caption in the list, and its title (tag 13:
// the character's name).
enum : uint32_t {
    QUEST_PAGE_TEXT_PERSONAL_STORY = 46456,
    QUEST_STORY_TEXT_TITLE = 48309,
};
// The sound of a change of page.
inline constexpr uint32_t QUEST_PAGE_SOUND_PAGE = 151;
// The caption colour of the quest in progress (ARGB).
inline constexpr uint32_t QUEST_BUTTON_COLOR_ACTIVE = 0xFF46DC4A;

// Layout: the list's width and the content's left edge; the carousel's
// page width limit and the gap between pages.
inline constexpr float QUEST_PAGE_LIST_WIDTH = 250;
inline constexpr float QUEST_PAGE_CONTENT_LEFT = 265;
inline constexpr float QUEST_CAROUSEL_PAGE_WIDTH = 630;
inline constexpr float QUEST_CAROUSEL_GAP = 20;
// The opacity of a neighbour page.
inline constexpr float QUEST_CAROUSEL_DIM = 0.25f;

// The personal story's art (archive file ids): the banner of professions
// 1..8 and the portrait of race 0..4 by sex, all 512 x 512.
inline constexpr uint32_t QUEST_STORY_ART_BANNERS[8] = {157224, 157229, 157223, 157227,
                                                        157228, 157222, 157225, 157226};
inline constexpr uint32_t QUEST_STORY_ART_PORTRAITS[2][5] = {{157239, 157241, 157243, 157245, 157247},
                                                            {157238, 157240, 157242, 157244, 157246}};
inline constexpr Vec2 QUEST_STORY_ART_SIZE = {512, 512};
// The banner's reach past the left edge, the text column, the icon area's
// left edge and the portrait's scale.
inline constexpr float QUEST_STORY_BANNER_REACH = 26;
inline constexpr float QUEST_STORY_TEXT_WIDTH = 400;
inline constexpr float QUEST_STORY_ICONS_LEFT = 415;
inline constexpr float QUEST_STORY_PORTRAIT_SCALE = 1.3f;
inline constexpr float QUEST_STORY_ICON_SIZE = 64;

// The banner of the profession (1..8) and the portrait of race and sex; 0
// (reported) for any other.
uint32_t QuestStoryBanner(uint32_t profession);
uint32_t QuestStoryPortrait(uint32_t race, uint32_t sex);

// Where one carousel slot shows its page; page -1 leaves the slot empty.
struct QuestCarouselSlot {
    int32_t page;
    float x;
};
// The three slots for the position (in pages) with the book's page count,
// the content's width and the page width: slot 0 the page at or left of
// the position, slot 1 the one after it, slot 2 the one before slot 0
// until the position passes the middle, then the one after slot 1.
void QuestCarouselPlace(float position, uint32_t pageCount, float width, float pageWidth,
                        QuestCarouselSlot slots[QUEST_CAROUSEL_ENTRIES]);
// The opacity of the entry that shows the page, from its opacity now, the
// position, the selected page and the page the carousel slides away from.
float QuestCarouselOpacity(int32_t page, float current, float position, int32_t selected, int32_t lastPage);

// The answer's place among the question's answers that the show flags admit
// for race and profession; -1 when the answer is not among them.
int32_t QuestStoryAnswerCell(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer,
                             uint32_t race, uint32_t profession);

// The caption colour of the page's list button: the special colour for
// the definition of the quest in progress, else 0 (the style's).
uint32_t QuestButtonCaptionColor(const CQuestDataManager& book, int32_t pageIndex);

// The create record of a list button.
struct QuestButtonRecord {
    CQuestDataManager* book;
    int32_t pageIndex;
};

class IMadLibIconFrame {
public:
    virtual void SetIcon(uint32_t atlasFileId) = 0;
    // u_min, v_min, u_max, v_max.
    virtual void SetIconRect(const FrameRect& textureRect) = 0;
    virtual void SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer) = 0;
    virtual const Content::IMadLibQuestion* GetQuestion() const = 0;
    virtual const Content::IMadLibAnswer* GetAnswer() const = 0;

protected:
    ~IMadLibIconFrame() = default;
};

}  // namespace Ui::Quest

// Ui::Quest::CQuestPageFrame, the page of the hero window's story tab; the
// create parameter is ignored.
void QuestPageFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestContentHolderProc(const FrameMsgHdr* hdr, void* param, void* out);
// The list button; the create parameter is a QuestButtonRecord.
void QuestButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
// The carousel, the story entry and the personal story; the create
// parameter is a QuestBookRecord.
void QuestContentProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestStoryEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestPersonalStoryProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuestMadLibIconProc(const FrameMsgHdr* hdr, void* param, void* out);
