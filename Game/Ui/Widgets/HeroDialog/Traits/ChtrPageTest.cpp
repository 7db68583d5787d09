// The traits page over the test world: a trait line's add-point button and
// its label by points and tier, the request and the confirmation glow, the
// hover over locked tiers, the content faults the line survives; the major
// slot's locks and its selector; the page's lines and refund button.

#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrPage.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitLine.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMajor.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"
#include "Game/Ui/Widgets/Skill/SkillBuffModifier.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"
#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ChtrLineTest : public ChtrTestWorld {
protected:
    void SetUp() override {
        ChtrTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        SetTier(3);
        m_line = FrameCreate(0, CHTR_LINE_STYLE, 1, ChtrTraitLineProc, nullptr);
        FrameSetRect(m_line, {0, 0, 653, 122});
    }
    void TearDown() override {
        PvpCliSetStateLocked(false);
        ChtrTestWorld::TearDown();
    }
    Ui::CharacterTraits::ITraitLine* TraitLine() const {
        return CtlInstanceFromFrame<Ui::CharacterTraits::ITraitLine>(m_line);
    }
    void Bind(uint32_t lineIndex = 0) const { TraitLine()->SetTraitLine(Line(lineIndex), m_character); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_line, code); }
    // The modifier text of the test buff's one modifier (a flat 10).
    std::u16string ModifierText() const {
        const uint32_t eval = Line()->GetBuffSkill()->GetBuff()->GetModifier(0)->GetAffectedEvaluation();
        return SkillDescriptionBuffModifierGetText(eval, CHAR_PROFESSION_WARRIOR, 10);
    }
    static std::u16string Joined(const std::u16string& a, const std::u16string& b) {
        return TextFormat(191157, TEXT_PARAM_SEGMENT1, a.c_str(), TEXT_PARAM_SEGMENT1 + 1, b.c_str(), TEXT_PARAM_END);
    }
    static std::u16string Added(const std::u16string& what) {
        return TextFormat(CHTR_LINE_TEXT_ADD, TEXT_PARAM_SEGMENT1, what.c_str(), TEXT_PARAM_END);
    }
    void Click(uint32_t button) const { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void MouseMove(float x, float y) const {
        FrameMouseMsg msg = {};
        msg.x = x;
        msg.y = y;
        msg.inside = 1;
        FrameDeliver(FrameIdGet(m_line), FRAME_MSG_MOUSE_MOVE, &msg, nullptr);
    }
    uint32_t m_line = 0;
};

}  // namespace

// What the next point gives, as the button says it; disabled without free
// points and at the tier's cap.
TEST_F(ChtrLineTest, TheAddPointButtonNamesWhatTheNextPointGives) {
    Bind();
    const std::u16string minorName = TextGetCoded(CHTR_TEST_TEXT_MINOR_FIRST);
    const std::u16string lineName = TextGetCoded(49545 + CHTR_TEST_LINE_TYPE);
    const struct {
        const char* what;
        uint32_t level, tier;
        uint8_t points;
        bool enabled;
        std::u16string label;
    } cases[] = {
        {"4 points: the first minor trait", 40, 3, 4, true, Added(Joined(minorName, ModifierText()))},
        {"9 points: a major slot", 40, 3, 9, true, Added(Joined(lineName, ModifierText()))},
        {"10 points: values only", 40, 3, 10, true, Added(ModifierText())},
        {"the tier's cap", 40, 1, 10, false,
         TextFormat(CHTR_LINE_TEXT_NEXT_TIER, TEXT_PARAM_SEGMENT1, ConstCharTraitTierGetName(2), TEXT_PARAM_END)},
        {"the last tier's cap", 80, 3, 30, false, TextGetCoded(CHTR_LINE_TEXT_ALL_TIERS)},
        {"no free points", 12, 3, 2, false, TextGetCoded(CHTR_LINE_TEXT_NO_POINTS)},
    };
    for (const auto& c : cases) {
        m_coreStats->SetLevel(c.level);
        SetTier(c.tier);
        SetPoints(c.points);
        EXPECT_EQ(TraitLine()->GetAddPointLabel(), c.label) << c.what;
        EXPECT_EQ(FrameIsEnabled(Child(CHTR_LINE_CHILD_ADD_POINT)), c.enabled) << c.what;
    }
}

