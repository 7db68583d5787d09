// The map completion widgets: which counters the row shows, with which
// pair and icon, centred along its top; a counter given the same numbers
// again keeps what it shows; the progress bar's name, icon and bar for a
// named map, a map without a name and no map.

#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"

#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ui::MapCompletion::IIndividualMeter;
using Ui::MapCompletion::IMeter;
using Ui::MapCompletion::IProgressBar;

// Each test builds a real widget frame under the fixture's screen, drives it through the interface
// that CtlInstanceFromFrame returns, and reads the result back from the child frames: coded text,
// image name and rectangles. The numbers come from s_mapCompletionTestCounts, which the fixture's
// query copies out at the moment a widget asks, so a test sets them before it calls SetMap.
// Rectangles are read only after Place has run a layout pass. The y axis points up, so y1 is a
// frame's top edge.
std::u16string MapCompletionTestArt(uint32_t fileId) {
    return CUiArtName(fileId).Get();
}

// The image's name, in the form MapCompletionTestArt gives for a file id, so the two can be
// compared. A null name becomes an empty string, since a std::u16string must not be built from a
// null pointer.
std::u16string MapCompletionTestIcon(uint32_t image) {
    const char16_t* name = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(image)->GetImageName();
    return name ? name : u"";
}

class MapCompletionMeterTest : public CMapCompletionTestFixture {
protected:
    uint32_t Meter() { return Make(MapCompletionMeterProc); }
};

