// The character select list on EGL, through the capture-mode harness: two
// characters (the first selected, its selection frame wiped in) and three
// empty slots in a row of five. The entries' art is not in the test's
// game data, so map pictures and frames show the missing-art colour where
// they lie; the level texts and the profession icons are drawn over them.

#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectListTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>

namespace {

class CCharSelectListGlTestScene final : public Ui::ICharSelectListNotify {
public:
    void OnCharacterSelected(const GcCharacter*) override {}
    void OnCharacterActivated(bool) override {}
};

class CharSelectListGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_list)
            FrameDestroy(m_list);
        m_content.reset();
        GcAccountReset();
        CCtlReplayGameTest::ReleaseResources();
    }
    static std::string Expected(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharSelect/Pictures/" + name + ".ppm";
    }

    CContentTestThreadContext m_thread;
    std::optional<CCharSelectListTestContent> m_content;
    CCharSelectListGlTestScene m_scene;
    uint32_t m_list = 0;
};

}  // namespace

TEST_F(CharSelectListGlTest, TwoCharactersAndThreeFreeSlots) {
    StartGame();
    m_content.emplace();
    ASSERT_TRUE(m_content->Loaded());
    GcAccountReset();
    CharSelectSummaryFields warrior = CharSelectTestFields();
    warrior.m_profession = 2;
    warrior.m_level = 80;
    warrior.m_mapId = 16;
    const GcCharacter records[] = {CharSelectTestRecord(u"Ada", CharSelectTestFields()),
                                   CharSelectTestRecord(u"Bo", warrior)};
    for (const GcCharacter& record : records) {
        const uint8_t id[16] = {uint8_t(&record - records + 1)};
        GcAccountStoreCharacter(record.name, id, 0, record.data, record.dataBytes);
    }
    m_list = CharSelectListCreate(m_screen, &m_scene);
    FrameSetRect(m_list, {100, 300, 900, 460});
    CtlInstanceFromFrame<Ui::ICharSelectList>(m_list)->Populate();
    // The selection frame wipes in.
    for (int step = 0; step < 8; ++step)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t grid = FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID);
    const auto centre = [grid](uint32_t n) {
        const FrameRect rect = FrameGetRect(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + n));
        return Vec2{(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    };
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_FALSE(CtlReplayTestNear(CtlReplayTestColourAt(picture, centre(n)), ground, 8)) << "entry " << n;
    // Five slots, side by side, and nothing after the last.
    EXPECT_FLOAT_EQ(centre(1).x - centre(0).x, Ui::CHAR_SELECT_ITEM_SIZE);
    EXPECT_EQ(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + 5), 0u);
    EXPECT_TRUE(CtlReplayTestNear(
        CtlReplayTestColourAt(picture, {centre(4).x + Ui::CHAR_SELECT_ITEM_SIZE, centre(4).y}), ground, 8));
    EXPECT_TRUE(TestComparePicture(Expected("CharSelectList"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
