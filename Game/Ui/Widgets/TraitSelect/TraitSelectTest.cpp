// The trait selection grid: what each entry shows for its state, which
// entries take the pointer, and what a chosen entry reports.

#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTestUtil.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CTraitSelectTestOwner final : public Ui::ITraitSelectNotify {
public:
    void OnTraitSelected(uint32_t, const Content::ITraitDef* traitDef, uint32_t opaque) override {
        chosen.push_back({traitDef, opaque});
    }
    struct Choice {
        const Content::ITraitDef* traitDef;
        uint32_t opaque;
    };
    std::vector<Choice> chosen;
};

// Entries: 0 an available trait, 1 an unavailable one, 2 the current
// (available) trait, 3 the empty choice.
class TraitSelectTest : public ChtrTestWorld {
protected:
    void SetUp() override {
        ChtrTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        m_select = FrameCreate(0, uint32_t(TRAIT_SELECT_STYLE) | FRAME_STYLE_NOTIFY, 1, TraitSelectProc,
                               static_cast<Ui::ITraitSelectNotify*>(&m_owner));
        Ui::ITraitSelect* select = CtlInstanceFromFrame<Ui::ITraitSelect>(m_select);
        select->SetTitle(TextGetCoded(49547));
        select->AddEntry(Trait(CHTR_TEST_MAJOR_FIRST), m_character, 11, true, false, false);
        select->AddEntry(Trait(CHTR_TEST_MAJOR_FIRST + 1), m_character, 12, false, true, false);
        select->AddEntry(Trait(CHTR_TEST_MINOR_FIRST), m_character, 13, true, false, true);
        select->AddEntry(nullptr, m_character, 14, false, false, false);
    }
    uint32_t Entry(uint32_t code) const {
        const uint32_t grid = FrameGetChild(m_select, TRAIT_SELECT_CHILD_GRID);
        return CtlInstanceFromFrame<Ui::IGridSelect>(grid)->GetEntryFrame(code);
    }
    Ui::ITraitImage* Icon(uint32_t code) const {
        return CtlInstanceFromFrame<Ui::ITraitImage>(FrameGetChild(Entry(code), TRAIT_SELECT_ENTRY_CHILD_IMAGE));
    }
    static void Deliver(uint32_t frame, uint32_t msgId, void* param) {
        FrameDeliver(FrameIdGet(frame), msgId, param, nullptr);
    }
    void Press(uint32_t code) const {
        FrameMouseMsg msg = {};
        msg.inside = 1;
        Deliver(Entry(code), FRAME_MSG_MOUSE_DOWN, &msg);
    }
    void Hover(uint32_t code) const {
        static int s_entered = 1;
        Deliver(Entry(code), FRAME_MSG_MOUSE_OVER, &s_entered);
    }

    CTraitSelectTestOwner m_owner;
    uint32_t m_select = 0;
};

}  // namespace

// Available entries are highlighted unless current; unavailable ones
// carry overlay two; every entry shows its trait.
TEST_F(TraitSelectTest, EachEntryShowsItsState) {
    const struct {
        uint32_t code;
        uint32_t flags;
        uint32_t trait;
    } cases[] = {
        {0, TRAIT_IMAGE_FLAG_OVERLAY_ONE, CHTR_TEST_MAJOR_FIRST},
        {1, TRAIT_IMAGE_FLAG_OVERLAY_TWO, CHTR_TEST_MAJOR_FIRST + 1},
        {2, 0, CHTR_TEST_MINOR_FIRST},
        {3, 0, 0},
    };
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ITraitSelect>(m_select)->GetEntryCount(), 4u);
    for (const auto& c : cases) {
        EXPECT_EQ(Icon(c.code)->GetFlags(), c.flags) << c.code;
        EXPECT_EQ(Icon(c.code)->GetTrait(), c.trait ? Trait(c.trait) : nullptr) << c.code;
    }
}

// Hovering a trait opens its tool tip and lights the icon; the empty
// entry opens none; an unavailable entry ignores the pointer.
TEST_F(TraitSelectTest, HoverLightsAvailableEntriesAndOpensTheirToolTips) {
    for (uint32_t code : {0u, 1u, 3u})
        Hover(code);
    Advance(0.1f);
    EXPECT_GT(Icon(0)->GetHoverValue(), 0.0f);
    EXPECT_NE(FrameGetChild(Entry(0), TRAIT_SELECT_ENTRY_CHILD_TOOLTIP), 0u);
    EXPECT_EQ(Icon(1)->GetHoverValue(), 0.0f);
    EXPECT_EQ(FrameGetChild(Entry(1), TRAIT_SELECT_ENTRY_CHILD_TOOLTIP), 0u);
    EXPECT_GT(Icon(3)->GetHoverValue(), 0.0f);
    EXPECT_EQ(FrameGetChild(Entry(3), TRAIT_SELECT_ENTRY_CHILD_TOOLTIP), 0u);
}

// A click reports the entry's trait (null for the empty choice) and its
// opaque value; an unavailable entry never reports.
TEST_F(TraitSelectTest, AChosenEntryReportsItsTraitAndValue) {
    Press(1);
    EXPECT_TRUE(m_owner.chosen.empty());
    Press(0);
    Press(3);
    ASSERT_EQ(m_owner.chosen.size(), 2u);
    EXPECT_EQ(m_owner.chosen[0].traitDef, Trait(CHTR_TEST_MAJOR_FIRST));
    EXPECT_EQ(m_owner.chosen[0].opaque, 11u);
    EXPECT_EQ(m_owner.chosen[1].traitDef, nullptr);
    EXPECT_EQ(m_owner.chosen[1].opaque, 14u);
}