// Counter 0 shows the tasks, 1 the shrines, 2 the landmarks, 3 the skill
// challenges; a counter whose total is 0 is hidden and takes no room, the
// rest stay centred 16 units apart along the row's top.
TEST_F(MapCompletionMeterTest, EachCounterShowsItsPairAndTheShownOnesAreCentred) {
    const struct {
        const char* name;
        std::vector<MapCompletionPair> four;  // landmarks, skill challenges, tasks, shrines
        std::vector<uint32_t> shown;          // counters
    } cases[] = {
        {"all four", {{1, 4}, {2, 5}, {3, 6}, {0, 7}}, {0, 1, 2, 3}},
        {"no skill challenges: three", {{1, 4}, {0, 0}, {3, 6}, {0, 7}}, {0, 1, 2}},
        {"only the tasks", {{0, 0}, {0, 0}, {2, 2}, {0, 0}}, {0}},
        {"nothing", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {}},
    };
    // Leads from a counter's place in the row to its pair in the counts, which are kept in another
    // order. In the first case counter 0 must hold {3, 6}, the third pair of the list, and counter
    // 2 must hold {1, 4}, the first.
    const uint32_t pairOf[] = {MAP_COMPLETION_TASKS, MAP_COMPLETION_POI_SHRINES, MAP_COMPLETION_POI_LANDMARKS,
                               MAP_COMPLETION_SKILL_CHALLENGES};
    const uint32_t iconOf[] = {MAP_COMPLETION_ART_TASKS, MAP_COMPLETION_ART_SHRINES, MAP_COMPLETION_ART_LANDMARKS,
                               MAP_COMPLETION_ART_SKILL_CHALLENGES};
    for (const auto& c : cases) {
        const uint32_t meter = Meter();
        // The counts go in before SetMap, because the query copies them when the row asks; set
        // later, they would not reach this row.
        s_mapCompletionTestCounts = MapCompletionTestCounts(c.four);
        CtlInstanceFromFrame<IMeter>(meter)->SetMap(Map(20));
        // The query logs the data id of every map it is asked for. Only the last entry is
        // compared, so the row may ask more than once.
        EXPECT_EQ(s_mapCompletionTestAsked.back(), 20u) << c.name;
        Place(meter, {0, 0, 600, 100});
        std::vector<uint32_t> shown;
        float width = 0;
        // left starts at the far edge so that the first shown counter replaces it. right holds the
        // previous shown counter's right edge while the gap is checked, and the whole row's right
        // edge after the loop.
        float left = 600;
        float right = 0;
        for (uint32_t counter = 0; counter < MAP_COMPLETION_METER_COUNTERS; ++counter) {
            const uint32_t frame = FrameGetChild(meter, counter);
            // A hidden counter still exists as a child frame. The fatal form of the check stops
            // the test here, before a missing frame is used below.
            ASSERT_NE(frame, 0u) << c.name;
            const MapCompletionPair pair = CtlInstanceFromFrame<IIndividualMeter>(frame)->GetCount();
            // The pair is compared before hidden counters are skipped, so a counter with a total
            // of 0 must hold its numbers too.
            EXPECT_EQ(pair.done, s_mapCompletionTestCounts.pairs[pairOf[counter]].done) << c.name << counter;
            EXPECT_EQ(pair.total, s_mapCompletionTestCounts.pairs[pairOf[counter]].total) << c.name << counter;
            if (!FrameIsShown(frame))
                continue;
            shown.push_back(counter);
            EXPECT_EQ(MapCompletionTestIcon(FrameGetChild(frame, MAP_COMPLETION_COUNTER_CHILD_ICON)),
                      MapCompletionTestArt(iconOf[counter]))
                << c.name << counter;
            EXPECT_EQ(CodedText(FrameGetChild(frame, MAP_COMPLETION_COUNTER_CHILD_TEXT)),
                      CountText(pair.done, pair.total))
                << c.name << counter;
            const FrameRect rect = FrameGetRect(frame);
            EXPECT_FLOAT_EQ(rect.y1, 100) << c.name << " at the top";
            // Only from the second shown counter on is there a neighbour to measure from. Hidden
            // counters never update right, so a gap left for one would show up here.
            if (shown.size() > 1) {
                EXPECT_FLOAT_EQ(rect.x0 - right, MAP_COMPLETION_METER_SPACING) << c.name << counter;
            }
            left = std::min(left, rect.x0);
            right = rect.x1;
            width += rect.x1 - rect.x0;
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        if (!shown.empty()) {
            // Centred means equal margins on both sides: a row 300 wide would run from 150 to 450,
            // and 600 - 450 is 150 again. Half a unit is allowed for rounding.
            EXPECT_NEAR(left, 600 - right, 0.5f) << c.name << " centred";
            // A row of n counters has n - 1 gaps, so three counters add two spacings to their
            // widths. The empty row is handled apart because size() - 1 is unsigned and would wrap
            // round at 0.
            EXPECT_FLOAT_EQ(FrameGetNativeSize(meter).x,
                            width + MAP_COMPLETION_METER_SPACING * float(shown.size() - 1))
                << c.name;
        } else {
            EXPECT_FLOAT_EQ(FrameGetNativeSize(meter).x, 0) << c.name;
        }
        // Every case starts with a new row, so no numbers shown for an earlier case can carry
        // over.
        FrameDestroy(meter);
    }
}

class MapCompletionCounterTest : public CMapCompletionTestFixture {
protected:
    uint32_t Counter() { return Make(MapCompletionIndividualMeterProc); }
};

// The same numbers again change nothing, not even the icon; other numbers
// take the new icon and text, and a total of 0 hides the counter.
TEST_F(MapCompletionCounterTest, TheSameNumbersAgainChangeNothing) {
    const uint32_t frame = Counter();
    IIndividualMeter* counter = CtlInstanceFromFrame<IIndividualMeter>(frame);
    EXPECT_FALSE(FrameIsShown(frame)) << "no total yet";
    // Both child ids are fetched once and read again after every step, so the counter has to
    // update these children and not replace them.
    const uint32_t icon = FrameGetChild(frame, MAP_COMPLETION_COUNTER_CHILD_ICON);
    const uint32_t text = FrameGetChild(frame, MAP_COMPLETION_COUNTER_CHILD_TEXT);
    const struct {
        uint32_t icon;
        MapCompletionPair pair;
        // This differs from icon where the call must be ignored: the second step passes the
        // shrines icon with the unchanged pair {3, 8}, and the tasks icon has to stay. The third
        // step changes the pair to {4, 8}, and only then does the shrines icon appear.
        uint32_t shownIcon;
        std::u16string text;
        bool shown;
    } steps[] = {
        {MAP_COMPLETION_ART_TASKS, {3, 8}, MAP_COMPLETION_ART_TASKS, CountText(3, 8), true},
        {MAP_COMPLETION_ART_SHRINES, {3, 8}, MAP_COMPLETION_ART_TASKS, CountText(3, 8), true},
        {MAP_COMPLETION_ART_SHRINES, {4, 8}, MAP_COMPLETION_ART_SHRINES, CountText(4, 8), true},
        {MAP_COMPLETION_ART_TASKS, {0, 0}, MAP_COMPLETION_ART_TASKS, CountText(0, 0), false},
    };
    for (const auto& step : steps) {
        counter->SetCount(step.icon, step.pair);
        // The frame system moves on one tick before the checks, so they judge what the counter
        // shows once the frames have run.
        FrameSystemAdvance(0.016f, 0.016f, 0.016f);
        EXPECT_EQ(MapCompletionTestIcon(icon), MapCompletionTestArt(step.shownIcon)) << step.pair.done;
        EXPECT_EQ(CodedText(text), step.text) << step.pair.done;
        EXPECT_EQ(FrameIsShown(frame), step.shown) << step.pair.done;
    }
    // The icon beside the text, 4 units apart, both centred vertically.
    counter->SetCount(MAP_COMPLETION_ART_TASKS, {1, 2});
    // The pair {1, 2} differs from the last step's {0, 0}, so the counter takes it and has a total
    // again before it is laid out. The rectangle starts at 10 and not at 0, which shows that the
    // children's rectangles are in the same coordinates as the counter's.
    Place(frame, {10, 10, 210, 60});
    const FrameRect iconRect = FrameGetRect(icon);
    const FrameRect textRect = FrameGetRect(text);
    EXPECT_FLOAT_EQ(iconRect.x0, 10);
    EXPECT_FLOAT_EQ(iconRect.x1 - iconRect.x0, 32);
    EXPECT_FLOAT_EQ(textRect.x0, iconRect.x1 + 4);
    // For a child centred between 10 and 60 the two edges add up to 70 whatever its height: the
    // icon, if 32 high, runs from 19 to 51.
    EXPECT_FLOAT_EQ(iconRect.y0 + iconRect.y1, 70);
    EXPECT_FLOAT_EQ(textRect.y0 + textRect.y1, 70);
    const Vec2 native = FrameGetNativeSize(frame);
    EXPECT_FLOAT_EQ(native.x, 32 + 4 + (textRect.x1 - textRect.x0));
    // The taller of icon and text decides the height, so a large font may make the counter higher
    // than its icon.
    EXPECT_FLOAT_EQ(native.y, std::max(32.0f, textRect.y1 - textRect.y0));
}

TEST_F(MapCompletionCounterTest, ACountWithoutAnIconIsReported) {
    IIndividualMeter* counter = CtlInstanceFromFrame<IIndividualMeter>(Counter());
    // The catcher is set up after the counter exists and before SetCount, so it collects only what
    // that call reports. The comparison with a list of one entry also rules out a second report.
    CAssertCatcher asserts;
    counter->SetCount(0, {1, 2});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"icon"});
}

