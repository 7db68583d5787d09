// The world map's progress panel: a row per category with a total, made
// tasks first and stacked under the bar as tasks, shrines, landmarks,
// skill challenges; the same map keeps its rows; without a player only the
// bar, logged once; the opacity follows the cursor.

#include "Game/Ui/Widgets/WorldMap/WorldMapProgress.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ui::IWorldMapProgressFrame;

// Drives the panel and a single row through their interfaces and messages and reads the resulting
// frames back. The counts come from the shared s_mapCompletionTestCounts, so a test fills it
// before setting a map. The helpers tell the order of creation from the order on screen, which
// differ on purpose.
class WorldMapProgressTest : public CMapCompletionTestFixture {
protected:
    // Each panel gets a child code of its own under the screen, so panels do not collide.
    uint32_t Panel() { return WorldMapProgressCreate(m_screen, 0, m_nextCode++); }
    static IWorldMapProgressFrame* Of(uint32_t panel) { return CtlInstanceFromFrame<IWorldMapProgressFrame>(panel); }
    // The panel's children in the order they were made.
    static std::vector<uint32_t> Made(uint32_t panel) {
        std::vector<uint32_t> codes;
        // Walks the sibling links, which gives the order of creation; going by code would hide it.
        for (uint32_t child = FrameGetRelated(panel, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(panel, FRAME_REL_NEXT_CHILD, child))
            codes.push_back(FrameGetChildCode(child));
        return codes;
    }
    // The children's codes from the top down, as laid out.
    static std::vector<uint32_t> TopDown(uint32_t panel) {
        std::vector<std::pair<float, uint32_t>> tops;
        for (uint32_t code = 0; code < WORLD_MAP_PROGRESS_CHILDREN; ++code) {
            if (const uint32_t child = FrameGetChild(panel, code))
                tops.push_back({-FrameGetRect(child).y1, code});
        }
        std::sort(tops.begin(), tops.end());
        std::vector<uint32_t> codes;
        for (const auto& top : tops)
            codes.push_back(top.second);
        return codes;
    }
};

TEST_F(WorldMapProgressTest, ARowPerCategoryWithATotal) {
    Player();
    // With all four categories the frames are made as 3, 1, 4, 2, 0 but stand as 0, 3, 4, 1, 2.
    // The shrines' 0 of 1 checks that a row needs a total and not progress.
    const struct {
        const char* name;
        std::vector<MapCompletionPair> four;  // landmarks, skill challenges, tasks, shrines
        std::vector<uint32_t> made;           // child codes, bar last
        std::vector<uint32_t> topDown;
    } cases[] = {
        {"all four", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {3, 1, 4, 2, 0}, {0, 3, 4, 1, 2}},
        {"landmarks and shrines: shrines above", {{1, 2}, {0, 0}, {0, 0}, {0, 1}}, {1, 4, 0}, {0, 4, 1}},
        {"tasks and skill challenges", {{0, 0}, {2, 2}, {1, 9}, {0, 0}}, {3, 2, 0}, {0, 3, 2}},
        {"nothing: the bar alone", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0}, {0}},
    };
    // Indexed by child code, as is iconOf, because the codes and the pairs are ordered
    // differently. Entry 0 belongs to the bar and is not read, since the loop below moves on
    // before using it.
    const uint32_t pairOf[WORLD_MAP_PROGRESS_CHILDREN] = {MAP_COMPLETION_SUM, MAP_COMPLETION_POI_LANDMARKS,
                                                          MAP_COMPLETION_SKILL_CHALLENGES, MAP_COMPLETION_TASKS,
                                                          MAP_COMPLETION_POI_SHRINES};
    const uint32_t iconOf[WORLD_MAP_PROGRESS_CHILDREN] = {0, MAP_COMPLETION_ART_LANDMARKS,
                                                          MAP_COMPLETION_ART_SKILL_CHALLENGES,
                                                          MAP_COMPLETION_ART_TASKS, MAP_COMPLETION_ART_SHRINES};
    for (const auto& c : cases) {
        s_mapCompletionTestCounts = MapCompletionTestCounts(c.four);
        const uint32_t panel = Panel();
        Of(panel)->SetMap(Map(20));
        EXPECT_EQ(Made(panel), c.made) << c.name;
        // The bar is in every list, so a size of 1 means no rows. The next check asks the same
        // through the message.
        EXPECT_EQ(Of(panel)->HasCategoryRow(), c.made.size() > 1) << c.name;
        EXPECT_EQ(WorldMapProgressHasCategoryRow(panel), c.made.size() > 1) << c.name;
        // The rectangles read below exist only after the panel has been laid out.
        Place(panel, {0, 0, 300, 400});
        EXPECT_EQ(TopDown(panel), c.topDown) << c.name;
        float height = 0;
        for (const uint32_t code : c.made) {
            const uint32_t child = FrameGetChild(panel, code);
            const FrameRect rect = FrameGetRect(child);
            EXPECT_FLOAT_EQ(rect.x0, WORLD_MAP_PROGRESS_MARGIN) << c.name << code;
            height += rect.y1 - rect.y0;
            // Code 0 is the bar, which has neither count nor icon to check; its height is already
            // added.
            if (!code) {
                EXPECT_TRUE(CtlInstanceFromFrame<Ui::MapCompletion::IProgressBar>(child)->HasMap()) << c.name;
                continue;
            }
            const MapCompletionPair pair = s_mapCompletionTestCounts.pairs[pairOf[code]];
            EXPECT_EQ(CodedText(FrameGetChild(child, WORLD_MAP_PROGRESS_ROW_CHILD_TEXT)),
                      CountText(pair.done, pair.total))
                << c.name << code;
            const char16_t* icon = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(
                                       FrameGetChild(child, WORLD_MAP_PROGRESS_ROW_CHILD_ICON))
                                       ->GetImageName();
            // A string must not be built from a null pointer, so a missing name is replaced first
            // and shows up as a failed comparison.
            EXPECT_EQ(std::u16string(icon ? icon : u""), CUiArtName(iconOf[code]).Get()) << c.name << code;
        }
        // Ties measuring to placing: the native height must equal the heights as laid out plus the
        // margin above and below.
        EXPECT_FLOAT_EQ(FrameGetNativeSize(panel).y, height + 2 * WORLD_MAP_PROGRESS_MARGIN) << c.name;
        FrameDestroy(panel);
    }
}

