// The name step: Next follows whether the typed name passes the rules, a
// passing name is stored as it is typed, and neither the submit key nor
// the game pad sends a name that does not pass; the story is told from the
// biography answers when the step is entered.
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"

#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t CHAR_CREATE_NAME_TEST_CODE = 9;
constexpr uint32_t CHAR_CREATE_NAME_TEST_PAD_SUBMIT = 12;

class CharCreateNameTest : public CCharCreateStepTest {
protected:
    uint32_t MakeShown() {
        const uint32_t step = MakeStep(CharCreateNameProc, CHAR_CREATE_NAME_TEST_CODE);
        FrameShow(step, true);
        Advance();
        return step;
    }
    static Ui::CharCreate::ICharCreateNameEdit* EditOf(uint32_t step) {
        return CtlInstanceFromFrame<Ui::CharCreate::ICharCreateNameEdit>(
            FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_NAME_CHILD_EDIT));
    }
    // The game pad's submit button pressed and let go.
    static void PadSubmit() {
        for (const uint32_t id : {uint32_t(EVENT_OS_PAD_DOWN), uint32_t(EVENT_OS_PAD_UP)}) {
            const EvtOsPadPayload payload{0, CHAR_CREATE_NAME_TEST_PAD_SUBMIT, id == EVENT_OS_PAD_DOWN ? 1.0f : 0.0f};
            uint32_t stop = 0;
            const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
            FrameOnPadEvent(&record, &payload);
        }
        Advance();
    }
    static std::u16string StoredName() {
        const char16_t* name = CcContextGet()->GetName();
        return name ? name : u"";
    }
};

}  // namespace

// Next is disabled while the typed name breaks a rule, the context keeps
// the last passing name (typed on the way), and the submit key and the game pad complete the
// step only for a passing name.
TEST_F(CharCreateNameTest, OnlyAPassingNameEnablesNextAndIsSent) {
    const struct {
        const char16_t* typed;
        bool passes;
        const char16_t* stored;
    } cases[] = {
        {u"Bo", false, u""},
        {u"Bob", true, u"Bob"},
        {u"Bob7", false, u"Bob"},
        {u"Abcdefghijklmnopqrst", false, u"Abcdefghijklmnopqrs"},
        {u"Marta", true, u"Marta"},
    };
    for (const auto& c : cases) {
        const uint32_t step = MakeShown();
        EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"disable 9"}));
        Type(c.typed);
        const std::vector<std::string> calls = m_scene.Take();
        ASSERT_FALSE(calls.empty()) << ContentTestNarrow(c.typed);
        EXPECT_EQ(calls.back(), c.passes ? "enable 9" : "disable 9") << ContentTestNarrow(c.typed);
        EXPECT_EQ(EditOf(step)->IsNameValid(), c.passes);
        EXPECT_EQ(StoredName(), c.stored) << ContentTestNarrow(c.typed);
        const std::vector<std::string> sent = c.passes ? std::vector<std::string>{"advance 9"}
                                                       : std::vector<std::string>{};
        Press(CTL_EDIT_KEY_ENTER);
        EXPECT_EQ(m_scene.Take(), sent) << ContentTestNarrow(c.typed);
        PadSubmit();
        EXPECT_EQ(m_scene.Take(), sent) << ContentTestNarrow(c.typed);
        FrameShow(step, false);
        EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"enable 9"}));
        FrameDestroy(step);
        CcContextGet()->End();
        CcContextGet()->Begin();
        CcContextGet()->SetRace(CHAR_RACE_HUMAN);
        CcContextGet()->SetProfession(CHAR_PROFESSION_WARRIOR);
    }
}

// The edit line starts with the command line's default name, and the name
// is read back through 20 characters with the terminator.
TEST_F(CharCreateNameTest, DefaultNameAndTheTwentyCharacterRead) {
    ParamSetString(PARAM_STRING_DEFAULTCHARNAME, u"Ada");
    const uint32_t step = MakeShown();
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"enable 9"}));
    char16_t name[Ui::CharCreate::CHAR_CREATE_NAME_CHARS];
    EditOf(step)->GetName(name);
    EXPECT_EQ(std::u16string(name), u"Ada");

    Type(u"abcdefghijklmnopqrstu");
    EditOf(step)->GetName(name);
    EXPECT_EQ(std::u16string(name).size(), Ui::CharCreate::CHAR_CREATE_NAME_CHARS - 1u);
}