class MapCompletionBarTest : public CMapCompletionTestFixture {
protected:
    uint32_t Bar() { return Make(MapCompletionProgressBarProc); }
};

// A named map: its name and icon; a map without a name: text 49789; no
// map: the world's text and icon, counted for the current region, and a
// taller bar. The bar holds the summed counts.
TEST_F(MapCompletionBarTest, TheNameIconAndBarFollowTheMap) {
    const struct {
        const char* name;
        uint32_t mapId;
        std::u16string text;
        uint32_t icon;
        // The four floats that GetContentRect writes for the icon, compared exactly.
        std::vector<float> iconPart;
        float barHeight;
    } cases[] = {
        {"named", 20, TextFormat(49621, TEXT_PARAM_SEGMENT1, TextGetCoded(5020), TEXT_PARAM_END),
         MAP_COMPLETION_ART_MAP, {0, 0, 32, 32}, 10},
        {"no name", 21, TextGetCoded(49789), MAP_COMPLETION_ART_MAP, {0, 0, 32, 32}, 10},
        {"no map", 0, TextGetCoded(49622), MAP_COMPLETION_ART_WORLD, {45, 45, 96, 96}, 32},
    };
    // The bar shows the sums that MapCompletionTestCounts adds up: done is 1 + 0 + 2 + 0 = 3 and
    // total is 4 + 0 + 4 + 2 = 10, hence the ratio 0.3. The query only reads these counts, so one
    // assignment serves all cases.
    s_mapCompletionTestCounts = MapCompletionTestCounts({{1, 4}, {0, 0}, {2, 4}, {0, 2}});
    for (const auto& c : cases) {
        const uint32_t frame = Bar();
        IProgressBar* bar = CtlInstanceFromFrame<IProgressBar>(frame);
        // Id 0 stands for no map and is passed as null. The query logs null as 0, so the same
        // c.mapId serves for the check of what was asked.
        bar->SetMap(c.mapId ? Map(c.mapId) : nullptr);
        EXPECT_EQ(bar->HasMap(), c.mapId != 0) << c.name;
        EXPECT_EQ(s_mapCompletionTestAsked.back(), c.mapId) << c.name;
        EXPECT_EQ(CodedText(FrameGetChild(frame, MAP_COMPLETION_BAR_CHILD_TEXT)), c.text) << c.name;
        const uint32_t icon = FrameGetChild(frame, MAP_COMPLETION_BAR_CHILD_ICON);
        EXPECT_EQ(MapCompletionTestIcon(icon), MapCompletionTestArt(c.icon)) << c.name;
        float part[4];
        CtlInstanceFromFrame<Ui::ISimpleImageFrame>(icon)->GetContentRect(part);
        EXPECT_EQ(std::vector<float>(part, part + 4), c.iconPart) << c.name;
        const uint32_t progress = FrameGetChild(frame, MAP_COMPLETION_BAR_CHILD_BAR);
        EXPECT_FLOAT_EQ(CtlProgressGetRatio(progress), 0.3f) << c.name << ": 3 of 10";
        Place(frame, {0, 0, 400, 100});
        const FrameRect iconRect = FrameGetRect(icon);
        const FrameRect textRect = FrameGetRect(FrameGetChild(frame, MAP_COMPLETION_BAR_CHILD_TEXT));
        const FrameRect barRect = FrameGetRect(progress);
        EXPECT_FLOAT_EQ(iconRect.x1, 400) << c.name << ": bottom right";
        EXPECT_FLOAT_EQ(iconRect.y0, 0) << c.name;
        EXPECT_FLOAT_EQ(textRect.x0, 0) << c.name << ": top left";
        EXPECT_FLOAT_EQ(textRect.y1, 100) << c.name;
        // With y pointing up, the bar's top edge meeting the text's bottom edge puts it directly
        // under the name without a gap.
        EXPECT_FLOAT_EQ(barRect.y1, textRect.y0) << c.name << ": below the name";
        EXPECT_FLOAT_EQ(barRect.y1 - barRect.y0, c.barHeight) << c.name;
        EXPECT_FLOAT_EQ(barRect.x1, iconRect.x0) << c.name << ": across the rest";
        const Vec2 native = FrameGetNativeSize(frame);
        // The name and the bar are stacked beside the icon, so the height needed is the larger of
        // the icon's height and the sum of the other two.
        EXPECT_FLOAT_EQ(native.y, std::max(iconRect.y1 - iconRect.y0, textRect.y1 - textRect.y0 + c.barHeight))
            << c.name;
        FrameDestroy(frame);
    }
}

}  // namespace
