// The doll grid as frames: what fits the screen, paging with the arrows
// and the glide, a click choosing a doll's value, the entries each option
// offers from the content and the composite data, and the options the grid
// refuses. The content holds the human female's creation configuration;
// the composite data her faces, beards (one of three variants) and seven
// skin patterns.

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ui;
using namespace Ui::CharAppearance;

namespace {

class CharAppearanceDollButtonsTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no device for the dolls' portraits";
        CCtlDialogTestBase::SetUp();
        m_packs.Write(DollTestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_TRUE(DollTestLoadCompositeData());
        m_owner.m_record.m_bytes[CHAR_APPEARANCE_RACE] = kDollTestRace;
        m_owner.m_record.m_bytes[CHAR_APPEARANCE_SEX] = kDollTestSex;
        m_started = true;
    }
    void TearDown() override {
        if (m_started) {
            CpsDataUnload();
            CCtlDialogTestBase::TearDown();
        }
        m_device.Close();
    }
    // A grid at the bottom-left corner pos of the screen, natural size, with
    // the option set.
    CCharAppearanceDollButtons* MakeGrid(Vec2 pos) {
        m_grid = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 1, CharAppearanceDollButtonsProc,
                             static_cast<ICharAppearanceDollButtonsNotify*>(&m_owner));
        FrameSetPosAndSize(m_grid, pos, {0, 0});
        Advance();
        auto* grid = static_cast<CCharAppearanceDollButtons*>(CtlInstanceFromFrame<ICharAppearanceDollButtons>(m_grid));
        grid->SetOption(&m_option);
        Advance();
        return grid;
    }
    uint32_t DollFrame(uint32_t index) const { return FrameGetChild(m_grid, DOLL_BUTTONS_CHILD_FIRST_DOLL + index); }
    ICharAppearanceDoll* Doll(uint32_t index) const {
        return CtlInstanceFromFrame<ICharAppearanceDoll>(DollFrame(index));
    }
    uint32_t Arrow(uint32_t code) const { return FrameGetChild(m_grid, code); }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    std::vector<uint32_t> Selected(uint32_t count) const {
        std::vector<uint32_t> selected;
        for (uint32_t i = 0; i < count; ++i)
            if (Doll(i)->IsSelected())
                selected.push_back(i);
        return selected;
    }

    CCtlDialogTestDevice m_device;
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CDollTestOwner m_owner;
    CDollTestOption m_option;
    uint32_t m_grid = 0;
    bool m_started = false;
};

}  // namespace