// A click asks for one point more; the server's answer runs a glow over
// the unlocked tiers, and a second answer speeds the first glow up.
TEST_F(ChtrLineTest, APointIsRequestedAndItsConfirmationGlows) {
    Bind();
    SetTier(2);
    SetPoints(4);
    const uint32_t first = Child(ChtrGlowChildCode(0));
    ASSERT_NE(first, 0u);
    auto* firstGlow = CtlInstanceFromFrame<Ui::CharacterTraits::IUpgradeEffect>(first);
    EXPECT_EQ(firstGlow->GetTierCount(), 2u);
    EXPECT_EQ(firstGlow->GetSpeed(), 1.0f);

    Click(Child(CHTR_LINE_CHILD_ADD_POINT));
    EXPECT_EQ(m_requests.sent, std::vector<std::string>{"points 2 5"});
    SetPoints(5);
    EXPECT_EQ(firstGlow->GetSpeed(), CHTR_GLOW_FAST);
    const uint32_t second = Child(ChtrGlowChildCode(1));
    ASSERT_NE(second, 0u);
    EXPECT_EQ(TraitLine()->GetNextGlowIndex(), 2u);

    // 2.25 s at speed 1; the first, at speed 4, goes after 0.5625 s.
    for (int i = 0; i < 10; ++i)
        Advance(0.1f);
    EXPECT_EQ(Child(ChtrGlowChildCode(0)), 0u);
    EXPECT_NE(Child(ChtrGlowChildCode(1)), 0u);
    for (int i = 0; i < 14; ++i)
        Advance(0.1f);
    EXPECT_EQ(Child(ChtrGlowChildCode(1)), 0u);
}

// Hovering a tier above the character's shows its tool tip; an unlocked
// tier and leaving the line show none.
TEST_F(ChtrLineTest, OnlyLockedTiersExplainThemselvesOnHover) {
    Bind();
    SetTier(1);
    const struct {
        float x;
        uint32_t hoverTier;
        bool tip;
    } cases[] = {{100, 1, false}, {400, 2, true}, {550, 3, true}, {325, 0, false}};
    for (const auto& c : cases) {
        MouseMove(c.x, 50);
        EXPECT_EQ(TraitLine()->GetHoverTier(), c.hoverTier) << c.x;
        EXPECT_EQ(Child(CHTR_LINE_CHILD_TOOLTIP) != 0, c.tip) << c.x;
    }
    MouseMove(400, 50);
    FrameDeliver(FrameIdGet(m_line), FRAME_MSG_MOUSE_OVER, nullptr, nullptr);
    EXPECT_EQ(TraitLine()->GetHoverTier(), 0u);
    EXPECT_EQ(Child(CHTR_LINE_CHILD_TOOLTIP), 0u);
}

// A line away from the screen's corner places the points text and the
// modifier values by the add-point button's place in the line, not by its
// place on the screen.
TEST_F(ChtrLineTest, TheButtonsNeighboursFollowItInTheLine) {
    Bind();
    FrameSetRect(m_line, {200, 300, 853, 422});
    FrameLayoutPass();
    const Vec2 button = FrameGetPosition(Child(CHTR_LINE_CHILD_ADD_POINT));
    const Vec2 buttonSize = FrameGetNativeSize(Child(CHTR_LINE_CHILD_ADD_POINT));
    const uint32_t points = Child(CHTR_LINE_CHILD_POINTS);
    const Vec2 pointsCentre = FrameGetPosition(points) + FrameGetNativeSize(points) * 0.5f;
    EXPECT_FLOAT_EQ(pointsCentre.x, button.x + buttonSize.x + 19);
    EXPECT_FLOAT_EQ(FrameGetPosition(Child(0)).x, button.x + buttonSize.x + 50) << "the first modifier value";
}

// Slots follow the point track: two minor traits (the third has no trait:
// a gap) and three major slots; the first line alone names the tiers.
TEST_F(ChtrLineTest, SlotsFollowThePointTrack) {
    TraitLine()->SetShowTierNames(true);
    Bind();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Child(CHTR_LINE_CHILD_MINOR_FIRST + i) != 0, i < 2) << i;
        EXPECT_NE(Child(CHTR_LINE_CHILD_MAJOR_FIRST + i), 0u) << i;
        EXPECT_NE(Child(CHTR_LINE_CHILD_TIER_NAME_BASE + 1 + i), 0u) << i;
    }
    EXPECT_EQ(Child(CHTR_LINE_CHILD_MAJOR_FIRST + 3), 0u);
    const uint32_t image = FrameGetChild(Child(CHTR_LINE_CHILD_MINOR_FIRST + 1), CHTR_MINOR_CHILD_IMAGE);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ITraitImage>(image)->GetCount(), 15u);
    TraitLine()->SetShowTierNames(false);
    EXPECT_EQ(Child(CHTR_LINE_CHILD_TIER_NAME_BASE + 1), 0u);
    EXPECT_NE(Child(CHTR_LINE_CHILD_MAJOR_FIRST), 0u);
}

