// The reward item lists: when the choice is complete, which item is
// selected and what it sounds like, the icons handed over for the closing
// flight, the count texts and the rows' layout.

#include "Game/Ui/Widgets/Reward/RewardItems.h"

#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Reward/RewardTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::Reward::IRewardItems;

// Counts the reports instead of just noting one, so the tests can tell a repeated report from a
// single one.
class CRewardTestItemsOwner final : public Ui::Reward::IRewardItemsNotify {
public:
    void OnChoiceReady(uint32_t) override { ++ready; }
    unsigned ready = 0;
};

// Swaps in a recording audio context and keeps one container alive at a time. The definitions get
// the ids 700 to 703, which lets SelectedId use 0 for no selection.
class RewardItemsTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousAudio = AuContextSet(&m_audio);
        for (uint32_t i = 0; i < 4; ++i)
            m_defs[i].m_DataId = 700 + i;
        Remake();
    }
    void TearDown() override {
        // A skipped SetUp returns before the audio context is swapped and the container is made,
        // so there is nothing to undo in that case.
        if (!IsSkipped()) {
            FrameDestroy(m_items);
            AuContextSet(m_previousAudio);
        }
        CCtlSkinTestBase::TearDown();
    }

    // A fresh container in place of the last one.
    void Remake() {
        // On the first call from SetUp m_items is still 0 and there is nothing to destroy.
        if (m_items)
            FrameDestroy(m_items);
        Ui::Reward::IRewardItemsNotify* notify = &m_owner;
        // Each container takes a new child code, so codes are not reused between the cases of one
        // test.
        m_items = FrameCreate(m_parent, 0xB0, m_nextCode++, RewardItemsProc, notify);
        FrameSetPosAndSize(m_items, {40, 100}, {600, 200});
        // Reset last, so a test counts only the reports that come after the container is set up.
        m_owner.ready = 0;
    }
    IRewardItems* Items() const { return CtlInstanceFromFrame<IRewardItems>(m_items); }
    uint32_t List(uint32_t code) const { return FrameGetChild(m_items, code); }
    uint32_t Slot(uint32_t list, uint32_t code) const { return FrameGetChild(List(list), code); }
    // At most four selectable items fit, one for each entry of m_defs. All guaranteed items share
    // one definition. FinishItems comes last, as its outcome depends on how many items were added.
    void Fill(uint32_t guaranteed, uint32_t selectable) {
        for (uint32_t i = 0; i < guaranteed; ++i)
            Items()->AddGuaranteedItem(&m_guaranteed, 1);
        for (uint32_t i = 0; i < selectable; ++i)
            Items()->AddSelectableItem(&m_defs[i], 1);
        Items()->FinishItems();
    }
    static void Press(uint32_t slot, uint32_t button = 0) {
        RewardTestMouse(slot, FRAME_MSG_MOUSE_DOWN, button);
    }
    uint32_t SelectedId() const {
        const Content::IItemDef* def = Items()->GetSelectedItem();
        return def ? def->GetDataId() : 0;
    }

    CCtlDialogTestSounds m_audio;
    IAuContext* m_previousAudio = nullptr;
    CRewardTestItemsOwner m_owner;
    Content::CItemDef m_guaranteed{};
    Content::CItemDef m_defs[4]{};
    uint32_t m_items = 0;
    uint32_t m_nextCode = 3;
};