// The columns fit the space right of the grid's left edge and the rows the
// space below its top, each capped by the content; the natural size follows.
TEST_F(CharAppearanceDollButtonsTest, TheGridFitsTheScreenUpToTheContent) {
    const Vec2 screen = FrameGetScreenSize();
    const struct {
        const char* what;
        float left;
        float top;  // below the screen's top
        int32_t columns;
        int32_t rows;
        uint32_t expectedColumns;
        uint32_t expectedRows;
    } cases[] = {
        {"capped by the content", 0, 0, 2, 1, 2, 1},
        {"three columns fit", screen.x - (178 + 3 * 128 + 60), 0, 10, 1, 3, 1},
        {"one column when none fits", screen.x - 200, 0, 10, 1, 1, 1},
        {"two rows fit below", 0, screen.y - (50 + 2 * 180 + 30), 1, 10, 1, 2},
        {"one row when none fits", 0, screen.y - 100, 1, 10, 1, 1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        m_option.m_control.m_columns = item.columns;
        m_option.m_control.m_rows = item.rows;
        const float height = 100;
        CCharAppearanceDollButtons* grid = MakeGrid({item.left, screen.y - item.top - height});
        // The first layout placed the grid at its natural height; the counts
        // follow its top on the next advance.
        Advance();
        EXPECT_EQ(grid->GetVisibleColumns(), item.expectedColumns);
        EXPECT_EQ(grid->GetVisibleRows(), item.expectedRows);
        const Vec2 native = FrameGetNativeSize(m_grid);
        EXPECT_FLOAT_EQ(native.x, 128 + (float(item.expectedColumns) * 128 + 20) + 30);
        EXPECT_FLOAT_EQ(native.y, float(item.expectedRows) * 180 + 50);
        EXPECT_EQ(grid->GetEntryCount(), 7u) << "one doll per skin pattern";
        FrameDestroy(m_grid);
    }
}

// Seven skin patterns on three columns: the right arrow pages by three up
// to the last page's start (4), the left one back to 0; each arrow shows
// only while there is somewhere to go, and the dolls glide to the page;
// the dolls off the page are transparent, not live and take no clicks.
TEST_F(CharAppearanceDollButtonsTest, ArrowsPageTheGridAndTheDollsGlide) {
    m_option.m_control.m_columns = 3;
    m_option.m_control.m_rows = 1;
    CCharAppearanceDollButtons* grid = MakeGrid({0, 0});
    ASSERT_EQ(grid->GetVisibleColumns(), 3u);
    EXPECT_FALSE(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_LEFT)));
    EXPECT_TRUE(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_RIGHT)));
    const struct {
        uint32_t arrow;
        float target;
        bool left;
        bool right;
    } steps[] = {
        {DOLL_BUTTONS_CHILD_RIGHT, 3, true, true},
        {DOLL_BUTTONS_CHILD_RIGHT, 4, true, false},
        {DOLL_BUTTONS_CHILD_LEFT, 1, true, true},
        {DOLL_BUTTONS_CHILD_LEFT, 0, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.target);
        Click(Centre(Arrow(step.arrow)));
        EXPECT_FLOAT_EQ(grid->GetScrollTarget(), step.target);
        AdvanceBy(3);
        EXPECT_NEAR(grid->GetScroll(), step.target, 0.01f);
        EXPECT_EQ(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_LEFT)), step.left);
        EXPECT_EQ(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_RIGHT)), step.right);
        for (uint32_t i = 0; i < 7; ++i) {
            const bool shown = float(i) >= step.target && float(i) < step.target + 3;
            EXPECT_EQ(Doll(i)->IsLive(), shown) << "doll " << i;
            EXPECT_EQ(FrameIsEnabled(DollFrame(i)), shown) << "doll " << i;
            EXPECT_NEAR(FrameGetOpacity(DollFrame(i)), shown ? 1.0f : 0.0f, 0.01f) << "doll " << i;
        }
    }
}

// Beards: no beard, the first part's three variants, the second part; the
// record's beard (1, 1) marks its doll. A click plays the doll's sound,
// tells the owner the option and the doll's pair, and moves the mark.
TEST_F(CharAppearanceDollButtonsTest, ClickingADollChoosesItsValue) {
    m_option.m_adjustment = CHAR_APPEARANCE_ADJUST_BEARD;
    m_option.m_control.m_columns = 5;
    m_option.m_control.m_rows = 1;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_BEARD] = 1;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_BEARD_VARIANT] = 1;
    CCharAppearanceDollButtons* grid = MakeGrid({0, 0});
    ASSERT_EQ(grid->GetEntryCount(), 5u);
    const std::vector<CharAppearanceDollEntry> expected = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Doll(i)->GetValue(), expected[i].value) << "doll " << i;
        EXPECT_EQ(Doll(i)->GetVariation(), expected[i].variation) << "doll " << i;
        EXPECT_EQ(Doll(i)->GetSize().y, 128) << "a head doll";
    }
    EXPECT_EQ(Selected(5), std::vector<uint32_t>{2});
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    m_sounds.Take();

    Click(Centre(DollFrame(3)));
    EXPECT_EQ(m_owner.m_picks, (std::vector<DollTestPick>{{&m_option, 1, 2}}));
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{DOLL_CLICK_SOUND});
    EXPECT_EQ(Selected(5), std::vector<uint32_t>{3});

    // The owner writes the pair; a refresh marks the doll of the record.
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_BEARD] = 2;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_BEARD_VARIANT] = 0;
    grid->Refresh();
    EXPECT_EQ(Selected(5), std::vector<uint32_t>{4});
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_BEARD] = 9;
    grid->Refresh();
    EXPECT_TRUE(Selected(5).empty()) << "no doll has the record's value";
}

