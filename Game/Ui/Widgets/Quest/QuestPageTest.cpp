// The story page: the carousel's slots and cross-fade, the list with one
// button per page and its captions, a click that slides the carousel to
// its page, and the personal story with one icon per admitted answer.

#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Quest/QuestInfo.h"
#include "Game/Ui/Widgets/Quest/QuestTestUtil.h"

#include <cmath>
#include <iterator>
#include <map>
#include "Tests/AssertCatcher.h"

namespace {

using namespace Ui::Quest;

// The slots' pages for a position and a page count, with their places in
// a content 1400 wide showing pages 630 wide.
TEST(QuestCarouselTest, SlotsShowThePagesAroundThePosition) {
    struct Case {
        float position;
        uint32_t pageCount;
        int32_t pages[3];
        float x0;
    };
    const float step = 630 + QUEST_CAROUSEL_GAP;
    const float centre = (1400 - 630) / 2.0f;
    const Case cases[] = {
        {0, 1, {0, -1, -1}, centre},                // one page only
        {2, 3, {2, -1, 1}, centre},                 // at rest on the last
        {1, 3, {1, 2, 0}, centre},                  // at rest in the middle
        {1.25f, 4, {1, 2, 0}, centre - step / 4},   // before the middle: the left
        {1.75f, 4, {1, 2, 3}, centre - 3 * step / 4},  // past the middle: the right
        {2.75f, 4, {2, 3, -1}, centre - 3 * step / 4}, // past the middle of the last two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        QuestCarouselSlot slots[QUEST_CAROUSEL_ENTRIES];
        QuestCarouselPlace(c.position, c.pageCount, 1400, 630, slots);
        for (uint32_t index = 0; index < QUEST_CAROUSEL_ENTRIES; ++index)
            EXPECT_EQ(slots[index].page, c.pages[index]) << index;
        EXPECT_FLOAT_EQ(slots[0].x, c.x0);
        EXPECT_FLOAT_EQ(slots[1].x, c.x0 + step);
        EXPECT_FLOAT_EQ(slots[2].x, c.position - std::floor(c.position) > 0.5f ? c.x0 + 2 * step : c.x0 - step);
    }
}

// The cross-fade: at rest the selected page is opaque and the others
// clear; sliding, the selected page brightens from its dim start, the page
// left dims, and with the selection out of the window every page tends to
// the dim opacity.
TEST(QuestCarouselTest, OpacityCrossFadesTheSelectedPage) {
    struct Case {
        int32_t page;
        float current, position;
        int32_t selected, last;
        float opacity;
    };
    const Case cases[] = {
        {2, 0.5f, 2, 2, 1, 1},           // at rest, selected
        {3, 0.5f, 2, 2, 1, 0},           // at rest, the page after
        {1, 0.5f, 2, 2, 1, 0},           // at rest, the page before
        {1, 0.1f, 1.25f, 1, 2, 0.775f},  // selected, 0.1 + 0.9 * 0.75
        {1, 0.6f, 1.25f, 1, 2, 0.8125f}, // selected from above the dim: 0.25 + 0.75 * 0.75
        {2, 0.8f, 1.25f, 1, 2, 0.2f},    // the page left: max(0.25, 0.8) * 0.25
        {2, 0.8f, 1.25f, 1, 0, 0.0625f}, // another neighbour: 0.25 * 0.25
        {3, 0.8f, 1.25f, 1, 2, 0},       // out of the window
        {0, 0.8f, 1.5f, 3, 1, 0.25f},    // selection elsewhere, page out of the window
        {1, 0.8f, 1.5f, 3, 1, 0.525f},   // the page left: 0.25 + 0.55 * 0.5
        {2, 0.8f, 1.5f, 3, 1, 0.525f},   // another: 0.8 + (0.25 - 0.8) * 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " at " << c.position);
        EXPECT_FLOAT_EQ(QuestCarouselOpacity(c.page, c.current, c.position, c.selected, c.last), c.opacity);
    }
}

// The art of the personal story; any other profession, race or sex has
// none, after the report.
TEST(QuestStoryArtTest, BannersAndPortraitsByCharacter) {
    EXPECT_EQ(QuestStoryBanner(1), 157224u);
    EXPECT_EQ(QuestStoryBanner(8), 157226u);
    EXPECT_EQ(QuestStoryPortrait(0, 0), 157239u);
    EXPECT_EQ(QuestStoryPortrait(4, 1), 157246u);
    CAssertCatcher asserts;
    EXPECT_EQ(QuestStoryBanner(0), 0u);
    EXPECT_EQ(QuestStoryBanner(9), 0u);
    EXPECT_EQ(QuestStoryPortrait(2, 2), 0u);
    EXPECT_EQ(QuestStoryPortrait(5, 0), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'profession'"));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'sex'"));
}