// The same map again keeps the rows; another map, or none after a map,
// builds them anew for it.
TEST_F(WorldMapProgressTest, TheSameMapKeepsItsRows) {
    Player();
    s_mapCompletionTestCounts = MapCompletionTestCounts({{1, 2}, {0, 0}, {1, 1}, {0, 0}});
    const uint32_t panel = Panel();
    WorldMapProgressSetMap(panel, Map(20));
    const uint32_t row = FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_TASKS);
    ASSERT_NE(row, 0u);
    // Emptied so that anything recorded afterwards comes from the second call; an empty list then
    // proves that no counts were queried.
    s_mapCompletionTestAsked.clear();
    WorldMapProgressSetMap(panel, Map(20));
    EXPECT_EQ(FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_TASKS), row);
    EXPECT_TRUE(s_mapCompletionTestAsked.empty());
    // Only the landmarks get a total, so the tasks row must vanish and a landmarks row take its
    // place.
    s_mapCompletionTestCounts = MapCompletionTestCounts({{1, 2}});
    WorldMapProgressSetMap(panel, nullptr);
    EXPECT_EQ(FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_TASKS), 0u);
    EXPECT_NE(FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_LANDMARKS), 0u);
    EXPECT_EQ(s_mapCompletionTestAsked, (std::vector<uint32_t>{0, 0})) << "the rows', then the bar's";
    const uint32_t bar = FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_BAR);
    EXPECT_FALSE(CtlInstanceFromFrame<Ui::MapCompletion::IProgressBar>(bar)->HasMap());
    // Null equals the stored map now and the map-set flag is on, so this call returns early and
    // the bar keeps its frame id.
    WorldMapProgressSetMap(panel, nullptr);
    EXPECT_EQ(FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_BAR), bar) << "none again";
}