// Covers each branch of finishing: no selectable row, a single slot picked automatically with its
// sound, and several slots that wait for the player.
TEST_F(RewardItemsTest, FinishingReportsTheChoiceCompleteUnlessThePlayerMustPick) {
    struct Case {
        uint32_t guaranteed, selectable;
        unsigned ready;
        uint32_t selected;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        {2, 0, 1, 0, {}},
        {0, 1, 1, 700, {Ui::Reward::REWARD_SOUND_SELECT}},
        {1, 1, 1, 700, {Ui::Reward::REWARD_SOUND_SELECT}},
        {1, 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Remake();
        // Empties the recorded sounds, so each case sees only its own.
        m_audio.Take();
        Fill(c.guaranteed, c.selectable);
        const std::string name = std::to_string(c.guaranteed) + "+" + std::to_string(c.selectable);
        EXPECT_EQ(m_owner.ready, c.ready) << name;
        EXPECT_EQ(SelectedId(), c.selected) << name;
        EXPECT_EQ(m_audio.Take(), c.sounds) << name;
        EXPECT_EQ(List(REWARD_ITEMS_CHILD_LABEL) != 0, c.selectable > 0) << name << ": the label heads the choice";
    }
}

TEST_F(RewardItemsTest, ExactlyOneSelectableItemIsChosenByClicking) {
    Fill(1, 3);
    ASSERT_EQ(m_owner.ready, 0u);
    struct Step {
        uint32_t list, slot, button;
        uint32_t selected;
        unsigned ready;
        std::vector<uint32_t> sounds;
    };
    // The steps build on each other: selection and report count carry over from one row to the
    // next, while the sounds are taken after each step. The count therefore runs 0, 0, 1, 2, 2, 3.
    const Step steps[] = {
        {REWARD_ITEMS_CHILD_GUARANTEED, 0, 0, 0, 0, {}},  // a guaranteed item takes no click
        {REWARD_ITEMS_CHILD_SELECTABLE, 1, 1, 0, 0, {}},  // nor another button
        {REWARD_ITEMS_CHILD_SELECTABLE, 1, 0, 701, 1, {Ui::Reward::REWARD_SOUND_SELECT}},
        {REWARD_ITEMS_CHILD_SELECTABLE, 2, 0, 702, 2, {Ui::Reward::REWARD_SOUND_SELECT}},
        {REWARD_ITEMS_CHILD_SELECTABLE, 2, 0, 702, 2, {}},  // the selected one again
        {REWARD_ITEMS_CHILD_SELECTABLE, 1, 0, 701, 3, {Ui::Reward::REWARD_SOUND_SELECT}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        Press(Slot(s.list, s.slot), s.button);
        EXPECT_EQ(SelectedId(), s.selected) << "step " << i;
        EXPECT_EQ(m_owner.ready, s.ready) << "step " << i;
        EXPECT_EQ(m_audio.Take(), s.sounds) << "step " << i;
    }
    Ui::Reward::RewardIcons icons;
    Items()->GetSelectedIcon(&icons);
    ASSERT_EQ(icons.size(), 1u) << "one item is selected, never two";
    EXPECT_EQ(icons[0].itemDef, &m_defs[1]);
    // The click moved the selection: the slot clicked first is free again.
    Press(Slot(REWARD_ITEMS_CHILD_SELECTABLE, 2));
    // Slot 2 lost its selection when the last step picked slot 1. Had it kept its flag, it would
    // have ignored this press and the id would still be 701.
    EXPECT_EQ(SelectedId(), 702u);
}

TEST_F(RewardItemsTest, TheIconsAreTheReceivedSlotsOnTheScreen) {
    Fill(2, 2);
    Press(Slot(REWARD_ITEMS_CHILD_SELECTABLE, 1));
    // The selection is made first and the frames are advanced before any rectangle is read.
    Advance();
    Ui::Reward::RewardIcons icons;
    Items()->GetGuaranteedIcons(&icons);
    // Both calls append to the same vector: two guaranteed icons first, then the selected one,
    // three in all.
    Items()->GetSelectedIcon(&icons);
    ASSERT_EQ(icons.size(), 3u);
    const uint32_t slots[] = {Slot(REWARD_ITEMS_CHILD_GUARANTEED, 0), Slot(REWARD_ITEMS_CHILD_GUARANTEED, 1),
                              Slot(REWARD_ITEMS_CHILD_SELECTABLE, 1)};
    const Content::IItemDef* defs[] = {&m_guaranteed, &m_guaranteed, &m_defs[1]};
    for (size_t i = 0; i < 3; ++i) {
        // The expected rectangle is worked out from the slot's frame, independently of GetIcon,
        // and compared at one left and one top edge.
        const Vec2 size = FrameGetSize(slots[i]);
        const FrameRect expected = FrameLocalToScreenRect(slots[i], {0, 0, size.x, size.y});
        EXPECT_EQ(icons[i].itemDef, defs[i]) << i;
        EXPECT_EQ(icons[i].rect.x0, expected.x0) << i;
        EXPECT_EQ(icons[i].rect.y1, expected.y1) << i;
        EXPECT_EQ(size.x, REWARD_ITEM_SIZE) << i;
    }
    EXPECT_LT(icons[1].rect.x1, icons[2].rect.x0) << "the guaranteed row lies left of the choice";
}

// The band needs 138 + 32 + 212 = 382 of the 600 the container is given, so 109 should remain on
// either side.
TEST_F(RewardItemsTest, BothRowsSitAtTheEndsOfTheirBandAndTheChoiceIsCentred) {
    Fill(2, 3);
    Advance();
    const Vec2 native = FrameGetNativeSize(m_items);
    const float guaranteed = RewardRowWidth(2, REWARD_ITEM_SIZE);
    const float selectable = RewardRowWidth(3, REWARD_ITEM_SIZE);
    // Two slots and one gap: 2 * 64 + 10.
    EXPECT_EQ(guaranteed, 138);
    EXPECT_EQ(native.x, guaranteed + REWARD_ITEMS_LIST_GAP + selectable);
    const FrameRect left = FrameGetRect(List(REWARD_ITEMS_CHILD_GUARANTEED));
    const FrameRect right = FrameGetRect(List(REWARD_ITEMS_CHILD_SELECTABLE));
    EXPECT_FLOAT_EQ(right.x0 - left.x1, REWARD_ITEMS_LIST_GAP);
    const FrameRect box = FrameGetRect(m_items);
    EXPECT_FLOAT_EQ(left.x0 - box.x0, box.x1 - right.x1) << "the band is centred";
    const FrameRect label = FrameGetRect(List(REWARD_ITEMS_CHILD_LABEL));
    EXPECT_GE(label.y0, right.y1) << "the label heads the choice";
    for (uint32_t code = 0; code < 3; ++code) {
        const FrameRect slot = FrameGetRect(Slot(REWARD_ITEMS_CHILD_SELECTABLE, code));
        // The row is given its native width of 212, so centring adds no inset and the slots start
        // 0, 74 and 148 from its left edge.
        EXPECT_FLOAT_EQ(slot.x0, right.x0 + float(code) * (REWARD_ITEM_SIZE + REWARD_ITEM_GAP)) << code;
        EXPECT_FLOAT_EQ(slot.y1, right.y1) << code;
    }
    // The helper is checked here with spare room, where it does move the row: 44 from the left.
    EXPECT_EQ(RewardRowLeft(300, 3, 64), (300.0f - 212) / 2);
    EXPECT_EQ(RewardRowWidth(0, 64), 0);
}

TEST_F(RewardItemsTest, OnlyACountOfTwoOrMoreShowsANumber) {
    Items()->AddGuaranteedItem(&m_guaranteed, 1);
    const uint32_t slot = Slot(REWARD_ITEMS_CHILD_GUARANTEED, 0);
    auto* item = CtlInstanceFromFrame<Ui::Reward::IRewardItem>(slot);
    ASSERT_NE(item, nullptr);
    const struct {
        uint32_t count;
        bool number;
    } cases[] = {{1, false}, {2, true}, {5, true}, {0, false}};
    // The order of the counts matters, as one slot goes through all of them: no text at 1, created
    // at 2, reused at 5 and removed again at 0.
    for (const auto& c : cases) {
        item->SetItem(&m_guaranteed, c.count);
        EXPECT_EQ(FrameGetChild(slot, REWARD_ITEM_CHILD_COUNT) != 0, c.number) << c.count;
    }
}

TEST_F(RewardItemsTest, AnItemWithoutADefinitionIsRefused) {
    // Has to exist before the calls below, since passing a null definition triggers the assertion
    // that Saw looks for.
    CAssertCatcher asserts;
    Items()->AddGuaranteedItem(nullptr, 1);
    Items()->AddSelectableItem(nullptr, 1);
    EXPECT_TRUE(asserts.Saw("itemDef"));
    // The refusal comes before the rows are created, so neither exists, and finishing reports at
    // once as it does for a container without a choice.
    EXPECT_EQ(List(REWARD_ITEMS_CHILD_GUARANTEED), 0u);
    EXPECT_EQ(List(REWARD_ITEMS_CHILD_SELECTABLE), 0u);
    Items()->FinishItems();
    EXPECT_EQ(m_owner.ready, 1u) << "nothing to choose";
    EXPECT_EQ(Items()->GetSelectedItem(), nullptr);
}

}  // namespace