class QuestPageTest : public CQuestPageTestBase {
protected:
    // The story page, laid out as the hero window's page.
    uint32_t Open() {
        m_page = FrameCreate(m_parent, 0x10, 5, QuestPageFrameProc, nullptr);
        FrameSetPosAndSize(m_page, {0, 0}, {960, 700});
        Advance();
        Advance();
        return m_page;
    }
    uint32_t List() const {
        const uint32_t dialog = FrameGetChild(m_page, QUEST_PAGE_CHILD_LIST);
        return CtlViewGetContentFrameId(CtlDialogGetPage(dialog));
    }
    uint32_t Button(uint32_t page) const { return CtlFrameListGetItemFrameId(List(), page); }
    uint32_t Carousel() const {
        return FrameGetChild(FrameGetChild(m_page, QUEST_PAGE_CHILD_HOLDER), QUEST_HOLDER_CHILD_CONTENT);
    }
    // The shown entries as page to opacity.
    std::map<int32_t, float> Entries() const {
        std::map<int32_t, float> shown;
        for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code) {
            const uint32_t entry = FrameGetChild(Carousel(), code);
            if (entry && FrameIsShown(entry))
                shown[Shown(entry)] = FrameGetOpacity(entry);
        }
        return shown;
    }
    void ClickOn(uint32_t frame) {
        const Vec2 size = FrameGetSize(frame);
        const FrameRect rect = FrameLocalToScreenRect(frame, {0, 0, size.x, size.y});
        Move({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        Advance();
        Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        Advance();
    }
    static std::u16string Caption(uint32_t button) { return Coded(FrameGetChild(button, QUEST_BUTTON_CHILD_TEXT)); }

    uint32_t m_page = 0;
};

// One button per page: the personal story, the completed quests, the
// quest in progress in its own colour; the carousel rests on the last page.
TEST_F(QuestPageTest, TheListHasOneButtonPerPage) {
    Report({QUEST_TEST_SEQUEL});
    StartQuest(QUEST_TEST_TALE, QUEST_TEST_GATE);
    Open();
    EXPECT_EQ(Caption(Button(0)), CodedOf(TextGetCoded(QUEST_PAGE_TEXT_PERSONAL_STORY)));
    EXPECT_EQ(Caption(Button(1)), CodedOf(Content::ContentTextGet(70013)));
    EXPECT_EQ(Caption(Button(2)), CodedOf(Content::ContentTextGet(QUEST_TEST_TEXT_TALE)));
    EXPECT_EQ(Button(3), 0u);
    CQuestDataManager book;
    EXPECT_EQ(QuestButtonCaptionColor(book, 1), 0u);
    EXPECT_EQ(QuestButtonCaptionColor(book, 2), QUEST_BUTTON_COLOR_ACTIVE);
    EXPECT_EQ(Entries(), (std::map<int32_t, float>{{2, 1.0f}, {1, 0.0f}}));
}

// With the personal story alone, slot 0 shows it and the other entries
// are hidden.
TEST_F(QuestPageTest, OnePageShowsThePersonalStoryAlone) {
    Report({});
    Open();
    EXPECT_EQ(Entries(), (std::map<int32_t, float>{{0, 1.0f}}));
    uint32_t shown = 0;
    for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES; ++code)
        shown += FrameIsShown(FrameGetChild(Carousel(), code)) ? 1 : 0;
    EXPECT_EQ(shown, 1u);
}