// Without a controlled player the panel shows the bar alone and says so
// once, however often a map is set.
TEST_F(WorldMapProgressTest, WithoutAPlayerTheBarAloneAndOneErrorLine) {
    // Every category has a total, so missing rows can only be due to the missing player.
    s_mapCompletionTestCounts = MapCompletionTestCounts({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    const uint32_t panel = Panel();
    // Has to exist before the first SetMap, which writes the line.
    CLogCatcher log;
    Of(panel)->SetMap(Map(20));
    // A different map gets past the early return for an equal one. With map 20 again the call
    // would never reach the logging, and the count of 1 would prove nothing.
    Of(panel)->SetMap(Map(21));
    EXPECT_EQ(Made(panel), std::vector<uint32_t>{WORLD_MAP_PROGRESS_CHILD_BAR});
    EXPECT_FALSE(Of(panel)->HasCategoryRow());
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // Counts only lines with the panel's own words, so other errors do not disturb the result.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::u16string& line) { return line.find(u"no controlled player") != line.npos; }),
              1);
    Player();
    // Map 21 was shown last, so map 20 makes the panel rebuild and look for a player again.
    Of(panel)->SetMap(Map(20));
    EXPECT_TRUE(Of(panel)->HasCategoryRow()) << "a player again: the rows";
}

// Away from the cursor the panel glides to 30 % within about a third of a
// second and stays there; back under it, to full opacity. Moving between
// the panel's own frames changes nothing.
TEST_F(WorldMapProgressTest, TheOpacityFollowsTheCursor) {
    Player();
    s_mapCompletionTestCounts = MapCompletionTestCounts({{1, 2}});
    const uint32_t panel = Panel();
    Of(panel)->SetMap(Map(20));
    const uint32_t row = FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_LANDMARKS);
    // The new frame comes first and the old one second, the order the panel's handler reads them
    // in.
    const auto move = [](uint32_t to, uint32_t from) {
        FramePairMsg change = {to, from};
        FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &change, nullptr);
    };
    const auto advance = [panel](float seconds) {
        // The small allowance keeps rounding in the summed time from adding a step: 0.5 seconds
        // takes 30 steps, a third of a second takes 20.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
            FrameSystemAdvance(1.0f / 60, 1.0f / 60, 1.0f / 60);
        return FrameGetOpacity(panel);
    };
    move(panel, m_screen);
    // Both frames lie inside the panel, so the target stays at 1.
    move(row, panel);
    EXPECT_FLOAT_EQ(advance(0.5f), 1.0f) << "inside the panel";
    move(m_screen, row);
    const float third = advance(1.0f / 3);
    // 0.65 is the middle between 1 and 0.3, so the fade must have passed it within the third of a
    // second without having arrived.
    EXPECT_LT(third, 0.65f) << "more than half the way";
    EXPECT_GT(third, 0.3f) << "smoothly";
    EXPECT_NEAR(advance(1.5f), 0.3f, 0.01f);
    move(row, m_screen);
    // The way back starts near 0.3 and has the same middle, now to be passed upward.
    const float back = advance(1.0f / 3);
    EXPECT_GT(back, 0.65f);
    EXPECT_LT(back, 1.0f);
    EXPECT_NEAR(advance(1.5f), 1.0f, 0.01f);
}

// A row names its category in a tool tip while the cursor is on it.
TEST_F(WorldMapProgressTest, ARowsToolTipNamesItsCategory) {
    // The row stands alone here, without a panel, so SetCategory is called on it directly.
    const uint32_t frame = Make(WorldMapProgressCategoryFrameProc);
    CtlInstanceFromFrame<Ui::IMapProgressCategoryFrame>(frame)->SetCategory(MAP_COMPLETION_ART_TASKS,
                                                                            WORLD_MAP_PROGRESS_TEXT_TASKS, 2, 5);
    EXPECT_EQ(CodedText(FrameGetChild(frame, WORLD_MAP_PROGRESS_ROW_CHILD_TEXT)), CountText(2, 5));
    // The handler only tests the param against null, so the 1 is never read as an address.
    FrameDeliver(FrameIdGet(frame), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    EXPECT_EQ(ToolTipText(frame, WORLD_MAP_PROGRESS_ROW_CHILD_TOOLTIP), TextGetCoded(WORLD_MAP_PROGRESS_TEXT_TASKS));
    Place(frame, {0, 0, 200, 50});
    const FrameRect icon = FrameGetRect(FrameGetChild(frame, WORLD_MAP_PROGRESS_ROW_CHILD_ICON));
    const FrameRect text = FrameGetRect(FrameGetChild(frame, WORLD_MAP_PROGRESS_ROW_CHILD_TEXT));
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, WORLD_MAP_PROGRESS_ROW_ICON);
    EXPECT_FLOAT_EQ(text.x0, icon.x1 + WORLD_MAP_PROGRESS_ROW_GAP);
    // The icon's 32, the gap of 15 and the text as placed: the width the row asks for is the width
    // it uses.
    EXPECT_FLOAT_EQ(FrameGetNativeSize(frame).x, 32 + 15 + (text.x1 - text.x0));
}

}  // namespace