// The point that unlocks a slot flashes it, and only that slot; a slot
// beyond the character's tier shows its unlock point dark.
TEST_F(ChtrLineTest, TheUnlockingPointFlashesItsSlot) {
    Bind();
    const auto flashing = [this](uint32_t slotCode, uint32_t flashCode) {
        return FrameGetChild(Child(slotCode), flashCode) != 0;
    };
    SetPoints(14);
    SetPoints(15);
    EXPECT_TRUE(flashing(CHTR_LINE_CHILD_MINOR_FIRST + 1, CHTR_MINOR_CHILD_ATTENTION));
    EXPECT_FALSE(flashing(CHTR_LINE_CHILD_MINOR_FIRST, CHTR_MINOR_CHILD_ATTENTION));
    EXPECT_FALSE(flashing(CHTR_LINE_CHILD_MAJOR_FIRST, CHTR_MAJOR_CHILD_ATTENTION));
    SetPoints(30);
    EXPECT_TRUE(flashing(CHTR_LINE_CHILD_MAJOR_FIRST + 2, CHTR_MAJOR_CHILD_ATTENTION));
    EXPECT_FALSE(flashing(CHTR_LINE_CHILD_MAJOR_FIRST + 1, CHTR_MAJOR_CHILD_ATTENTION));

    SetTier(1);
    SetPoints(0);
    const auto image = [this](uint32_t slotCode, uint32_t imageCode) {
        return CtlInstanceFromFrame<Ui::ITraitImage>(FrameGetChild(Child(slotCode), imageCode));
    };
    EXPECT_FALSE(image(CHTR_LINE_CHILD_MAJOR_FIRST, CHTR_MAJOR_CHILD_IMAGE)->GetFlags() & TRAIT_IMAGE_FLAG_COUNT_DARK);
    EXPECT_TRUE(image(CHTR_LINE_CHILD_MAJOR_FIRST + 1, CHTR_MAJOR_CHILD_IMAGE)->GetFlags() & TRAIT_IMAGE_FLAG_COUNT_DARK);
    EXPECT_TRUE(image(CHTR_LINE_CHILD_MINOR_FIRST + 1, CHTR_MINOR_CHILD_IMAGE)->GetFlags() & TRAIT_IMAGE_FLAG_COUNT_DARK);
    EXPECT_GT(image(CHTR_LINE_CHILD_MINOR_FIRST, CHTR_MINOR_CHILD_IMAGE)->GetLockedValue(), 0.0f);
}