// A click on a button selects its page with the page sound; the carousel
// slides there and comes to rest with that page opaque. The list stays as
// it was built when the quest completes.
TEST_F(QuestPageTest, AClickSlidesToThePage) {
    Report({QUEST_TEST_SEQUEL});
    StartQuest(QUEST_TEST_CHORE, QUEST_TEST_YARD);
    Open();
    m_sounds.Take();
    ClickOn(Button(0));
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{QUEST_PAGE_SOUND_PAGE}));
    AdvanceBy(0.2f);
    const std::map<int32_t, float> sliding = Entries();
    EXPECT_EQ(sliding.size(), 3u);
    AdvanceBy(5);
    EXPECT_EQ(Entries(), (std::map<int32_t, float>{{0, 1.0f}, {1, 0.0f}}));
    const std::u16string caption = Caption(Button(2));
    Quests()->CompleteStep(QUEST_TEST_SWEEP);
    Advance();
    EXPECT_EQ(Caption(Button(2)), caption);
    EXPECT_EQ(Button(3), 0u);
}

// The personal story of a human warrior: an icon for each question asked
// of humans and answered, contiguous from child 3, in the cell of the
// answer among those humans may pick; the home question, whose answer
// humans may not pick, gets none and the story is built on: the title, the
// biography and the profession image.
TEST_F(QuestPageTest, ThePersonalStoryShowsOneIconPerAdmittedAnswer) {
    const uint8_t answers[] = {14, 22, 31, 41};
    m_player.GetMadLibMgr()->SetAnswers(answers, uint32_t(std::size(answers)));
    Report({});
    Open();
    uint32_t story = 0;
    for (uint32_t code = 0; code < QUEST_CAROUSEL_ENTRIES && !story; ++code) {
        const uint32_t entry = FrameGetChild(Carousel(), code);
        if (FrameIsShown(entry))
            story = FrameGetChild(entry, QUEST_ENTRY_CHILD_PAGE);
    }
    ASSERT_NE(story, 0u);
    ASSERT_TRUE(FrameHasClass(story, QuestPersonalStoryProc));
    std::vector<std::pair<int32_t, int32_t>> answered;
    for (uint32_t code = QUEST_STORY_CHILD_FIRST_ICON; code < QUEST_STORY_CHILD_FIRST_ICON + 4; ++code) {
        if (const uint32_t icon = FrameGetChild(story, code)) {
            const IMadLibIconFrame* frame = CtlInstanceFromFrame<IMadLibIconFrame>(icon);
            answered.push_back({frame->GetQuestion()->GetId(), frame->GetAnswer()->GetId()});
        }
    }
    EXPECT_EQ(answered, (std::vector<std::pair<int32_t, int32_t>>{{1, 14}, {2, 22}}));
    // The title names the player: a character of a player carries no coded
    // name of its own.
    const std::u16string title = Coded(FrameGetChild(story, QUEST_STORY_CHILD_TITLE));
    EXPECT_TRUE(TextValidateCoded(title.c_str()));
    EXPECT_NE(title.find(u"Alda"), std::u16string::npos);
    EXPECT_NE(FrameGetChild(story, QUEST_STORY_CHILD_BIOGRAPHY), 0u);
    EXPECT_NE(FrameGetChild(story, QUEST_STORY_CHILD_PROFESSION), 0u);
    EXPECT_EQ(Coded(FrameGetChild(story, QUEST_STORY_CHILD_BIOGRAPHY)),
              CodedOf(m_player.GetMadLibMgr()->BuildBiographyText(CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR)));
}

// The cell of an answer counts only the answers the character may pick:
// the Krevv-only answer before it moves a human's answer up by one.
TEST_F(QuestPageTest, TheAnswersCellCountsTheAdmittedAnswers) {
    const Content::IMadLibDef* madLib = Ui::CharCreate::CharCreateFindMadLibDef();
    ASSERT_NE(madLib, nullptr);
    const Content::IMadLibQuestion* calling = madLib->GetQuestion(0);
    const Content::IMadLibAnswer* duelist = calling->GetAnswer(3);
    EXPECT_EQ(QuestStoryAnswerCell(calling, duelist, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR), 2);
    EXPECT_EQ(QuestStoryAnswerCell(calling, duelist, CHAR_RACE_KREVV, CHAR_PROFESSION_WARRIOR), 3);
    const Content::IMadLibQuestion* home = madLib->GetQuestion(2);
    EXPECT_EQ(QuestStoryAnswerCell(home, home->GetAnswer(0), CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR), -1);
}

}  // namespace