// Entering the step tells the story: the opening, then for each question
// the race and profession admit the sentence of its answer with the
// answer's short text and the separator. Unanswered questions get a
// random answer that stays stored; a question without an admitted answer
// tells nothing.
TEST_F(CharCreateNameTest, EnteringTellsTheStoryAndStoresMissingAnswers) {
    const Content::IMadLibDef* bio = nullptr;
    {
        const Content::CContext* content = CnContextGet();
        uint32_t cursor = 0;
        bio = static_cast<const Content::IMadLibDef*>(content->GetNext(82, &cursor));
    }
    ASSERT_NE(bio, nullptr);
    const Content::IMadLibQuestion* calling = bio->GetQuestion(0);
    const Content::IMadLibQuestion* common = bio->GetQuestion(1);
    CcContextGet()->SetAnswer(common, common->GetAnswer(1));
    EXPECT_EQ(CcContextGet()->GetAnswer(calling), nullptr);

    const uint32_t step = MakeShown();
    const Content::IMadLibAnswer* drawn = CcContextGet()->GetAnswer(calling);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(CcContextGet()->GetAnswer(common), common->GetAnswer(1));

    const uint32_t story = FrameGetChild(FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_NAME_CHILD_STORY),
                                         Ui::CharCreate::CHAR_CREATE_STORY_CHILD_TEXT);
    TFArray<char16_t> coded;
    FrameSendMsg(story, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_TRUE(coded.Count());
    const std::string expected = "52872+" + std::to_string(drawn->GetTextMadLib()) + "(s1=[" +
                                 std::to_string(drawn->GetTextAnswer()) + "])+52873+142(s1=[132])+52873";
    EXPECT_EQ(ErrorTestRender(coded.Ptr()), expected);

    FrameShow(step, false);
    FrameShow(step, true);
    EXPECT_EQ(CcContextGet()->GetAnswer(calling), drawn);
}

// The story lies within its backdrop: the story's rectangle scaled by 1.5
// about its centre and moved 128 down, its top at least 16 above the
// story's.
TEST(CharCreateNameStory, TheBackdropHoldsTheStory) {
    const struct {
        const char* what;
        FrameRect story, backdrop;
    } cases[] = {
        {"a short line", {100, 500, 300, 520}, {50, 367, 350, 536}},
        {"a full-width line", {0, 0, 400, 20}, {-100, -133, 500, 36}},
        {"a tall story", {0, 0, 400, 500}, {-100, -253, 500, 516}},
        {"a story taller than the drop", {0, 0, 400, 800}, {-100, -328, 500, 872}},
    };
    for (const auto& c : cases) {
        const FrameRect b = Ui::CharCreate::CharCreateStoryBackdropRect(c.story);
        EXPECT_FLOAT_EQ(b.x0, c.backdrop.x0) << c.what;
        EXPECT_FLOAT_EQ(b.y0, c.backdrop.y0) << c.what;
        EXPECT_FLOAT_EQ(b.x1, c.backdrop.x1) << c.what;
        EXPECT_FLOAT_EQ(b.y1, c.backdrop.y1) << c.what;
        EXPECT_TRUE(b.x0 <= c.story.x0 && b.y0 <= c.story.y0 && c.story.x1 <= b.x1 && c.story.y1 <= b.y1) << c.what;
    }
}

// On the shown step the story's text lies within the backdrop its frame
// draws.
TEST_F(CharCreateNameTest, TheStorysTextLiesWithinItsBackdrop) {
    const uint32_t step = MakeShown();
    FrameSetPosAndSize(step, {0, 0}, {1024, 768});
    Advance();
    const uint32_t story = FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_NAME_CHILD_STORY);
    const uint32_t text = FrameGetChild(story, Ui::CharCreate::CHAR_CREATE_STORY_CHILD_TEXT);
    ASSERT_TRUE(story && text);
    const FrameRect frame = FrameGetRect(story);
    ASSERT_GT(frame.y1, frame.y0);
    const FrameRect backdrop = Ui::CharCreate::CharCreateStoryBackdropRect(frame);
    const FrameRect t = FrameGetRect(text);
    EXPECT_TRUE(backdrop.x0 <= t.x0 && backdrop.y0 <= t.y0 && t.x1 <= backdrop.x1 && t.y1 <= backdrop.y1)
        << t.x0 << ", " << t.y0 << ", " << t.x1 << ", " << t.y1 << " in " << backdrop.x0 << ", " << backdrop.y0 << ", "
        << backdrop.x1 << ", " << backdrop.y1;
}