// A line type without band art: the band is drawn without it, the name
// is the empty text; a point that gives nothing leaves the label empty.
// Each says so in a Warning line, and nothing asserts.
TEST_F(ChtrLineTest, ALineWithoutArtOrGainsShowsNothingForThemAndWarns) {
    CLogCatcher log;
    CAssertCatcher asserts;
    Bind(1);
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(Child(CHTR_LINE_CHILD_NAME))->GetCodedText(&coded);
    EXPECT_EQ(std::u16string(coded.Ptr()), std::u16string(TextGetCoded(CHTR_TEXT_EMPTY)));
    EXPECT_EQ(TraitLine()->GetAddPointLabel(), u"");
    EXPECT_TRUE(FrameIsEnabled(Child(CHTR_LINE_CHILD_ADD_POINT)));
    const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
    const auto has = [&lines](const char16_t* text) {
        for (const std::u16string& line : lines)
            if (line.find(text) != std::u16string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(u"Warning: traits page: trait line type 0 has no band art"));
    EXPECT_TRUE(has(u"Warning: traits page: point 1 of trait line type 0 gives neither a trait nor a modifier"));
    EXPECT_EQ(asserts.Count(), 0u);
}

namespace {

// The first major slot of a line with 10 points at tier 3.
class ChtrMajorSlotTest : public ChtrLineTest {
protected:
    void SetUp() override {
        ChtrLineTest::SetUp();
        if (HasFatalFailure())
            return;
        Bind();
        SetPoints(10);
    }
    uint32_t SlotFrame() const { return Child(CHTR_LINE_CHILD_MAJOR_FIRST); }
    Ui::CTraitSlotMajor* Slot() const {
        return static_cast<Ui::CTraitSlotMajor*>(CtlInstanceFromFrame<Ui::ITraitSlotMajor>(SlotFrame()));
    }
    uint32_t Button() const { return FrameGetChild(SlotFrame(), CHTR_MAJOR_CHILD_BUTTON); }
    uint32_t Selector() const { return FrameGetChild(SlotFrame(), CHTR_MAJOR_CHILD_SELECT); }
    uint32_t Entry(uint32_t code) const {
        const uint32_t grid = FrameGetChild(Selector(), TRAIT_SELECT_CHILD_GRID);
        return CtlInstanceFromFrame<Ui::IGridSelect>(grid)->GetEntryFrame(code);
    }
    void Press(uint32_t frame) const {
        FrameMouseMsg msg = {};
        msg.inside = 1;
        FrameDeliver(FrameIdGet(frame), FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
    }
};

}  // namespace

// The character's state lock, and on a competitive map the match's lock,
// disable the slot and fade its button out; the lock of a match off such a
// map is ignored.
TEST_F(ChtrMajorSlotTest, LocksDisableTheSlotAndFadeItsButton) {
    const struct {
        const char* what;
        uint8_t points;
        bool stateLock;
        uint32_t map;
        bool matchLock;
        bool usable;
    } cases[] = {
        {"open", 10, false, MSN_STATE_TEST_MAP_PUBLIC, false, true},
        {"too few points", 9, false, MSN_STATE_TEST_MAP_PUBLIC, false, false},
        {"state lock", 10, true, MSN_STATE_TEST_MAP_PUBLIC, false, false},
        {"locked match", 10, false, MSN_STATE_TEST_MAP_CONQUEST, true, false},
        {"match lock off its map", 10, false, MSN_STATE_TEST_MAP_PUBLIC, true, true},
        {"open match", 10, false, MSN_STATE_TEST_MAP_CONQUEST, false, true},
    };
    for (const auto& c : cases) {
        MsCliSetMapId(c.map);
        PvpCliSetStateLocked(c.matchLock);
        SetPoints(c.points);
        m_character->UpdateFlag5(c.stateLock ? 1 : 0);
        EXPECT_EQ(FrameIsEnabled(Button()), c.usable) << c.what;
        EXPECT_EQ(Slot()->GetOpacityTarget(), c.usable ? 1.0f : 0.0f) << c.what;
    }
}

// Setting the state lock closes an open selector and fades the button to
// transparent; clearing it fades it back in.
TEST_F(ChtrMajorSlotTest, TheStateLockClosesTheSelector) {
    for (int i = 0; i < 30; ++i)
        Advance(0.05f);
    EXPECT_EQ(Slot()->GetOpacity(), 1.0f);
    Click(Button());
    ASSERT_NE(Selector(), 0u);
    m_character->UpdateFlag5(1);
    EXPECT_EQ(Selector(), 0u);
    for (int i = 0; i < 30; ++i)
        Advance(0.05f);
    EXPECT_EQ(Slot()->GetOpacity(), 0.0f);
    m_character->UpdateFlag5(0);
    Advance(0.05f);
    EXPECT_GT(Slot()->GetOpacity(), 0.0f);
    for (int i = 0; i < 30; ++i)
        Advance(0.05f);
    EXPECT_EQ(Slot()->GetOpacity(), 1.0f);
}

// Without a chosen trait the selector lists the line's major traits and a
// current empty entry; choosing the empty entry sends nothing and closes
// it, a second click on the button closes it too.
TEST_F(ChtrMajorSlotTest, TheEmptyEntryClosesTheSelectorAndSendsNothing) {
    Click(Button());
    ASSERT_NE(Selector(), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ITraitSelect>(Selector())->GetEntryCount(), 3u);
    const auto* empty = CtlInstanceFromFrame<Ui::TraitSelect::ITraitEntry>(Entry(2));
    EXPECT_EQ(empty->GetTrait(), nullptr);
    EXPECT_FALSE(empty->IsUnavailable());
    Press(Entry(2));
    EXPECT_EQ(Selector(), 0u);
    EXPECT_TRUE(m_requests.sent.empty());

    Click(Button());
    ASSERT_NE(Selector(), 0u);
    Click(Button());
    EXPECT_EQ(Selector(), 0u);
}

// Only the slot's diamond takes the pointer; a press inside presses the
// slot button, which opens the selector.
TEST_F(ChtrMajorSlotTest, TheDiamondTakesThePointerAndAPressOpensTheSelector) {
    Advance(0.016f);
    const Vec2 size = FrameGetSize(SlotFrame());
    ASSERT_EQ(size.x, 50.0f);
    const struct {
        float x, y;
        uint32_t inside;
    } cases[] = {{size.x * 0.5f, size.y * 0.5f, 1}, {0, 0, 0}, {size.x, size.y, 0}};
    for (const auto& c : cases) {
        uint32_t answer = 1;
        FrameHitTestMsg msg = {c.x, c.y, size.x, size.y, &answer};
        FrameDeliver(FrameIdGet(SlotFrame()), FRAME_MSG_HIT_TEST, &msg, nullptr);
        EXPECT_EQ(answer, c.inside) << c.x << ", " << c.y;
    }
    Press(SlotFrame());
    EXPECT_NE(Selector(), 0u);
}

// A chosen trait goes to the server as the slot's choice; the slot shows
// it when the server answers.
TEST_F(ChtrMajorSlotTest, AChosenTraitIsRequestedAndShownOnceAnswered) {
    Click(Button());
    ASSERT_NE(Selector(), 0u);
    static_cast<Ui::ITraitSelectNotify*>(Slot())->OnTraitSelected(Selector(), Trait(CHTR_TEST_MAJOR_FIRST + 1), 0);
    EXPECT_EQ(Selector(), 0u);
    EXPECT_EQ(m_requests.sent, std::vector<std::string>{"major 32 0"});
    const uint32_t ids[] = {CHTR_TEST_MAJOR_FIRST + 1};
    ASSERT_TRUE(Traits()->SetMajorTraits(CHTR_TEST_LINE_TYPE, ids, 1));
    const uint32_t image = FrameGetChild(SlotFrame(), CHTR_MAJOR_CHILD_IMAGE);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ITraitImage>(image)->GetTrait(), Trait(CHTR_TEST_MAJOR_FIRST + 1));
    // With a trait chosen the selector has no empty entry; the chosen one is current.
    Click(Button());
    ASSERT_NE(Selector(), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ITraitSelect>(Selector())->GetEntryCount(), 2u);
}

namespace {

class ChtrPageTest : public ChtrTestWorld {
protected:
    void SetUp() override {
        ChtrTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        SetTier(3);
        PrefInit();
    }
    uint32_t CreatePage() const {
        const uint32_t page = FrameCreate(0, 0x10, 1, CharacterTraitsPageProc, nullptr);
        CtlInstanceFromFrame<Ui::ICharacterTraitsPage>(page)->SetCharacter(m_character);
        return page;
    }
};

}  // namespace

// One line per trait line of the profession, the first with the tier
// names; the refund button is empty outside a competitive lobby.
TEST_F(ChtrPageTest, ThePageListsTheProfessionsLines) {
    PrefSetFlagInternal(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    const uint32_t page = CreatePage();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB), 0);
    const uint32_t first = FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST);
    const uint32_t second = FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST + 1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST + 2), 0u);
    EXPECT_NE(FrameGetChild(first, CHTR_LINE_CHILD_TIER_NAME_BASE + 1), 0u);
    EXPECT_EQ(FrameGetChild(second, CHTR_LINE_CHILD_TIER_NAME_BASE + 1), 0u);
    const uint32_t refund = FrameGetChild(page, CHTR_PAGE_CHILD_REFUND);
    ASSERT_NE(refund, 0u);
    EXPECT_EQ(FrameGetChild(refund, CHTR_REFUND_CHILD_BUTTON), 0u);
    EXPECT_EQ(FrameGetNativeSize(refund).x, 0.0f);
}