// Faces by sort order, each the position of its token in the composite
// data's list (ignoring the variation) with the token's variation; a face
// the data lacks is value 0. Body types one per variation, skin patterns
// one per pattern; other adjustments none.
TEST_F(CharAppearanceDollButtonsTest, EachOptionOffersItsEntries) {
    const uint64_t raceSex = CharGetRaceSexToken(kDollTestRace, kDollTestSex);
    const Content::ICharCreateConfigDef* config = ConstCharCreateConfigGet(kDollTestRace, kDollTestSex);
    ASSERT_NE(config, nullptr);
    const struct {
        uint32_t adjustment;
        uint32_t rows;
        std::vector<CharAppearanceDollEntry> entries;
    } cases[] = {
        {CHAR_APPEARANCE_ADJUST_FACE, 1, {{1, 2}, {2, 0}, {0, 0}, {0, 0}}},
        // Two rows: faceb facea / facec faceabsent.
        {CHAR_APPEARANCE_ADJUST_FACE, 2, {{1, 2}, {0, 0}, {2, 0}, {0, 0}}},
        {CHAR_APPEARANCE_ADJUST_BODY_TYPE, 1, {{0, 0}, {1, 0}}},
        {CHAR_APPEARANCE_ADJUST_SKIN_PATTERN, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {CHAR_APPEARANCE_ADJUST_HAIR_STYLE, 1, {}},
        {12, 1, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << "adjustment " << item.adjustment << " over " << item.rows);
        EXPECT_EQ(CharAppearanceDollEntriesOf(item.adjustment, raceSex, config, item.rows), item.entries);
    }
}

// A grid takes one doll-button option once: another type or a second
// option is asserted and changes nothing; an option without entries makes
// no dolls and keeps the arrows hidden.
TEST_F(CharAppearanceDollButtonsTest, TheGridRefusesWhatItCannotShow) {
    m_option.m_type = 2;
    CAssertCatcher asserts;
    CCharAppearanceDollButtons* grid = MakeGrid({0, 0});
    EXPECT_TRUE(asserts.Saw("option->GetType() == Content::CHAR_CREATE_CONFIG_CONTROL_TYPE_DOLL_BUTTON"));
    EXPECT_EQ(grid->GetEntryCount(), 0u);
    FrameDestroy(m_grid);

    m_option.m_type = 1;
    m_option.m_adjustment = 12;
    grid = MakeGrid({0, 0});
    EXPECT_EQ(grid->GetEntryCount(), 0u);
    EXPECT_EQ(DollFrame(0), 0u);
    EXPECT_FALSE(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_LEFT)));
    EXPECT_FALSE(FrameIsShown(Arrow(DOLL_BUTTONS_CHILD_RIGHT)));
    CDollTestOption other;
    grid->SetOption(&other);
    EXPECT_TRUE(asserts.Saw("!m_content"));
    EXPECT_EQ(grid->GetEntryCount(), 0u);
}

// The dolls of a face grid follow the rows it shows: on one row the
// sorted faces in order; moved up so that two rows fit, they read down the
// columns.
TEST_F(CharAppearanceDollButtonsTest, FaceDollsFollowTheRowsShown) {
    m_option.m_adjustment = CHAR_APPEARANCE_ADJUST_FACE;
    m_option.m_control.m_columns = 2;
    m_option.m_control.m_rows = 2;
    CCharAppearanceDollButtons* grid = MakeGrid({0, 0});
    ASSERT_EQ(grid->GetVisibleRows(), 1u);
    const std::vector<CharAppearanceDollEntry> sorted = {{1, 2}, {2, 0}, {0, 0}, {0, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Doll(i)->GetValue(), sorted[i].value) << "doll " << i;
    FrameSetPosAndSize(m_grid, {0, 400}, {0, 0});
    Advance();
    Advance();
    ASSERT_EQ(grid->GetVisibleRows(), 2u);
    const std::vector<CharAppearanceDollEntry> expected = {{1, 2}, {0, 0}, {2, 0}, {0, 0}};
    ASSERT_EQ(grid->GetEntryCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Doll(i)->GetValue(), expected[i].value) << "doll " << i;
        EXPECT_EQ(Doll(i)->GetVariation(), expected[i].variation) << "doll " << i;
    }
}