// On a competitive lobby map the refund button shows its icon and label,
// and a click asks for the refund at once.
TEST_F(ChtrPageTest, TheLobbysRefundButtonAsksForTheRefund) {
    MsCliSetMapId(MSN_STATE_TEST_MAP_LOBBY);
    CharClientContext()->SetControlledPlayer(m_player);
    const uint32_t page = CreatePage();
    const uint32_t refund = FrameGetChild(page, CHTR_PAGE_CHILD_REFUND);
    const uint32_t button = FrameGetChild(refund, CHTR_REFUND_CHILD_BUTTON);
    ASSERT_NE(button, 0u);
    EXPECT_NE(FrameGetChild(refund, CHTR_REFUND_CHILD_LABEL), 0u);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    CharClientContext()->SetControlledPlayer(nullptr);
    EXPECT_EQ(m_requests.sent, std::vector<std::string>{"refund"});
}

// When the trait manager goes the page shows nothing.
TEST_F(ChtrPageTest, ThePageEmptiesWhenTheTraitManagerGoes) {
    const uint32_t page = CreatePage();
    ASSERT_NE(FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST), 0u);
    CharClientContext()->DestroyPlayer(m_player);
    m_player = nullptr;
    EXPECT_EQ(FrameGetChild(page, CHTR_PAGE_CHILD_LINE_FIRST), 0u);
    EXPECT_EQ(FrameGetChild(page, CHTR_PAGE_CHILD_TITLE), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ICharacterTraitsPage>(page)->GetCharacter(), nullptr);
}
